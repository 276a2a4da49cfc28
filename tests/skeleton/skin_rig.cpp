/*
 * Builds small skinned scenes on the host side, runs the exporter on them and reads the written
 * files back, so that tests can compare both sides in numbers. The fixture sets up the shared
 * exporter state, a fresh host scene and an empty folder, and takes the state down again.
 * compile() writes the mesh and skeleton, readMesh() and readSkeleton() load them, and
 * meshVertices(), pose() and skin() turn them into positions. hostSkinned() gets the same vertices
 * from the host. Exported positions are relative to the mesh node's place, the anchor, in the
 * engine's y-up axes.
 */
#include "skin_rig.h"

#include <filesystem>

#include "exporter/frame/exporter_state.h"
#include "exporter/frame/object_names.h"
#include "exporter/geometry/mesh_compiler.h"
#include "exporter/geometry/mesh_feed.h"
#include "exporter/state/engine_context.h"
#include "exporter/state/file_names.h"
#include "workbench/scene/derived_object.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scene/skinned_vertices.h"

namespace skeleton_test {

namespace fs = std::filesystem;

Quat hostRotation(float degrees, const Point3& axis) {
    return QFromAngAxis(degrees * 3.14159265f / 180.0f, axis);
}

void SkinExportTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    const fs::path dir = fs::path(::testing::TempDir()) / "skeleton" / name;
    // Files left by an earlier run go first, so a test can't pass on stale output.
    fs::remove_all(dir);
    fs::create_directories(dir);
    folder_ = dir.string();
    exportFolder() = folder_;
    core_ = std::make_unique<workbench::Core>(std::make_unique<workbench::Scene>());
    core_->install();

    // The engine of the test process stands in for the export's own managers.
    meshSerializer_ = std::make_unique<Ogre::MeshSerializer>();
    skeletonSerializer_ = std::make_unique<Ogre::SkeletonSerializer>();
    EngineContext& ec = engineContext();
    ec.meshManager = Ogre::MeshManager::getSingletonPtr();
    ec.skeletonManager = Ogre::SkeletonManager::getSingletonPtr();
    ec.materialManager = Ogre::MaterialManager::getSingletonPtr();
    ec.logManager = Ogre::LogManager::getSingletonPtr();
    ec.liveHardwareBufferManager = Ogre::HardwareBufferManager::getSingletonPtr();
    // The context gets bare pointers; the fixture owns the serializers, and TearDown() resets the
    // context before they go.
    ec.meshSerializer = meshSerializer_.get();
    ec.skeletonSerializer = skeletonSerializer_.get();
    materialSerializer_ = std::make_unique<Ogre::MaterialSerializer>();
    ec.materialSerializer = materialSerializer_.get();

    exportOptions() = ExportOptions();
    exportOptions().flags =
        ExportFlag::sceneDefaults | ExportFlag::fileExportRunning | ExportFlag::exportAnimations;
    materialConverterFlags() = ConverterFlag::exportMaterials;
    animationClips().clear();
    log_ = std::make_unique<ExportLog>((dir / "Tallow.log").string());
}

void SkinExportTest::TearDown() {
    // Both managers keep what was read until it is removed by hand, and later fixtures start their
    // numbered names at read0 again.
    for (Ogre::MeshPtr& mesh : meshes_) {
        Ogre::MeshManager::getSingleton().remove(mesh);
    }
    for (Ogre::SkeletonPtr& skeleton : skeletons_) {
        Ogre::SkeletonManager::getSingleton().remove(skeleton);
    }
    meshes_.clear();
    skeletons_.clear();
    log_.reset();
    engineContext() = EngineContext();
    exportedMaterials().clear();
    exportFolder().clear();
    exportOptions() = ExportOptions();
    animationClips().clear();
    materialConverterFlags() = ConverterFlag::rebuildExistingMaterials;
    // The core owns the scene, so node pointers held by a test end here.
    core_.reset();
}

