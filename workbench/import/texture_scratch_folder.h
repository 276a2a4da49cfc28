#pragma once
// Where the embedded textures of an imported model go when the caller names no folder: a folder
// made fresh and private under the temporary folder (mkdtemp, mode 0700), so that nothing planted
// under a name we could be guessed to use receives the files. Removed with everything in it when
// the object goes; the scene's texture paths into it are good until then.

#include <string>

namespace workbench {

class TextureScratchFolder {
public:
    // Makes TMPDIR/workbench-`purpose`-XXXXXX. Throws std::system_error naming the template and
    // the system's reason when it cannot be made.
    explicit TextureScratchFolder(const std::string& purpose);
    ~TextureScratchFolder();
    TextureScratchFolder(const TextureScratchFolder&) = delete;
    TextureScratchFolder& operator=(const TextureScratchFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace workbench
