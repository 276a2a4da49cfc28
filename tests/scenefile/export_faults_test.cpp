// Faults of the export as an engine user sees them, each shown by a small scene document: the
// workbench exports it, the engine reads the written files back.

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include <OGRE/Ogre.h>

#include "sceneloader/scene_description.h"
#include "sceneloader/scene_loader.h"
#include "support/headless_ogre.h"
#include "support/read_file.h"
#include "support/workbench_process.h"
#include "workbench/document/scene_document.h"
#include "workbench/scene/scene.h"

namespace {

namespace fs = std::filesystem;

class ExportFault : public SceneManagerFixture {
protected:
    void TearDown() override {
        SceneManagerFixture::TearDown();
        Ogre::MeshManager::getSingleton().removeAll();
        Ogre::MaterialManager::getSingleton().removeAll();
        Ogre::MaterialManager::getSingleton().initialise();
    }

    // `workbench export` of a test scene into a folder of its own; the written scene file.
    fs::path exportScene(const std::string& document) {
        const fs::path folder =
            fs::path(::testing::TempDir()) / ("fault_" + fs::path(document).stem().string());
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path osm = folder / "scene.osm";
        output = runWorkbench("export '" + std::string(TEST_DATA_DIR) + "/scenes/" + document + "' '" +
                              osm.string() + "'");
        EXPECT_EQ(output.code, 0) << output.output;
        return osm;
    }

    Outcome output;
};

// A bitmap without a file: the engine refuses an empty texture name, and the object was lost
// (its mesh never written while the scene file named it). The unit stays, without a texture.
TEST_F(ExportFault, BitmapWithoutAFileKeepsItsObject) {
    const fs::path osm = exportScene("empty_bitmap.json");
    EXPECT_EQ(output.output.find("exception"), std::string::npos) << output.output;
    ASSERT_TRUE(fs::exists(osm.parent_path() / "Panel.mesh")) << output.output;
    const sceneloader::LoadedScene loaded = sceneloader::loadScene(osm.string(), *scene);
    ASSERT_EQ(loaded.entities.size(), 1u);
    const Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(
        loaded.entities[0]->getSubEntity(0)->getMaterialName(), loaded.entities[0]->getMesh()->getGroup());
    ASSERT_TRUE(material) << readFile(osm.parent_path() / "scene.material");
    const Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    ASSERT_EQ(pass->getNumTextureUnitStates(), 1u);
    EXPECT_EQ(pass->getTextureUnitState(0)->getTextureName(), "");
}

// The mesh files the entities of a scene file name, in file order.
std::vector<std::string> entityMeshFiles(const sceneloader::SceneDescription& description) {
    std::vector<std::string> files;
    for (const sceneloader::EntityDesc& e : description.entities)
        files.push_back(e.meshFile);
    return files;
}

// Nodes whose mesh files come out the same ("a/b" and "a_b" both make a_b.mesh; two nodes named
// "Dup") wrote one file for both, and both entities named it. Each node's entity now names a file
// of its own, holding that node's mesh (fans of 3, 4, 5 and 6 vertices), on every run alike, and
// the log names both nodes of each clash. Two nodes of one name are two scene nodes of one name
// for a loader, which refuses that: the second is written as "Dup_2", and the file loads.
TEST_F(ExportFault, ClashingFileNamesKeepEveryMesh) {
    std::vector<std::string> firstRun;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const fs::path osm = exportScene("clashing_file_names.json");
        EXPECT_NE(output.output.find("Warning: nodes \"a/b\" and \"a_b\""), std::string::npos)
            << output.output;
        EXPECT_NE(output.output.find("Warning: nodes \"Dup\" and \"Dup\""), std::string::npos)
            << output.output;
        EXPECT_NE(output.output.find("\"Dup\" is written to the scene file as \"Dup_2\""), std::string::npos)
            << output.output;
        const std::string group = "ClashingFileNames" + std::to_string(run);
        sceneloader::LoadOptions options;
        options.applySceneSettings = false;
        options.resourceGroup = group;
        sceneloader::LoadedScene loaded;
        ASSERT_NO_THROW(loaded = sceneloader::loadScene(osm.string(), *scene, options)) << readFile(osm);
        const std::vector<std::string> files = entityMeshFiles(loaded.description);
        ASSERT_EQ(loaded.entities.size(), 4u);
        EXPECT_EQ(loaded.entities[2]->getParentSceneNode()->getName(), "Dup");
        EXPECT_EQ(loaded.entities[3]->getParentSceneNode()->getName(), "Dup_2");
        for (size_t i = 0; i < loaded.entities.size(); ++i) {
            EXPECT_EQ(loaded.entities[i]->getMesh()->getSubMesh(0)->vertexData->vertexCount, i + 3)
                << "entity " << i << ": " << files[i];
        }
        EXPECT_EQ(std::set<std::string>(files.begin(), files.end()).size(), 4u);
        scene->clearScene();
        if (run == 0)
            firstRun = files;
        else
            EXPECT_EQ(files, firstRun);
        Ogre::MeshManager::getSingleton().removeAll();
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup(group);
    }
}

