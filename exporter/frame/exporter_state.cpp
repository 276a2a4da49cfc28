#include "exporter/frame/exporter_state.h"

ExportOptions& exportOptions() {
    static ExportOptions options;
    return options;
}

AnimationClipList& animationClips() {
    static AnimationClipList clips;
    return clips;
}

SceneSettings& sceneSettings() {
    static SceneSettings settings;
    return settings;
}

EngineContext& engineContext() {
    static EngineContext context;
    return context;
}

std::uint32_t& materialConverterFlags() {
    static std::uint32_t flags = ConverterFlag::rebuildExistingMaterials;
    return flags;
}

std::vector<Ogre::MaterialPtr>& exportedMaterials() {
    static std::vector<Ogre::MaterialPtr> materials;
    return materials;
}

std::string& exportFolder() {
    static std::string folder;
    return folder;
}
