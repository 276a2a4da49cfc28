/*
 * Walks the scene's nodes at one time and hands each shown one to a callback as a triangle mesh or
 * a bare pivot; the world box is built on that same walk.
 */
#include "workbench/qt/app/wireframe.h"

#include "host/scene/object.h"

namespace workbench::qt {

void forEachShownNode(
    Scene& scene, TimeValue t,
    const std::function<void(SceneNode& node, const Matrix3& objectTM, const Mesh* mesh)>& draw) {
    for (SceneNode* n : scene.nodes()) {
        if (n->hidden())
            continue;
        Object* obj = n->EvalWorldState(t).obj;
        const Matrix3 tm = n->GetObjectTM(t);
        if (!obj || !obj->CanConvertToType(TRIOBJ_CLASS_ID)) {
            draw(*n, tm, nullptr);
            continue;
        }
        // The result may be the object itself or a new one. A new one is deleted below, once draw
        // is done with its mesh.
        Object* converted = obj->ConvertToType(t, TRIOBJ_CLASS_ID);
        auto* tri = dynamic_cast<TriObject*>(converted);
        draw(*n, tm, tri ? &tri->GetMesh() : nullptr);
        if (converted != obj)
            delete converted;
    }
}

Box3 sceneBounds(Scene& scene, TimeValue t) {
    Box3 box;
    forEachShownNode(scene, t, [&](SceneNode&, const Matrix3& tm, const Mesh* mesh) {
        // The pivot counts even beside a mesh. With no shown nodes the box stays as constructed.
        box += tm.GetTrans();
        if (mesh)
            for (int i = 0; i < mesh->getNumVerts(); ++i)
                box += mesh->getVert(i) * tm;
    });
    return box;
}

} // namespace workbench::qt
