// Faults found on Debian's assimp test models, each shown by the model that showed it: what a
// user of the export sees (the engine's reading of the written files) or what the import reports.

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include <OGRE/Ogre.h>

#include "assimp_reference.h"
#include "engine_readback.h"
#include "sceneloader/scene_loader.h"
#include "support/workbench_process.h"
#include "workbench/document/document_error.h"
#include "workbench/document/json_layout.h"
#include "workbench/document/scene_document.h"
#include "workbench/import/model_import.h"
#include "workbench/scene/skinned_vertices.h"

namespace fs = std::filesystem;

namespace {

const std::string kModels = "/usr/share/assimp/models/";

// `workbench export MODEL` into a fresh folder of the test's own; the written scene file.
fs::path exportModel(const std::string& model, const std::string& folder) {
    const fs::path out = fs::path(::testing::TempDir()) / folder;
    fs::remove_all(out);
    fs::create_directories(out);
    const Outcome r = runWorkbench("export '" + kModels + model + "' '" + (out / "scene.osm").string() + "'");
    EXPECT_EQ(r.code, 0) << r.output;
    return out / "scene.osm";
}

class ExportedModel : public ::testing::Test {
protected:
    void SetUp() override { scene = Ogre::Root::getSingleton().createSceneManager(); }
    void TearDown() override { Ogre::Root::getSingleton().destroySceneManager(scene); }

    Ogre::SceneManager* scene = nullptr;
};

// COLLADA's camera states yfov 37.85 degrees at aspect 1.5; Assimp gives the full horizontal
// angle (54.4 degrees), which is what the host keeps.
TEST_F(ExportedModel, CameraKeepsTheFilesFieldOfView) {
    sceneloader::LoadOptions options;
    options.loadMeshes = false;
    options.applySceneSettings = false;
    options.aspectRatio = 1.5f;
    const sceneloader::LoadedScene loaded =
        sceneloader::loadScene(exportModel("Collada/duck.dae", "duck_camera").string(), *scene, options);
    ASSERT_EQ(loaded.cameras.size(), 1u);
    EXPECT_NEAR(loaded.cameras[0]->getFOVy().valueDegrees(), 37.8492f, 0.05f);
}

// The warnings' names of what the file leaves unnamed: a line mesh without a name on a node
// without one says which mesh by its index and which node by its name in the scene.
TEST(ImportWarnings, NameWhatTheFileLeavesUnnamedOnce) {
    const std::string model = std::string(TEST_DATA_DIR) + "/import/unnamed_lines.ply";
    const workbench::ImportResult r = workbench::importModel(model);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0], model +
                                 ": mesh 0 of node \"Node\" skipped: its 1 faces are lines, which have no "
                                 "place in a triangle mesh");
}

// Morph targets and their animation have no place in the scene model; docs/import.md promises
// a warning for everything skipped.
TEST(ImportWarnings, MorphTargetsAndTheirAnimationAreReported) {
    const std::string model =
        kModels + "glTF2/glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf";
    const workbench::ImportResult r = workbench::importModel(model, {::testing::TempDir()});
    const std::vector<std::string> expected = {
        model +
            ": mesh \"Cube\" of node \"AnimatedMorphCube\": its 2 morph targets are skipped; it keeps its "
            "base shape",
        model + ": animation \"Square\": its 1 morph-target channels are skipped",
    };
    EXPECT_EQ(r.warnings, expected);
}

// NFF and SIB keep a camera's or light's position only in the object (the node stays at the
// origin): the engine finds them there, looking and shining as Assimp says.
TEST_F(ExportedModel, CamerasAndLightsSitWhereTheirObjectSays) {
    struct Case {
        const char* model;
        const char* name;
        Ogre::Vector3 position;
    };
    const Case cases[] = {
        {"NFF/NFF/WithCamera.nff", "<NFF_Camera>", {0, 3, 10}},
        {"SIB/heffalump.sib", "Test Su", {-1.34015f, 5.60084f, 0}},
        {"SIB/heffalump.sib", "Test Bounc", {0.0822437f, -0.170991f, 2.36949f}},
        {"SIB/heffalump.sib", "Test Spo", {4.36799f, 5.37117f, -0.133667f}},
    };
    sceneloader::LoadOptions options;
    options.loadMeshes = false;
    options.applySceneSettings = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.name);
        Ogre::SceneManager* own = Ogre::Root::getSingleton().createSceneManager();
        const sceneloader::LoadedScene loaded = sceneloader::loadScene(
            exportModel(c.model, fs::path(c.model).stem().string() + "_objects").string(), *own, options);
        own->getRootSceneNode()->_update(true, true);
        const Ogre::MovableObject* found = nullptr;
        for (const Ogre::Camera* cam : loaded.cameras)
            found = cam->getName() == c.name ? cam : found;
        for (const Ogre::Light* light : loaded.lights)
            found = light->getName() == c.name ? light : found;
        ASSERT_NE(found, nullptr);
        EXPECT_LT(found->getParentNode()->_getDerivedPosition().distance(c.position), 1e-3f)
            << found->getParentNode()->_getDerivedPosition();
        if (const auto* cam = dynamic_cast<const Ogre::Camera*>(found)) {
            EXPECT_GT(cam->getDerivedDirection().dotProduct(Ogre::Vector3(0, -3, -10).normalisedCopy()),
                      0.9999f);
        }
        Ogre::Root::getSingleton().destroySceneManager(own);
    }
}

