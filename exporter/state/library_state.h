#pragma once
// The exporter library's state, from load to unload: one instance of each record, shared by the
// file export, the live uses driven by the viewport, the dialogs and every compiler. The one
// instance lives in frame/ (exporterLibrary(), exporter_state.h), whose code hands its parts
// down as arguments; the viewport gets their addresses through the exporter-pointer list. Used
// on the host's user-interface thread only, unguarded.

#include <string>

#include "common/animation_clip.h"
#include "exporter/state/engine_context.h"
#include "exporter/state/export_options.h"
#include "exporter/state/export_run.h"
#include "exporter/state/exported_objects.h"
#include "exporter/state/material_queue.h"
#include "exporter/state/scene_settings.h"

struct LibraryState {
    ExportOptions options;
    AnimationClipList clips;
    SceneSettings scene;
    EngineContext engine;
    ExportedObjects exported;
    MaterialQueue materials;
    // The folder bare output file names of the current file export land in (the export path's
    // folder); empty outside a file export, meaning the process's working directory.
    std::string exportFolder;
    // The textures of the current file export (owned by the driver); null outside one.
    TextureShipment* textures = nullptr;

    // The records a compile of this library works with.
    ExportRun run() { return ExportRun{options, clips, engine, materials, exportFolder, textures}; }
};
