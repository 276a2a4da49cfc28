// Building a read scene description into an OGRE scene manager.

#include <algorithm>
#include <set>

#include <Ogre.h>

#include "sceneloader/engine_placement.h"
#include "sceneloader/placed_nodes.h"
#include "sceneloader/scene_loader.h"

namespace sceneloader {

namespace {

const Ogre::Quaternion& kFacingOffset = facingOffset();

// A look rotation of the file faces the camera's backward axis, or the light's shining
// direction, along local +Z. These turn it into the node rotation that, with kFacingOffset
// below it, faces the same way.
Ogre::Quaternion cameraNodeRotation(const Ogre::Quaternion& look) {
    // The camera ends up with node rotation * kFacingOffset, and the inverse here cancels that
    // offset. Its final orientation is exactly look, with its backward axis, +Z, where look takes
    // +Z.
    return look * kFacingOffset.Inverse();
}
Ogre::Quaternion lightNodeRotation(const Ogre::Quaternion& look) {
    // With the facing node below, the offset applies twice, which is a half turn about X. That
    // takes the light's own -Z onto +Z, so it shines where look takes +Z.
    return look * kFacingOffset;
}

// Type 0 and unknown types both give no shadows; applySettings tells them apart and warns about
// the unknown ones.
Ogre::ShadowTechnique shadowTechnique(int type) {
    switch (type) {
    case 1:
        return Ogre::SHADOWTYPE_STENCIL_MODULATIVE;
    case 2:
        return Ogre::SHADOWTYPE_STENCIL_ADDITIVE;
    case 3:
        return Ogre::SHADOWTYPE_TEXTURE_MODULATIVE;
    default:
        return Ogre::SHADOWTYPE_NONE;
    }
}

std::string folderOf(const std::string& file) {
    std::size_t slash = file.find_last_of('/');
    // "maps/a.osm" gives "maps" and a bare "a.osm" gives ".". Keeping at least one character makes
    // "/a.osm" give "/" rather than an empty path.
    return slash == std::string::npos ? std::string(".") : file.substr(0, std::max<std::size_t>(slash, 1));
}

// Everything one build created, so that a failed build leaves the scene manager as it was.
class Build {
public:
    // placed points into the caller's description, not into the copy stored in result, so the
    // caller's must live until run() returns.
    Build(const SceneDescription& d, Ogre::SceneManager& sm, const LoadOptions& o)
        : desc(d), scene(sm), options(o), placed(placedNodes(d)) {
        result.description = d;
    }

    // The order matters: nodes must exist before anything is attached to them, and addCamera and
    // addLight must fill lookRotated before addAnimations reads it. run() moves the result out at
    // its end, so a Build serves for one call only.
    LoadedScene run() {
        try {
            if (options.loadMeshes && !desc.entities.empty())
                prepareResourceGroup();
            createNodes();
            for (const EntityDesc& e : desc.entities)
                addEntity(e);
            for (const CameraDesc& c : desc.cameras)
                addCamera(c);
            for (const LightDesc& l : desc.lights)
                addLight(l);
            addAnimations();
            if (options.applySceneSettings)
                applySettings();
        } catch (const SceneFileError&) {
            // This error already says where it happened, so it goes on unchanged after the
            // cleanup.
            undo();
            throw;
        } catch (const std::exception& e) {
            // Other exceptions, Ogre::Exception among them, become a SceneFileError that carries
            // the place last given to at().
            undo();
            throw SceneFileError(desc.file, line, element, e.what());
        }
        // A member is not moved implicitly on return, so without std::move the whole result would
        // be copied.
        return std::move(result);
    }

private:
    // Where the step at work is in the file, for errors the engine raises.
    void at(int atLine, const std::string& what) {
        line = atLine;
        element = what;
    }

    void prepareResourceGroup() {
        // The default name comes from the folder: "maps/a.osm" gives "SceneLoader:maps", so scenes
        // from one folder share a group.
        group = options.resourceGroup.empty() ? "SceneLoader:" + folderOf(desc.file) : options.resourceGroup;
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        // An existing group is used as it is, whether the game or an earlier load made it; its
        // locations are not added again.
        if (groups.resourceGroupExists(group))
            return;
        at(0, "");
        groups.createResourceGroup(group);
        groups.addResourceLocation(folderOf(desc.file), "FileSystem", group);
        groups.initialiseResourceGroup(group);
    }

    // Every placed thing once, in file order; a target shared by several cameras or lights
    // counts where it first appears.
    static std::vector<const NodeDesc*> placedNodes(const SceneDescription& d) {
        std::vector<const NodeDesc*> all;
        std::set<std::string> targets;
        forEachPlacedNode(d, [&](const NodeDesc& n, bool isTarget) {
            // Only targets are merged by name. Other nodes are always kept, so two of them with
            // the same name reach createSceneNode, which throws for a name already in use.
            if (!isTarget || targets.insert(n.name).second)
                all.push_back(&n);
        });
        return all;
    }

