// Names that are not UTF-8 (Latin-1 from older formats) become UTF-8 at import, with a warning,
// so that scene documents and exported XML stay well-formed.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "sceneloader/scene_description.h"
#include "support/read_file.h"
#include "support/workbench_process.h"
#include "workbench/import/model_import.h"
#include "workbench/import/utf8_names.h"

namespace fs = std::filesystem;

namespace {

// Well-formed sequences stay as they are; in a malformed one the bytes are converted one at a
// time, so F6 becomes U+00F6, written C3 B6. Characters that XML does not allow become U+FFFD.
TEST(Utf8Names, BytesThatAreNotUtf8AreReadAsLatin1) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Some literals are split because a hex escape takes in all hex digits that follow: "\xB6den"
    // in one piece would read "de" as part of the escape.
    const Case cases[] = {
        {"plain", "plain"},
        {"B\xC3\xB6"
         "den",
         "B\xC3\xB6"
         "den"}, // already UTF-8
        {"B\xF6"
         "den",
         "B\xC3\xB6"
         "den"},                                                  // Latin-1
        {"\xC3\xA9\xE9", "\xC3\xA9\xC3\xA9"},                     // UTF-8, then Latin-1
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                         // overlong
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},             // a surrogate
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"}, // past U+10FFFF
        {"end\xE2\x82", "end\xC3\xA2\xC2\x82"},                   // cut short
        {"\xF0\x9F\x99\x82", "\xF0\x9F\x99\x82"},                 // four bytes
        {"a\x01"
         "b\tc",
         "a\xEF\xBF\xBD"
         "b\tc"},                         // XML holds no C0 control but tab, LF, CR
        {"\xEF\xBF\xBF", "\xEF\xBF\xBD"}, // U+FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(workbench::import::utf8Text(c.text), c.expected) << c.text;
}

// An OBJ with a Latin-1 object name and material name, through import, info and export.
TEST(Utf8Names, Latin1NamesGoThroughImportAndExportWithAWarning) {
    const fs::path folder = fs::path(::testing::TempDir()) / "utf8_names";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The stream is a temporary, so the file is closed and complete at the end of the statement,
    // before the import reads it.
    std::ofstream(folder / "latin.obj", std::ios::binary)
        << "mtllib latin.mtl\no B\xF6"
           "den\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl Gr\xFCn\nf 1 2 3\n";
    // The material name has the same raw byte as in the OBJ; the two must match for the material
    // to be found.
    std::ofstream(folder / "latin.mtl", std::ios::binary) << "newmtl Gr\xFCn\nKd 0 1 0\n";
    const std::string model = (folder / "latin.obj").string();

    // Imported in this process first, because the warnings can be read directly from the result.
    workbench::ImportResult r = workbench::importModel(model);
    bool warned = false;
    // The whole text is compared, and it quotes the name as converted, not its original bytes.
    for (const std::string& w : r.warnings)
        warned = warned || w == model + ": the name \"B\xC3\xB6"
                                        "den\" is converted to UTF-8 text: bytes that "
                                        "are not UTF-8 read as Latin-1";
    EXPECT_TRUE(warned);

    // The program now runs the same model: import writes a document, and info reads it back, so
    // the names also pass through the saved file.
    const Outcome imported =
        runWorkbench("import '" + model + "' -o '" + (folder / "latin.json").string() + "'");
    ASSERT_EQ(imported.code, 0) << imported.output;
    const Outcome info = runWorkbench("info '" + (folder / "latin.json").string() + "'");
    EXPECT_EQ(info.code, 0) << info.output;
    EXPECT_NE(info.output.find("B\xC3\xB6"
                               "den: 3 vertices"),
              std::string::npos)
        << info.output;
    EXPECT_NE(info.output.find("Gr\xC3\xBCn (standard)"), std::string::npos) << info.output;

    const Outcome exported = runWorkbench("export '" + model + "' '" + (folder / "latin.osm").string() + "'");
    ASSERT_EQ(exported.code, 0) << exported.output;
    const std::string osm = readFile(folder / "latin.osm");
    // `utf8Text` leaves well-formed text alone, so getting the same string back shows that nothing
    // in the file needed converting.
    EXPECT_EQ(workbench::import::utf8Text(osm), osm) << "the scene file is UTF-8";
    sceneloader::SceneDescription scene = sceneloader::parseSceneDescription(osm, "latin.osm");
    // The OBJ has one object. The ASSERT also guards the access to the first element below.
    ASSERT_EQ(scene.entities.size(), 1u);
    EXPECT_EQ(scene.entities[0].node.name, "B\xC3\xB6"
                                           "den");
}

} // namespace
