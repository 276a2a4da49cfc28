#pragma once
// Where commands get their scene: a JSON scene document (".json", the workbench's own format) is
// loaded with the loaded plug-ins' objects (plugin_hooks.h), any other file is imported through
// Assimp (model_import.h).

#include <memory>
#include <ostream>
#include <string>

#include "workbench/import/model_import.h"
#include "workbench/scene/scene.h"

namespace workbench {

bool isSceneDocument(const std::string& path);

// Loads or imports `path`. Import and plug-in warnings go to `warnings`, one a line; a model is
// imported with `options` (where its embedded textures go, how long Assimp may take). Throws
// DocumentError for a bad document and ImportError for a model Assimp cannot read;
// `keepReading` may stop the read of a model (ImportCancelled, model_import.h).
std::unique_ptr<Scene> openScene(const std::string& path, const ImportOptions& options,
                                 std::ostream& warnings, const KeepReading& keepReading = {});
// The import half of openScene, for commands that take only models: throws ImportError.
std::unique_ptr<Scene> importScene(const std::string& path, const ImportOptions& options,
                                   std::ostream& warnings, const KeepReading& keepReading = {});

} // namespace workbench