// Cameras and lights that are also bones of a skin (Blender's COLLADA export binds the whole
// scene): the nodes are turned for the camera frame, so the skin's bind transforms must be too,
// or the skinned mesh is turned with them. The host's world state and the exported mesh, skinned
// by its skeleton at binding, both lie where Assimp places the mesh.
TEST_F(ExportedModel, SkinsBoundToCamerasAndLightsStayInPlace) {
    for (const char* model : {"Collada/cameras.dae", "Collada/lights.dae"}) {
        SCOPED_TRACE(model);
        const AssimpModel ref(kModels + model);
        ASSERT_TRUE(ref.scene);
        const std::vector<const aiNode*> meshNodes = ref.meshNodes();
        ASSERT_EQ(meshNodes.size(), 1u);
        const std::vector<Ogre::Vector3> want = ref.positions(*meshNodes[0], nullptr, 0);
        Ogre::AxisAlignedBox box;
        for (const Ogre::Vector3& p : want)
            box.merge(p);
        const float tolerance = 1e-3f * box.getSize().length();

        const workbench::ImportResult imported =
            workbench::importModel(kModels + model, {::testing::TempDir()});
        workbench::SceneNode* host = imported.scene->findNode(meshNodes[0]->mName.C_Str());
        ASSERT_NE(host, nullptr);
        std::vector<Ogre::Vector3> hostWorld;
        for (const Point3& p : workbench::evaluateSkinnedVertices(host, 0))
            hostWorld.emplace_back(p.x, p.z, -p.y);
        // Vertex by vertex: a cube turned about its centre would pass a comparison of sets.
        ASSERT_EQ(hostWorld.size(), want.size());
        float worst = 0;
        for (size_t i = 0; i < want.size(); ++i)
            worst = std::max(worst, hostWorld[i].distance(want[i]));
        EXPECT_LE(worst, tolerance) << "host world state";

        sceneloader::LoadOptions options;
        options.applySceneSettings = false;
        Ogre::SceneManager* own = Ogre::Root::getSingleton().createSceneManager();
        const sceneloader::LoadedScene loaded = sceneloader::loadScene(
            exportModel(model, fs::path(model).stem().string() + "_bones").string(), *own, options);
        own->getRootSceneNode()->_update(true, true);
        ASSERT_EQ(loaded.entities.size(), 1u);
        Ogre::Entity& entity = *loaded.entities[0];
        if (entity.hasSkeleton())
            poseSkeleton(entity, "", 0);
        EXPECT_LE(hausdorff(entityWorldPositions(entity), want), tolerance) << "exported mesh";
        Ogre::Root::getSingleton().destroySceneManager(own);
        Ogre::MeshManager::getSingleton().removeAll();
        Ogre::SkeletonManager::getSingleton().removeAll();
    }
}

