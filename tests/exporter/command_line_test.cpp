// `workbench export` as a separate process, with the Tallow plug-in loaded from its folder.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <OGRE/OgreDataStream.h>
#include <OGRE/OgreHardwareBuffer.h>
#include <OGRE/OgreMesh.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreMeshSerializer.h>
#include <OGRE/OgreSubMesh.h>

#include "export_support.h"
#include "exporter/frame/engine_objects.h"

namespace exporter_test {
namespace {

struct ProcessRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) / "tallow_cli" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "out");
    }

    ProcessRun workbench(const std::string& args) {
        auto out = dir_ / "stdout.txt";
        auto err = dir_ / "stderr.txt";
        std::string cmd = std::string("\"") + WORKBENCH_EXE + "\" " + args + " >\"" + out.string() +
                          "\" 2>\"" + err.string() + "\"";
        ProcessRun r;
        int status = std::system(cmd.c_str());
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readFile(out);
        r.err = readFile(err);
        return r;
    }

    std::string sample() const { return std::string("\"") + SAMPLES_DIR + "/courtyard.json\""; }
    std::string quoted(const std::filesystem::path& p) const { return "\"" + p.string() + "\""; }

    std::filesystem::path dir_;
};

TEST_F(CommandLine, ExportsTheSampleAndPrintsTheLog) {
    ProcessRun r = workbench("export " + sample() + " " + quoted(dir_ / "out" / "courtyard.osm"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("== Exporting Objects ==\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\t(instance) object exported \n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
    for (const char* file :
         {"courtyard.osm", "courtyard.material", "Ground.mesh", "Crate01.mesh", "Tallow.log"})
        EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / file)) << file;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out" / "Crate02.mesh"));
}

TEST_F(CommandLine, SelectedExportsOnlyTheSelection) {
    ProcessRun r = workbench("export " + sample() + " " + quoted(dir_ / "out" / "sel.osm") + " --selected");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(countOf(r.out, "Exporting Object: "), 1) << r.out;
    EXPECT_NE(r.out.find("Exporting Object: Crate02\n"), std::string::npos) << r.out;
}

TEST_F(CommandLine, UnusableArgumentsExitWithTwoAndWriteNothing) {
    std::ofstream(dir_ / "broken.json") << "{ \"format\": ";
    const struct {
        std::string args;
        const char* message;
    } cases[] = {
        {"export " + sample() + " " + quoted(dir_ / "missing" / "x.osm"), "does not exist"},
        {"export " + quoted(dir_ / "nothing.json") + " " + quoted(dir_ / "out" / "x.osm"), "nothing.json"},
        {"export " + quoted(dir_ / "broken.json") + " " + quoted(dir_ / "out" / "x.osm"), "broken.json"},
        {"export " + sample() + " " + quoted(dir_ / "out" / "x.xml"), "not an .osm file"},
    };
    for (const auto& c : cases) {
        ProcessRun r = workbench(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(std::filesystem::is_empty(dir_ / "out")) << c.args;
    }
}

TEST_F(CommandLine, FailedExportExitsNonZeroAndKeepsTheEarlierFile) {
    std::ofstream(dir_ / "out" / "courtyard.osm") << "earlier export";
    std::filesystem::create_directories(dir_ / "out" / "courtyard.material");
    ProcessRun r = workbench("export " + sample() + " " + quoted(dir_ / "out" / "courtyard.osm"));
    EXPECT_EQ(r.exitCode, 1);
    const std::string reason =
        "Cannot replace '" + (dir_ / "out" / "courtyard.material").string() + "': Is a directory";
    EXPECT_NE(r.err.find("Exporter Message: Error while exporting scene\n\n" + reason), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Please report"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("Export failed: " + reason), std::string::npos) << r.out;
    // The log window still showed the run.
    EXPECT_NE(r.out.find("Exporting Object: Ground"), std::string::npos);
    EXPECT_EQ(readFile(dir_ / "out" / "courtyard.osm"), "earlier export");
}

// One object that cannot be written fails the run, named on standard error with its reason and
// counted, while the rest of the scene is still written.
TEST_F(CommandLine, AnObjectThatFailsIsNamedAndFailsTheRun) {
    const std::filesystem::path blocked = dir_ / "out" / "Crate01.mesh";
    std::filesystem::create_directories(blocked);
    ProcessRun r = workbench("export " + sample() + " " + quoted(dir_ / "out" / "courtyard.osm"));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::string failure = "1 object(s) failed:\nCrate01: mesh Crate01_mesh: Cannot replace '" +
                                blocked.string() + "': Is a directory";
    EXPECT_NE(r.err.find("Exporter Message: Error while exporting scene\n\n" + failure), std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find(failure), std::string::npos) << r.out;
    for (const char* file : {"courtyard.osm", "courtyard.material", "Ground.mesh"})
        EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / file)) << file;
}

// Stored export options without meshes (the entities on) wrote no mesh file while the scene
// file still linked one, and the run said nothing: a loader then refused the whole scene. An
// earlier export's file is still linked; an object without one fails, named, and its entity
// is left out.
TEST_F(CommandLine, StoredOptionsWithoutMeshesLinkOnlyMeshesThatAreThere) {
    const std::string triangle =
        R"({"kind": "mesh", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "faces": [{"v": [0, 1, 2]}]})";
    // The scene's defaults without the meshes bit.
    std::ofstream(dir_ / "nomesh.json")
        << R"({"format": "workbench-scene", "version": 1,
        "root": {"user_properties": {"_TL_SETTINGS": "1,1,1,1,2,1,30720,"}},
        "nodes": [{"name": "Kept", "object": )"
        << triangle << R"(}, {"name": "Lost", "object": )" << triangle << "}]}";
    std::ofstream(dir_ / "out" / "Kept.mesh") << "an earlier export";
    ProcessRun r =
        workbench("export " + quoted(dir_ / "nomesh.json") + " " + quoted(dir_ / "out" / "nomesh.osm"));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("1 object(s) failed:\nLost: mesh Lost_mesh: meshes are not exported"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out" / "Lost.mesh"));
    EXPECT_EQ(readFile(dir_ / "out" / "Kept.mesh"), "an earlier export");
    const std::string osm = readFile(dir_ / "out" / "nomesh.osm");
    EXPECT_NE(osm.find("filename=\"Kept.mesh\""), std::string::npos) << osm;
    EXPECT_EQ(osm.find("Lost"), std::string::npos) << osm;
}

// A second export into a folder that a run is writing into refuses at once and writes nothing
// there; the run that holds the folder is stood in for by the test's own lock on it.
TEST_F(CommandLine, ASecondExportIntoABusyFolderRefuses) {
    const std::filesystem::path out = dir_ / "out";
    const int folder = ::open(out.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    ProcessRun r = workbench("export " + sample() + " " + quoted(out / "courtyard.osm"));
    ::close(folder);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(
        r.err.find("Exporter Message: Error while exporting scene\n\nAnother export is writing into the "
                   "folder " +
                   out.string()),
        std::string::npos)
        << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(out));
}

// Temporaries of an export that was killed are cleared by the next run in that folder; other
// files ending in ".part" are not the exporter's and stay.
TEST_F(CommandLine, TemporariesOfAKilledExportAreClearedByTheNextRun) {
    const std::filesystem::path out = dir_ / "out";
    for (const char* name :
         {"Crate01.mesh.part", "courtyard.osm.part", "Lost.skeleton.part", "download.zip.part"})
        std::ofstream(out / name) << "left behind";
    ProcessRun r = workbench("export " + sample() + " " + quoted(out / "courtyard.osm"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const char* name : {"Crate01.mesh.part", "courtyard.osm.part", "Lost.skeleton.part"})
        EXPECT_FALSE(std::filesystem::exists(out / name)) << name;
    EXPECT_EQ(readFile(out / "download.zip.part"), "left behind");
    EXPECT_NE(r.out.find("Removed Lost.skeleton.part, left by an export that was interrupted"),
              std::string::npos)
        << r.out;
}

// Every float of the vertex data of a mesh file (positions, normals, texture coordinates,
// tangents) as the engine reads it.
std::vector<float> vertexFloats(const std::filesystem::path& file) {
    EngineObjects engine((file.parent_path() / "reader.log").string());
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("read", "General");
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(new std::ifstream(file, std::ios::binary)));
    Ogre::MeshSerializer().importMesh(stream, mesh.get());
    std::vector<const Ogre::VertexData*> all = {mesh->sharedVertexData};
    for (const Ogre::SubMesh* sub : mesh->getSubMeshes())
        all.push_back(sub->useSharedVertices ? nullptr : sub->vertexData);
    std::vector<float> values;
    for (const Ogre::VertexData* data : all) {
        if (!data)
            continue;
        for (const Ogre::VertexElement& e : data->vertexDeclaration->getElements()) {
            if (e.getType() < Ogre::VET_FLOAT1 || e.getType() > Ogre::VET_FLOAT4)
                continue;
            const Ogre::HardwareVertexBufferSharedPtr buffer =
                data->vertexBufferBinding->getBuffer(e.getSource());
            Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
            for (size_t v = 0; v < data->vertexCount; ++v) {
                float* p = nullptr;
                e.baseVertexPointerToElement(
                    static_cast<unsigned char*>(lock.pData) + v * buffer->getVertexSize(), &p);
                values.insert(values.end(), p, p + Ogre::VertexElement::getTypeCount(e.getType()));
            }
        }
    }
    mesh.reset();
    Ogre::MeshManager::getSingleton().remove("read", "General");
    return values;
}

// Finite values that overflow on their way through the transforms: each object is refused with
// its name and the value, or written right, the export never aborts, and no file holds an
// infinity or a NaN: not the scene file, not a mesh's positions, normals or tangents.
TEST_F(CommandLine, ValuesPastTheFloatRangeAreRefusedAndNeverWritten) {
    const std::string triangle =
        R"({"kind": "mesh", "vertices": [[0, 0, 0], [10, 0, 0], [0, 10, 0]], "faces": [{"v": [0, 1, 2]}]})";
    const std::string small =
        R"({"kind": "mesh", "vertices": [[0, 0, 0], [1e-10, 0, 0], [0, 1e-10, 0]], "faces": [{"v": [0, 1, 2]}]})";
    const std::string farCorners =
        R"({"kind": "mesh", "vertices": [[0, 0, 0], [3e38, 0, 0], [0, 3e38, 0]], "faces": [{"v": [0, 1, 2],
            "smoothing": 1}]})";
    const std::string farUVs =
        R"({"kind": "mesh", "vertices": [[0, 0, 0], [10, 0, 0], [0, 10, 0]], "faces": [{"v": [0, 1, 2]}],
            "maps": [{"channel": 1, "vertices": [[0, 0, 0], [3e38, 0, 0], [0, -3e38, 0]],
                      "faces": [[0, 1, 2]]}]})";
    const struct {
        const char* node;
        std::string members;
        bool refused; // else written, whole and finite
    } cases[] = {
        {"Fine", R"("object": )" + triangle, false},
        {"Far", R"("object": )" + triangle + R"(, "offset": {"scale": [1e38, 1e38, 1e38]})", true},
        {"Drift", R"("parent": 0, "position": [3e38, 0, 0], "object": )" + triangle, true},
        // Normals through a scale whose cofactors pass the float range: the normals come out
        // right (they were NaN).
        {"Wide", R"("object": )" + small + R"(, "offset": {"scale": [1e20, 1e20, 1e20]})", false},
        // The host's own normal of a face this big is not a number.
        {"Vast", R"("object": )" + farCorners, true},
        // Tangents made from texture coordinates near the float range are not numbers.
        {"Stretched", R"("user_properties": {"TANGENTVECTORS": 1}, "object": )" + farUVs, true},
    };
    std::string nodes = R"({"name": "Base", "position": [3e38, 0, 0]})";
    for (const auto& c : cases)
        nodes += std::string(",\n{\"name\": \"") + c.node + "\", " + c.members + "}";
    std::ofstream(dir_ / "huge.json")
        << R"({"format": "workbench-scene", "version": 1, "nodes": [)" << nodes << "]}";
    ProcessRun r =
        workbench("export " + quoted(dir_ / "huge.json") + " " + quoted(dir_ / "out" / "huge.osm"));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("object(s) failed:"), std::string::npos) << r.err;
    for (const auto& c : cases) {
        EXPECT_EQ(r.err.find("\n" + std::string(c.node) + ": ") != std::string::npos, c.refused)
            << c.node << "\n"
            << r.err;
        if (!c.refused) {
            EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / (std::string(c.node) + ".mesh"))) << c.node;
        }
    }
    EXPECT_NE(r.err.find("not finite"), std::string::npos) << r.err;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "out")) {
        const std::string name = entry.path().filename().string();
        if (name == "Tallow.log" || name == "ogre.log" || name == "reader.log")
            continue;
        if (entry.path().extension() == ".mesh") {
            const std::vector<float> values = vertexFloats(entry.path());
            EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); }))
                << name;
            continue;
        }
        const std::string text = readFile(entry.path());
        EXPECT_EQ(text.find("inf"), std::string::npos) << name;
        EXPECT_EQ(text.find("nan"), std::string::npos) << name;
    }
}

