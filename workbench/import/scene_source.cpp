/*
 * Chooses the reader for a path by its extension alone, never by content: openScene sends
 * documents to loadSceneWithPlugins and everything else through importScene to importModel.
 */
#include "workbench/import/scene_source.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "workbench/import/model_import.h"
#include "workbench/plugins/plugin_hooks.h"

namespace workbench {

bool isSceneDocument(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // The lambda takes an unsigned char because tolower is undefined for negative values.
    // "Scene.JSON" counts as a document too.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".json";
}

std::unique_ptr<Scene> openScene(const std::string& path, const ImportOptions& options,
                                 std::ostream& warnings, const KeepReading& keepReading) {
    if (isSceneDocument(path))
        return loadSceneWithPlugins(path, warnings);
    return importScene(path, options, warnings, keepReading);
}

std::unique_ptr<Scene> importScene(const std::string& path, const ImportOptions& options,
                                   std::ostream& warnings, const KeepReading& keepReading) {
    ImportResult result = importModel(path, options, keepReading);
    // Reached only when importModel returns; if it throws, nothing is written to the stream.
    for (const std::string& w : result.warnings)
        warnings << "warning: " << w << "\n";
    return std::move(result.scene);
}

} // namespace workbench
