// The operations the live viewport drives: compiles of host nodes, subtrees, materials and
// animations straight into the viewport's running engine.

#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreRoot.h>
#include <algorithm>

#include "common/viewport_interface.h"
#include "exporter/animation/node_sampler.h"
#include "exporter/frame/export_walk.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/frame/tallow_interface.h"
#include "exporter/materials/material_table.h"
#include "host/scene/node.h"

namespace {

// What addNode sets for its one compile, taken back however the compile ends.
class LiveCompile {
public:
    LiveCompile(EngineContext& engine, ExportedObjects& exported, IOgreViewPort* viewport)
        : engine_(engine), exported_(exported) {
        engine_.viewportInterface = viewport;
        Ogre::Root* root = viewport ? viewport->getRoot() : nullptr;
        engine_.liveMode = true;
        engine_.liveMaterialMode = true;
        engine_.meshManager = root ? root->getMeshManager() : nullptr;
        engine_.materialManager = Ogre::MaterialManager::getSingletonPtr();
    }
    // The run's instance list goes with the run: kept, it would make the next addNode of the
    // node an instance of its own old mesh, and hold nodes the host may delete meanwhile.
    ~LiveCompile() {
        exported_.clear();
        engine_.viewportInterface = nullptr;
        engine_.liveMode = false;
        engine_.meshManager = nullptr;
        engine_.liveMaterialMode = false;
        engine_.materialManager = nullptr;
    }
    LiveCompile(const LiveCompile&) = delete;
    LiveCompile& operator=(const LiveCompile&) = delete;

private:
    EngineContext& engine_;
    ExportedObjects& exported_;
};

// The options of a live walk, put back as they were however the walk ends.
class LiveWalkOptions {
public:
    LiveWalkOptions(ExportOptions& options, const EngineContext& engine, ExportedObjects& exported,
                    int selected)
        : options_(options), exported_(exported), saved_(options.flags) {
        options_.flags &= ~ExportFlag::exportHidden;
        options_.flags |= ExportFlag::exportAnimations | ExportFlag::exportMeshes | ExportFlag::exportLights |
                          ExportFlag::exportCameras | ExportFlag::exportEntities;
        options_.exportSelected = selected == 1;
        // The Direct3D render system (2) takes vertex colours as ARGB.
        const bool argb = engine.viewportInterface && engine.viewportInterface->getRenderSystem() == 2;
        if (argb)
            options_.flags |= ExportFlag::colourAsARGB;
        else
            options_.flags &= ~ExportFlag::colourAsARGB;
    }
    ~LiveWalkOptions() {
        options_.exportSelected = false;
        options_.flags = saved_;
        exported_.clear();
    }
    LiveWalkOptions(const LiveWalkOptions&) = delete;
    LiveWalkOptions& operator=(const LiveWalkOptions&) = delete;

private:
    ExportOptions& options_;
    ExportedObjects& exported_;
    std::uint32_t saved_;
};

} // namespace

void ExporterInterface::addNode(INode* node, TimeValue, IOgreViewPort* viewport) {
    LiveCompile live(library_.engine, library_.exported, viewport);
    if (!node)
        return;
    // The live walk's options: without them the scene's stored options could leave the mesh
    // uncompiled (meshes off) and the viewport with an entity destroyed and none made.
    LiveWalkOptions walk(library_.options, library_.engine, library_.exported, 0);
    // The viewport hears of what was compiled; a failed compile leaves its engine as far as
    // the compile got, and the operation reports nothing.
    try {
        exportMeshNode(node, 0, nullptr, nullptr);
    } catch (...) {
    }
}

void ExporterInterface::updateScene(INode* node, int selected) {
    if (!node)
        return;
    LiveWalkOptions walk(library_.options, library_.engine, library_.exported, selected);
    if (node->NumberOfChildren() == 0) {
        exportNode(node, nullptr, nullptr);
        return;
    }
    for (int i = 0; i < node->NumberOfChildren(); ++i)
        exportNode(node->GetChildNode(i), nullptr, nullptr);
}

void ExporterInterface::updateMaterial(Mtl* mtl, const std::string& name, MaterialNameList* names) {
    const ExportRun run = library_.run();
    MaterialTable table(run, nullptr, library_.engine.viewportInterface);
    table.addMaterial(mtl, name, 0);
    // Every sub-material place, empty ones included: counting the entries alone would leave
    // the places after a gap uncompiled.
    const int count = table.idCount();
    for (int slot = 0; slot < count; ++slot) {
        // One material that cannot be built does not keep the others from the viewport.
        try {
            table.compileMaterial(slot);
        } catch (...) {
        }
    }
    if (!names)
        return;
    for (int slot = 0; slot < count; ++slot) {
        const MaterialEntry* entry = table.findEntry(slot);
        names->emplace_back(entry ? entry->name : std::string(), entry ? entry->hostMaterial : nullptr);
    }
}

void ExporterInterface::compileAnimation(INode* node, const AnimationClipList* clips,
                                         std::vector<NodeAnimation>* result) {
    if (!node || !clips || !result)
        return;
    // The viewport places a node under its own parent's engine node when that parent has one;
    // a node it keeps under the root asks for world keys.
    INode* parent = node->GetParentNode();
    const bool world = !clips->empty() && std::all_of(clips->begin(), clips->end(),
                                                      [](const AnimationClip& c) { return c.worldSpace; });
    sampleNodeAnimations(*node, parent && !parent->IsRootNode() && !world ? parent : nullptr, *clips,
                         *result);
}
