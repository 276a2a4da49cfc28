#include "exporter/geometry/host_transforms.h"

#include "common/engine_axes.h"
#include "exporter/state/export_options.h"
#include "host/math/decomp.h"
#include "host/scene/node.h"

HostTransforms readHostTransforms(INode& node, TimeValue time) {
    HostTransforms t;
    t.node = node.GetNodeTM(time);
    // The object offset scales, then rotates, then translates (row vectors), as the host's
    // object transform applies it; with post-multiplying operations that order reads forward.
    t.pivot.IdentityMatrix();
    ApplyScaling(t.pivot, node.GetObjOffsetScale());
    RotateMatrix(t.pivot, node.GetObjOffsetRot());
    t.pivot.Translate(node.GetObjOffsetPos());
    t.object = t.pivot * t.node;

    Point3 position;
    Quat q;
    Point3 s;
    DecomposeMatrix(t.node, position, q, s);
    t.translation = toOgrePosition(position);
    // The host quaternion is the conjugate of the usual one; carried into engine axes the
    // rotation of +angle about (ax, ay, az) becomes +angle about (ax, az, -ay).
    t.rotation = Ogre::Quaternion(q.w, -q.x, -q.z, q.y);
    t.scale = toOgreScale(s);
    return t;
}

MeshPlacement::MeshPlacement(const HostTransforms& transforms, const ExportOptions& options, bool skinned)
    : tm_(skinned ? transforms.object : transforms.pivot),
      origin_(transforms.node.GetTrans()), flip_{options.flipX, options.flipY, options.flipZ},
      skinned_(skinned) {}
