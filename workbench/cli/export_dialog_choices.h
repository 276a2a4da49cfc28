#pragma once
// What `workbench export` sets in the exporter's options dialog: the option check boxes (the LOD
// simplifier among them), the sample step and the animation clips, given on the command line and carried out
// as an artist would in the headless dialogs (clicks, typing, a double click per new clip) before Export is
// pressed. The exporter then stores what the dialog holds in the scene, as for the artist.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

namespace ui::headless {
class HeadlessBackend;
}

namespace workbench {

struct ExportDialogChoices {
    // Option boxes by control id; true: checked. Boxes not named keep what the scene stored.
    std::map<int, bool> boxes;
    std::optional<int> sampleStep;
    // `--clip` texts as given; when there are any, they replace the dialog's clip list.
    std::vector<std::string> clips;
};

// Adds the dialog options to the export command; they fill `choices` while it is parsed.
void addExportDialogOptions(CLI::App& command, ExportDialogChoices& choices);

// Queues the options dialog's actions, ending with Export, and one "Animation Properties" script
// per clip. Clips and the sample step check "Export animations" too, since the clip list and the
// spinner can only be used while it is on. Returns "" when queued; else why the choices cannot
// be carried out (naming the option and the faulty part), and nothing is queued.
std::string queueExportDialogs(ui::headless::HeadlessBackend& backend, const ExportDialogChoices& choices);

// The queued actions that the exporter's dialogs could not carry out, each with the reason.
std::vector<std::string> refusedDialogActions(const ui::headless::HeadlessBackend& backend);

// Whether the options dialog of the run ended with Export (so the exporter stored the settings).
bool optionsDialogExported(const ui::headless::HeadlessBackend& backend);

// The settings the options dialog of the run held when it ended, as the export used them: every
// check box by its text ("Export animations": true, ...), the sample step and the clip list's
// rows (one array of cells each). Null when the dialog did not run.
nlohmann::json exportDialogSettings(const ui::headless::HeadlessBackend& backend);

} // namespace workbench
