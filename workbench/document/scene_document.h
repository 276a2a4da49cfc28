#pragma once
// Scene documents: the workbench's JSON scene files (the format is described in
// docs/scene-format.md).
//
// Loading validates everything before the scene is handed out: types, ranges, every index against
// the array it points into, finite numbers, references by id and by node name. Any fault throws
// DocumentError naming the file and the JSON pointer of the faulty value; no partial scene is
// returned. Saving writes everything the scene holds, so that save and load give the same scene:
// objects, materials, textures and modifiers used by several nodes are written once and referred
// to by id, so instances stay instances.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "workbench/document/document_error.h"
#include "workbench/scene/plugin_data.h"
#include "workbench/scene/scene.h"

namespace workbench {

class SidecarWriter;

// How plug-in data in a document becomes live plug-in objects, and back. Installed by whoever
// loads plug-ins; without it plug-in data loads into placeholders that save it back unchanged.
// Both hooks report bad data by throwing DocumentError without a file: a create error's path is
// taken relative to the plug-in record (readScene prefixes the record's place and names the
// file); saveScene names the file of a save error.
struct PluginHooks {
    // A live object for stored data, owned by the scene afterwards (Scene::adopt); null keeps a
    // placeholder. A result that does not fit where the data stood (a material where a texture
    // map belongs) is a document error.
    std::function<std::unique_ptr<ReferenceTarget>(Scene& scene, const PluginData& data)> create;
    // The data to store for a live plug-in object; nothing when the object is not a plug-in's.
    std::function<std::optional<PluginData>(ReferenceTarget* object)> save;
};

// `file` names the document in errors and gives the folder bitmap names are searched from.
// Binary array references are read from the folder of `file`; writeScene puts the arrays of
// big meshes into `sidecar` when given, else writes every array in its plain form.
std::unique_ptr<Scene> readScene(const nlohmann::json& doc, const std::string& file,
                                 const PluginHooks* hooks = nullptr);
nlohmann::json writeScene(Scene& scene, const PluginHooks* hooks = nullptr, SidecarWriter* sidecar = nullptr);

// File forms. loadScene also fails (DocumentError) for a missing, unreadable or malformed file, a
// folder, a number beyond the range of a double and nesting past kMaxJsonNesting (json_parse.h);
// readScene takes a value already parsed, of any nesting, and is for documents made in memory.
// saveScene writes a temporary file beside the target and renames it over the target, so a
// failed save leaves any earlier file in place; it throws DocumentError on failure. The arrays of
// big meshes go to binaryFileFor(path), which is put in place just before the document.
std::unique_ptr<Scene> loadScene(const std::string& path, const PluginHooks* hooks = nullptr);
void saveScene(Scene& scene, const std::string& path, const PluginHooks* hooks = nullptr);
// The binary file of a document: its path with the extension replaced by ".bin".
std::string binaryFileFor(const std::string& documentPath);

} // namespace workbench
