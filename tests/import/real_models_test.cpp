// Real models end to end: `workbench export MODEL OUT.osm` on Debian's assimp test models, then
// the written files read back by the engine (meshes, skeletons, the scene description through
// the scene loader) and compared with what Assimp itself reads from the model.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include <OGRE/Ogre.h>

#include "assimp_reference.h"
#include "engine_readback.h"
#include "sceneloader/scene_loader.h"
#include "support/case_name.h"
#include "support/read_file.h"
#include "workbench/import/assimp_pose.h"
#include "workbench/import/model_import.h"
#include "workbench/scene/skinned_vertices.h"

namespace fs = std::filesystem;

namespace {

// Debian's folder of test models, with the trailing slash needed because case paths are appended
// to it as plain text.
const std::string kModels = "/usr/share/assimp/models/";

// One model and what the tests expect of it. Flags left out of a case are false, so a bare file
// name means a static model without a findable image.
struct ModelCase {
    const char* file;
    bool skinned = false;  // bones: skeleton, weights and clips are checked
    bool animated = false; // node or bone animation: poses are checked at sampled frames
    bool textured = false; // some material names an image that exists
};

// The flags are expectations, not hints. `textured` is compared for equality with what the export
// test finds, so a wrong flag fails in either direction. `animated` leads to the node animation
// check only where `skinned` is false, because a skinned case has its clips checked on the
// skeleton instead.
const ModelCase kCases[] = {
    {"OBJ/spider.obj", false, false, true},
    {"OBJ/cube_with_vertexcolors.obj"},
    {"Collada/duck.dae", false, false, true},
    {"Collada/cube_with_2UVs.DAE"},
    {"glTF2/BoxTextured-glTF-Embedded/BoxTextured.gltf", false, false, true},
    {"FBX/spider.fbx"},
    {"3DS/cube_with_diffuse_texture.3DS", false, false, true},
    {"ASE/ThreeCubesGreen.ASE"},
    {"X/test.x", false, false, true},
    {"3DS/RotatingCube.3DS", false, true},
    {"ASE/anim2.ASE", false, true},
    {"FBX/huesitos.fbx", true, true},
    {"X/anim_test.x", true, true},
    {"glTF2/simple_skin/simple_skin.gltf", true, true},
    {"SMD/WusonSMD.smd", true, false},
    {"X/Testwuson.X", true, true},
    {"Collada/teapot_instancenodes.DAE"},
    // A target camera with a child: the host aims the camera itself.
    {"ASE/CameraRollAnimWithChildObject.ase", false, true},
};

// The extension is part of the name because stems repeat: OBJ/spider.obj and FBX/spider.fbx would
// otherwise both be "spider", and gtest needs distinct names within a suite. `substr(1)` drops the
// dot, so a case file must have an extension.
std::string caseName(const ::testing::TestParamInfo<ModelCase>& info) {
    return caseNameOf(fs::path(info.param.file).stem().string() + "_" +
                      fs::path(info.param.file).extension().string().substr(1));
}

// The workbench names nodes uniquely in tree order: a repeated name gets ".2", ".3"...
std::map<const aiNode*, std::string> hostNames(const aiScene& scene) {
    // Keyed by node pointer, since the aiNode names themselves may repeat and could not tell two
    // nodes apart.
    std::map<const aiNode*, std::string> out;
    // The host's own root name counts as taken from the start, so a model node called "Scene Root"
    // becomes "Scene Root.2".
    std::set<std::string> used{"Scene Root"};
    // A parent is named before its children and siblings go in file order. The order decides which
    // of several equal names stays bare, so it has to be the same as the workbench's.
    std::function<void(const aiNode*)> walk = [&](const aiNode* n) {
        // Nodes without a name share the base "Node" and are numbered like other repeats: "Node",
        // "Node.2", "Node.3".
        std::string base = n->mName.length ? n->mName.C_Str() : "Node";
        std::string name = base;
        // The insert both tests and claims the name. Three nodes called "Arm" give "Arm", "Arm.2"
        // and "Arm.3"; if the model already used "Arm.2" for an earlier node, the loop moves on to
        // the next free number.
        for (int i = 2; !used.insert(name).second; ++i)
            name = base + "." + std::to_string(i);
        out[n] = name;
        for (unsigned i = 0; i < n->mNumChildren; ++i)
            walk(n->mChildren[i]);
    };
    walk(scene.mRootNode);
    return out;
}

// The size by which tolerances are scaled, so that one factor serves tiny and huge models. Points
// spanning 3 by 4 by 0 give 5.
float diagonal(const std::vector<Ogre::Vector3>& pts) {
    Ogre::AxisAlignedBox box;
    for (const auto& p : pts)
        box.merge(p);
    // An empty list gives 1, and a single point or a very small model at least 0.001, so a
    // tolerance never shrinks to zero.
    return box.isNull() ? 1.0f : std::max(box.getSize().length(), 1e-3f);
}

// Counts the distinct vertices that faces refer to, leaving out those that no face uses. Two
// triangles 0 1 2 and 0 2 3 give 4, not 6.
size_t usedVertices(const aiMesh& m) {
    std::set<unsigned> used;
    for (unsigned f = 0; f < m.mNumFaces; ++f)
        for (unsigned c = 0; c < m.mFaces[f].mNumIndices; ++c)
            used.insert(m.mFaces[f].mIndices[c]);
    return used.size();
}

std::string lower(std::string s) {
    // The parameter is an unsigned char because `tolower` is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Models made on systems that ignore case may spell an image name differently from the file on
// disk. Only the folder itself is searched, not its subfolders, and a folder that does not exist
// makes the iterator throw.
bool existsIgnoringCase(const fs::path& folder, const std::string& name) {
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        if (lower(e.path().filename().string()) == lower(name))
            return true;
    return false;
}

// Both tests run the exporter in SetUp and get an empty Ogre scene, so a test can read the written
// files or import the model itself. Ogre's Root must exist before the first test starts.
class RealModel : public ::testing::TestWithParam<ModelCase> {
protected:
    void SetUp() override {
        const ModelCase& c = GetParam();
        model = kModels + c.file;
        // The parameter info is built by hand with index 0, which is harmless because `caseName`
        // reads only the parameter.
        out = fs::path(::testing::TempDir()) / ("import_" + caseName({c, 0}));
        // Files left by an earlier run are removed first; otherwise an export that wrote nothing
        // could pass on old output.
        fs::remove_all(out);
        fs::create_directories(out);
        osm = out / "scene.osm";
        // Paths are in single quotes for the shell. Standard output and errors both go to run.txt,
        // whose text the export test prints when the exit code is not 0.
        const std::string cmd = std::string("'") + WORKBENCH_EXE + "' export '" + model + "' '" +
                                osm.string() + "' > '" + (out / "run.txt").string() + "' 2>&1";
        exitCode = std::system(cmd.c_str());
        scene = Ogre::Root::getSingleton().createSceneManager();
    }
    void TearDown() override {
        // The scene goes first because its entities still use the meshes, skeletons and materials
        // that are dropped next. Emptying the managers keeps resources of one model from being
        // found under the same name by the next.
        Ogre::Root::getSingleton().destroySceneManager(scene);
        Ogre::MeshManager::getSingleton().removeAll();
        Ogre::SkeletonManager::getSingleton().removeAll();
        Ogre::MaterialManager::getSingleton().removeAll();
        // `removeAll` also drops Ogre's built-in default materials, and this call creates them
        // again for the next test.
        Ogre::MaterialManager::getSingleton().initialise();
    }

    // Node animation from the scene description: the entity's world positions at sampled times
    // of every clip against Assimp's evaluation of the same animation.
    void checkNodeAnimation(sceneloader::LoadedScene& loaded, Ogre::Entity& entity, const AssimpModel& ref,
                            const aiNode& node) {
        // A scene description without any node animation does not fail here. The flag makes the
        // export test end as skipped, after its other checks have run.
        bool anyNodeAnimation = false;
        for (const sceneloader::EntityDesc& e : loaded.description.entities)
            anyNodeAnimation = anyNodeAnimation || !e.node.animations.empty();
        if (!anyNodeAnimation) {
            nodeAnimationsMissing = true;
            return;
        }
        for (unsigned a = 0; a < ref.scene->mNumAnimations; ++a) {
            const aiAnimation* anim = ref.scene->mAnimations[a];
            // A clip that gives no tick rate is taken at 30 ticks per second; the same fallback is
            // used wherever these tests turn ticks into seconds.
            const double tps = anim->mTicksPerSecond > 0 ? anim->mTicksPerSecond : 30.0;
            // Clips without a name are expected as "Animation" plus their index, such as
            // "Animation0".
            const std::string clip =
                anim->mName.length ? anim->mName.C_Str() : "Animation" + std::to_string(a);
            Ogre::AnimationState* state = nullptr;
            for (Ogre::AnimationState* st : loaded.animationStates)
                if (st->getAnimationName() == clip)
                    state = st;
            if (!state) {
                // A missing animation state is accepted only when Assimp's clip has no channel for
                // this very node.
                EXPECT_EQ(workbench::import::channelFor(*anim, node), nullptr)
                    << "no node animation " << clip;
                continue;
            }
            // The written clip may be slightly shorter than Assimp's, so sampling stays within the
            // shorter one. With 100 ticks at 25 per second and a state of 4 s, the fraction 0.3
            // means 1.2 s for Ogre and tick 30 for Assimp.
            const double seconds = std::min<double>(anim->mDuration / tps, state->getLength());
            for (double f : {0.0, 0.3, 0.7, 1.0}) {
                // Only the clip under test may be enabled, or Ogre would blend others into the
                // pose.
                for (Ogre::AnimationState* st : loaded.animationStates)
                    st->setEnabled(st == state);
                // With looping on, a time equal to the clip's length wraps to 0, and the sample at
                // 1.0 would show the first pose instead of the last.
                state->setLoop(false);
                state->setTimePosition(static_cast<float>(f * seconds));
                // This sets the local transforms of the animated nodes. The update after it
                // carries them down the tree, and without it the world positions would be those of
                // the previous sample.
                scene->_applySceneAnimations();
                scene->getRootSceneNode()->_update(true, true);
                const auto want = ref.positions(node, anim, f * seconds * tps);
                EXPECT_LE(hausdorff(entityWorldPositions(entity), want), 1e-2f * diagonal(want))
                    << clip << " at " << f * seconds << " s";
            }
            // Back to the file's own placement for the checks that follow.
            for (Ogre::AnimationState* st : loaded.animationStates)
                st->setEnabled(false);
            // Disabling the states stops further changes but leaves the nodes in their last
            // sampled pose, so they are put back explicitly.
            for (const auto& [name, n] : loaded.nodes)
                n->resetToInitialState();
            scene->getRootSceneNode()->_update(true, true);
        }
    }

    // Cameras look and directional and spot lights shine where Assimp says: along the object's
    // own direction in its node's world frame, or at the node's ".Target".
    void checkDirections(sceneloader::LoadedScene& loaded, const AssimpModel& ref,
                         const std::map<const aiNode*, std::string>& names) {
        scene->getRootSceneNode()->_update(true, true);
        // Computes the wanted world direction from Assimp's data alone. The node lookup is not
        // checked here: callers pass names for which they have already found a node.
        auto expected = [&](const aiString& name, const aiVector3D& dir) {
            const aiNode* node = ref.scene->mRootNode->FindNode(name);
            const aiNode* target =
                ref.scene->mRootNode->FindNode(aiString(std::string(name.C_Str()) + ".Target"));
            const aiMatrix4x4 world = workbench::import::worldTransform(*node, nullptr, 0);
            aiVector3D d;
            if (target) {
                const aiMatrix4x4 tw = workbench::import::worldTransform(*target, nullptr, 0);
                // The fourth column of an Assimp matrix holds the translation, so this points from
                // the object to its target. An object at the origin with a target at (0, 0, -5)
                // gives (0, 0, -1) after normalising.
                d = aiVector3D(tw.a4 - world.a4, tw.b4 - world.b4, tw.c4 - world.c4);
            } else {
                // Cutting the matrix to 3x3 leaves out the translation, which must not affect a
                // direction. Any scale in it is removed by the normalising below.
                d = aiMatrix3x3(world) * dir;
            }
            return Ogre::Vector3(d.x, d.y, d.z).normalisedCopy();
        };
        for (unsigned i = 0; i < ref.scene->mNumCameras; ++i) {
            const aiCamera& c = *ref.scene->mCameras[i];
            const aiNode* node = ref.scene->mRootNode->FindNode(c.mName);
            if (!node)
                continue;
            for (Ogre::Camera* cam : loaded.cameras)
                if (cam->getName() == names.at(node)) {
                    // Both vectors have length 1, so the product is the cosine of the angle
                    // between them; 0.999 allows about 2.5 degrees.
                    EXPECT_GT(cam->getDerivedDirection().dotProduct(expected(c.mName, c.mLookAt)), 0.999f)
                        << "camera " << cam->getName() << " looks along " << cam->getDerivedDirection();
                }
        }
        for (unsigned i = 0; i < ref.scene->mNumLights; ++i) {
            const aiLight& l = *ref.scene->mLights[i];
            const aiNode* node = ref.scene->mRootNode->FindNode(l.mName);
            // Other light types are passed over, since a point light has no direction to compare.
            if (!node || (l.mType != aiLightSource_DIRECTIONAL && l.mType != aiLightSource_SPOT))
                continue;
            for (Ogre::Light* light : loaded.lights)
                if (light->getName() == names.at(node)) {
                    EXPECT_GT(light->getDerivedDirection().dotProduct(expected(l.mName, l.mDirection)),
                              0.999f)
                        << "light " << light->getName() << " shines along " << light->getDerivedDirection();
                }
        }
    }

    std::string model;
    fs::path out, osm;
    // Set by `checkNodeAnimation` and read at the end of the export test, where it turns into a
    // skip.
    bool nodeAnimationsMissing = false;
    // Stays at -1 until the command has run, so it cannot be mistaken for success.
    int exitCode = -1;
    Ogre::SceneManager* scene = nullptr;
};

// Goes from the files inward: exit code, entities and submeshes, placement at frame 0, then clips,
// and finally cameras and lights. Most checks are EXPECT, so one run reports many differences;
// ASSERT stands where the code after it would have nothing to work on.
TEST_P(RealModel, ExportReadsBackAsAssimpReadIt) {
    const ModelCase& c = GetParam();
    ASSERT_EQ(exitCode, 0) << readFile(out / "run.txt");
    AssimpModel ref(model);
    ASSERT_TRUE(ref.scene);
    sceneloader::LoadOptions options;
    options.applySceneSettings = false;
    sceneloader::LoadedScene loaded = sceneloader::loadScene(osm.string(), *scene, options);
    scene->getRootSceneNode()->_update(true, true);
    const std::string script = readFile(out / "scene.material");
    const auto names = hostNames(*ref.scene);

    std::map<std::string, Ogre::Entity*> entities;
    // Entities are reached through the scene node that carries them, because it is the node that
    // has the host's unique name.
    for (Ogre::Entity* e : loaded.entities)
        entities[e->getParentSceneNode()->getName()] = e;
    int checkedEntities = 0, skeletons = 0;
    bool anyTexture = false;
    for (const aiNode* node : ref.meshNodes()) {
        const std::string name = names.at(node);
        SCOPED_TRACE("node " + name);
        Ogre::Entity* entity = nullptr;
        for (const auto& [nodeName, e] : entities)
            if (loaded.nodes.count(name) && e->getParentSceneNode() == loaded.nodes.at(name))
                entity = e;
        ASSERT_NE(entity, nullptr) << "no entity for " << name;
        ++checkedEntities;
        const Ogre::MeshPtr& mesh = entity->getMesh();
        // Submesh i is compared with entry i of this list, so the exporter has to keep Assimp's
        // mesh order within a node as well as the count.
        const std::vector<unsigned> meshes = ref.triangleMeshes(*node);
        ASSERT_EQ(mesh->getNumSubMeshes(), meshes.size());
        for (size_t i = 0; i < meshes.size(); ++i) {
            const aiMesh& am = *ref.scene->mMeshes[meshes[i]];
            const Ogre::SubMesh* sub = mesh->getSubMesh(static_cast<unsigned short>(i));
            // Three indices per face, as only triangle meshes are listed: 12 faces need 36
            // indices.
            EXPECT_EQ(sub->indexData->indexCount, am.mNumFaces * 3u) << "submesh " << i;
            // One output vertex per Assimp vertex: the host mesh keeps them apart, and no two of
            // them agree in every attribute.
            EXPECT_EQ(sub->vertexData->vertexCount, usedVertices(am)) << "submesh " << i;
            // The newline belongs to the search: without it a material "Stone" would be found in
            // the line of "Stone2".
            EXPECT_NE(script.find("material " + sub->getMaterialName() + "\n"), std::string::npos)
                << sub->getMaterialName() << " is not in the material script";
            // Bone weights must be present exactly when the case is skinned and a skeleton was
            // written. Weights on an unskinned case fail as well.
            EXPECT_EQ(sub->getBoneAssignments().empty(), !(c.skinned && entity->hasSkeleton()));
            const aiMaterial* mat = ref.scene->mMaterials[am.mMaterialIndex];
            aiString tex;
            if (mat->GetTexture(aiTextureType_DIFFUSE, 0, &tex) == AI_SUCCESS) {
                std::string file = tex.C_Str();
                // Backslashes are not separators for `fs::path` on Linux, so "maps\wood.png" would
                // otherwise be taken as one file name.
                std::replace(file.begin(), file.end(), '\\', '/');
                const std::string base = fs::path(file).filename().string();
                const bool embedded = ref.scene->GetEmbeddedTexture(tex.C_Str()) != nullptr;
                // An image that is neither embedded nor beside the model does not count as a
                // texture, which is why a model can name images and still have `textured` false.
                if (embedded || existsIgnoringCase(fs::path(model).parent_path(), base)) {
                    anyTexture = true;
                    // For an embedded image the name is left out of the search, so any texture
                    // line in the script satisfies it.
                    EXPECT_NE(lower(script).find("texture " + (embedded ? std::string() : lower(base))),
                              std::string::npos)
                        << base;
                }
            }
        }

        // Frame 0: positions in the world as Assimp places them.
        const std::vector<Ogre::Vector3> expected = ref.positions(*node, nullptr, 0);
        // A thousandth of the size Assimp gives the node's points: 0.005 for a diagonal of 5.
        const float tolerance = 1e-3f * diagonal(expected);
        if (entity->hasSkeleton())
            poseSkeleton(*entity, "", 0);
        EXPECT_LE(hausdorff(entityWorldPositions(*entity), expected), tolerance)
            << "entity node at " << entity->getParentSceneNode()->_getDerivedPosition() << ", "
            << entity->getParentSceneNode()->_getDerivedOrientation() << ", "
            << entity->getParentSceneNode()->_getDerivedScale() << "; first vertex "
            << entityWorldPositions(*entity).front() << ", Assimp's " << expected.front() << "; parent "
            << (entity->getParentSceneNode()->getParentSceneNode()
                    ? entity->getParentSceneNode()->getParentSceneNode()->getName()
                    : "");

        skeletons += entity->hasSkeleton() ? 1 : 0;
        if (c.animated && !c.skinned)
            checkNodeAnimation(loaded, *entity, ref, *node);
        if (c.skinned && entity->hasSkeleton()) {
            Ogre::SkeletonInstance* sk = entity->getSkeleton();
            for (unsigned m : meshes)
                for (unsigned b = 0; b < ref.scene->mMeshes[m]->mNumBones; ++b) {
                    // The skeleton uses the host's unique names, so the bone is looked up through
                    // its node. A bone whose name matches no node has no host name to ask for and
                    // is passed over.
                    const aiBone* bone = ref.scene->mMeshes[m]->mBones[b];
                    const aiNode* boneNode = ref.scene->mRootNode->FindNode(bone->mName);
                    if (boneNode) {
                        EXPECT_TRUE(sk->hasBone(names.at(boneNode))) << names.at(boneNode);
                    }
                }
            // An exact count, so a clip too many fails just like one that is missing.
            EXPECT_EQ(sk->getNumAnimations(), ref.scene->mNumAnimations);
            for (unsigned a = 0; a < ref.scene->mNumAnimations; ++a) {
                const aiAnimation* anim = ref.scene->mAnimations[a];
                const double tps = anim->mTicksPerSecond > 0 ? anim->mTicksPerSecond : 30.0;
                const double seconds = anim->mDuration / tps;
                const std::string clip =
                    anim->mName.length ? anim->mName.C_Str() : "Animation" + std::to_string(a);
                ASSERT_TRUE(sk->hasAnimation(clip)) << clip;
                const Ogre::Animation* ea = sk->getAnimation(clip);
                // The allowance grows with the clip: 5 percent plus 0.05 s, which is 0.15 s for a
                // clip of 2 s.
                EXPECT_NEAR(ea->getLength(), seconds, 0.05 * seconds + 0.05) << ea->getName();
                for (double f : {0.25, 0.5, 1.0}) {
                    // Whole frames: the exporter samples the motion there.
                    const double fps = ref.frameRate();
                    // The fraction is rounded to a frame and turned back into seconds. A quarter
                    // of 1 s at 30 frames per second is frame 7.5, rounded to 8, so the pose is
                    // taken at 8/30 s, about 0.267 s.
                    const double s = std::round(f * std::min<double>(seconds, ea->getLength()) * fps) / fps;
                    SCOPED_TRACE(ea->getName() + " at " + std::to_string(s) + " s");
                    poseSkeleton(*entity, ea->getName(), static_cast<float>(s));
                    // A skinned entity does not follow its node's own animation, so vertices
                    // that no bone moves are left out.
                    const auto want = ref.positions(*node, anim, s * tps, true);
                    EXPECT_LE(hausdorff(entityWorldPositions(*entity, true), want), 2e-2f * diagonal(want));
                }
            }
        }
    }
    // Without this a model for which no mesh node is listed would pass with nothing compared.
    EXPECT_GT(checkedEntities, 0);
    EXPECT_EQ(anyTexture, c.textured);

    // Cameras and lights, each on its own node.
    unsigned cameras = 0, lights = 0;
    // Only cameras whose name belongs to a node are expected in the scene file; lights are counted
    // in the same way below.
    for (unsigned i = 0; i < ref.scene->mNumCameras; ++i)
        cameras += ref.scene->mRootNode->FindNode(ref.scene->mCameras[i]->mName) ? 1 : 0;
    for (unsigned i = 0; i < ref.scene->mNumLights; ++i)
        lights += ref.scene->mRootNode->FindNode(ref.scene->mLights[i]->mName) ? 1 : 0;
    EXPECT_EQ(loaded.description.cameras.size(), cameras);
    EXPECT_EQ(loaded.description.lights.size(), lights);
    // Relies on the nodes being back in their initial state, which `checkNodeAnimation` sees to
    // after each clip it samples.
    checkDirections(loaded, ref, names);
    // The skips come last so that the checks above have all run. A failure recorded earlier still
    // makes the test fail.
    if (c.skinned && skeletons == 0)
        GTEST_SKIP() << "the exporter wrote no skeleton: skinned poses and clips are not checked";
    if (nodeAnimationsMissing)
        GTEST_SKIP() << "the scene file holds no node animation: animated poses are not checked";
}

// The imported scene itself, before any export: the host's world state of every mesh node at
// frame 0 and at sampled frames of every clip (skins deformed by the modifier, nodes moved by
// their keys) against Assimp's evaluation.
TEST_P(RealModel, HostEvaluatesTheImportedSceneAsAssimpDoes) {
    AssimpModel ref(model);
    ASSERT_TRUE(ref.scene);
    workbench::ImportResult imported = workbench::importModel(model, {out.string()});
    workbench::Scene& host = *imported.scene;
    const auto names = hostNames(*ref.scene);
    // Turns the host's z-up axes into the engine's y-up ones. This is a rotation without
    // mirroring: (1, 2, 3) becomes (1, 3, -2).
    auto engineAxes = [](const std::vector<Point3>& pts) {
        std::vector<Ogre::Vector3> engine;
        for (const Point3& p : pts)
            engine.emplace_back(p.x, p.z, -p.y);
        return engine;
    };
    const int tpf = host.ticksPerFrame();
    for (const aiNode* node : ref.meshNodes()) {
        workbench::SceneNode* h = host.findNode(names.at(node));
        ASSERT_NE(h, nullptr) << names.at(node);
        const auto rest = ref.positions(*node, nullptr, 0);
        // Measured once at rest and used for the clips too, so the tolerance does not change with
        // the pose.
        const float size = diagonal(rest);
        EXPECT_LE(hausdorff(engineAxes(workbench::evaluateSkinnedVertices(h, 0)), rest), 1e-3f * size)
            << names.at(node);
        for (unsigned a = 0; a < ref.scene->mNumAnimations; ++a) {
            const aiAnimation* anim = ref.scene->mAnimations[a];
            const double tps = anim->mTicksPerSecond > 0 ? anim->mTicksPerSecond : 30.0;
            std::string clip;
            // The import leaves one property per clip on the host's root, numbered in Assimp's
            // order. Without it the clip's place on the timeline is unknown, hence the ASSERT.
            ASSERT_TRUE(host.root()->GetUserPropString("_TL_ANIM" + std::to_string(a), clip));
            // The start frame is the number after the first comma, and `stoi` stops at whatever
            // follows it: "walk,10,40" gives 10.
            const int start = std::stoi(clip.substr(clip.find(',') + 1));
            for (double f : {0.0, 0.4, 1.0}) {
                const double seconds = f * anim->mDuration / tps;
                // The host has one timeline for all clips, so the clip's start is added. With
                // start 10, 160 ticks per frame and 30 frames per second, 0.5 s is 1600 + 2400 =
                // tick 4000.
                const TimeValue t =
                    start * tpf + static_cast<TimeValue>(std::lround(seconds * host.frameRate() * tpf));
                // Assimp's time counts from the start of the clip and in the clip's own ticks, so
                // the start frame is not added here.
                const auto want = ref.positions(*node, anim, seconds * tps);
                EXPECT_LE(hausdorff(engineAxes(workbench::evaluateSkinnedVertices(h, t)), want), 1e-3f * size)
                    << names.at(node) << ", clip " << clip << " at " << seconds << " s";
            }
        }
    }
}

// Each model runs through both tests above, under the name that `caseName` builds.
INSTANTIATE_TEST_SUITE_P(AssimpTestModels, RealModel, ::testing::ValuesIn(kCases), caseName);

} // namespace