// A camera without target that looks straight down the host's Z axis had no side axis for its
// look rotation: its keys held quaternions of length 0.707. Every key is a unit quaternion, and
// the camera keeps looking straight down while it moves.
TEST_F(ExportFault, CameraLookingAlongTheUpAxisKeepsUnitKeys) {
    const fs::path osm = exportScene("camera_looking_down.json");
    sceneloader::LoadOptions options;
    options.applySceneSettings = false;
    const sceneloader::LoadedScene loaded = sceneloader::loadScene(osm.string(), *scene, options);
    // The loader normalises what it reads: the written text is what other loaders see.
    const std::string text = readFile(osm);
    const std::regex rotation("<rotation w=\"([^\"]*)\" x=\"([^\"]*)\" y=\"([^\"]*)\" z=\"([^\"]*)\"");
    int keys = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), rotation); it != std::sregex_iterator();
         ++it) {
        const Ogre::Quaternion q(std::stof((*it)[1]), std::stof((*it)[2]), std::stof((*it)[3]),
                                 std::stof((*it)[4]));
        EXPECT_NEAR(q.Norm(), 1.0f, 1e-4f) << it->str();
        ++keys;
    }
    EXPECT_GT(keys, 1) << text;
    ASSERT_EQ(loaded.animationStates.size(), 1u);
    Ogre::AnimationState* state = loaded.animationStates[0];
    state->setEnabled(true);
    for (float t : {0.0f, 0.15f, 0.3f}) {
        state->setTimePosition(t);
        scene->_applySceneAnimations();
        scene->getRootSceneNode()->_update(true, true);
        EXPECT_GT(loaded.cameras[0]->getDerivedDirection().dotProduct(Ogre::Vector3::NEGATIVE_UNIT_Y),
                  0.9999f)
            << "at " << t << " s: " << loaded.cameras[0]->getDerivedDirection();
    }
}

// A clip that ends before it starts became an animation of negative length. The clip list
// refuses it, naming the clip, and nothing is exported.
TEST_F(ExportFault, ClipEndingBeforeItsStartIsRefused) {
    const fs::path folder = fs::path(::testing::TempDir()) / "fault_backward_clip";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const Outcome r = runWorkbench("export '" + std::string(SAMPLES_DIR) + "/courtyard.json' '" +
                                   (folder / "courtyard.osm").string() + "' --clip Back:30:10");
    EXPECT_NE(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("Animation \"Back\" ends at frame 10, before its start at frame 30"),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(folder / "courtyard.osm"));
    EXPECT_FALSE(fs::exists(folder / "Arm.skeleton"));
}

