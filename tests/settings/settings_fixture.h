#pragma once
// A workbench host with a headless windowing kit, and the exporter's library state reset around
// each test, for the tests of the stored settings and the export dialogs.

#include <string>

#include <gtest/gtest.h>

#include "exporter/frame/exporter_state.h"
#include "host/ui/headless/headless_backend.h"
#include "workbench/core/core.h"

namespace settings_test {

class SettingsTest : public ::testing::Test {
protected:
    SettingsTest();
    ~SettingsTest() override;

    workbench::Scene& scene() { return core_.scene(); }
    workbench::SceneNode& root() { return *scene().root(); }
    // The root's user property, "<absent>" when it has none.
    std::string stored(const std::string& key);

    // Opens the options dialog with the script; its result.
    int runOptions(ui::headless::DialogScript script);
    // The options dialog's controls when it last ended.
    const ui::headless::DialogSnapshot& lastOptions();
    // The cells of the options dialog's clip list when it last ended.
    std::vector<std::vector<std::string>> lastRows() { return lastOptions()[1008].rows; }

    ui::headless::ScopedHeadless ui_;
    workbench::Core core_;
};

} // namespace settings_test