    // Warnings name the file and, when the cause has a place in it, the line.
    void warn(const std::string& text) { result.warnings.push_back(desc.file + ": " + text); }
    void warn(int atLine, const std::string& text) {
        result.warnings.push_back(desc.file + ":" + std::to_string(atLine) + ": " + text);
    }

    // All nodes first, then the links: a parent may come later in the file than its child.
    void createNodes() {
        Ogre::SceneNode* root = options.rootNode ? options.rootNode : scene.getRootSceneNode();
        for (const NodeDesc* p : placed) {
            const NodeDesc& n = *p;
            // Set before the engine calls of each step, so that an exception names this node and
            // its line.
            at(n.line, n.name);
            Ogre::SceneNode* node = scene.createSceneNode(n.name);
            // Recorded at once, so undo() also finds the node when a later step throws.
            createdNodes.push_back(node);
            result.nodes[n.name] = node;
            node->setPosition(n.transform.position);
            node->setOrientation(n.transform.rotation);
            node->setScale(n.transform.scale);
            // Stores the static transform as the initial state. Animation tracks work from it, and
            // setRelativeKey reads it back to compute its differences.
            node->setInitialState();
        }
        for (const NodeDesc* p : placed) {
            const NodeDesc& n = *p;
            Ogre::SceneNode* parent = root;
            // An empty parent name means the top and gives no warning; only a name that cannot be
            // found does.
            if (!n.parent.empty()) {
                auto it = result.nodes.find(n.parent);
                if (it != result.nodes.end())
                    parent = it->second;
                else
                    warn(n.line, "the parent \"" + n.parent + "\" of \"" + n.name +
                                     "\" is not in the file; placed at the top");
            }
            parent->addChild(result.nodes.at(n.name));
        }
    }

    void addEntity(const EntityDesc& e) {
        // Without meshes the entity's node still exists, so children, animations and the caller
        // can use it.
        if (!options.loadMeshes)
            return;
        at(e.node.line, e.node.name + " (mesh \"" + e.meshFile + "\")");
        Ogre::Entity* entity = scene.createEntity(e.node.name, e.meshFile, group);
        result.entities.push_back(entity);
        entity->setVisible(!e.hidden);
        entity->setCastShadows(e.castShadows);
        result.nodes.at(e.node.name)->attachObject(entity);
    }

    // Adds the turned child that carries a camera or light. It is recorded after its parent, which
    // lets undo() destroy it first.
    Ogre::SceneNode* facingNode(const NodeDesc& n) {
        Ogre::SceneNode* child =
            result.nodes.at(n.name)->createChildSceneNode(Ogre::Vector3::ZERO, kFacingOffset);
        createdNodes.push_back(child);
        return child;
    }

    // The engine needs a near clip above 0 and a far one beyond it (0: none); host cameras may
    // have a near clip of 0. What the engine cannot take keeps its default, with a warning.
    void setClipDistances(Ogre::Camera& camera, const CameraDesc& c) {
        std::string who = "camera \"" + c.node.name + "\": ";
        // Near 0 and far 50 bring both warnings: the near distance falls back to 100, and 50 is
        // not beyond that.
        const UsableClip clip = usableClip(c);
        if (clip.nearClip)
            camera.setNearClipDistance(*clip.nearClip);
        else
            warn(c.clipLine, who + "near clip distance " + Ogre::StringConverter::toString(c.nearClip) +
                                 " is not above 0; the default near clip is kept");
        if (clip.farClip)
            camera.setFarClipDistance(*clip.farClip);
        else
            warn(c.clipLine, who + "far clip distance " + Ogre::StringConverter::toString(c.farClip) +
                                 " is not beyond the near one; the default far clip is kept");
    }

    void addCamera(const CameraDesc& c) {
        at(c.node.line, c.node.name);
        Ogre::Camera* camera = scene.createCamera(c.node.name);
        result.cameras.push_back(camera);
        float aspect = options.aspectRatio > 0 ? options.aspectRatio : 1.0f;
        camera->setAspectRatio(aspect);
        // The engine takes the vertical angle, so the file's angle is converted with the same
        // aspect ratio that was just set.
        camera->setFOVy(verticalFieldOfView(c.fov, aspect));
        if (c.manualClip)
            setClipDistances(*camera, c);
        facingNode(c.node)->attachObject(camera);
        // Marks that the animation keys of a camera without a target hold look rotations. The
        // static rotation was already set in createNodes without this conversion.
        if (!c.target)
            lookRotated.emplace(c.node.name, &cameraNodeRotation);
    }

