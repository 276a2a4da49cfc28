/*
 * Puts the exporter's shared options, clips, scene settings and converter flags back to a known
 * state before and after each test, and runs the options dialog, number 101, from queued scripts.
 */
#include "settings_fixture.h"

#include "exporter/frame/dialogs/options_dialog.h"

namespace settings_test {

namespace {
void resetLibraryState() {
    exportOptions() = ExportOptions{};
    animationClips().clear();
    sceneSettings() = SceneSettings{};
    materialConverterFlags() = ConverterFlag::rebuildExistingMaterials;
}
} // namespace

SettingsTest::SettingsTest() {
    core_.install();
    resetLibraryState();
}

SettingsTest::~SettingsTest() {
    resetLibraryState();
}

std::string SettingsTest::stored(const std::string& key) {
    // This text stays when the root has no such property.
    std::string value = "<absent>";
    root().GetUserPropString(key, value);
    return value;
}

int SettingsTest::runOptions(ui::headless::DialogScript script) {
    // Queued first, because the call below returns only with the dialog's result.
    ui_->QueueDialog(101, std::move(script));
    return runOptionsDialog(nullptr, core_);
}

const ui::headless::DialogSnapshot& SettingsTest::lastOptions() {
    auto records = ui_->DialogsWithId(101);
    if (records.empty())
        throw std::logic_error("the options dialog never opened");
    return records.back()->final;
}

} // namespace settings_test