workbench::SceneNode* SkinExportTest::node(const std::string& name, workbench::SceneNode* parent,
                                           const Point3& position, const Quat& rotation,
                                           const Point3& scale) {
    workbench::SceneNode* n = scene().createNode(name, parent);
    workbench::Scene::keyframes(n)->setConstant(position, rotation, scale);
    return n;
}

workbench::SceneNode* SkinExportTest::skinnedNode(const std::string& name, const Mesh& mesh,
                                                  std::vector<Modifier*> modifiers, const Point3& position,
                                                  const Quat& rotation, const Point3& scale) {
    auto* base = scene().add<workbench::MeshObject>(mesh);
    auto* stack = scene().add<workbench::DerivedObject>(base);
    for (Modifier* m : modifiers) {
        stack->addModifier(m);
    }
    // The node is made below the scene root, so its position is also its world position, which
    // compile() uses as the anchor.
    workbench::SceneNode* n = node(name, nullptr, position, rotation, scale);
    n->setObject(stack);
    return n;
}

Compiled SkinExportTest::compile(workbench::SceneNode* skinned) {
    const ObjectNames names = makeObjectNames(skinned->GetName());
    Compiled result;
    result.meshPath = exportFilePath(names.meshFileName);
    Mesh mesh = static_cast<TriObject*>(skinned->EvalWorldState(0).obj)->GetMesh();
    mesh.buildNormals();
    mesh.buildBoundingBox();
    MeshCompiler compiler(libraryRun(), names.meshName, names.entityName, names.sceneNodeName, skinned, 0,
                          log_.get(), false);
    compiler.addDefaultMaterial(names.meshName + "_material", 0);
    feedMesh(compiler, mesh);
    result.weights = compiler.boneWeights();
    // Only the node's position becomes the anchor: {-1, 3, 2} gives (-1, 2, -3). Its rotation and
    // scale are already in the exported vertices.
    const Point3 t = skinned->GetNodeTM(0).GetTrans();
    result.anchor = Ogre::Vector3(t.x, t.z, -t.y);
    compiler.compilemesh(result.meshPath);
    // Read after compilemesh(), so it lists the bones as written, with the ancestors that joined;
    // a bone's index here is its handle in the skeleton file.
    for (INode* bone : compiler.boneTable()) {
        result.boneTable.push_back(bone->GetName());
    }
    result.skeletonPath = compiler.skeletonFileName();
    return result;
}

Ogre::MeshPtr SkinExportTest::readMesh(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot open " + path);
    }
    // The stream must not free the file object, hence false: it lives on the stack and outlasts
    // the stream.
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(&file, false));
    // The running number keeps names unique when a path is read twice; the path alone would clash
    // in the manager.
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(
        "read" + std::to_string(meshes_.size()) + ":" + path,
        Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    meshSerializer_->importMesh(stream, mesh.get());
    meshes_.push_back(mesh);
    return mesh;
}

Ogre::SkeletonPtr SkinExportTest::readSkeleton(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot open " + path);
    }
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(&file, false));
    Ogre::SkeletonPtr skeleton = Ogre::SkeletonManager::getSingleton().create(
        "read" + std::to_string(skeletons_.size()) + ":" + path,
        Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, true);
    skeletonSerializer_->importSkeleton(stream, skeleton.get());
    skeletons_.push_back(skeleton);
    return skeleton;
}

std::vector<SkinnedVertex> meshVertices(const Ogre::MeshPtr& mesh) {
    std::vector<SkinnedVertex> out;
    for (Ogre::SubMesh* sub : mesh->getSubMeshes()) {
        Ogre::VertexData* data = sub->useSharedVertices ? mesh->sharedVertexData : sub->vertexData;
        const Ogre::VertexElement* element =
            data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
        Ogre::HardwareVertexBufferSharedPtr buffer =
            data->vertexBufferBinding->getBuffer(element->getSource());
        const auto* bytes =
            static_cast<const unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
        // Bone assignments count vertices within their own submesh, so they need this offset: if
        // the first submesh has 6 vertices, vertex 2 of the second is out[8].
        const std::size_t first = out.size();
        for (std::size_t i = 0; i < data->vertexCount; ++i) {
            float* p = nullptr;
            element->baseVertexPointerToElement(
                const_cast<unsigned char*>(bytes) + i * buffer->getVertexSize(), &p);
            out.push_back({Ogre::Vector3(p[0], p[1], p[2]), {}});
        }
        buffer->unlock();
        for (const auto& [index, assignment] : sub->getBoneAssignments()) {
            out[first + index].weights.emplace_back(assignment.boneIndex, assignment.weight);
        }
    }
    return out;
}