// A stored scene setting that reads as infinite failed the run only when the scene file was
// written, as "the scene file's color r would be inf", naming no stored setting. It is refused
// as it is read, before anything is written, and an earlier export stays.
TEST_F(CommandLine, ANonFiniteStoredSceneSettingIsNamedAndWritesNothing) {
    std::ofstream(dir_ / "shadows.json") << R"({"format": "workbench-scene", "version": 1,
        "root": {"user_properties": {"_TL_SHADOWS": "1,inf,0.5,0.5,512,1,"}},
        "nodes": [{"name": "Tri", "object": {"kind": "mesh", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
                   "faces": [{"v": [0, 1, 2]}]}}]})";
    std::ofstream(dir_ / "out" / "shadows.osm") << "earlier export";
    ProcessRun r =
        workbench("export " + quoted(dir_ / "shadows.json") + " " + quoted(dir_ / "out" / "shadows.osm"));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("shadows.json: the stored setting _TL_SHADOWS (a user property of the scene root), "
                         "field 2 (red), is \"inf\", not a finite number"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(readFile(dir_ / "out" / "shadows.osm"), "earlier export");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out" / "Tri.mesh"));
}

// A small document whose animation range (legal: 4800 frames a second, ticks of minus and plus
// 2^30) would have every animated node sampled at 2^31 frames is refused at once, naming the
// clip and its frames, instead of running for hours.
TEST_F(CommandLine, AClipOfTooManyFramesIsRefusedAtOnce) {
    std::ofstream(dir_ / "long.json") << R"({"format": "workbench-scene", "version": 1,
        "time": {"fps": 4800, "start_tick": -1073741824, "end_tick": 1073741824},
        "nodes": [{"name": "Spin", "object": {"kind": "mesh", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
                   "faces": [{"v": [0, 1, 2]}]},
                   "keys": {"position": [{"tick": -1073741824, "value": [0, 0, 0]},
                                         {"tick": 1073741824, "value": [10, 0, 0]}]}}]})";
    ProcessRun r = workbench("export " + quoted(dir_ / "long.json") + " " +
                             quoted(dir_ / "out" / "long.osm") + " --export-animations");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("spans 2147483649 frames (-1073741824 to 1073741824); an export samples at most "
                         "1000000 frames a clip"),
              std::string::npos)
        << r.err;
}

