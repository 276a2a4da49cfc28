// The batch-export sample run by the real workbench on a folder of real models, its files read
// back with the engine; and the scripting reference, which must be what the workbench generates.

#include <filesystem>
#include <fstream>
#include <iterator>

#include <OGRE/OgreDefaultHardwareBufferManager.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreMesh.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreMeshSerializer.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSubMesh.h>
#include <tinyxml.h>

#include <gtest/gtest.h>

#include "support/workbench_process.h"

namespace fs = std::filesystem;

namespace {

// The models come from an installed package, so the tests below skip themselves when a file is not
// there.
const fs::path kModels = "/usr/share/assimp/models";

// The stem names the model's output three times over: box.obj is expected as box/box.osm and
// box/box.material in the output folder.
struct Model {
    const char* path; // under kModels
    const char* stem;
    int shadowType; // as the sample's settings for the file ask
};

// The expected shadow types differ between the files, so a run that applied one setting to the
// whole folder would fail.
const Model kBatch[] = {
    {"OBJ/box.obj", "box", 1},
    {"Collada/duck.dae", "duck", 0},
    {"3DS/CameraRollAnimWithChildObject.3ds", "CameraRollAnimWithChildObject", 1},
};

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The vertices of every submesh of a mesh file, read by the engine's serializer.
std::size_t meshVertices(const fs::path& file) {
    // The log manager has to exist before the root, which otherwise creates one itself. The last
    // argument of createLog suppresses the log file.
    Ogre::LogManager logs;
    logs.createLog("readback.log", true, false, true);
    // OGRE's managers are singletons, so this engine lives only for the call and no other root may
    // exist in the process meanwhile.
    Ogre::Root root("", "", "");
    // Without a render system nothing else provides the buffer manager that importMesh needs for
    // the vertex data.
    Ogre::DefaultHardwareBufferManager buffers;
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(file.filename().string(), "General");
    std::ifstream in(file, std::ios::binary);
    // The false keeps the stream from deleting `in`, which is a local variable.
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(&in, false));
    Ogre::MeshSerializer().importMesh(stream, mesh.get());
    // Shared vertices are counted once; a submesh that uses them has no vertex data of its own and
    // adds 0.
    std::size_t vertices = mesh->sharedVertexData ? mesh->sharedVertexData->vertexCount : 0;
    for (Ogre::SubMesh* sub : mesh->getSubMeshes())
        vertices += sub->vertexData ? sub->vertexData->vertexCount : 0;
    // The mesh must go while the buffer manager and the root still exist, as its buffers belong to
    // them.
    mesh.reset();
    Ogre::MeshManager::getSingleton().removeAll();
    return vertices;
}

TEST(BatchExportSample, ExportsEveryModelOfTheFolderWithItsSettings) {
    const fs::path folder = fs::absolute("models");
    fs::create_directories(folder);
    for (const Model& m : kBatch) {
        if (!fs::exists(kModels / m.path))
            GTEST_SKIP() << kModels / m.path << " is not installed (assimp-testmodels)";
        // The links put all models side by side under their bare file names. create_symlink throws
        // when the link already exists, so the working folder has to be a fresh one.
        fs::create_symlink(kModels / m.path, folder / fs::path(m.path).filename());
    }
    const fs::path out = fs::absolute("exported");
    // SAMPLES_DIR must be a string literal, since it is joined to its neighbours at compile time.
    const Outcome run = runWorkbench("run " SAMPLES_DIR "/batch_export.lua --arg " + folder.string() +
                                     " --arg " + out.string());
    ASSERT_EQ(run.code, 0) << run.output;

    for (const Model& m : kBatch) {
        SCOPED_TRACE(m.path);
        const fs::path osm = out / m.stem / (std::string(m.stem) + ".osm");
        TiXmlDocument doc;
        ASSERT_TRUE(doc.LoadFile(osm.string().c_str())) << osm;
        ASSERT_STREQ(doc.RootElement()->Value(), "tl_scene");
        TiXmlElement* shadows = doc.RootElement()->FirstChildElement("shadowTechnique");
        ASSERT_NE(shadows, nullptr);
        // QueryIntAttribute leaves the variable alone when the attribute is missing, and -1
        // matches no expected type.
        int shadowType = -1;
        shadows->QueryIntAttribute("type", &shadowType);
        EXPECT_EQ(shadowType, m.shadowType);
        int entities = 0;
        TiXmlElement* list = doc.RootElement()->FirstChildElement("entities");
        ASSERT_NE(list, nullptr);
        for (TiXmlElement* e = list->FirstChildElement("entity"); e; e = e->NextSiblingElement("entity")) {
            // The file name is relative to the model's own output folder.
            const char* mesh = e->Attribute("filename");
            ASSERT_NE(mesh, nullptr);
            EXPECT_GT(meshVertices(out / m.stem / mesh), 0u) << mesh;
            ++entities;
        }
        // An empty entity list would pass the loop above without a single check.
        EXPECT_GT(entities, 0);
        EXPECT_TRUE(fs::exists(out / m.stem / (std::string(m.stem) + ".material")));
        EXPECT_NE(run.output.find(fs::path(m.path).filename().string() + ": "), std::string::npos)
            << run.output;
    }
}

// A model that cannot be read is reported; the others are exported and the run fails at the end.
TEST(BatchExportSample, GoesOnPastAModelThatCannotBeReadAndFailsAtTheEnd) {
    const fs::path box = kModels / "OBJ/box.obj";
    if (!fs::exists(box))
        GTEST_SKIP() << box << " is not installed (assimp-testmodels)";
    const fs::path folder = fs::absolute("mixed");
    fs::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // workbench runs.
    std::ofstream(folder / "broken.obj") << "this is no model\n";
    fs::create_symlink(box, folder / "box.obj");
    const fs::path out = fs::absolute("mixed_out");
    const Outcome run = runWorkbench("run " SAMPLES_DIR "/batch_export.lua --arg " + folder.string() +
                                     " --arg " + out.string());
    // EXPECT rather than ASSERT, so that the report and the exported box are still checked when
    // the code is wrong.
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_NE(run.output.find("broken.obj: FAILED: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("1 model(s) not exported: broken.obj"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(out / "box" / "box.osm"));
}

// docs/scripting.md carries the reference `workbench run --list-interfaces` prints, between two
// marker lines; a published function that changes changes both or the test fails.
TEST(ScriptingReference, IsTheGeneratedOne) {
    // An unreadable file gives an empty text, which then fails at the search for the first marker.
    const std::string doc = readText(fs::path(SAMPLES_DIR) / ".." / "docs" / "scripting.md");
    const std::string begin = "<!-- generated: workbench run --list-interfaces -->\n";
    const std::string end = "<!-- end of generated reference -->";
    const auto from = doc.find(begin);
    const auto to = doc.find(end);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const Outcome listed = runWorkbench("run --list-interfaces");
    ASSERT_EQ(listed.code, 0) << listed.output;
    // The text between the markers must match byte for byte. The opening marker is 52 characters
    // with its line break, so with from = 100 and to = 1152 the 1000 characters starting at 152
    // are compared. The output includes stderr, so a stray warning breaks the match too.
    EXPECT_EQ(doc.substr(from + begin.size(), to - from - begin.size()), listed.output);
}

} // namespace
