// Document files whose text is at fault: the error names the file, the place and the reason, and
// the process goes on.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/workbench_process.h"
#include "workbench/document/document_error.h"
#include "workbench/document/scene_document.h"

namespace fs = std::filesystem;

namespace {

// Shared by the tests and not emptied between them, so each test uses a file name of its own.
fs::path folder() {
    const fs::path f = fs::path(::testing::TempDir()) / "document_file";
    fs::create_directories(f);
    return f;
}

// "base" comes last in each object, so the closing braces can follow in one run: two levels give
// two openings, the mesh and then two braces. The result is text and not a json value, so the
// nesting first meets the parser.
std::string nestedObjects(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += R"({"kind": "modified", "modifiers": [], "base": )";
    text += R"({"kind": "mesh", "vertices": [], "faces": []})";
    return text + std::string(static_cast<std::size_t>(levels), '}');
}

TEST(DocumentFile, TextFaultsAreRefusedWithTheirPlace) {
    struct Case {
        const char* what;
        std::string text;
        std::string path;
        std::string reason;
    };
    // Left open after a comma: each case adds one more member and the closing brace.
    const std::string head = R"({"format": "workbench-scene", "version": 1, )";
    // A double ends near 1.8e308, so 1e400 has no finite value. The nested cases leave the place
    // empty, which skips its comparison below.
    const Case cases[] = {
        {"a number past a double", head + R"("nodes": [{"name": "a", "position": [0, 1e400, 0]}]})",
         "/nodes/0/position/1", "the number 1e400 is beyond the range of a double"},
        {"modifier stacks nested in place",
         head + R"("nodes": [{"name": "a", "object": )" + nestedObjects(17000) + "}]}", "",
         "nested deeper than 256 levels"},
        {"parameter values nested",
         head +
             R"("plugins": [{"class_id": [1, 2], "super_class": 16, "param_blocks": [{"id": 0, "params": [{"id": 0, "value": )" +
             std::string(131000, '[') + std::string(131000, ']') + "}]}]}]}",
         "", "nested deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = folder() / "bad.json";
        // Each case overwrites the same file; the stream closes at the end of the statement,
        // before loadScene opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        try {
            workbench::loadScene(file.string());
            ADD_FAILURE() << "loaded";
        } catch (const workbench::DocumentError& e) {
            EXPECT_EQ(e.file(), file.string());
            if (!c.path.empty()) {
                EXPECT_EQ(e.path(), c.path);
            }
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(DocumentFile, AFolderIsSaidToBeOne) {
    // The folder carries a scene file's name, so the extension does not tell the two apart.
    const fs::path dir = folder() / "scene.json";
    fs::create_directories(dir);
    try {
        workbench::loadScene(dir.string());
        ADD_FAILURE() << "loaded";
    } catch (const workbench::DocumentError& e) {
        // With no place to name, the message is just the file and the reason, and the whole of it
        // is compared.
        EXPECT_STREQ(e.what(), (dir.string() + ": is a folder, not a scene document").c_str());
    }
    const Outcome r = runWorkbench("info '" + dir.string() + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("workbench info: " + dir.string() + ": is a folder, not a scene document"),
              std::string::npos)
        << r.output;
}

TEST(DocumentFile, TheCommandsReportANumberPastADouble) {
    const fs::path file = folder() / "huge.json";
    std::ofstream(file)
        << R"({"format": "workbench-scene", "version": 1, "nodes": [{"name": "a", "scale": [1, 1, -1e400]}]})";
    // The number is the third scale value, hence /scale/2, and the message keeps its minus sign.
    // The command has to turn the refusal into exit code 2.
    const Outcome r = runWorkbench("info '" + file.string() + "'");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find(file.string() +
                            ": /nodes/0/scale/2: the number -1e400 is beyond the range of a double"),
              std::string::npos)
        << r.output;
}

} // namespace
