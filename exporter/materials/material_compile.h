#pragma once
// Building the engine material of a material entry and sending it where the run wants it.

#include "exporter/materials/material_records.h"

class ExportLog;
class IOgreViewPort;
struct EngineContext;
struct MaterialQueue;

// Builds (or, with the queue's rebuildExistingMaterials, rebuilds) the engine material of
// `entry` in engine.materialManager and sends it on: queued for the material script in
// engine.materialSerializer and `queue` (file export), loaded and handed to `viewport` (may be
// null: to nobody) in live material mode, or only built in engine-material mode. An entry
// without a name has no engine material. Engine exceptions reach the caller; a missing manager
// or serializer is a std::logic_error. `log` may be null.
void compileEngineMaterial(const MaterialEntry& entry, const EngineContext& engine, MaterialQueue& queue,
                           IOgreViewPort* viewport, ExportLog* log);
