#pragma once
// Small scenes and one-call exports for the exporter's tests: every test gets its own folder,
// a headless windowing kit (dialogs answered Export unless a test queues otherwise) and a
// workbench core that records the progress bar.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/ui/headless/headless_backend.h"
#include "support/read_file.h"
#include "workbench/core/core.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scene/scene.h"
#include "workbench/scene/standard_material.h"

namespace exporter_test {

// A core that records every progress update and can raise the cancel request once.
class RecordingCore : public workbench::Core {
public:
    void ProgressUpdate(int pct, bool showPct = true, const std::string& title = {}) override;
    bool GetCancel() override;
    void SetCancel(bool sw) override;

    std::vector<int> percents;
    // GetCancel answers true once after this many progress updates (-1: never).
    int cancelAfterUpdates = -1;
    int cancelResets = 0;
};

// A 2 x 2 x 2 cube of 8 vertices and 12 faces.
Mesh cubeMesh();
// n occurrences of `needle` in `text`.
int countOf(const std::string& text, const std::string& needle);

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    workbench::Scene& scene() { return core_.scene(); }
    // A node (under parent, null: the scene root) showing `object`, with `material`.
    workbench::SceneNode* addNode(const std::string& name, Object* object = nullptr, Mtl* material = nullptr,
                                  workbench::SceneNode* parent = nullptr);
    Object* newCube() { return scene().add<workbench::MeshObject>(cubeMesh()); }
    workbench::StandardMaterial* newMaterial(const std::string& name) {
        return scene().add<workbench::StandardMaterial>(name);
    }

    // Runs the exporter's DoExport on dir()/file with the options word; prompts on unless
    // suppressed (then the options are what the test set). Returns DoExport's answer.
    int runExport(const std::string& file = "scene.osm", DWORD options = 0, bool suppressPrompts = false);
    // The text the log window showed (empty when it did not open).
    std::string logWindowText();
    // "Exporting Object: " lines of the log window, in order, as the names logged.
    std::vector<std::string> exportedNames();

    const std::filesystem::path& dir() const { return dir_; }

    ui::headless::ScopedHeadless ui_;
    RecordingCore core_;

private:
    std::filesystem::path dir_;
};

} // namespace exporter_test
