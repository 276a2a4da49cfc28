#pragma once
// The one error the scene loader reports: a file it cannot read or a scene it cannot build.

#include <stdexcept>
#include <string>

#include "sceneloader/api.h"

namespace sceneloader {

class SCENELOADER_API SceneFileError : public std::runtime_error {
public:
    // line is 1-based, 0 when the fault has no place in the file (a file that cannot be opened);
    // elementPath names the element like "tl_scene/lights/light[2]/color", empty for the file.
    SceneFileError(std::string file, int line, std::string elementPath, std::string reason);

    const std::string& file() const { return file_; }
    int line() const { return line_; }
    const std::string& elementPath() const { return elementPath_; }
    const std::string& reason() const { return reason_; }

private:
    std::string file_;
    int line_;
    std::string elementPath_;
    std::string reason_;
};

} // namespace sceneloader