void pose(Ogre::Skeleton& skeleton, const std::string& animation, float seconds) {
    // Ogre adds a track's keyframes to the bones' current state, so without the reset each pose
    // would build on the last one. An empty name leaves the binding pose.
    skeleton.reset(true);
    if (!animation.empty()) {
        skeleton.getAnimation(animation)->apply(&skeleton, seconds);
    }
    skeleton._updateTransforms();
}

std::vector<Ogre::Vector3> skin(Ogre::Skeleton& skeleton, const std::vector<SkinnedVertex>& vertices) {
    std::vector<Ogre::Affine3> matrices(skeleton.getNumBones());
    // Each matrix undoes the binding pose and then applies the current one, so in the binding pose
    // the vertices stay where they are.
    skeleton._getBoneMatrices(matrices.data());
    std::vector<Ogre::Vector3> out;
    for (const SkinnedVertex& v : vertices) {
        Ogre::Vector3 sum = Ogre::Vector3::ZERO;
        // The weights are not normalised here, so they must already add up to 1. A vertex without
        // weights keeps its position, as the empty sum would put it at the origin.
        for (const auto& [bone, w] : v.weights) {
            sum += w * (matrices[bone] * v.position);
        }
        out.push_back(v.weights.empty() ? v.position : sum);
    }
    return out;
}

std::vector<Ogre::Vector3> hostSkinned(INode& node, TimeValue t, const std::vector<SkinnedVertex>& vertices,
                                       const Ogre::Vector3& anchor) {
    auto toEngine = [](const Point3& p) { return Ogre::Vector3(p.x, p.z, -p.y); };
    const std::vector<Point3> bound = workbench::evaluateSkinnedVertices(&node, 0);
    const std::vector<Point3> now = workbench::evaluateSkinnedVertices(&node, t);
    std::vector<Ogre::Vector3> out;
    // The exported vertex order need not be the host's, so each vertex is matched to the nearest
    // host vertex at time 0 and that index is read at time t. Host vertices need distinct binding
    // positions; on a tie the first one wins.
    for (const SkinnedVertex& v : vertices) {
        std::size_t best = 0;
        float bestDistance = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < bound.size(); ++i) {
            const float d = toEngine(bound[i]).squaredDistance(v.position + anchor);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        out.push_back(toEngine(now.at(best)));
    }
    return out;
}

::testing::AssertionResult near(const Ogre::Vector3& actual, const Ogre::Vector3& expected, float tolerance) {
    // Relative for long vectors and absolute below length 1: a tolerance of 1e-6 at length 5
    // allows 5e-6 in each component.
    if (actual.positionEquals(expected, tolerance * std::max(1.0f, expected.length()))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "engine " << actual << ", host " << expected;
}

Mesh strip(int count, float step, float y, float z) {
    Mesh m;
    m.setNumVerts(count);
    for (int i = 0; i < count; ++i) {
        // x grows with each vertex, so no two coincide for a positive step, which hostSkinned()
        // relies on. The signs of y and z change at different rates: vertex 0 is (0, -y, -z),
        // vertex 1 (step, y, z), vertex 2 (2 * step, -y, z).
        m.setVert(i, Point3(step * static_cast<float>(i), (i % 2) ? y : -y, (i % 3) ? z : -z));
    }
    m.setNumFaces(count - 2);
    for (int i = 0; i + 2 < count; ++i) {
        m.getFace(i).setVerts(i, i + 1, i + 2);
    }
    return m;
}

} // namespace skeleton_test
