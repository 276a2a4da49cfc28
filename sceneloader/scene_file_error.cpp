/*
 * Joins file, line, element path and reason into the what() text once, at construction, and keeps
 * each part for its accessor.
 */
#include "sceneloader/scene_file_error.h"

namespace sceneloader {

namespace {

std::string describe(const std::string& file, int line, const std::string& elementPath,
                     const std::string& reason) {
    std::string text = file;
    if (line > 0)
        text += ":" + std::to_string(line);
    if (!elementPath.empty())
        text += ": " + elementPath;
    return text + ": " + reason;
}

} // namespace

// The base is initialised first, so describe reads the strings before the members move them away.
SceneFileError::SceneFileError(std::string file, int line, std::string elementPath, std::string reason)
    : std::runtime_error(describe(file, line, elementPath, reason)), file_(std::move(file)), line_(line),
      elementPath_(std::move(elementPath)), reason_(std::move(reason)) {}

} // namespace sceneloader
