#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "common/engine_axes.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/frame/object_names.h"
#include "exporter/state/file_names.h"

namespace {

class LiveModeGuard {
public:
    explicit LiveModeGuard(bool live) { engineContext().liveMode = live; }
    ~LiveModeGuard() { engineContext().liveMode = false; }
};

struct NamesCase {
    const char* node;
    bool live;
    ObjectNames expected;
};

TEST(ObjectNames, SuffixesPrefixAndSafeFileName) {
    const NamesCase cases[] = {
        {"Box01", false, {"Box01_mesh", "Box01", "Box01_node", "Box01.mesh"}},
        {"Box 01", false, {"Box 01_mesh", "Box 01", "Box 01_node", "Box 01.mesh"}},
        {"Box01",
         true,
         {"__HALYARD_Box01_mesh", "__HALYARD_Box01", "__HALYARD_Box01_node", "__HALYARD_Box01.mesh"}},
        // Engine names keep the host name; only the file name is made safe.
        {"../x", false, {"../x_mesh", "../x", "../x_node", "___x.mesh"}},
        {"a\\b:c", false, {"a\\b:c_mesh", "a\\b:c", "a\\b:c_node", "a_b_c.mesh"}},
    };
    for (const auto& c : cases) {
        LiveModeGuard guard(c.live);
        ObjectNames n = makeObjectNames(c.node);
        EXPECT_EQ(n.meshName, c.expected.meshName) << c.node;
        EXPECT_EQ(n.entityName, c.expected.entityName) << c.node;
        EXPECT_EQ(n.sceneNodeName, c.expected.sceneNodeName) << c.node;
        EXPECT_EQ(n.meshFileName, c.expected.meshFileName) << c.node;
    }
}

TEST(ObjectNames, MaterialNamesReplaceWhiteSpace) {
    const struct {
        const char* host;
        bool live;
        const char* expected;
    } cases[] = {
        {"Material #1", false, "Material_#1"},
        {"a\tb\nc", false, "a_b_c"},
        {"Brick Wall", true, "__HALYARD_Brick_Wall"},
    };
    for (const auto& c : cases) {
        LiveModeGuard guard(c.live);
        EXPECT_EQ(makeMaterialName(c.host), c.expected) << c.host;
    }
}

TEST(FileNames, NeverNameAFolderOrAHiddenFile) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain.mesh", "plain.mesh"},
        {"", "_"},
        {".", "_"},
        {"..", "__"},
        {"../../etc/passwd", "___.._etc_passwd"},
        {"../x.mesh", "___x.mesh"},
        {".hidden.skeleton", "_hidden.skeleton"},
        {"a<b>c|d?e*f\"g", "a_b_c_d_e_f_g"},
        {"tab\there", "tab_here"},
        {"ctl\x01.mesh", "ctl_.mesh"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sanitizeFileName(c.in), c.out) << c.in;
}

// Long names keep their start and extension around a hash of the whole name: every one fits
// with ".part" after it, two names that differ only past the cut stay apart, the same name gives
// the same file, and no UTF-8 character is cut in two.
TEST(FileNames, LongNamesFitAndStayApart) {
    const std::string longA = std::string(300, 'a') + "1.mesh";
    const std::string longB = std::string(300, 'a') + "2.mesh";
    std::string accented;
    while (accented.size() < 400)
        accented += "\xc3\xa9"; // é
    accented += ".skeleton";
    for (const std::string& name : {longA, longB, accented, std::string(244, 'n') + ".mesh"}) {
        const std::string file = sanitizeFileName(name);
        EXPECT_LE(file.size(), kMaxFileNameBytes) << name;
        EXPECT_LE((file + ".part").size(), 255u);
        EXPECT_EQ(file, sanitizeFileName(name));
        EXPECT_EQ(file.substr(file.rfind('.')), name.substr(name.rfind('.')));
        EXPECT_EQ(file.substr(0, 10), name.substr(0, 10));
    }
    EXPECT_NE(sanitizeFileName(longA), sanitizeFileName(longB));
    const std::string cut = sanitizeFileName(accented);
    const std::size_t hash = cut.rfind('_');
    EXPECT_EQ(hash % 2, 0u) << "the cut falls between two-byte characters";
}

TEST(FileNames, BareNamesLandInTheExportFolder) {
    exportFolder() = "/tmp/out";
    EXPECT_EQ(exportFilePath("scene.material"), "/tmp/out/scene.material");
    EXPECT_EQ(exportFilePath("../up.mesh"), "/tmp/out/___up.mesh");
    exportFolder().clear();
    EXPECT_EQ(exportFilePath("Tallow.log"), "Tallow.log");
}

// The records as the library holds them before any use: what a test of the same process did
// before is not seen, because the check runs in a fresh process (the threadsafe death-test style
// runs the binary anew for this test alone). Each mismatch is printed and fails the exit code.
void checkValuesAtLibraryLoad() {
    int mismatches = 0;
    auto expect = [&](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "not as at library load: %s\n", what);
            ++mismatches;
        }
    };
    const ExportOptions& o = exportOptions();
    expect(o.flags == 0u, "export flags");
    expect(o.flipX == 1 && o.flipY == 1 && o.flipZ == 1, "axis flips");
    expect(o.cornerOrder[0] == 1 && o.cornerOrder[1] == 2, "corner order");
    expect(o.sampleStep == 1, "sample step");
    expect(!o.exportSelected, "export selected");

    const SceneSettings& s = sceneSettings();
    expect(s.shadowColour == Ogre::ColourValue(0, 0, 0, 1), "shadow colour");
    expect(s.shadowTextureSize == 512 && s.shadowTextureCount == 1, "shadow textures");
    expect(s.skyMaterial == nullptr, "sky material");
    expect(s.skyDist == 5000.0f && s.skyScale == 0.0f && s.skyTiling == 10.0f, "sky distance, scale, tiling");
    expect(s.skyDrawFirst == 1 && s.skyXSegments == 16 && s.skyYSegments == 16, "sky order and segments");

    expect(materialConverterFlags() == ConverterFlag::rebuildExistingMaterials, "material converter flags");
    expect(animationClips().empty(), "animation clips");
    expect(exportedMaterials().empty(), "exported materials");
    expect(engineContext().viewportInterface == nullptr, "viewport interface");
    std::exit(mismatches == 0 ? 0 : 1);
}

TEST(ExporterState, ValuesAtLibraryLoad) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(checkValuesAtLibraryLoad(), ::testing::ExitedWithCode(0), "");
}

TEST(EngineAxes, PositionsAndScalesRoundTrip) {
    const Point3 p(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(toOgrePosition(p), Ogre::Vector3(1, 3, -2));
    EXPECT_EQ(toOgreScale(p), Ogre::Vector3(1, 3, 2));
    EXPECT_EQ(fromOgrePosition(toOgrePosition(p)), p);
    EXPECT_EQ(fromOgreScale(toOgreScale(p)), p);
    // Host up (Z) is engine up (Y); host forward (Y) is engine -Z.
    EXPECT_EQ(toOgrePosition(Point3::ZAxis), Ogre::Vector3::UNIT_Y);
    EXPECT_EQ(toOgrePosition(Point3::YAxis), Ogre::Vector3::NEGATIVE_UNIT_Z);
}

} // namespace
