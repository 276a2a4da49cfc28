/*
 * Prepares the directory that holds the engine's configuration. layOutHostRoot creates it, then
 * goes through three file names paired with their default texts, skips those that exist and writes
 * the others through a temporary file. The first failure ends the call with a message; files
 * written before it stay, and a later call skips them.
 */
#include "workbench/app/host_root.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "host/io/file_replacement.h"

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
    // Each bracketed line opens a resource group, so order matters: the locations after [General]
    // belong to it until [OgreInternal] starts.
    return std::string("# Resource locations of the live viewport (written by the workbench on first use).\n"
                       "[General]\n"
                       "FileSystem=") +
           HALYARD_MEDIA_FOLDER + "\nFileSystem=" + HALYARD_GENERATED_MEDIA_FOLDER +
           "\nFileSystem=" + DEJAVU_FONT_FOLDER + "\nFileSystem=" + SAMPLES_FOLDER +
           "\n"
           "# The engine's own programs for stencil shadows.\n"
           "[OgreInternal]\n"
           "FileSystem=" +
           OGRE_MEDIA_FOLDER + "/ShadowVolume\n";
}

std::string defaultKestrelCfg() {
    // The tab parts the key from the value; both hold spaces themselves.
    return "Render System\tOpenGL Rendering Subsystem";
}

std::string layOutHostRoot(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // A directory that is already there sets no error, so ec tells failure where the return value
    // would not.
    if (ec)
        return "cannot create the host root directory \"" + dir + "\": " + ec.message();
    const std::pair<const char*, std::string> files[] = {{"plugins.cfg", defaultPluginsCfg()},
                                                         {"resources.cfg", defaultResourcesCfg()},
                                                         {"Kestrel.cfg", defaultKestrelCfg()}};
    for (const auto& file : files) {
        const fs::path path = fs::path(dir) / file.first;
        const std::string& text = file.second; // a lambda may not capture a structured binding
        if (fs::exists(path, ec))
            continue;
        try {
            replaceFileAtomically(path.string(), [&](const std::string& temporary) {
                std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
                out << text;
                out.close();
                // Tested after close, since a full disk may show only when the buffered text is
                // flushed.
                if (!out)
                    throw std::runtime_error("cannot write \"" + path.string() + "\"");
            });
        } catch (const std::exception& e) {
            return e.what();
        }
    }
    return {};
}

} // namespace workbench
