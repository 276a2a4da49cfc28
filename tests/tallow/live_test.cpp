// The live operations (addNode, updateScene, updateMaterial) against a viewport of our own
// (live_fixture.h): what lands in its engine, under which names, and what it is told.

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreMesh.h>
#include <OGRE/OgreMeshManager.h>

#include "live_fixture.h"
#include "workbench/scene/camera_object.h"
#include "workbench/scene/light_object.h"
#include "workbench/scene/multi_material.h"
#include "workbench/scene/standard_material.h"

namespace {

bool hasMesh(const std::string& name) {
    return static_cast<bool>(Ogre::MeshManager::getSingleton().getByName(name));
}

bool hasMaterial(const std::string& name) {
    return static_cast<bool>(Ogre::MaterialManager::getSingleton().getByName(name));
}

// addNode compiles one node into the viewport's engine under the live names, and afterwards
// the context holds no viewport, live flags, mesh or material manager, whatever was lent.
TEST_F(TallowLive, AddNodeCompilesOneNodeIntoTheViewportsEngine) {
    workbench::SceneNode* box = cube("Box 1", Point3(4, 5, 6));
    box->SetMtl(scene().add<workbench::StandardMaterial>("Red Paint"));
    lendEngine();
    FPParams args{FPValue(TYPE_INODE, static_cast<INode*>(box)), FPValue(TYPE_TIMEVALUE, 1234),
                  FPValue(TYPE_INTERFACE, static_cast<FPInterface*>(viewport.get()))};
    FPValue ignored;
    ASSERT_EQ(tallow->Invoke(1, ignored, &args), FPS_OK) << tallow->GetLastError();

    EXPECT_TRUE(hasMesh("__HALYARD_Box 1_mesh"));
    ASSERT_TRUE(engine().hasEntity("__HALYARD_Box 1"));
    ASSERT_TRUE(engine().hasSceneNode("__HALYARD_Box 1_node"));
    engine().getRootSceneNode()->_update(true, false);
    const Ogre::Vector3 at = engine().getSceneNode("__HALYARD_Box 1_node")->_getDerivedPosition();
    EXPECT_TRUE(at.positionEquals(Ogre::Vector3(4, 6, -5), 1e-4f)) << at;
    EXPECT_TRUE(hasMaterial("__HALYARD_Red_Paint"));
    EXPECT_EQ(viewport->calls, (std::vector<std::string>{"getRoot", "getRenderSystem",
                                                         "addMaterial __HALYARD_Red_Paint Red Paint",
                                                         "addSceneNode __HALYARD_Box 1_node Box 1"}));
    const EngineContext& ec = engineContext();
    EXPECT_EQ(ec.viewportInterface, nullptr);
    EXPECT_FALSE(ec.liveMode);
    EXPECT_FALSE(ec.liveMaterialMode);
    EXPECT_EQ(ec.meshManager, nullptr);
    EXPECT_EQ(ec.materialManager, nullptr);
    EXPECT_EQ(ec.sceneManager, &engine()); // not addNode's to take back
}

// A second addNode of the same node replaces its mesh and entity; the viewport hears of the
// node it should forget first.
TEST_F(TallowLive, AddNodeAgainReplacesTheCompiledNode) {
    workbench::SceneNode* box = cube("Box", Point3(0, 0, 0));
    lendEngine();
    tallow->addNode(box, 0, viewport.get());
    viewport->calls.clear();
    workbench::Scene::keyframes(box)->setConstant(Point3(1, 0, 0), Quat());
    lendEngine();
    tallow->addNode(box, 0, viewport.get());
    ASSERT_FALSE(viewport->calls.empty());
    EXPECT_EQ(viewport->calls.front(), "getRoot");
    EXPECT_EQ(viewport->calls[1], "getRenderSystem");
    EXPECT_EQ(viewport->calls[2], "removeSceneNode Box");
    EXPECT_EQ(viewport->calls.back(), "addSceneNode __HALYARD_Box_node Box");
    EXPECT_EQ(engine().getEntity("__HALYARD_Box")->getMesh()->getName(), "__HALYARD_Box_mesh");
}

// A group's children are compiled subtree by subtree in index order, with the live walk's
// options while the walk runs and the caller's afterwards.
TEST_F(TallowLive, UpdateSceneWalksTheChildrenWithLiveOptions) {
    workbench::SceneNode* group = scene().createNode("Group");
    cube("A", Point3(1, 0, 0), group);
    workbench::SceneNode* b = cube("B", Point3(2, 0, 0), group);
    cube("B child", Point3(0, 0, 1), b);
    scene().createNode("Camera", group)->setObject(scene().add<workbench::CameraObject>());
    scene().createNode("Lamp", group)->setObject(scene().add<workbench::LightObject>());
    workbench::SceneNode* hidden = cube("Hidden", Point3(3, 0, 0), group);
    hidden->setHidden(true);
    const std::uint32_t callerFlags =
        ExportFlag::exportHidden | ExportFlag::colourAsARGB | ExportFlag::generateLODs;
    exportOptions().flags = callerFlags;
    viewport->renderSystem = 1;
    lendEngine();
    FPParams args{FPValue(TYPE_INODE, static_cast<INode*>(group))};
    FPValue ignored;
    ASSERT_EQ(tallow->Invoke(2, ignored, &args), FPS_OK) << tallow->GetLastError(); // selected = 0

    EXPECT_EQ(
        viewport->calls,
        (std::vector<std::string>{
            "getRenderSystem", "addMaterial __HALYARD___HALYARD_A_mesh_material -",
            "addSceneNode __HALYARD_A_node A", "addMaterial __HALYARD___HALYARD_B_mesh_material -",
            "addSceneNode __HALYARD_B_node B", "addMaterial __HALYARD___HALYARD_B_child_mesh_material -",
            "addSceneNode __HALYARD_B child_node B child", "addCamera Camera", "addLight Lamp"}));
    for (const std::uint32_t seen : viewport->flagsSeen) {
        EXPECT_FALSE(seen & ExportFlag::exportHidden);
        EXPECT_FALSE(seen & ExportFlag::colourAsARGB); // render system 1
        EXPECT_TRUE(seen & ExportFlag::generateLODs);
        for (std::uint32_t bit : {0x1u, 0x400u, 0x800u, 0x1000u, 0x2000u})
            EXPECT_TRUE(seen & bit) << bit;
    }
    EXPECT_FALSE(engine().hasEntity("__HALYARD_Hidden"));
    EXPECT_FALSE(engine().hasEntity("__HALYARD_Group"));
    EXPECT_EQ(exportOptions().flags, callerFlags);
    EXPECT_FALSE(exportOptions().exportSelected);
    EXPECT_TRUE(exportedObjects().nodes.empty());
    EXPECT_TRUE(engineContext().liveMode); // the viewport's switch, not updateScene's
}

// A node without children is compiled itself; Direct3D's colour order is asked for when the
// viewport renders with it; selected == 1 limits the walk to the selection.
TEST_F(TallowLive, UpdateSceneOnAChildlessNodeCompilesTheNodeItself) {
    workbench::SceneNode* lone = cube("Lone", Point3(0, 0, 0));
    const std::uint32_t callerFlags = ExportFlag::exportMeshes;
    exportOptions().flags = callerFlags;
    viewport->renderSystem = 2;
    lendEngine();
    tallow->updateScene(lone, 1); // not selected: nothing
    EXPECT_FALSE(engine().hasEntity("__HALYARD_Lone"));
    lone->setSelected(true);
    tallow->updateScene(lone, 1);
    EXPECT_TRUE(engine().hasEntity("__HALYARD_Lone"));
    ASSERT_EQ(viewport->flagsSeen.size(), 1u);
    EXPECT_TRUE(viewport->flagsSeen[0] & ExportFlag::colourAsARGB);
    EXPECT_EQ(exportOptions().flags, callerFlags);
}

// Each slot of a multi-material becomes a live engine material handed to the viewport, and the
// caller's list gets (engine name, host material) per slot, an empty place as ("", null).
TEST_F(TallowLive, UpdateMaterialCompilesEverySlot) {
    auto* multi = scene().add<workbench::MultiMaterial>("Walls");
    auto* brick = scene().add<workbench::StandardMaterial>("Brick");
    auto* stone = scene().add<workbench::StandardMaterial>("Stone Grey");
    multi->setNumSubMtls(3);
    multi->setSubMtl(0, brick);
    multi->setSubMtl(2, stone);
    lendEngine();
    MaterialNameList names;
    FPValue ignored;
    FPParams args{FPValue(TYPE_MTL, static_cast<Mtl*>(multi)), FPValue(TYPE_STRING, std::string("Walls")),
                  FPValue(TYPE_VALUE, &names)};
    ASSERT_EQ(tallow->Invoke(3, ignored, &args), FPS_OK) << tallow->GetLastError();

    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].second, brick);
    EXPECT_EQ(names[1], (std::pair<std::string, Mtl*>{"", nullptr}));
    EXPECT_EQ(names[2].second, stone);
    for (const auto& [name, mtl] : names) {
        if (mtl) {
            EXPECT_TRUE(hasMaterial(name)) << name;
        }
    }
    EXPECT_EQ(viewport->calls, (std::vector<std::string>{"addMaterial " + names[0].first + " Brick",
                                                         "addMaterial " + names[2].first + " Stone Grey"}));
    EXPECT_EQ(names[0].first.rfind("__HALYARD_", 0), 0u) << names[0].first;
}

} // namespace
