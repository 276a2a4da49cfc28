#pragma once
// The exporter library's one LibraryState (exporter/state/library_state.h), reached from frame/
// only: the entry points, the class descriptor, the driver and the dialogs. Code below frame/
// takes what it reads as arguments. The shorthands name the parts the frame uses most.

#include <cstdint>
#include <string>
#include <vector>

#include "exporter/state/library_state.h"

LibraryState& exporterLibrary();

inline ExportRun libraryRun() {
    return exporterLibrary().run();
}
inline ExportOptions& exportOptions() {
    return exporterLibrary().options;
}
inline AnimationClipList& animationClips() {
    return exporterLibrary().clips;
}
inline SceneSettings& sceneSettings() {
    return exporterLibrary().scene;
}
inline EngineContext& engineContext() {
    return exporterLibrary().engine;
}
inline ExportedObjects& exportedObjects() {
    return exporterLibrary().exported;
}
inline std::uint32_t& materialConverterFlags() {
    return exporterLibrary().materials.converterFlags;
}
inline std::vector<Ogre::MaterialPtr>& exportedMaterials() {
    return exporterLibrary().materials.queued;
}
inline std::string& exportFolder() {
    return exporterLibrary().exportFolder;
}
// Where a bare output file name of the current file export lands (file_names.h).
std::string exportFilePath(const std::string& bareName);
