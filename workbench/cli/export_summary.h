#pragma once
// The one-line summary `workbench export` prints at the end of a run: what the scene handed to
// the exporter (objects) and what the run wrote into the output folder (files, meshes and their
// triangles, material definitions), with the seconds the export call took.

#include <filesystem>
#include <string>

#include "workbench/scene/scene.h"

namespace workbench {

struct ExportSummary {
    int objects = 0;         // geometry, camera and light nodes offered to the export
    long long triangles = 0; // of the mesh files written (a mesh shared by instances once)
    int files = 0;           // files of the output folder written since the run started
    int meshes = 0;          // of them, .mesh files
    int materials = 0;       // material definitions in the .material files written
    double seconds = 0.0;    // the export call, from the host's call to its return
};

// The time a run starts, as the file system stamps the files written after it. A file system
// may stamp a file with the kernel's coarse clock, up to a tick behind the precise one: a file
// written right after a precise start could look older than the run.
std::filesystem::file_time_type exportStartTime();

// `since` is exportStartTime() before the export; files older than it are not the run's.
ExportSummary summarizeExport(Scene& scene, bool selectedOnly, const std::filesystem::path& folder,
                              std::filesystem::file_time_type since, double seconds);
std::string describe(const ExportSummary& s);

} // namespace workbench