TEST_F(CommandLine, TexturesTravelWithTheExport) {
    const std::filesystem::path texture = std::filesystem::path(SAMPLES_DIR) / "flagstones.png";
    const struct {
        const char* option;
        bool placed, link;
    } cases[] = {{"", true, false},
                 {"--textures copy", true, false},
                 {"--textures link", true, true},
                 {"--textures none", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        std::filesystem::remove_all(dir_ / "out");
        std::filesystem::create_directories(dir_ / "out");
        ProcessRun r =
            workbench("export " + sample() + " " + quoted(dir_ / "out" / "courtyard.osm") + " " + c.option);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(readFile(dir_ / "out" / "courtyard.material").find("texture flagstones.png"),
                  std::string::npos);
        const std::filesystem::path placed = dir_ / "out" / "flagstones.png";
        EXPECT_EQ(std::filesystem::exists(placed), c.placed);
        EXPECT_EQ(std::filesystem::is_symlink(placed), c.link);
        if (c.placed) {
            EXPECT_EQ(readFile(placed), readFile(texture));
        }
        EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
    }
    ProcessRun bad =
        workbench("export " + sample() + " " + quoted(dir_ / "out" / "x.osm") + " --textures move");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--textures"), std::string::npos) << bad.err;
}

// Every texture the written material scripts name is beside the export.
TEST_F(CommandLine, RealModelsFindTheirTexturesBesideTheExport) {
    const char* models[] = {"/usr/share/assimp/models/OBJ/spider.obj",
                            "/usr/share/assimp/models/glTF2/BoxTextured-glTF/BoxTextured.gltf",
                            "/usr/share/assimp/models/Collada/duck.dae", "/usr/share/assimp/models/X/test.x",
                            "/usr/share/assimp/models/3DS/test1.3ds"};
    int textures = 0;
    for (const char* model : models) {
        if (!std::filesystem::exists(model))
            continue;
        SCOPED_TRACE(model);
        std::filesystem::remove_all(dir_ / "out");
        std::filesystem::create_directories(dir_ / "out");
        ProcessRun r = workbench(std::string("export \"") + model + "\" " + quoted(dir_ / "out" / "m.osm"));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::istringstream script(readFile(dir_ / "out" / "m.material"));
        for (std::string word; script >> word;)
            if (word == "texture" && script >> word) {
                ++textures;
                EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "out" / word)) << word;
            }
    }
    if (textures == 0)
        GTEST_SKIP() << "no textured test model is installed";
}

// The kernel's sysfs takes no new files, even from root (whom file modes do not stop): an output
// folder nothing can be written to, as a read-only folder is for anyone else.
TEST_F(CommandLine, AnUnwritableOutputFolderSaysWhichFileAndWhy) {
    const std::filesystem::path folder = "/sys/kernel";
    if (!std::filesystem::is_directory(folder) || std::ofstream(folder / "probe"))
        GTEST_SKIP() << folder << " takes files here";
    ProcessRun r = workbench("export " + sample() + " " + quoted(folder / "courtyard.osm"));
    EXPECT_EQ(r.exitCode, 1);
    const std::string material =
        "Cannot create a temporary file for '" + (folder / "courtyard.material").string() + "': ";
    EXPECT_NE(r.err.find("Exporter Message: Error while exporting scene\n\n" + material), std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("Mesh Ground_mesh: Cannot create a temporary file for '" +
                         (folder / "Ground.mesh").string() + "': "),
              std::string::npos)
        << r.out;
}

} // namespace
} // namespace exporter_test
