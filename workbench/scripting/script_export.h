#pragma once
// workbench.export: the host's export command run from a script, with the options of
// `workbench export` (the export options dialog's boxes, sample step and clips) given as a
// table.

#include <stdexcept>
#include <string>
#include <vector>

#include "workbench/cli/export_summary.h"

namespace workbench {
class Core;
}

namespace workbench::scripting {

// A failure the script hears of as an error with this text.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Exports the core's scene to `path` (an .osm file; missing folders are made) through the
// loaded exporter, answering the options dialog with `options`: command-line options of
// `workbench export` ("--export-animations", "--no-export-hidden", "--sample-step", "3",
// "--clip", "walk:0:30", ...). With `selectedOnly` only the selection is exported. Message
// boxes of the run go to `err`. Throws ScriptError, naming the path, when the options cannot be
// used, no exporter offers "osm", the dialog refused an option or the exporter reported a failed
// export.
ExportSummary exportFromScript(Core& core, const std::string& path, const std::vector<std::string>& options,
                               bool selectedOnly, std::ostream& err);

} // namespace workbench::scripting
