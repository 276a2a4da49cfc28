/*
 * Runs complete exports for the tests and reads back what they did. The fixture prepares an empty
 * folder and resets the shared options, addNode() builds the scene, runExport() passes it to a
 * SceneExporter, and the log helpers take the outcome from the dialogs the headless interface
 * recorded. The recording core notes progress and cancel resets before passing those calls on, and
 * can simulate a cancel request.
 */
#include "export_support.h"

#include <fstream>
#include <sstream>

#include "exporter/frame/exporter_state.h"
#include "exporter/frame/scene_exporter.h"
#include "host/ui/messages.h"

namespace exporter_test {

void RecordingCore::ProgressUpdate(int pct, bool showPct, const std::string& title) {
    percents.push_back(pct);
    Core::ProgressUpdate(pct, showPct, title);
}

// True only while the number of updates equals cancelAfterUpdates exactly and no reset has
// arrived. With 1 it turns true after the first update and false again after the second.
bool RecordingCore::GetCancel() {
    return cancelAfterUpdates >= 0 && static_cast<int>(percents.size()) == cancelAfterUpdates &&
           cancelResets == 0;
}

void RecordingCore::SetCancel(bool sw) {
    if (!sw)
        ++cancelResets;
    Core::SetCancel(sw);
}

Mesh cubeMesh() {
    Mesh m;
    m.setNumVerts(8);
    // The three low bits of i choose the signs of x, y and z. For i = 5, binary 101, the corner is
    // (1, -1, 1).
    for (int i = 0; i < 8; ++i)
        m.setVert(i, Point3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f));
    const int faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                              {1, 3, 7}, {1, 7, 5}, {3, 2, 6}, {3, 6, 7}, {2, 0, 4}, {2, 4, 6}};
    m.setNumFaces(12);
    for (int f = 0; f < 12; ++f) {
        m.getFace(f).setVerts(faces[f][0], faces[f][1], faces[f][2]);
        // Two triangles in a row form one side, so f / 2 gives each side a smoothing bit of its
        // own: faces 0 and 1 get 1, faces 10 and 11 get 32. Sides share no bit, which keeps the
        // cube's edges hard.
        m.getFace(f).setSmGroup(1u << (f / 2));
    }
    return m;
}

// Counts matches that do not overlap, so "aa" occurs twice in "aaaa". The needle must not be
// empty, because the search advances by its length.
int countOf(const std::string& text, const std::string& needle) {
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + needle.size()))
        ++n;
    return n;
}

void ExportTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterized tests have slashes in their names, which would otherwise turn into nested
    // folders.
    for (char& c : name)
        if (c == '/')
            c = '_';
    dir_ = std::filesystem::path(::testing::TempDir()) / "tallow" / name;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    core_.install();
    // Tests that queue no dialog answer rely on this to get past the options dialog.
    ui_->SetDefaultFinalCommand(IDOK);
    exportOptions() = ExportOptions{};
    sceneSettings() = SceneSettings{};
    materialConverterFlags() = ConverterFlag::rebuildExistingMaterials;
}

void ExportTest::TearDown() {
    exportOptions() = ExportOptions{};
    materialConverterFlags() = ConverterFlag::rebuildExistingMaterials;
}

workbench::SceneNode* ExportTest::addNode(const std::string& name, Object* object, Mtl* material,
                                          workbench::SceneNode* parent) {
    workbench::SceneNode* node = scene().createNode(name, parent);
    if (object)
        node->setObject(object);
    if (material)
        node->SetMtl(material);
    return node;
}

// The exporter lives for one call, so runs in the same test share only core_, the interface and
// the global state.
int ExportTest::runExport(const std::string& file, DWORD options, bool suppressPrompts) {
    SceneExporter exporter;
    ExpInterface ei;
    return exporter.DoExport((dir_ / file).string(), &ei, &core_, suppressPrompts, options);
}

std::string ExportTest::logWindowText() {
    auto windows = ui_->DialogsWithId(111);
    if (windows.empty())
        return {};
    // The newest window wins when a test exports more than once. No window, or no such control in
    // it, gives an empty text.
    const ui::headless::ControlSnapshot* text = windows.back()->final.Find(1026);
    return text ? text->text : std::string();
}

std::vector<std::string> ExportTest::exportedNames() {
    std::vector<std::string> names;
    const std::string text = logWindowText();
    const std::string marker = "Exporting Object: ";
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        std::size_t start = at + marker.size();
        // Takes the rest of the line after the marker. If no line end follows, the length becomes
        // large enough to reach the end of the text.
        names.push_back(text.substr(start, text.find("\r\n", start) - start));
    }
    return names;
}

} // namespace exporter_test
