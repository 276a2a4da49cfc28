#pragma once
// The walk over every placed thing of a description that reading and building share, so that
// name checks and scene nodes see the same nodes in the same order.

#include "sceneloader/scene_description.h"

namespace sceneloader {

// In file order: the entities, then each camera followed by its target, then each light
// followed by its target. visit(node, isTarget); a target shared by several cameras or lights
// is visited once for each.
template <class Visit> void forEachPlacedNode(const SceneDescription& scene, Visit&& visit) {
    for (const EntityDesc& e : scene.entities)
        visit(e.node, false);
    for (const CameraDesc& c : scene.cameras) {
        visit(c.node, false);
        if (c.target)
            visit(*c.target, true);
    }
    for (const LightDesc& l : scene.lights) {
        visit(l.node, false);
        if (l.target)
            visit(*l.target, true);
    }
}

} // namespace sceneloader