// The engine culls an entity by its mesh bounds: a skinned mesh whose clips move it outside its
// binding pose (BCN_Epileptic's legs at time 0) must have bounds that hold every skinned
// position at the sampled frames of the exported clips.
TEST_F(ExportedModel, SkinnedBoundsHoldEveryAnimatedPose) {
    sceneloader::LoadOptions options;
    options.applySceneSettings = false;
    const sceneloader::LoadedScene loaded = sceneloader::loadScene(
        exportModel("X/BCN_Epileptic.X", "epileptic_bounds").string(), *scene, options);
    scene->getRootSceneNode()->_update(true, true);
    int checked = 0;
    for (Ogre::Entity* entity : loaded.entities) {
        if (!entity->hasSkeleton())
            continue;
        SCOPED_TRACE(entity->getName());
        const Ogre::AxisAlignedBox& bounds = entity->getMesh()->getBounds();
        const Ogre::Affine3 toMesh = entity->getParentSceneNode()->_getFullTransform().inverse();
        const float slack = 1e-3f * bounds.getSize().length();
        const Ogre::AxisAlignedBox held(bounds.getMinimum() - slack, bounds.getMaximum() + slack);
        Ogre::SkeletonInstance* skeleton = entity->getSkeleton();
        for (unsigned short a = 0; a < skeleton->getNumAnimations(); ++a) {
            const Ogre::Animation* clip = skeleton->getAnimation(a);
            for (int step = 0; step <= 10; ++step) {
                const float seconds = clip->getLength() * static_cast<float>(step) / 10.0f;
                poseSkeleton(*entity, clip->getName(), seconds);
                int outside = 0;
                for (const Ogre::Vector3& p : entityWorldPositions(*entity))
                    outside += held.contains(toMesh * p) ? 0 : 1;
                EXPECT_EQ(outside, 0) << clip->getName() << " at " << seconds << " s, bounds " << bounds;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

// Meshes below animated nodes that the export does not write (LightWave's pivots): their keys
// were relative to the parent they lost, so the motion was gone. Every clip is in the scene file
// and moves the entities as Assimp does, at whole frames (where the exporter samples).
// move_y_pre_ofrep_post_osc.lws is left out: its behaviour before the first key is not imported.
TEST_F(ExportedModel, MotionOfParentsLeftOutIsKept) {
    const char* models[] = {
        "LWS/move_x.lws",
        "LWS/move_x_oldformat_56.lws",
        "LWS/move_x_oldformat_6.lws",
        "LWS/move_x_post_constant.lws",
        "LWS/move_x_post_linear.lws",
        "LWS/move_x_post_offset_repeat.lws",
        "LWS/move_x_post_repeat.lws",
        "LWS/move_x_post_reset.lws",
        "LWS/move_xz_bezier.lws",
        "LWS/move_xz_hermite.lws",
        "LWS/move_xz_linear.lws",
        "LWS/move_xz_spline.lws",
        "LWS/move_xz_stepped.lws",
    };
    sceneloader::LoadOptions options;
    options.applySceneSettings = false;
    for (const char* model : models) {
        SCOPED_TRACE(model);
        const AssimpModel ref(kModels + model);
        ASSERT_TRUE(ref.scene);
        ASSERT_GT(ref.scene->mNumAnimations, 0u);
        Ogre::SceneManager* own = Ogre::Root::getSingleton().createSceneManager();
        const sceneloader::LoadedScene loaded = sceneloader::loadScene(
            exportModel(model, fs::path(model).stem().string() + "_motion").string(), *own, options);
        const aiAnimation* anim = ref.scene->mAnimations[0];
        const double tps = anim->mTicksPerSecond > 0 ? anim->mTicksPerSecond : 30.0;
        bool moves = false;
        for (const aiNode* node : ref.meshNodes())
            moves = moves || hausdorff(ref.positions(*node, anim, 0),
                                       ref.positions(*node, anim, anim->mDuration)) > 1e-4f;
        if (!moves) {
            Ogre::Root::getSingleton().destroySceneManager(own);
            continue; // Assimp reads no motion from this file
        }
        ASSERT_FALSE(loaded.animationStates.empty()) << "no node animation written";
        Ogre::AnimationState* state = loaded.animationStates[0];
        state->setEnabled(true);
        state->setLoop(false);
        for (const aiNode* node : ref.meshNodes()) {
            Ogre::Entity* entity = nullptr;
            for (Ogre::Entity* e : loaded.entities)
                entity = e->getName() == node->mName.C_Str() ? e : entity;
            ASSERT_NE(entity, nullptr) << node->mName.C_Str();
            for (double f : {0.0, 0.3, 0.7, 1.0}) {
                const double seconds =
                    std::round(f * std::min<double>(anim->mDuration / tps, state->getLength()) *
                               ref.frameRate()) /
                    ref.frameRate();
                state->setTimePosition(static_cast<float>(seconds));
                own->_applySceneAnimations();
                own->getRootSceneNode()->_update(true, true);
                const std::vector<Ogre::Vector3> want = ref.positions(*node, anim, seconds * tps);
                Ogre::AxisAlignedBox box;
                for (const Ogre::Vector3& p : want)
                    box.merge(p);
                EXPECT_LE(hausdorff(entityWorldPositions(*entity), want),
                          1e-2f * box.getSize().length() + 1e-4f)
                    << node->mName.C_Str() << " at " << seconds << " s";
            }
        }
        Ogre::Root::getSingleton().destroySceneManager(own);
        Ogre::MeshManager::getSingleton().removeAll();
    }
}

// Mirrored geometry: the X test cubes bind their skin through a mirroring matrix, so the skinned
// vertices written are a mirror image of the host's base mesh. The engine shows a triangle's
// front where its winding turns counter-clockwise, flipped for a node that mirrors: on these
// closed convex boxes every front must face away from the centre, or the box renders inside-out.
TEST_F(ExportedModel, MirroredGeometryFacesOutwards) {
    for (const char* model : {"X/test_cube_text.x", "X/test_cube_binary.x", "X/test_cube_compressed.x"}) {
        SCOPED_TRACE(model);
        Ogre::SceneManager* own = Ogre::Root::getSingleton().createSceneManager();
        sceneloader::LoadOptions options;
        options.applySceneSettings = false;
        const sceneloader::LoadedScene loaded = sceneloader::loadScene(
            exportModel(model, fs::path(model).stem().string() + "_winding").string(), *own, options);
        own->getRootSceneNode()->_update(true, true);
        int faces = 0, inward = 0;
        for (Ogre::Entity* entity : loaded.entities) {
            const Ogre::Affine3 world = entity->getParentSceneNode()->_getFullTransform();
            const bool mirrors = world.linear().determinant() < 0;
            const Ogre::Vector3 centre = world * entity->getMesh()->getBounds().getCenter();
            for (unsigned s = 0; s < entity->getMesh()->getNumSubMeshes(); ++s) {
                const SubmeshTriangles t = submeshTriangles(*entity->getMesh()->getSubMesh(s));
                for (size_t i = 0; i + 2 < t.indices.size(); i += 3) {
                    const Ogre::Vector3 a = world * t.positions[t.indices[i]],
                                        b = world * t.positions[t.indices[i + 1]],
                                        c = world * t.positions[t.indices[i + 2]];
                    const bool facesOut =
                        (b - a).crossProduct(c - a).dotProduct((a + b + c) / 3 - centre) > 0;
                    ++faces;
                    inward += facesOut == mirrors ? 1 : 0;
                }
            }
        }
        EXPECT_GT(faces, 0);
        EXPECT_EQ(inward, 0) << "of " << faces << " triangles";
        Ogre::Root::getSingleton().destroySceneManager(own);
        Ogre::MeshManager::getSingleton().removeAll();
    }
}

// Coordinates that are not numbers: infinite positions (the mesh has no place, it is skipped)
// and Assimp's NaN normals of degenerate faces (repaired). Either way the warning names mesh and
// vertex, the document reads back, and the export runs to its end.
TEST(NonFiniteData, IsRefusedOrRepairedAtImport) {
    struct Case {
        const char* model;
        const char* warning;
    };
    const Case cases[] = {
        {"glTF2/BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb",
         ": mesh \"Mesh\" of node \"nodes_1\" skipped: vertex 0 is at (-inf, -0.5, 0.5), which is not a "
         "finite "
         "position"},
        {"Q3D/earth.q3o",
         ": mesh 1 of node \"Node\": 2 normals are not finite (the first at vertex 1601); they are "
         "replaced by their faces' normals"},
    };
    const fs::path out = fs::path(::testing::TempDir()) / "non_finite";
    fs::create_directories(out);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const std::string model = kModels + c.model;
        const fs::path document = out / (fs::path(c.model).stem().string() + ".json");
        const Outcome imported = runWorkbench("import '" + model + "' -o '" + document.string() + "'");
        EXPECT_EQ(imported.code, 0) << imported.output;
        EXPECT_NE(imported.output.find("warning: " + model + c.warning), std::string::npos)
            << imported.output;
        std::unique_ptr<workbench::Scene> back;
        EXPECT_NO_THROW(back = workbench::loadScene(document.string()));
        const Outcome exported = runWorkbench(
            "export '" + model + "' '" + (out / (fs::path(c.model).stem().string() + ".osm")).string() + "'");
        EXPECT_EQ(exported.code, 0) << exported.output;
    }
}

// What the import misses still never reaches a document: a number without JSON text is refused
// with its place in the document.
TEST(NonFiniteData, IsNeverWrittenIntoADocument) {
    nlohmann::json doc = {{"nodes", {{{"position", {0.0, std::nan(""), 1.0}}}}}};
    try {
        workbench::layoutJson(doc);
        ADD_FAILURE() << "a NaN was laid out as text";
    } catch (const workbench::DocumentError& e) {
        EXPECT_EQ(e.path(), "/nodes/0/position/1");
    }
}

} // namespace
