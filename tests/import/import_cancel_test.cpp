// A read that the caller stops: the window's Cancel during a long import.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "workbench/import/model_import.h"

namespace {

std::string writeQuad() {
    const std::filesystem::path file = std::filesystem::current_path() / "quad.obj";
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is returned.
    std::ofstream(file) << "o Quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";
    return file.string();
}

TEST(ImportCancel, AnAnswerOfStopEndsTheReadWithImportCancelled) {
    const std::string model = writeQuad();
    int asked = 0;
    try {
        // The first call raises asked to 1, and 1 < 1 is false, so the very first answer is stop.
        // The count checked below shows that the import does not ask again.
        workbench::importModel(model, {}, [&] { return ++asked < 1; });
        FAIL() << "the import went on";
    } catch (const workbench::ImportCancelled& e) {
        EXPECT_EQ(e.file(), model);
        EXPECT_NE(std::string(e.what()).find("cancelled"), std::string::npos) << e.what();
    }
    EXPECT_EQ(asked, 1);
}

TEST(ImportCancel, AnAnswerOfGoOnImportsAsWithout) {
    const std::string model = writeQuad();
    int asked = 0;
    // True on every call; the counter only proves that the import asked.
    workbench::ImportResult r = workbench::importModel(model, {}, [&] { return ++asked > 0; });
    ASSERT_NE(r.scene, nullptr);
    EXPECT_NE(r.scene->findNode("Quad"), nullptr);
    EXPECT_GE(asked, 1);
}

} // namespace
