#pragma once
// Skinned host objects exported through the mesh compiler into a folder of their own per test,
// and what a reader of the written files needs to compare them with the host: the mesh and
// skeleton read back with OGRE's serializers, software skinning of the written weights, and
// the host's own skinning of the same vertices.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <OGRE/Ogre.h>
#include <OGRE/OgreMaterialSerializer.h>

#include "exporter/geometry/mesh_records.h"
#include "exporter/state/export_log.h"
#include "workbench/core/core.h"
#include "workbench/scene/scene.h"

class Modifier;

namespace skeleton_test {

// A host rotation of `degrees` about `axis` (host convention, see host/math/quat.h).
Quat hostRotation(float degrees, const Point3& axis);

// What one compile left behind.
struct Compiled {
    std::string meshPath;
    std::string skeletonPath;
    std::vector<std::string> boneTable;           // node names in handle order
    std::vector<std::vector<BoneWeight>> weights; // per host vertex
    Ogre::Vector3 anchor;                         // the node's world position, engine axes
};

// A vertex as the engine draws it: entity-space position and its written bone assignments.
struct SkinnedVertex {
    Ogre::Vector3 position;
    std::vector<std::pair<unsigned short, float>> weights;
};

class SkinExportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    workbench::Scene& scene() { return core_->scene(); }
    // Replaces the host scene (an imported model, say); pointers into the old one become invalid.
    void useScene(std::unique_ptr<workbench::Scene> scene) { core_->setScene(std::move(scene)); }
    int tpf() { return scene().ticksPerFrame(); }
    // A node placed by a constant transform below `parent` (the scene root when null).
    workbench::SceneNode* node(const std::string& name, workbench::SceneNode* parent, const Point3& position,
                               const Quat& rotation = Quat(), const Point3& scale = {1, 1, 1});
    // A node holding `mesh` through a modifier stack of `modifiers` (top first).
    workbench::SceneNode* skinnedNode(const std::string& name, const Mesh& mesh,
                                      std::vector<Modifier*> modifiers, const Point3& position = {},
                                      const Quat& rotation = Quat(), const Point3& scale = {1, 1, 1});
    // Compiles and writes the node's mesh and skeleton as the export's walk does.
    Compiled compile(workbench::SceneNode* skinned);

    Ogre::MeshPtr readMesh(const std::string& path);
    Ogre::SkeletonPtr readSkeleton(const std::string& path);

    const std::string& logText() const { return log_->text(); }
    const std::string& folder() const { return folder_; }

private:
    std::unique_ptr<workbench::Core> core_;
    std::unique_ptr<ExportLog> log_;
    std::unique_ptr<Ogre::MeshSerializer> meshSerializer_;
    std::unique_ptr<Ogre::SkeletonSerializer> skeletonSerializer_;
    std::unique_ptr<Ogre::MaterialSerializer> materialSerializer_;
    std::vector<Ogre::MeshPtr> meshes_;
    std::vector<Ogre::SkeletonPtr> skeletons_;
    std::string folder_;
};

// Every vertex of the mesh in submesh order.
std::vector<SkinnedVertex> meshVertices(const Ogre::MeshPtr& mesh);

// The skeleton posed by `animation` at `seconds` (the binding pose for an empty name).
void pose(Ogre::Skeleton& skeleton, const std::string& animation, float seconds);
// Linear blend skinning of the vertices by the posed skeleton (bone derived transform times
// inverse binding pose), entity space.
std::vector<Ogre::Vector3> skin(Ogre::Skeleton& skeleton, const std::vector<SkinnedVertex>& vertices);

// Host world positions (engine axes) of the node's vertices at t, matched to the engine
// vertices by their binding positions: entry i belongs to engine vertex i.
std::vector<Ogre::Vector3> hostSkinned(INode& node, TimeValue t, const std::vector<SkinnedVertex>& vertices,
                                       const Ogre::Vector3& anchor);

::testing::AssertionResult near(const Ogre::Vector3& actual, const Ogre::Vector3& expected,
                                float tolerance = 1e-3f);

// A box-like strip of `count` vertices along host X, at x = 0, step, 2 step, ...; each triangle
// uses three consecutive vertices.
Mesh strip(int count, float step, float y = 0.5f, float z = 0.25f);

} // namespace skeleton_test
