#include "workbench/app/host_root.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace workbench {

std::string defaultPluginsCfg() {
    return std::string("# Engine plug-ins of the live viewport (written by the workbench on first use).\n"
                       "PluginFolder=") +
           OGRE_PLUGIN_FOLDER +
           "\n"
           "Plugin=RenderSystem_GL\n"
           "Plugin=Plugin_OctreeSceneManager\n"
           "Plugin=Codec_STBI\n";
}

std::string defaultResourcesCfg() {
    return std::string("# Resource locations of the live viewport (written by the workbench on first use).\n"
                       "[General]\n"
                       "FileSystem=") +
           HALYARD_MEDIA_FOLDER + "\nFileSystem=" + DEJAVU_FONT_FOLDER + "\nFileSystem=" + SAMPLES_FOLDER +
           "\n";
}

std::string defaultKestrelCfg() {
    return "Render System\tOpenGL Rendering Subsystem";
}

std::string layOutHostRoot(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        return "cannot create the host root directory \"" + dir + "\": " + ec.message();
    const std::pair<const char*, std::string> files[] = {{"plugins.cfg", defaultPluginsCfg()},
                                                         {"resources.cfg", defaultResourcesCfg()},
                                                         {"Kestrel.cfg", defaultKestrelCfg()}};
    for (const auto& [name, text] : files) {
        const fs::path path = fs::path(dir) / name;
        if (fs::exists(path, ec))
            continue;
        // Written beside and renamed into place, so that a failed write leaves no half file.
        const fs::path temporary = fs::path(dir) / (std::string(".") + name + ".new");
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << text;
            out.close();
            if (!out) {
                fs::remove(temporary, ec);
                return "cannot write \"" + path.string() + "\"";
            }
        }
        fs::rename(temporary, path, ec);
        if (ec)
            return "cannot write \"" + path.string() + "\": " + ec.message();
    }
    return {};
}

} // namespace workbench
