#pragma once
// Scene documents with the loaded plug-ins: a plug-in record whose class a loaded library
// provides becomes a live object of that class, and such objects are saved back as records.
//
// A record's "chunks" are the top-level chunks the object's Save writes (ReferenceMaker::Save),
// its "param_blocks" the values of its parameter blocks (param_block_json.h). A record of a class
// that no loaded library provides stays a placeholder and is written back unchanged. Live objects
// belong to their library: the plug-ins must stay loaded until the scene is gone.

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "workbench/document/scene_document.h"

namespace workbench {

// The hooks for the classes in the class directory at the time of each call. `warn` receives one
// line per stored value the class no longer has (a plug-in of another version), skipped on load;
// without it the lines go to stderr.
PluginHooks pluginHooks(std::function<void(const std::string&)> warn = {});

// loadScene and saveScene with pluginHooks(); what every command that reads or writes scene
// documents uses. Warnings are written as "warning: FILE: ..." lines.
std::unique_ptr<Scene> loadSceneWithPlugins(const std::string& path, std::ostream& warnings = std::cerr);
// saveSceneWithPlugins first has the plug-ins store what they keep in the scene: the exporter its
// settings (NOTIFY_FILE_PRE_SAVE), the running global utilities their chunks (storeUtilityRecords).
void saveSceneWithPlugins(Scene& scene, const std::string& path);

// What the running global utilities keep with the scene (GUP::Save, GUP::Load): a record of the
// scene's own plug-in records (Scene::pluginRecords, the document's "plugins") per utility class.
// Storing replaces the record of each running utility's class by what it saves now (a utility
// that saves nothing leaves no record); records of classes that are not running stay as they
// are. A failed save throws DocumentError without a file.
void storeUtilityRecords(Scene& scene);
// Hands each running utility the chunks of its class's record, once the scene is the host's.
// Returns one message per record a utility could not read ("/plugins/I/chunks/J/data: the
// Halyard utility could not read its chunks: ..."); the utility keeps what it had read.
std::vector<std::string> restoreUtilityRecords(Scene& scene);

} // namespace workbench
