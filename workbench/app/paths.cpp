/*
 * Finds the program's directories from the location of its binary; an argument or an environment
 * variable can override the root.
 */
#include "workbench/app/paths.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace workbench {

std::string executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc link the current directory stands in.
    if (ec)
        return fs::current_path().string();
    return exe.parent_path().string();
}

std::string defaultPluginDir() {
    return (fs::path(executableDir()) / WORKBENCH_PLUGIN_DIR_REL).lexically_normal().string();
}

std::string resolveRootDir(const std::string& fromCommandLine) {
    if (!fromCommandLine.empty())
        return fromCommandLine;
    // A variable set to an empty string counts as unset.
    if (const char* env = std::getenv("WORKBENCH_ROOT"); env && *env)
        return env;
    return (fs::path(executableDir()) / WORKBENCH_DATA_DIR_REL).lexically_normal().string();
}

} // namespace workbench
