#pragma once
// The exporter library's state, from load to unload: one instance of each record, shared by the
// file export, the live uses driven by the viewport, the dialogs and every compiler. Used on the
// host's user-interface thread only, unguarded.

#include <cstdint>
#include <string>
#include <vector>

#include <OGRE/OgreMaterial.h>

#include "common/animation_clip.h"
#include "exporter/frame/engine_context.h"
#include "exporter/frame/export_options.h"
#include "exporter/frame/scene_settings.h"

ExportOptions& exportOptions();
AnimationClipList& animationClips();
SceneSettings& sceneSettings();
EngineContext& engineContext();

// The material converter's flag word (ConverterFlag bits). At load: rebuildExistingMaterials.
std::uint32_t& materialConverterFlags();

// The engine materials queued for the material script during the current run, in queue order.
// Filled by the material compile step, emptied at the end of every file export.
std::vector<Ogre::MaterialPtr>& exportedMaterials();

// The folder bare output file names of the current file export land in (the export path's
// folder); empty outside a file export, meaning the process's working directory.
std::string& exportFolder();
