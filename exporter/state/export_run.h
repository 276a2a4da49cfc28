#pragma once
// The library records one compile reads and writes, handed down by the driver (frame/) to the
// mesh compiler, the material table, the sky material and the material script writer. Every
// reference points into the library's state, which outlives every compile.

#include <string>

#include "common/animation_clip.h"
#include "exporter/state/engine_context.h"
#include "exporter/state/export_options.h"
#include "exporter/state/material_queue.h"

class TextureShipment;

struct ExportRun {
    const ExportOptions& options;
    const AnimationClipList& clips;
    // Engine objects of the run: the export's own managers, or the viewport's in live mode.
    EngineContext& engine;
    MaterialQueue& materials;
    // The folder bare output file names land in; empty means the working directory.
    const std::string& folder;
    // Where a file export places the textures its materials name; null outside a file export.
    TextureShipment* textures;
};