    void addLight(const LightDesc& l) {
        at(l.node.line, l.node.name);
        Ogre::Light* light = scene.createLight(l.node.name);
        result.lights.push_back(light);
        // Without state the light keeps the engine's defaults and is only named and placed.
        if (l.hasState) {
            switch (l.type) {
            case LightType::Omni:
                light->setType(Ogre::Light::LT_POINT);
                break;
            case LightType::Spot:
                light->setType(Ogre::Light::LT_SPOTLIGHT);
                light->setSpotlightRange(Ogre::Degree(l.hotspot), Ogre::Degree(l.falloff));
                break;
            case LightType::Directional:
                light->setType(Ogre::Light::LT_DIRECTIONAL);
                break;
            }
            light->setVisible(l.on);
            light->setCastShadows(l.castShadows);
            light->setDiffuseColour(l.colour);
            light->setSpecularColour(l.specular);
        }
        facingNode(l.node)->attachObject(light);
        // As for cameras, only the keys of a light without a target are converted, here with the
        // light's own rule.
        if (!l.target)
            lookRotated.emplace(l.node.name, &lightNodeRotation);
    }

    // Node tracks move a node from its initial state (the file's static transform): the
    // translation is added, the rotation applied in local space and the scale multiplied.
    static Ogre::TransformKeyFrame* setRelativeKey(Ogre::NodeAnimationTrack& track, const Keyframe& key,
                                                   const Ogre::SceneNode& node,
                                                   const Ogre::Quaternion& rotation) {
        Ogre::TransformKeyFrame* frame = track.createNodeKeyFrame(key.time);
        // A node that starts at x = 10 with a key at x = 12 gets a translation of 2.
        frame->setTranslate(key.transform.position - node.getInitialPosition());
        // The engine multiplies the initial orientation by this value, so the inverse on the left
        // makes the product equal to rotation.
        frame->setRotation(node.getInitialOrientation().Inverse() * rotation);
        const Ogre::Vector3& start = node.getInitialScale();
        const Ogre::Vector3& end = key.transform.scale;
        // A scale going from 2 to 3 gives the factor 1.5. A start of 0 cannot be divided by, so
        // that axis gets the factor 1.
        frame->setScale({start.x != 0 ? end.x / start.x : 1, start.y != 0 ? end.y / start.y : 1,
                         start.z != 0 ? end.z / start.z : 1});
        return frame;
    }

    // One engine animation per name: the clips of all nodes that share a name play together.
    void addAnimations() {
        // Keeps the names in the order they first appear, since iterating the map would sort them.
        std::vector<std::string> order;
        std::map<std::string, std::vector<std::pair<const NodeDesc*, const NodeAnimationDesc*>>> byName;
        for (const NodeDesc* n : placed) {
            for (const NodeAnimationDesc& a : n->animations) {
                // Skipped before byName is touched, so a name whose clips all lack keys creates no
                // animation.
                if (a.keys.empty())
                    continue;
                auto& members = byName[a.name];
                if (members.empty())
                    order.push_back(a.name);
                members.emplace_back(n, &a);
            }
        }
        for (const std::string& name : order) {
            const auto& members = byName[name];
            // The shared animation lasts as long as its longest clip and loops if any clip does:
            // clips of 2 and 3 seconds give 3.
            float length = 0;
            bool loop = false;
            for (const auto& [node, anim] : members) {
                length = std::max(length, anim->length);
                loop = loop || anim->loop;
            }
            at(members.front().second->line, members.front().first->name + "/animation \"" + name + "\"");
            Ogre::Animation* animation = scene.createAnimation(name, length);
            createdAnimations.push_back(name);
            // Track handles must be unique within one animation, so they count up from 0 for each
            // name.
            unsigned short handle = 0;
            for (const auto& [nodeDesc, anim] : members) {
                at(anim->line, nodeDesc->name + "/animation \"" + name + "\"");
                Ogre::SceneNode* node = result.nodes.at(nodeDesc->name);
                Ogre::NodeAnimationTrack* track = animation->createNodeTrack(handle++, node);
                auto look = lookRotated.find(nodeDesc->name);
                for (const Keyframe& key : anim->keys) {
                    Ogre::Quaternion rotation = key.transform.rotation;
                    if (look != lookRotated.end())
                        rotation = look->second(rotation);
                    setRelativeKey(*track, key, *node, rotation);
                }
            }
            Ogre::AnimationState* state = scene.createAnimationState(name);
            // A looping state wraps its time by the length, which has no meaning for length 0, so
            // such an animation does not loop.
            state->setLoop(loop && length > 0);
            // Nothing plays after loading; the caller enables the states it wants from
            // result.animationStates.
            state->setEnabled(false);
            result.animationStates.push_back(state);
        }
    }

