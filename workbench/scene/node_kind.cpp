/*
 * Sorts a node by the super-class of the object it evaluates to at t; the class ID then separates
 * meshes from other geometry and targets from other helpers.
 */
#include "workbench/scene/node_kind.h"

#include "host/scene/object.h"
#include "workbench/scene/scene_node.h"

namespace workbench {

std::string nodeKind(SceneNode& node, TimeValue t) {
    Object* o = node.EvalWorldState(t).obj;
    if (!o)
        return "empty";
    switch (o->SuperClassID()) {
    case GEOMOBJECT_CLASS_ID:
        return o->ClassID() == TRIOBJ_CLASS_ID ? "mesh" : "geometry";
    case CAMERA_CLASS_ID:
        return "camera";
    case LIGHT_CLASS_ID:
        return "light";
    case HELPER_CLASS_ID:
        return o->ClassID() == TARGET_CLASS_ID ? "target" : "helper";
    default:
        return "other";
    }
}

} // namespace workbench
