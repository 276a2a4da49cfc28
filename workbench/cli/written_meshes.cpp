#include "workbench/cli/written_meshes.h"

#include <OGRE/Ogre.h>
#include <OGRE/OgreDefaultHardwareBufferManager.h>

namespace workbench {

// An engine without render system, enough to load meshes and skeletons: the workbench has none
// of its own once the exporter has destroyed its managers. Its log goes nowhere: the export's
// logs are the exporter's.
struct WrittenMeshes::Engine {
    Engine() {
        if (Ogre::Root::getSingletonPtr())
            return;
        logs = std::make_unique<Ogre::LogManager>();
        logs->createLog("written meshes", true, false, true);
        root = std::make_unique<Ogre::Root>("", "", "");
        buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
    }
    ~Engine() {
        root.reset();
        buffers.reset();
        logs.reset();
    }
    std::unique_ptr<Ogre::LogManager> logs;
    std::unique_ptr<Ogre::Root> root;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
};

namespace {

// The names a mesh file holds, as they are read: the engine keeps a submesh's material only
// when that material exists, and the scripts are not loaded here. The skeleton is read on its
// own, so the mesh does not load it.
class FileNames : public Ogre::MeshSerializerListener {
public:
    void processMaterialName(Ogre::Mesh*, Ogre::String* name) override { materials.push_back(*name); }
    void processSkeletonName(Ogre::Mesh*, Ogre::String* name) override {
        skeleton = *name;
        name->clear();
    }
    void processMeshCompleted(Ogre::Mesh*) override {}

    std::vector<std::string> materials;
    std::string skeleton;
};

std::size_t vertexCount(const Ogre::Mesh& mesh, const Ogre::SubMesh& sub) {
    const Ogre::VertexData* data = sub.useSharedVertices ? mesh.sharedVertexData : sub.vertexData;
    return data ? data->vertexCount : 0;
}

} // namespace

WrittenMeshes::WrittenMeshes(const std::string& folder)
    : engine_(std::make_unique<Engine>()), group_("WrittenMeshes:" + folder) {
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.createResourceGroup(group_);
    // Not initialised: only meshes and skeletons are wanted, not the material scripts beside them.
    groups.addResourceLocation(folder, "FileSystem", group_);
}

WrittenMeshes::~WrittenMeshes() {
    Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup(group_);
}

WrittenMesh WrittenMeshes::read(const std::string& meshFile, bool withSkeleton) {
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    FileNames names;
    meshes.setListener(&names);
    Ogre::MeshPtr mesh;
    try {
        mesh = meshes.load(meshFile, group_);
    } catch (...) {
        meshes.setListener(nullptr);
        throw;
    }
    meshes.setListener(nullptr);
    WrittenMesh written;
    written.bounds = mesh->getBounds();
    written.skeletonFile = names.skeleton;
    for (unsigned i = 0; i < mesh->getNumSubMeshes(); ++i) {
        const Ogre::SubMesh& sub = *mesh->getSubMesh(i);
        WrittenSubmesh s;
        s.material = i < names.materials.size() ? names.materials[i] : std::string();
        s.vertices = vertexCount(*mesh, sub);
        s.indices = sub.indexData ? sub.indexData->indexCount : 0;
        s.triangles = sub.operationType == Ogre::RenderOperation::OT_TRIANGLE_LIST ? s.indices / 3 : 0;
        if (sub.indexData && sub.indexData->indexBuffer)
            s.indexBits =
                sub.indexData->indexBuffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT ? 32 : 16;
        written.submeshes.push_back(s);
    }
    meshes.remove(mesh);
    if (withSkeleton && !names.skeleton.empty()) {
        Ogre::SkeletonManager& skeletons = Ogre::SkeletonManager::getSingleton();
        Ogre::SkeletonPtr skeleton =
            Ogre::static_pointer_cast<Ogre::Skeleton>(skeletons.load(names.skeleton, group_));
        written.bones = skeleton->getNumBones();
        for (unsigned short i = 0; i < skeleton->getNumAnimations(); ++i) {
            const Ogre::Animation* animation = skeleton->getAnimation(i);
            written.animations.push_back({animation->getName(), animation->getLength()});
        }
        skeletons.remove(skeleton);
    }
    return written;
}

} // namespace workbench
