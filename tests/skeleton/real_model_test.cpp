// Skinned real-world models imported through Assimp, exported and read back: every skinned node's
// skin at its binding pose and at frames of each imported clip against the host's own skinning.

#include <filesystem>

#include <gtest/gtest.h>

#include <OGRE/OgreStringConverter.h>

#include "exporter/frame/exporter_state.h"
#include "host/scene/skin.h"
#include "skin_rig.h"
#include "support/case_name.h"
#include "workbench/import/model_import.h"
#include "workbench/scene/derived_object.h"

namespace {

using namespace skeleton_test;

// Takes each model through import, export and read-back, and compares the result with the host's
// skinning vertex by vertex. The import leaves its clips as text on the scene root; storedClips()
// turns them into the clip list that the exporter reads, which therefore has to be filled before a
// node is compiled. Nodes without a skin modifier are passed over, and a model with no skinned
// node at all fails.
bool hasSkin(INode* node) {
    auto* stack = dynamic_cast<IDerivedObject*>(node->GetObjectRef());
    for (int i = 0; stack && i < stack->NumModifiers(); ++i)
        if (stack->GetModifier(i)->ClassID() == SKIN_CLASS_ID)
            return true;
    return false;
}

// The clip list the import stored in the scene root.
AnimationClipList storedClips(INode* root) {
    AnimationClipList clips;
    // Starts at zero, so a lookup that writes nothing leaves the clip list empty.
    int count = 0;
    root->GetUserPropInt("_TL_ANIMS", count);
    for (int i = 0; i < count; ++i) {
        std::string text;
        root->GetUserPropString("_TL_ANIM" + std::to_string(i), text);
        // An entry holds a name and two frames: "walk,0,30" becomes the clip walk from frame 0 to
        // 30. Entries with fewer than three parts are dropped, and the looping and offset fields
        // stay off.
        const Ogre::StringVector parts = Ogre::StringUtil::split(text, ",");
        if (parts.size() >= 3)
            clips.push_back({parts[0], Ogre::StringConverter::parseInt(parts[1]),
                             Ogre::StringConverter::parseInt(parts[2]), false, 0, false, 0});
    }
    return clips;
}

class RealSkinnedModel : public SkinExportTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RealSkinnedModel, SkinMatchesTheHost) {
    const std::string path = std::string("/usr/share/assimp/models/") + GetParam();
    // Without the model files on the machine the case is skipped rather than failed.
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << path << " is not installed";
    workbench::ImportResult imported = workbench::importModel(path);
    useScene(std::move(imported.scene));
    animationClips() = storedClips(scene().root());
    const float fps = static_cast<float>(scene().frameRate());

    int skinned = 0;
    // Loops over a copy of the node list, so a change to the scene's own list during the export
    // cannot invalidate the iteration.
    for (workbench::SceneNode* node : std::vector<workbench::SceneNode*>(scene().nodes())) {
        if (!hasSkin(node))
            continue;
        ++skinned;
        SCOPED_TRACE(node->GetName());
        const Compiled compiled = compile(node);
        Ogre::SkeletonPtr skeleton = readSkeleton(compiled.skeletonPath);
        const std::vector<SkinnedVertex> vertices = meshVertices(readMesh(compiled.meshPath));
        ASSERT_EQ(skeleton->getNumAnimations(), animationClips().size());
        auto compare = [&](const std::string& clip, int start, int frame) {
            // The skeleton counts time from the clip's start and the host from frame 0: at 30
            // frames a second, frame 15 of a clip starting at 10 is posed at 5/30 seconds.
            pose(*skeleton, clip, static_cast<float>(frame - start) / fps);
            const std::vector<Ogre::Vector3> engineSide = skin(*skeleton, vertices);
            const std::vector<Ogre::Vector3> hostSide =
                hostSkinned(*node, frame * tpf(), vertices, compiled.anchor);
            int wrong = 0;
            // The counter goes up for every vertex that is off, but only the first three are
            // described, so a broken model does not flood the log. The anchor is added because the
            // exported vertices are relative to it.
            for (std::size_t i = 0; i < vertices.size(); ++i)
                if (!near(engineSide[i] + compiled.anchor, hostSide[i], 2e-3f) && ++wrong <= 3)
                    ADD_FAILURE() << "vertex " << i << " of clip '" << clip << "' at frame " << frame << ": "
                                  << near(engineSide[i] + compiled.anchor, hostSide[i], 2e-3f).message();
            EXPECT_EQ(wrong, 0) << "of " << vertices.size();
        };
        compare("", 0, 0);
        // The first, middle and last frame of each clip are compared. The middle is rounded down
        // by the integer division: a clip from 0 to 15 is checked at frame 7.
        for (const AnimationClip& clip : animationClips())
            for (int frame : {clip.start, (clip.start + clip.end) / 2, clip.end})
                compare(clip.name, clip.start, frame);
    }
    // Without this, a model whose skin was lost on import would pass with nothing compared.
    EXPECT_GT(skinned, 0);
}

INSTANTIATE_TEST_SUITE_P(Models, RealSkinnedModel,
                         ::testing::Values("X/Testwuson.X", "SMD/WusonSMD.smd", "MD5/SimpleCube.md5mesh"),
                         fileStemCaseName<const char*>);

} // namespace
