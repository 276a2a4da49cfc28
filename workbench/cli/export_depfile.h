#pragma once
// `workbench export --depfile FILE`: a Make/Ninja dependency file naming every input of the
// export, so that a build re-exports a scene only when one of them changed.

#include <filesystem>
#include <string>
#include <vector>

namespace workbench {

class Scene;

// What the export of `scene` reads: the files the scene was read from (Scene::sourceFiles) and
// every bitmap its nodes' materials name, resolved along the scene's search paths as the host
// resolves them, in sorted order without repeats. Bitmaps that cannot be found are left out;
// so are files written since `since` (the embedded textures the import of this run wrote).
std::vector<std::string> exportInputs(Scene& scene, std::filesystem::file_time_type since);

// The dependency file's text: one rule "target: input input ...", one input a line, with the
// characters Make and Ninja treat specially escaped (spaces and '#' with a backslash, '$' as
// "$$").
std::string depfileText(const std::string& target, const std::vector<std::string>& inputs);

// Writes depfileText to `path`, replacing an earlier file only once complete. Empty when done,
// else what failed.
std::string writeDepfile(const std::string& path, const std::string& target,
                         const std::vector<std::string>& inputs);

} // namespace workbench
