#pragma once
// The host root directory: where the engine's "plugins.cfg", "resources.cfg" and "Kestrel.cfg"
// live (the host directory query 20). The workbench lays it out on first use with files that
// work on this machine: Debian's OGRE plug-in folder with the GL render system, the octree scene
// manager and the STBI image codec; the viewport's own media (also what the build generates),
// the DejaVu fonts, the sample media and the engine's stencil shadow programs; the GL render
// system chosen.

#include <string>

namespace workbench {

// Creates dir when missing and writes each of the three files that it does not hold yet (files
// already there are the user's and stay as they are). Returns an error message, empty on
// success.
std::string layOutHostRoot(const std::string& dir);

// The default texts of the three files.
std::string defaultPluginsCfg();
std::string defaultResourcesCfg();
std::string defaultKestrelCfg();

} // namespace workbench