    void applySettings() {
        at(0, "tl_scene/lightColor");
        scene.setAmbientLight(desc.ambient);
        at(0, "tl_scene/shadowTechnique");
        scene.setShadowColour(desc.shadows.colour);
        // The cap comes before the cast because an unsigned short ends at 65535: 70000 would
        // otherwise wrap to 4464 instead of becoming 16384.
        scene.setShadowTextureSize(static_cast<unsigned short>(std::min(desc.shadows.textureSize, 16384)));
        scene.setShadowTextureCount(static_cast<size_t>(std::min(desc.shadows.textureCount, 64)));
        Ogre::ShadowTechnique technique = shadowTechnique(desc.shadows.type);
        // The technique is already "none" for these types; this only adds the warning.
        if (desc.shadows.type < 0 || desc.shadows.type > 3)
            warn("shadow type " + std::to_string(desc.shadows.type) + " is unknown; shadows are off");
        // Stencil shadows ask the render system for its stencil support.
        if ((technique & Ogre::SHADOWDETAILTYPE_STENCIL) && !scene.getDestinationRenderSystem())
            warn("stencil shadows need a render system; shadows are off");
        else
            scene.setShadowTechnique(technique);
        if (desc.sky)
            applySky(*desc.sky);
    }

    // A sky whose material the game does not have leaves the scene usable: a warning, no sky.
    void applySky(const SkyDesc& sky) {
        static const char* defaults[] = {"", "_SkyMaterial/SkyPlane", "_SkyMaterial/SkyBox",
                                         "_SkyMaterial/SkyDome"};
        // sky.type indexes the table and must be 1, 2 or 3. The dotscene writer holds the same
        // default names, so change both together.
        std::string material = sky.material.empty() ? defaults[sky.type] : sky.material;
        // Lets the engine look for the material in all resource groups, since a sky material need
        // not belong to the scene's own group.
        const std::string& anyGroup = Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME;
        try {
            switch (sky.type) {
            case 1:
                scene.setSkyPlane(true, Ogre::Plane(Ogre::Vector3::NEGATIVE_UNIT_Y, sky.dist), material,
                                  sky.scale, sky.tiling, sky.drawFirst, sky.bow, sky.xSegments, sky.ySegments,
                                  anyGroup);
                break;
            case 2:
                scene.setSkyBox(true, material, sky.dist, sky.drawFirst, Ogre::Quaternion::IDENTITY,
                                anyGroup);
                break;
            case 3:
                // bow serves as the dome's curvature here, and -1 keeps all the vertical segments.
                scene.setSkyDome(true, material, sky.bow, sky.tiling, sky.dist, sky.drawFirst,
                                 Ogre::Quaternion::IDENTITY, sky.xSegments, sky.ySegments, -1, anyGroup);
                break;
            }
        } catch (const Ogre::Exception& e) {
            warn("no sky: " + e.getDescription());
        }
    }

    // Works back from users to what they use: animations first, as their tracks refer to nodes,
    // then the attached objects, then the nodes.
    void undo() {
        for (const std::string& name : createdAnimations) {
            // A build can fail after the animation was recorded but before its state was made, so
            // each is checked before it is destroyed.
            if (scene.hasAnimationState(name))
                scene.destroyAnimationState(name);
            if (scene.hasAnimation(name))
                scene.destroyAnimation(name);
        }
        for (Ogre::Entity* e : result.entities)
            scene.destroyEntity(e);
        for (Ogre::Camera* c : result.cameras)
            scene.destroyCamera(c);
        for (Ogre::Light* l : result.lights)
            scene.destroyLight(l);
        // Reverse creation order removes the facing nodes before the nodes that hold them.
        for (auto it = createdNodes.rbegin(); it != createdNodes.rend(); ++it)
            scene.destroySceneNode(*it);
    }

    const SceneDescription& desc;
    Ogre::SceneManager& scene;
    const LoadOptions& options;
    const std::vector<const NodeDesc*> placed;
    LoadedScene result;
    // Stays empty when no meshes are loaded, as only addEntity needs it.
    std::string group;
    std::vector<Ogre::SceneNode*> createdNodes;
    std::vector<std::string> createdAnimations;
    // Node name to the conversion its animation keys need; a node missing here has its key
    // rotations used as they are.
    std::map<std::string, Ogre::Quaternion (*)(const Ogre::Quaternion&)> lookRotated;
    int line = 0;
    std::string element;
};

} // namespace

LoadedScene buildScene(const SceneDescription& description, Ogre::SceneManager& sceneManager,
                       const LoadOptions& options) {
    return Build(description, sceneManager, options).run();
}

LoadedScene loadScene(const std::string& path, Ogre::SceneManager& sceneManager, const LoadOptions& options) {
    // Reading errors are thrown before the scene manager is touched. The temporary description
    // lives until buildScene returns, and the result carries its own copy.
    return buildScene(readSceneDescription(path), sceneManager, options);
}

} // namespace sceneloader
