// The host's change messages on mirrored nodes and materials: each records the smallest piece of
// work (a transform copy, a camera or light refresh, a mesh rebuild, a material recompile) for
// the next host redraw. Repeats for the target last accepted are absorbed until then. An edit of
// the sky's host material compiles the sky's engine material again at once.

#include <algorithm>

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreLight.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSubEntity.h>

#include "host/scene/light.h"
#include "host/scene/material.h"
#include "host/scene/node.h"
#include "viewport/environment/sky_setup.h"
#include "viewport/frame/engine_error.h"
#include "viewport/frame/viewport_utility.h"

namespace {

// The engine material the mirror compiles a host material into for the nodes that use it.
std::string engineMaterialName(Mtl& mtl) {
    std::string name = mtl.GetName();
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; }, '_');
    return "__HALYARD_" + name;
}

// The movable type that tells what a mirrored node shows: its first attached object, or the
// second when a light's axes marker entity comes first.
std::string movableType(Ogre::SceneNode& sceneNode) {
    const auto count = sceneNode.numAttachedObjects();
    if (count == 0)
        return {};
    Ogre::MovableObject* first = sceneNode.getAttachedObject(0);
    if (count == 2 && first->getMovableType() == "Entity")
        return sceneNode.getAttachedObject(1)->getMovableType();
    return first->getMovableType();
}

Ogre::Light* attachedLight(Ogre::SceneNode& sceneNode) {
    for (unsigned short i = 0; i < sceneNode.numAttachedObjects(); ++i)
        if (auto* light = dynamic_cast<Ogre::Light*>(sceneNode.getAttachedObject(i)))
            return light;
    return nullptr;
}

bool hostLightState(INode& node, LightState& ls) {
    ObjectState os = node.EvalWorldState(0);
    if (!os.obj || os.obj->SuperClassID() != LIGHT_CLASS_ID)
        return false;
    Interval valid = FOREVER;
    static_cast<GenLight*>(os.obj)->EvalLightState(0, valid, &ls);
    return true;
}

// Whether the engine light already shows the host light's colour (and cone): then a change of
// the light's other parameters needs no refresh.
bool lightLooksTheSame(Ogre::Light& light, const LightState& ls) {
    const float m = std::clamp(ls.intens, 0.0f, 1.0f);
    const Ogre::ColourValue colour(ls.color.r * m, ls.color.g * m, ls.color.b * m, m);
    if (light.getDiffuseColour() != colour)
        return false;
    if (light.getType() != Ogre::Light::LT_SPOTLIGHT)
        return true;
    return Ogre::Math::RealEqual(light.getSpotlightInnerAngle().valueDegrees(), ls.hotsize, 1e-3f) &&
           Ogre::Math::RealEqual(light.getSpotlightOuterAngle().valueDegrees(), ls.fallsize, 1e-3f);
}

} // namespace

