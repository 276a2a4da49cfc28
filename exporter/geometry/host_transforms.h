#pragma once
// The host side of a mesh compile: where the exported node and its object sit at the export
// time, and how a host object-space point becomes a position of the mesh file.

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "host/math/matrix3.h"
#include "host/math/point.h"
#include "host/types.h"

class INode;
struct ExportOptions;

struct HostTransforms {
    Matrix3 node;   // the node's pivot in world space
    Matrix3 object; // object space to world space (pivot transform then node transform)
    Matrix3 pivot;  // object space to pivot space (the object offset)
    // Engine form of the node transform, used to place the live scene node.
    Ogre::Vector3 translation;
    Ogre::Quaternion rotation;
    Ogre::Vector3 scale;
};

// The transforms of `node` at `time` (ticks).
HostTransforms readHostTransforms(INode& node, TimeValue time);

// Host object-space points where the mesh holds them: engine axes (x, z, -y), the export's axis
// flips applied. A skinned mesh lives in world orientation around the node's position, where
// the skeleton's root bones are placed; a static mesh in the space of its node's pivot.
class MeshPlacement {
public:
    MeshPlacement(const HostTransforms& transforms, const ExportOptions& options, bool skinned);

    Point3 operator()(const Point3& p) const {
        const Point3 q = skinned_ ? tm_.PointTransform(p) - origin_ : tm_.PointTransform(p);
        return Point3(flip_[0] * q.x, flip_[1] * q.z, -(flip_[2] * q.y));
    }

private:
    Matrix3 tm_;
    Point3 origin_;
    int flip_[3];
    bool skinned_;
};
