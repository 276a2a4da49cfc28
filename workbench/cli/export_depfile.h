#pragma once
// `workbench export --depfile FILE`: a Make/Ninja dependency file naming every input of the
// export, so that a build re-exports a scene only when one of them changed.

#include <filesystem>
#include <string>
#include <vector>

namespace workbench {

class Scene;

// What the export of `scene` reads: the files the scene was read from (Scene::sourceFiles),
// every bitmap its nodes' materials name, resolved along the scene's search paths as the host
// resolves them, and the GPU program declarations of the host root `rootDir` (its
// resources.cfg, every "*.program" script of its file-system locations, which the export parses
// all, and every source file they name), in sorted order without repeats. Files that cannot be
// found are left out; so are bitmaps written since `since` (the embedded textures the import of
// this run wrote).
std::vector<std::string> exportInputs(Scene& scene, std::filesystem::file_time_type since,
                                      const std::string& rootDir);

// The dependency file's text: one rule "target: input input ...", one input a line, with the
// characters Make and Ninja treat specially escaped (spaces and '#' with a backslash, '$' as
// "$$").
std::string depfileText(const std::string& target, const std::vector<std::string>& inputs);

// Writes depfileText to `path`, replacing an earlier file only once complete. Empty when done,
// else what failed.
std::string writeDepfile(const std::string& path, const std::string& target,
                         const std::vector<std::string>& inputs);

} // namespace workbench
