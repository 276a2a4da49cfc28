/*
 * Evaluates a node at a time, converts the result to a triangle mesh and returns its vertices
 * carried by the object transform.
 */
#include "workbench/scene/skinned_vertices.h"

#include <memory>

namespace workbench {

std::vector<Point3> evaluateSkinnedVertices(INode* node, TimeValue t) {
    if (!node)
        return {};
    ObjectState os = node->EvalWorldState(t);
    if (!os.obj || !os.obj->CanConvertToType(TRIOBJ_CLASS_ID))
        return {};
    Object* converted = os.obj->ConvertToType(t, TRIOBJ_CLASS_ID);
    // Conversion may return the evaluated object itself, which is not ours to delete; just a newly
    // made one is owned here, and it must outlive the mesh reference below.
    std::unique_ptr<Object> temporary(converted != os.obj ? converted : nullptr);
    auto* tri = dynamic_cast<TriObject*>(converted);
    if (!tri)
        return {};
    const Mesh& mesh = tri->GetMesh();
    const Matrix3 objectNow = node->GetObjectTM(t);
    std::vector<Point3> out(static_cast<size_t>(mesh.getNumVerts()));
    for (int v = 0; v < mesh.getNumVerts(); ++v)
        out[static_cast<size_t>(v)] = objectNow.PointTransform(mesh.getVert(v));
    return out;
}

} // namespace workbench
