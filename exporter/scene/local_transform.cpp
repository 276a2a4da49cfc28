#include "exporter/scene/local_transform.h"

#include "common/engine_axes.h"
#include "host/math/decomp.h"

EngineTransform toEngineTransform(const Matrix3& local) {
    Point3 position, scale;
    Quat rotation;
    DecomposeMatrix(local, position, rotation, scale);
    EngineTransform e;
    e.position = toOgrePosition(position);
    // The host quaternion is the conjugate of the right-handed one, so (x, y, z, -w) is the
    // usual quaternion of the rotation; its axis then maps like a direction.
    e.rotation = Ogre::Quaternion(-rotation.w, rotation.x, rotation.z, -rotation.y);
    e.scale = toOgreScale(scale);
    return e;
}
