#pragma once
// `workbench export --dotscene`: after the export, the written scene description is converted
// into an OGRE DotScene file beside it (sceneloader/dotscene_writer.h).

#include <string>

namespace workbench {

// Reads the scene description `osmPath`, finds the one material of each entity's mesh by
// loading the written meshes (written_meshes.h), and writes
// NAME.scene beside it, replacing an earlier one only once complete. Empty when done, else
// what failed (the file and why).
std::string writeDotSceneBeside(const std::string& osmPath);

// The DotScene file that belongs to the scene description `osmPath`.
std::string dotSceneFileFor(const std::string& osmPath);

} // namespace workbench
