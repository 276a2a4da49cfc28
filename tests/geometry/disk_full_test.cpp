// Mesh and skeleton files on a full disk: the write fails with the file's name and the good file
// from an earlier run stays. Needs a small file system of its own (tmpfs), so runs as root only.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

#include <OGRE/OgreHardwareBufferManager.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreSkeletonManager.h>
#include <OGRE/OgreSubMesh.h>

#include <sys/mount.h>
#include <unistd.h>

#include "compile_support.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/geometry/mesh_output.h"
#include "host/io/file_replacement.h"
#include "support/read_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kGroup = "disk_full";

// Both builders call this, and creating a resource group that already exists throws, hence the
// check first.
void ensureGroup() {
    if (!Ogre::ResourceGroupManager::getSingleton().resourceGroupExists(kGroup))
        Ogre::ResourceGroupManager::getSingleton().createResourceGroup(kGroup);
}

// Builds a mesh in memory whose file size follows from vertexCount: 12 bytes of position per
// vertex, so 3 vertices give 36 bytes and 4000 give 48000. A point list needs no index buffer.
Ogre::MeshPtr pointMesh(const std::string& name, std::size_t vertexCount) {
    ensureGroup();
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, kGroup);
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->useSharedVertices = false;
    sub->operationType = Ogre::RenderOperation::OT_POINT_LIST;
    // The submesh takes ownership of the vertex data and deletes it, so there is no delete here.
    sub->vertexData = new Ogre::VertexData();
    sub->vertexData->vertexCount = vertexCount;
    sub->vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    Ogre::HardwareVertexBufferSharedPtr vertices =
        Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(3 * sizeof(float), vertexCount,
                                                                       Ogre::HardwareBuffer::HBU_STATIC);
    std::vector<float> positions(3 * vertexCount, 0.5f);
    vertices->writeData(0, positions.size() * sizeof(float), positions.data());
    sub->vertexData->vertexBufferBinding->setBinding(0, vertices);
    // The engine does not work out bounds from buffers filled by hand. The points all lie at (0.5,
    // 0.5, 0.5), inside this box.
    mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1));
    mesh->_setBoundingSphereRadius(1.0f);
    return mesh;
}

// Makes boneCount bones without linking them to one another. The long names give the file its
// bulk, and the index at the end keeps them distinct, as a skeleton rejects a second bone of the
// same name.
Ogre::SkeletonPtr boneChain(const std::string& name, int boneCount) {
    ensureGroup();
    Ogre::SkeletonPtr skeleton = Ogre::SkeletonManager::getSingleton().create(name, kGroup, true);
    for (int i = 0; i < boneCount; ++i)
        skeleton->createBone(std::string(100, 'b') + std::to_string(i));
    skeleton->setBindingPose();
    return skeleton;
}

class DiskFull : public FileExportTest {
protected:
    void SetUp() override {
        // The base goes first because it creates the folder in which the disk is mounted.
        FileExportTest::SetUp();
        // GTEST_SKIP returns from SetUp and the test body is not run, but TearDown still is. That
        // is why mounted_ is set only after a successful mount.
        if (::geteuid() != 0)
            GTEST_SKIP() << "the disk-full case mounts a small tmpfs, which needs root";
        disk_ = fs::path(folder()) / "disk";
        fs::create_directories(disk_);
        // Four pages: room for a small good file, none for the big one.
        if (::mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=16k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs at " << disk_ << ": " << std::strerror(errno);
        mounted_ = true;
    }
    void TearDown() override {
        // Unmounted before anything else is torn down. A disk left mounted would make the
        // remove_all of the next run fail on a busy mount point.
        if (mounted_)
            ::umount(disk_.c_str());
        FileExportTest::TearDown();
    }

    // A write that does not fit leaves `target` as it was and no temporary beside it.
    void expectKeptAfterFailedWrite(const fs::path& target, const std::string& good,
                                    const std::function<void()>& write) {
        // A write that succeeds is recorded as a failure without leaving the function, so the
        // checks on the files still run. An exception of another type is not caught and fails the
        // test through the framework.
        try {
            write();
            ADD_FAILURE() << "writing " << target << " on a full disk did not fail";
        } catch (const std::system_error& e) {
            EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
            EXPECT_EQ(e.code(), std::errc::no_space_on_device) << e.what();
        }
        EXPECT_EQ(readFile(target.string()), good);
        EXPECT_FALSE(fs::exists(replacementTemporaryFor(target.string())));
    }

    fs::path disk_;
    bool mounted_ = false;
};

TEST_F(DiskFull, MeshThatDoesNotFitKeepsTheGoodFile) {
    const fs::path target = disk_ / "Crate01.mesh";
    Ogre::MeshPtr small = pointMesh("small.mesh", 3);
    // The good file has to exist before the failing write, or there would be nothing to show as
    // kept.
    writeMeshFile(*small, target.string(), engineContext());
    const std::string good = readFile(target.string());
    ASSERT_FALSE(good.empty());

    Ogre::MeshPtr big = pointMesh("big.mesh", 4000); // 48 KB of positions
    expectKeptAfterFailedWrite(target, good, [&] { writeMeshFile(*big, target.string(), engineContext()); });
    // The manager holds a reference of its own, so letting the local pointers go would not drop
    // the meshes.
    Ogre::MeshManager::getSingleton().remove(small);
    Ogre::MeshManager::getSingleton().remove(big);
}

TEST_F(DiskFull, SkeletonThatDoesNotFitKeepsTheGoodFile) {
    const fs::path target = disk_ / "Crate01.skeleton";
    Ogre::SkeletonPtr small = boneChain("small.skeleton", 1);
    writeSkeletonFile(*small, target.string(), engineContext());
    const std::string good = readFile(target.string());
    ASSERT_FALSE(good.empty());

    // The names alone come to 250 * 100 characters plus 640 digits, 25640 bytes against the 16384
    // of the disk.
    Ogre::SkeletonPtr big = boneChain("big.skeleton", 250); // 250 names of 100 characters and more
    expectKeptAfterFailedWrite(target, good,
                               [&] { writeSkeletonFile(*big, target.string(), engineContext()); });
    Ogre::SkeletonManager::getSingleton().remove(small);
    Ogre::SkeletonManager::getSingleton().remove(big);
}

} // namespace
