#pragma once
// The one error of scene documents: which file, where in it (a JSON pointer such as
// "/nodes/3/mesh/faces/12/v/1", empty for the whole file) and why. Plug-in hooks throw it without
// a file (scene_document.h); the document code adds the file and the place.

#include <stdexcept>
#include <string>

namespace workbench {

class DocumentError : public std::runtime_error {
public:
    DocumentError(std::string file, std::string path, std::string reason);
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

private:
    std::string file_, path_, reason_;
};

} // namespace workbench