RefResult ViewportUtility::NotifyRefChanged(const Interval&, ReferenceTarget* target, PartID& part,
                                            RefMessage message) {
    PendingChanges& pending = mirror_.pending();
    INode* node = nullptr;
    Mtl* mtl = nullptr;
    Ogre::SceneNode* sceneNode = nullptr;
    for (const auto& [n, s] : mirror_.nodes())
        if (static_cast<ReferenceTarget*>(n) == target) {
            node = n;
            sceneNode = s;
        }
    if (!node)
        for (const auto& [m, material] : mirror_.materials())
            if (static_cast<ReferenceTarget*>(m) == target)
                mtl = m;
    if (!node && !mtl)
        return RefResult::SUCCEED;

    if (message == REFMSG_TARGET_DELETED) {
        // The host object goes; its engine objects stay in the live scene until it is cleared.
        const int index = mirror_.indexOf(target);
        mirror_.forget(target);
        if (pending.lastTarget == target)
            pending.lastTarget = nullptr;
        if (index >= 0)
            mirror_.setReference(index, nullptr);
        return RefResult::SUCCEED;
    }
    if (mtl) {
        if (message == REFMSG_MATERIAL_REPLACED) {
            materialReplaced(mtl, reinterpret_cast<Mtl*>(part));
            return RefResult::SUCCEED;
        }
        if (message != REFMSG_CHANGE || pending.lastTarget == mtl || pending.materials.count(mtl))
            return RefResult::SUCCEED;
        // The sky draws the material under the sky's own engine name: a compile under its object
        // name serves only the nodes that use it.
        if (mtl == settings_.lastSkyMaterial) {
            recompileSkyMaterial(*this);
            Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr();
            if (mtl->NumSubMtls() == 0 && materials && !materials->resourceExists(engineMaterialName(*mtl)))
                return RefResult::SUCCEED;
        }
        pending.materials.insert(mtl);
        pending.flags.any = true;
        redrawUpdate();
        return RefResult::SUCCEED;
    }
    const std::string type = movableType(*sceneNode);
    auto record = [&](bool ChangeFlags::*flag) {
        pending.nodes.insert(node);
        pending.flags.any = true;
        if (flag)
            pending.flags.*flag = true;
        pending.lastTarget = node;
    };
    const bool repeat = pending.lastTarget == node || pending.nodes.count(node) != 0;
    switch (message) {
    case REFMSG_NODE_SELECTION_CHANGED:
        guardEngine([&] { sceneNode->showBoundingBox(node->Selected()); });
        pending.flags.any = true;
        break;
    case REFMSG_NODE_MATERIAL_CHANGED:
        materialAssignmentChanged(node, sceneNode);
        break;
    case REFMSG_CHANGE:
        if (part & PART_TM) {
            if (!repeat)
                record(nullptr);
        } else if (type == "Light") {
            // The host light's object changed: its switch, colour, cone or kind.
            if (pending.nodes.count(node)) {
                pending.flags.light = true;
                break;
            }
            LightState ls;
            Ogre::Light* light = attachedLight(*sceneNode);
            if (!light || !hostLightState(*node, ls))
                break;
            if (light->isVisible() != ls.on) {
                record(&ChangeFlags::light);
                redrawUpdate();
            } else if (!lightLooksTheSame(*light, ls) || light->getCastShadows() != ls.shadow) {
                record(&ChangeFlags::light);
            }
        } else if (type == "Camera") {
            if (!repeat && (part & PART_OBJ))
                record(&ChangeFlags::camera);
        } else if ((part & PART_GEOM) && settings_.autoUpdate) {
            if (!repeat)
                record(&ChangeFlags::geometry);
        }
        break;
    default:
        break;
    }
    return RefResult::SUCCEED;
}

void ViewportUtility::materialReplaced(Mtl* old, Mtl* replacement) {
    if (!replacement || replacement == old)
        return;
    for (int i = 0; i < NumRefs(); ++i)
        if (GetReference(i) == old)
            ReplaceReference(i, replacement);
    // The engine material and its uses now belong to the replacement; the nodes' own assignment
    // messages that follow recompile it under the replacement's name.
    auto& materials = mirror_.materials();
    auto& counts = mirror_.useCounts();
    if (auto it = materials.find(old); it != materials.end()) {
        materials.emplace(replacement, it->second);
        materials.erase(it);
    }
    if (auto it = counts.find(old); it != counts.end()) {
        counts[replacement] += it->second;
        counts.erase(it);
    }
    PendingChanges& pending = mirror_.pending();
    if (pending.materials.erase(old))
        pending.materials.insert(replacement);
    if (pending.lastTarget == old)
        pending.lastTarget = replacement;
}

void ViewportUtility::materialAssignmentChanged(INode* node, Ogre::SceneNode* sceneNode) {
    if (sceneNode->numAttachedObjects() == 0)
        return;
    auto* entity = dynamic_cast<Ogre::Entity*>(sceneNode->getAttachedObject(0));
    if (!entity)
        return;
    Mtl* mtl = node->GetMtl();
    if (mtl && mtl->NumSubMtls() == 0 && entity->getNumSubEntities() > 0 &&
        entity->getSubEntity(0)->getMaterialName() == engineMaterialName(*mtl))
        return;
    removeSceneNode(node);
    guardEngine([&] {
        if (!mtl) {
            // The engine shows an entity without a material in its default material.
            entity->setMaterialName("BaseWhite");
            return;
        }
        mirror_.materialCompile = true;
        updateMaterial(mtl);
        mirror_.materialCompile = false;
        if (mtl->NumSubMtls() == 0) {
            entity->setMaterialName(engineMaterialName(*mtl));
            return;
        }
        const int subEntities = static_cast<int>(entity->getNumSubEntities());
        for (int i = 0; i < mtl->NumSubMtls(); ++i) {
            Mtl* sub = mtl->GetSubMtl(i);
            if (i < subEntities) {
                if (sub)
                    entity->getSubEntity(static_cast<unsigned>(i))->setMaterialName(engineMaterialName(*sub));
            } else if (sub) {
                removeMaterial(sub);
            }
        }
    });
    mirror_.materialCompile = false;
    mirror_.pending().flags.any = true;
    redrawUpdate();
}
