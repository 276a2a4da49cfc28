// Textures travel with a file export: each source file once, under a name of its own, copied
// or linked, with a warning for what cannot be found and for a different file it replaces.

#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "exporter/state/export_log.h"
#include "exporter/state/texture_shipment.h"
#include "host/scene/texmap.h"
#include "support/read_file.h"

namespace {

namespace fs = std::filesystem;

// A host whose bitmaps live in two library folders: names resolve against "a" then "b", as the
// host resolves them beside the scene and along the map paths.
class TextureShipmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(::testing::TempDir()) /
                ("texture_shipment_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        for (const char* folder : {"a", "b", "out"})
            fs::create_directories(root_ / folder);
        std::ofstream(root_ / "a" / "wood.png") << "wood from a";
        std::ofstream(root_ / "b" / "wood.png") << "wood from b";
        std::ofstream(root_ / "b" / "stone.png") << "stone";
        SetBitmapResolver([this](const std::string& name, std::string& full) {
            // "a/x.png" names a folder of the library; any other name is looked up by its file
            // name part in "a", then "b".
            std::vector<fs::path> candidates{root_ / name};
            const std::string bare = name.substr(name.find_last_of("/\\") + 1);
            for (const char* folder : {"a", "b"})
                candidates.push_back(root_ / folder / bare);
            for (const fs::path& candidate : candidates)
                if (fs::is_regular_file(candidate)) {
                    full = candidate.string();
                    return true;
                }
            return false;
        });
    }
    void TearDown() override { SetBitmapResolver({}); }

    fs::path out() const { return root_ / "out"; }

    fs::path root_;
};

TEST_F(TextureShipmentTest, TwoFilesOfOneNameGetDistinctNames) {
    ExportLog log((root_ / "Tallow.log").string());
    TextureShipment textures(out().string(), TextureHandling::copy, &log);
    EXPECT_EQ(textures.place("C:\\maps\\wood.png", "Crate"), "wood.png");
    EXPECT_EQ(textures.place("b/wood.png", "Floor"), "wood_2.png");
    // The same file again, under any stored spelling, is the same texture.
    EXPECT_EQ(textures.place("a/wood.png", "Shelf"), "wood.png");
    EXPECT_EQ(textures.place("stone.png", "Wall"), "stone.png");
    EXPECT_EQ(readFile(out() / "wood.png"), "wood from a");
    EXPECT_EQ(readFile(out() / "wood_2.png"), "wood from b");
    EXPECT_EQ(readFile(out() / "stone.png"), "stone");
    EXPECT_EQ(textures.placed().size(), 3u);
    EXPECT_EQ(log.text().find("Warning"), std::string::npos) << log.text();
}

TEST_F(TextureShipmentTest, MissingTextureKeepsItsNameAndIsWarnedOnce) {
    ExportLog log((root_ / "Tallow.log").string());
    TextureShipment textures(out().string(), TextureHandling::copy, &log);
    EXPECT_EQ(textures.place("D:\\gone\\moss.tga", "Ruin"), "moss.tga");
    EXPECT_EQ(textures.place("D:\\gone\\moss.tga", "Ruin"), "moss.tga");
    EXPECT_EQ(
        log.text(),
        "Warning: material 'Ruin' names the texture 'D:\\gone\\moss.tga', which is not found beside the "
        "scene, beside the model, along the map paths or in the host's resource locations\r\n");
    EXPECT_TRUE(fs::is_empty(out()));
}

// A texture the host does not find is looked for in the host's resource locations, where the
// live engine finds it.
TEST_F(TextureShipmentTest, ResourceLocationsComeAfterTheHost) {
    fs::create_directories(root_ / "media");
    std::ofstream(root_ / "media" / "grain.png") << "grain";
    ExportLog log((root_ / "Tallow.log").string());
    TextureShipment textures(out().string(), TextureHandling::copy, &log, {(root_ / "media").string()});
    EXPECT_EQ(textures.place("grain.png", "Glow"), "grain.png");
    EXPECT_EQ(textures.place("stone.png", "Wall"), "stone.png");
    EXPECT_EQ(readFile(out() / "grain.png"), "grain");
    EXPECT_EQ(textures.placed().at("stone.png"), fs::weakly_canonical(root_ / "b" / "stone.png").string());
    EXPECT_EQ(log.text(), "");
}

TEST_F(TextureShipmentTest, HandlingsPlaceACopyALinkOrNothing) {
    const struct {
        TextureHandling handling;
        bool placed, link;
    } cases[] = {
        {TextureHandling::copy, true, false},
        {TextureHandling::link, true, true},
        {TextureHandling::none, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.handling));
        fs::remove_all(out());
        fs::create_directories(out());
        TextureShipment textures(out().string(), c.handling, nullptr);
        EXPECT_EQ(textures.place("stone.png", "Wall"), "stone.png");
        EXPECT_EQ(fs::exists(out() / "stone.png"), c.placed);
        EXPECT_EQ(fs::is_symlink(out() / "stone.png"), c.link);
        if (c.link) {
            EXPECT_EQ(fs::read_symlink(out() / "stone.png"), fs::weakly_canonical(root_ / "b" / "stone.png"));
        }
        if (c.placed) {
            EXPECT_EQ(readFile(out() / "stone.png"), "stone");
        }
    }
}

// What an earlier run placed is replaced without a word; any other file of that name with a
// warning that names both.
TEST_F(TextureShipmentTest, ReplacesADifferentFileOnlyWithAWarning) {
    std::ofstream(out() / "stone.png") << "stone";
    {
        ExportLog log((root_ / "same.log").string());
        TextureShipment(out().string(), TextureHandling::copy, &log).place("stone.png", "Wall");
        EXPECT_EQ(log.text(), "");
    }
    std::ofstream(out() / "stone.png") << "someone else's stone";
    ExportLog log((root_ / "different.log").string());
    TextureShipment(out().string(), TextureHandling::copy, &log).place("stone.png", "Wall");
    EXPECT_EQ(readFile(out() / "stone.png"), "stone");
    EXPECT_NE(log.text().find("Warning: the texture file '" + (out() / "stone.png").string() +
                              "' is replaced by '" +
                              fs::weakly_canonical(root_ / "b" / "stone.png").string() + "'"),
              std::string::npos)
        << log.text();
}

// A texture that already lies in the export folder (an embedded texture the import wrote
// there) is the source itself.
TEST_F(TextureShipmentTest, SourceInTheExportFolderStaysAsItIs) {
    std::ofstream(out() / "embedded.png") << "embedded";
    ExportLog log((root_ / "Tallow.log").string());
    TextureShipment textures(out().string(), TextureHandling::link, &log);
    EXPECT_EQ(textures.place((out() / "embedded.png").string(), "Skin"), "embedded.png");
    EXPECT_FALSE(fs::is_symlink(out() / "embedded.png"));
    EXPECT_EQ(readFile(out() / "embedded.png"), "embedded");
    EXPECT_EQ(log.text(), "");
}

} // namespace
