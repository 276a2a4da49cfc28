// Assimp reads in a child process: a file that crashes it or makes it loop is reported as
// unreadable and the process goes on; a good file arrives whole, with what assbin leaves out.

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <gtest/gtest.h>

#include "support/read_file.h"
#include "support/workbench_process.h"
#include "workbench/import/isolated_read.h"
#include "workbench/import/model_import.h"

namespace fs = std::filesystem;

namespace {

// Most tests check that the model they need exists under this folder and skip themselves if it
// does not, so a machine without the test models reports skips, not failures. The test of Assimp's
// own failure writes its input itself and needs nothing from here.
const std::string kModels = "/usr/share/assimp/models/";

// The first `fraction` of a real model, which Assimp 5.2 cannot cope with.
std::string truncatedModel(const std::string& model, double fraction, const std::string& name) {
    // The cut is made in bytes and rounds down: a fraction of 0.25 of a 1001-byte model keeps 250
    // bytes, wherever in a line or record that falls.
    const std::string text = readFile(kModels + model);
    const fs::path folder = fs::path(::testing::TempDir()) / "isolated_read";
    fs::create_directories(folder);
    const fs::path file = folder / name;
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before its path is returned and another process opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << text.substr(0, static_cast<std::size_t>(text.size() * fraction));
    return file.string();
}

// With WNOHANG, waitpid returns 0 while a child still runs and the child's pid if one has ended
// without being waited for; -1 with ECHILD means neither kind exists. A call that finds an ended
// child also reaps it, so a second call could return true where the first returned false.
bool noChildLeft() {
    int status;
    return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

// Turns the outcome of an import into text: the ImportError's message, or "imported" if nothing
// was thrown, so that an unexpected success shows up as a readable mismatch in the caller's
// comparison. Exceptions of other types pass through and fail the test.
std::string importFailure(const std::string& file, std::chrono::seconds limit) {
    try {
        workbench::importModel(file, {fs::path(file).parent_path().string(), limit});
    } catch (const workbench::ImportError& e) {
        // EXPECT, not ASSERT: GoogleTest's fatal assertions return without a value and do not
        // compile in a function that returns a string.
        EXPECT_EQ(e.file(), file);
        return e.what();
    }
    return "imported";
}

TEST(IsolatedRead, ACrashInAssimpIsAnUnreadableFile) {
    if (!fs::exists(kModels + "PLY/cube_uv.ply"))
        GTEST_SKIP() << "assimp-testmodels not installed";
    // Assimp 5.2 aborts on the first quarter of this file.
    const std::string file = truncatedModel("PLY/cube_uv.ply", 0.25, "crashes.ply");
    // The assertion's own message comes with the signal.
    EXPECT_EQ(importFailure(file, workbench::kDefaultImportTimeLimit),
              file + ": cannot be read: Assimp crashed (Aborted, signal 6): ai_assert failure in "
                     "./code/PostProcessing/TriangulateProcess.cpp(238): numOut != pMesh->mNumFaces");
    // The import must have waited for its crashed child by the time it throws; a zombie would make
    // this false.
    EXPECT_TRUE(noChildLeft());
    // The next file of a batch imports as ever.
    workbench::ImportResult good = workbench::importModel(kModels + "PLY/cube_uv.ply");
    EXPECT_FALSE(good.scene->nodes().empty());
}

TEST(IsolatedRead, AFileAssimpNeverFinishesIsStoppedAtTheTimeLimit) {
    if (!fs::exists(kModels + "PLY/cube.ply"))
        GTEST_SKIP() << "assimp-testmodels not installed";
    // Assimp 5.2 loops forever on the first quarter of this file.
    const std::string file = truncatedModel("PLY/cube.ply", 0.25, "hangs.ply");
    // One second keeps the test short, and the same number must appear in the message, which shows
    // that the caller's limit was used and not the default.
    EXPECT_EQ(importFailure(file, std::chrono::seconds(1)),
              file + ": cannot be read: Assimp did not finish within 1 s, the time limit of an import");
    // Ending the child is not enough: until it is waited for, it still counts as a child here.
    EXPECT_TRUE(noChildLeft());
}

TEST(IsolatedRead, CommandsReportTheCrashAndTakeATimeLimit) {
    if (!fs::exists(kModels + "PLY/cube.ply"))
        GTEST_SKIP() << "assimp-testmodels not installed";
    const std::string crashes = truncatedModel("PLY/cube_uv.ply", 0.25, "crashes.ply");
    const std::string hangs = truncatedModel("PLY/cube.ply", 0.25, "hangs.ply");
    const fs::path out = fs::path(crashes).parent_path();
    // The arguments go to the workbench command as one string, hence the quotes around paths; the
    // message is a part that its output must contain, not the whole output.
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"import '" + crashes + "' -o '" + (out / "c.json").string() + "'",
         "workbench import: " + crashes + ": cannot be read: Assimp crashed"},
        {"info '" + crashes + "'", "workbench info: " + crashes + ": cannot be read: Assimp crashed"},
        {"import --time-limit 1 '" + hangs + "' -o '" + (out / "h.json").string() + "'",
         "workbench import: " + hangs + ": cannot be read: Assimp did not finish within 1 s"},
        {"export --time-limit 1 '" + hangs + "' '" + (out / "h.osm").string() + "'",
         "workbench export: " + hangs + ": cannot be read: Assimp did not finish within 1 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = runWorkbench(c.args);
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    // A failed import or export must not leave an output file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(out / "c.json"));
    EXPECT_FALSE(fs::exists(out / "h.json"));
    EXPECT_FALSE(fs::exists(out / "h.osm"));
}

// What the import reads of a scene, read straight with Assimp and through the child: the same.
void expectSameScene(const aiScene& a, const aiScene& b) {
    // Counts that bound a loop are asserted, since the loop indexes both scenes by the first one's
    // count. A failed ASSERT leaves this helper only; the calling test goes on with its next
    // model.
    ASSERT_EQ(a.mNumMeshes, b.mNumMeshes);
    for (unsigned i = 0; i < a.mNumMeshes; ++i) {
        const aiMesh& m = *a.mMeshes[i];
        const aiMesh& n = *b.mMeshes[i];
        EXPECT_STREQ(m.mName.C_Str(), n.mName.C_Str());
        ASSERT_EQ(m.mNumVertices, n.mNumVertices);
        // Faces are compared by number, not by their indices; the UV and colour channels below
        // likewise.
        EXPECT_EQ(m.mNumFaces, n.mNumFaces);
        EXPECT_EQ(m.mPrimitiveTypes, n.mPrimitiveTypes);
        EXPECT_EQ(m.mMaterialIndex, n.mMaterialIndex);
        ASSERT_EQ(m.mNumBones, n.mNumBones);
        for (unsigned k = 0; k < m.mNumBones; ++k)
            EXPECT_STREQ(m.mBones[k]->mName.C_Str(), n.mBones[k]->mName.C_Str());
        EXPECT_EQ(m.GetNumUVChannels(), n.GetNumUVChannels());
        EXPECT_EQ(m.GetNumColorChannels(), n.GetNumColorChannels());
        // The comparison is exact, so positions must arrive without rounding. ASSERT stops at the
        // first difference instead of reporting thousands of vertices.
        for (unsigned v = 0; v < m.mNumVertices; ++v)
            ASSERT_EQ(m.mVertices[v], n.mVertices[v]);
    }
    ASSERT_EQ(a.mNumLights, b.mNumLights);
    for (unsigned i = 0; i < a.mNumLights; ++i) {
        const aiLight& l = *a.mLights[i];
        const aiLight& k = *b.mLights[i];
        EXPECT_STREQ(l.mName.C_Str(), k.mName.C_Str());
        EXPECT_EQ(l.mType, k.mType);
        EXPECT_EQ(l.mDirection, k.mDirection);
        EXPECT_EQ(l.mUp, k.mUp);
        EXPECT_EQ(l.mPosition, k.mPosition);
        EXPECT_EQ(l.mColorDiffuse, k.mColorDiffuse);
    }
    ASSERT_EQ(a.mNumCameras, b.mNumCameras);
    for (unsigned i = 0; i < a.mNumCameras; ++i) {
        EXPECT_STREQ(a.mCameras[i]->mName.C_Str(), b.mCameras[i]->mName.C_Str());
        EXPECT_EQ(a.mCameras[i]->mHorizontalFOV, b.mCameras[i]->mHorizontalFOV);
        EXPECT_EQ(a.mCameras[i]->mOrthographicWidth, b.mCameras[i]->mOrthographicWidth);
        EXPECT_EQ(a.mCameras[i]->mLookAt, b.mCameras[i]->mLookAt);
    }
    ASSERT_EQ(a.mNumTextures, b.mNumTextures);
    for (unsigned i = 0; i < a.mNumTextures; ++i) {
        EXPECT_STREQ(a.mTextures[i]->mFilename.C_Str(), b.mTextures[i]->mFilename.C_Str());
        // For a compressed embedded texture Assimp sets the height to 0 and keeps the size of the
        // data in bytes in mWidth, so this then compares data sizes. The texels are not compared.
        EXPECT_EQ(a.mTextures[i]->mWidth, b.mTextures[i]->mWidth);
    }
    ASSERT_EQ(a.mNumAnimations, b.mNumAnimations);
    for (unsigned i = 0; i < a.mNumAnimations; ++i) {
        EXPECT_EQ(a.mAnimations[i]->mNumChannels, b.mAnimations[i]->mNumChannels);
        EXPECT_EQ(a.mAnimations[i]->mTicksPerSecond, b.mAnimations[i]->mTicksPerSecond);
    }
    EXPECT_EQ(a.mNumMaterials, b.mNumMaterials);
    EXPECT_EQ(a.mFlags, b.mFlags);
    // Compares whether each scene has metadata; the pointers themselves differ, as the scenes are
    // separate objects.
    ASSERT_EQ(a.mMetaData != nullptr, b.mMetaData != nullptr);
    if (a.mMetaData) {
        ASSERT_EQ(a.mMetaData->mNumProperties, b.mMetaData->mNumProperties);
        for (unsigned i = 0; i < a.mMetaData->mNumProperties; ++i) {
            EXPECT_STREQ(a.mMetaData->mKeys[i].C_Str(), b.mMetaData->mKeys[i].C_Str());
            EXPECT_EQ(a.mMetaData->mValues[i].mType, b.mMetaData->mValues[i].mType);
        }
        // UpAxis is the one metadata entry whose value is compared; the others are checked by key
        // and type. Get returns false if the key is missing or holds another type, and then there
        // is nothing to compare.
        int32_t upAxis = 0, sent = 0;
        if (a.mMetaData->Get("UpAxis", upAxis)) {
            EXPECT_TRUE(b.mMetaData->Get("UpAxis", sent));
            EXPECT_EQ(upAxis, sent);
        }
    }
}

TEST(IsolatedRead, TheSceneArrivesWithWhatAssbinLeavesOut) {
    // Both reads must use the same steps: triangulating, joining vertices and splitting by
    // primitive type change the very counts that are compared.
    const unsigned steps = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_SortByPType |
                           aiProcess_GenSmoothNormals | aiProcess_LimitBoneWeights;
    // Lights and cameras, bones and animation, FBX metadata, an embedded texture.
    for (const char* model : {"Collada/duck.dae", "FBX/spider.fbx", "X/anim_test.x", "FBX/huesitos.fbx",
                              "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", "3DS/RotatingCube.3DS"}) {
        SCOPED_TRACE(model);
        const std::string path = kModels + model;
        if (!fs::exists(path))
            GTEST_SKIP() << "assimp-testmodels not installed";
        // The importer owns the scene that ReadFile returns, so it has to outlive the comparison;
        // the scene from the child is owned by its unique_ptr instead.
        Assimp::Importer direct;
        const aiScene* expected = direct.ReadFile(path, steps);
        ASSERT_TRUE(expected) << direct.GetErrorString();
        std::unique_ptr<aiScene> sent =
            workbench::import::readInChild(path, steps, {}, workbench::kDefaultImportTimeLimit);
        ASSERT_TRUE(sent);
        expectSameScene(*expected, *sent);
    }
}

TEST(IsolatedRead, AssimpsOwnFailureKeepsItsReason) {
    const fs::path folder = fs::path(::testing::TempDir()) / "isolated_read";
    fs::create_directories(folder);
    const std::string file = (folder / "words.obj").string();
    std::ofstream(file) << "this is not a model\n";
    const std::string failure = importFailure(file, workbench::kDefaultImportTimeLimit);
    // rfind with position 0 tests for a prefix. The reason after it is Assimp's wording and is
    // left open, except that it must not claim a crash.
    EXPECT_EQ(failure.rfind(file + ": cannot be read: ", 0), 0u) << failure;
    EXPECT_EQ(failure.find("Assimp crashed"), std::string::npos) << failure;
    EXPECT_TRUE(noChildLeft());
}

} // namespace
