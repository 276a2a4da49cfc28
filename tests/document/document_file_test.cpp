// Document files at fault: the error names the file, the place and the reason, and the process
// goes on.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/workbench_process.h"
#include "workbench/document/document_error.h"
#include "workbench/document/scene_document.h"

namespace fs = std::filesystem;

namespace {

fs::path folder() {
    const fs::path f = fs::path(::testing::TempDir()) / "document_file";
    fs::create_directories(f);
    return f;
}

TEST(DocumentFile, AFolderIsSaidToBeOne) {
    const fs::path dir = folder() / "scene.json";
    fs::create_directories(dir);
    try {
        workbench::loadScene(dir.string());
        ADD_FAILURE() << "loaded";
    } catch (const workbench::DocumentError& e) {
        EXPECT_STREQ(e.what(), (dir.string() + ": is a folder, not a scene document").c_str());
    }
    const Outcome r = runWorkbench("info '" + dir.string() + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("workbench info: " + dir.string() + ": is a folder, not a scene document"),
              std::string::npos)
        << r.output;
}

} // namespace
