/*
 * Rebuilds the mesh's box on every query, because callers can edit the public mesh in between;
 * time is ignored.
 */
#include "host/scene/object.h"

Box3 TriObject::GetBoundingBox(TimeValue) {
    mesh.buildBoundingBox();
    return mesh.getBoundingBox();
}
