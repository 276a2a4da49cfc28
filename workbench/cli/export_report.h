#pragma once
// `workbench export --report FILE.json`: what the run did, machine-readable, in the schema of
// docs/export-report.schema.json (described in docs/export-report.md): the options used, per
// object the files written, the submeshes with their vertex, index and triangle counts, bounds,
// materials, the skeleton's bones and animations with their lengths and the node animations,
// every warning with the object it concerns, every file written and the stages' times.

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace workbench {

// Each regular file of a folder by name, with what tells a rewrite apart: device, inode (the
// exporter replaces a file by renaming a new one over it), size and the change and modification
// times in nanoseconds.
struct FolderSnapshot {
    std::map<std::string, std::array<long long, 5>> files;
};

// The folder's files now; an absent folder has none.
FolderSnapshot snapshotFolder(const std::filesystem::path& folder);

struct ReportedRun {
    std::string scene;      // the scene document or model, as given
    std::string output;     // the .osm file, as given
    nlohmann::json options; // the options used (the command's and the dialog's)
    std::string log;        // the log window's text
    // What reading the scene said on standard error ("warning: ..." lines of the import and of
    // plug-in data), one line each.
    std::string loadMessages;
    // The stages of the command in order, with their seconds of wall time.
    std::vector<std::pair<std::string, double>> stages;
    // The output folder as it stood before the run: the files that are new since, or are no
    // longer the same file, are the run's.
    FolderSnapshot before;
};

// Reads the written scene description and meshes back and describes the run. Throws
// sceneloader::SceneFileError or Ogre::Exception for files that cannot be read.
nlohmann::json exportReport(const ReportedRun& run);

// The warnings of an export log: each line that says "Warning:", or that the exporter writes
// when a step fails ("Caught exception in ...", "Unhandled Exception while processing ..."),
// with the object whose "Exporting Object: NAME" line came last before it (null before any).
// The warnings of reading the scene come first, with no object.
nlohmann::json logWarnings(const std::string& log);

// exportReport written to `path`, replacing an earlier file only once complete. Empty when
// done, else what failed.
std::string writeExportReport(const std::string& path, const ReportedRun& run);

} // namespace workbench