// The run's summary counted the triangles of objects that wrote no mesh (a hidden node, left
// out by default): it counts what the written mesh files hold.
TEST_F(ExportFault, SummaryCountsTheTrianglesWritten) {
    exportScene("hidden_object.json");
    EXPECT_NE(output.output.find("Exported 2 objects, 1 meshes, 4 triangles,"), std::string::npos)
        << output.output;
}

// The scene settings stored in the scene reached the scene file only when a viewport had loaded
// them: a batch export without one wrote the defaults.
TEST_F(ExportFault, StoredSceneSettingsReachTheSceneFile) {
    const sceneloader::SceneDescription d =
        sceneloader::readSceneDescription(exportScene("stored_scene_settings.json").string());
    EXPECT_EQ(d.sceneManagerType, 2);
    EXPECT_EQ(d.shadows.type, 1);
    EXPECT_EQ(d.shadows.textureSize, 1024);
    EXPECT_EQ(d.shadows.textureCount, 2);
    EXPECT_TRUE(d.shadows.colour == Ogre::ColourValue(0.2f, 0.3f, 0.4f)) << d.shadows.colour;
}

// A mesh below an animated helper: the helper is not written, so the entity is placed under the
// scene root, and its keys were sampled relative to the helper it lost: the motion was gone. The
// entity follows the host's world motion at every sampled time.
TEST_F(ExportFault, MotionOfAParentLeftOutIsKept) {
    const std::string document = std::string(TEST_DATA_DIR) + "/scenes/mesh_under_animated_helper.json";
    const std::unique_ptr<workbench::Scene> host = workbench::loadScene(document);
    INode* box = host->findNode("Box");
    ASSERT_NE(box, nullptr);
    sceneloader::LoadOptions options;
    options.applySceneSettings = false;
    const sceneloader::LoadedScene loaded =
        sceneloader::loadScene(exportScene("mesh_under_animated_helper.json").string(), *scene, options);
    ASSERT_EQ(loaded.animationStates.size(), 1u);
    Ogre::AnimationState* state = loaded.animationStates[0];
    state->setEnabled(true);
    for (int frame : {0, 3, 7, 10}) {
        state->setTimePosition(static_cast<float>(frame) / 30.0f);
        scene->_applySceneAnimations();
        scene->getRootSceneNode()->_update(true, true);
        const Point3 want = box->GetNodeTM(frame * host->ticksPerFrame()).GetTrans();
        const Ogre::Vector3 got = loaded.nodes.at("Box")->_getDerivedPosition();
        EXPECT_LT(got.distance(Ogre::Vector3(want.x, want.z, -want.y)), 1e-3f)
            << "frame " << frame << ": " << got;
    }
}

// How many triangles of the entity's mesh the engine shows from inside: the engine shows a
// triangle's front where its winding turns counter-clockwise, flipped for a node that mirrors;
// on a closed convex mesh every front must face away from the centre.
int trianglesFacingInwards(Ogre::Entity& entity, int& total) {
    const Ogre::Affine3 world = entity.getParentSceneNode()->_getFullTransform();
    const bool nodeMirrors = world.linear().determinant() < 0;
    const Ogre::Vector3 centre = world * entity.getMesh()->getBounds().getCenter();
    int inward = 0;
    for (unsigned s = 0; s < entity.getMesh()->getNumSubMeshes(); ++s) {
        const Ogre::SubMesh* sub = entity.getMesh()->getSubMesh(s);
        const Ogre::VertexData* data = sub->vertexData;
        const Ogre::VertexElement* pos = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
        Ogre::HardwareVertexBufferSharedPtr vb = data->vertexBufferBinding->getBuffer(pos->getSource());
        Ogre::HardwareBufferLockGuard vertices(vb, Ogre::HardwareBuffer::HBL_READ_ONLY);
        auto at = [&](size_t v) {
            float* p = nullptr;
            pos->baseVertexPointerToElement(
                static_cast<unsigned char*>(vertices.pData) + v * vb->getVertexSize(), &p);
            return world * Ogre::Vector3(p[0], p[1], p[2]);
        };
        const Ogre::HardwareIndexBufferSharedPtr& ib = sub->indexData->indexBuffer;
        Ogre::HardwareBufferLockGuard indices(ib, Ogre::HardwareBuffer::HBL_READ_ONLY);
        auto index = [&](size_t i) -> size_t {
            return ib->getType() == Ogre::HardwareIndexBuffer::IT_32BIT
                       ? static_cast<const Ogre::uint32*>(indices.pData)[i]
                       : static_cast<const Ogre::uint16*>(indices.pData)[i];
        };
        for (size_t i = 0; i + 2 < sub->indexData->indexCount; i += 3) {
            const Ogre::Vector3 a = at(index(i)), b = at(index(i + 1)), c = at(index(i + 2));
            const bool frontOut = (b - a).crossProduct(c - a).dotProduct((a + b + c) / 3 - centre) > 0;
            inward += frontOut == nodeMirrors ? 1 : 0;
            ++total;
        }
    }
    return inward;
}

