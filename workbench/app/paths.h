#pragma once
// Where the workbench finds its plug-ins and its data, relative to its own binary so that the
// build tree and an install tree both work without configuration.

#include <string>

namespace workbench {

// The folder of the running executable.
std::string executableDir();
// build/lib/workbench/plugins beside build/bin.
std::string defaultPluginDir();
// The host root (engine configuration files): --root, else $WORKBENCH_ROOT, else the data folder.
std::string resolveRootDir(const std::string& fromCommandLine);

} // namespace workbench
