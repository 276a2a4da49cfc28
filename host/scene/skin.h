#pragma once
// The skin modifier's export interfaces (interface id I_SKIN on the modifier).

#include "host/api.h"
#include "host/math/matrix3.h"

class INode;

// Per-node weights: for each vertex of the mesh the bones that move it.
class HOST_API ISkinContextData {
public:
    virtual ~ISkinContextData() = default;
    virtual int GetNumPoints() = 0;
    virtual int GetNumAssignedBones(int vertex) = 0;
    // Index into the skin's bone list of influence `j` of `vertex`.
    virtual int GetAssignedBone(int vertex, int j) = 0;
    virtual float GetBoneWeight(int vertex, int j) = 0;
};

class HOST_API ISkin {
public:
    virtual ~ISkin() = default;
    virtual int GetNumBones() = 0;
    // The bone node of a bone-list index; null for an empty or out-of-range index.
    virtual INode* GetBone(int index) = 0;
    // Weights for a node that carries this modifier; null when the node has none.
    virtual ISkinContextData* GetContextInterface(INode* node) = 0;
    // Into `bind`, the transform of bone-list entry `index` from the mesh's object space into the
    // bone's space at binding. False when the skin keeps none for it: the binding is then the
    // scene at time 0.
    virtual bool GetBindTransform(int index, Matrix3& bind) {
        static_cast<void>(index);
        static_cast<void>(bind);
        return false;
    }
};