// A box mirrored by its object offset came out inside-out: the offset is applied to the written
// vertices, and the winding was kept. A box mirrored by its node's scale was already right (the
// engine flips the culling of a mirroring node) and must stay so.
TEST_F(ExportFault, MirroredBoxesFaceOutwards) {
    sceneloader::LoadOptions options;
    options.applySceneSettings = false;
    const sceneloader::LoadedScene loaded =
        sceneloader::loadScene(exportScene("mirrored_boxes.json").string(), *scene, options);
    scene->getRootSceneNode()->_update(true, true);
    ASSERT_EQ(loaded.entities.size(), 2u);
    for (Ogre::Entity* entity : loaded.entities) {
        int total = 0;
        EXPECT_EQ(trianglesFacingInwards(*entity, total), 0) << entity->getName() << " of " << total;
        EXPECT_EQ(total, 12) << entity->getName();
    }
}

// Entries refused for a value past the float range (a camera, a light and a mesh's entity each
// placed at 6e38 by a parent at 3e38) were left half written in the scene file: an element
// without its position, which the loader refuses. The run still fails and names them, and the
// file it writes is whole and loads, without them and with the rest.
TEST_F(ExportFault, EntriesRefusedForOverflowLeaveNothingInTheSceneFile) {
    const fs::path folder = fs::path(::testing::TempDir()) / "fault_overflowing_entries";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string triangle =
        R"({"kind": "mesh", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "faces": [{"v": [0, 1, 2]}]})";
    std::ofstream(folder / "far.json") << R"({"format": "workbench-scene", "version": 1, "nodes": [
        {"name": "Fine", "object": )" << triangle
                                       << R"(},
        {"name": "Base", "position": [3e38, 0, 0]},
        {"name": "FarCamera", "parent": 1, "position": [3e38, 0, 0], "object": {"kind": "camera"}},
        {"name": "FarLight", "parent": 1, "position": [3e38, 0, 0], "object": {"kind": "light"}},
        {"name": "FarMesh", "parent": 1, "position": [3e38, 0, 0], "object": )"
                                       << triangle << R"(}
    ]})";
    const fs::path osm = folder / "far.osm";
    output = runWorkbench("export '" + (folder / "far.json").string() + "' '" + osm.string() + "'");
    EXPECT_EQ(output.code, 1) << output.output;
    for (const char* node : {"\nFarCamera: ", "\nFarLight: ", "\nFarMesh: "})
        EXPECT_NE(output.output.find(node), std::string::npos) << node << output.output;

    const sceneloader::LoadedScene loaded = sceneloader::loadScene(osm.string(), *scene);
    const sceneloader::SceneDescription& d = loaded.description;
    EXPECT_TRUE(d.cameras.empty()) << readFile(osm);
    ASSERT_EQ(d.entities.size(), 1u) << readFile(osm);
    EXPECT_EQ(d.entities[0].node.name, "Fine");
    EXPECT_TRUE(d.lights.empty()) << readFile(osm);
}

} // namespace
