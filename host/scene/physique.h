#pragma once
// The physique modifier's export interfaces (interface id I_PHYINTERFACE on the modifier).
// Every interface handed out must be given back with the matching release call.

#include "host/api.h"

class INode;

constexpr int RIGID_TYPE = 1;
constexpr int RIGID_BLENDED_TYPE = 5;
constexpr int FLOATING_TYPE = 7;

class HOST_API IPhyVertexExport {
public:
    virtual ~IPhyVertexExport() = default;
    virtual int GetVertexType() = 0;
    virtual int GetNumberNodes() = 0;
    virtual INode* GetNode(int i) = 0;
    virtual float GetWeight(int i) = 0;
};

class HOST_API IPhyFloatingVertex {
public:
    virtual ~IPhyFloatingVertex() = default;
    virtual int GetNumberNodes() = 0;
    virtual INode* GetNode(int i) = 0;
    virtual float GetWeight(int i) = 0;
};

class HOST_API IPhyContextExport {
public:
    virtual ~IPhyContextExport() = default;
    virtual int GetNumberVertices() = 0;
    virtual void ConvertToRigid(bool on) = 0;
    virtual void AllowBlending(bool on) = 0;
    // Null when the vertex has no such data.
    virtual IPhyVertexExport* GetVertexInterface(int vertex) = 0;
    virtual void ReleaseVertexInterface(IPhyVertexExport* v) = 0;
    virtual IPhyFloatingVertex* GetFloatingBoneInterface(int vertex) = 0;
    virtual void ReleaseFloatingBoneInterface(IPhyFloatingVertex* v) = 0;
};

class HOST_API IPhysiqueExport {
public:
    virtual ~IPhysiqueExport() = default;
    virtual IPhyContextExport* GetContextInterface(INode* node) = 0;
    virtual void ReleaseContextInterface(IPhyContextExport* ctx) = 0;
};
