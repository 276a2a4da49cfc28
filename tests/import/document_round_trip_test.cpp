// An imported model saved as a scene document and loaded again is the same scene: the skin's
// bind transforms, keys and clips survive, so the world state at every time does too.

#include <filesystem>

#include <gtest/gtest.h>

#include "workbench/document/scene_document.h"
#include "workbench/import/model_import.h"
#include "workbench/scene/skinned_vertices.h"

namespace fs = std::filesystem;

TEST(ImportedDocument, SavedAndLoadedTheSkinnedWorldStateStays) {
    const fs::path out = fs::path(::testing::TempDir()) / "import_document";
    fs::create_directories(out);
    workbench::ImportResult imported = workbench::importModel("/usr/share/assimp/models/FBX/huesitos.fbx");
    workbench::saveScene(*imported.scene, (out / "huesitos.json").string());
    std::unique_ptr<workbench::Scene> loaded = workbench::loadScene((out / "huesitos.json").string());
    std::string clip;
    ASSERT_TRUE(loaded->root()->GetUserPropString("_TL_ANIM0", clip));
    EXPECT_EQ(clip, "Armature|Action,1,40,false,0,false,0");
    workbench::SceneNode* before = imported.scene->findNode("Cylinder");
    workbench::SceneNode* after = loaded->findNode("Cylinder");
    ASSERT_TRUE(before && after);
    for (TimeValue t : {0, 10 * loaded->ticksPerFrame(), 33 * loaded->ticksPerFrame()}) {
        const auto a = workbench::evaluateSkinnedVertices(before, t);
        const auto b = workbench::evaluateSkinnedVertices(after, t);
        ASSERT_EQ(a.size(), b.size());
        for (size_t v = 0; v < a.size(); ++v)
            ASSERT_TRUE(a[v].Equals(b[v], 1e-4f)) << "vertex " << v << " at tick " << t;
    }
}
