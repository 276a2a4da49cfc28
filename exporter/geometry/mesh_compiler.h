#pragma once
// The mesh compiler: one host node whose object is a triangle mesh becomes one engine mesh with
// a submesh per material ID, written to a .mesh file (file export) or placed in the live
// viewport's scene (live mode). A facade over its parts: the host side (host_transforms.h,
// host_deformer.h), the weld into the compiler's records (mesh_weld.h) and the engine side
// (submesh_buffers.h, mesh_finishing.h, mesh_output.h, skeleton_builder.h).
//
// Calling order: construct; addMaterial or addDefaultMaterial; setSourceVertices; reserve
// (optional); setCornerLayout, setBounds and setTextureSetCount; then addFace for every host
// face in order, or addVertexFaces with all of them; writeVertices; compilemesh. feedMesh
// (mesh_feed.h) runs the middle steps on a host mesh.
//
// Axes: source vertices and corners are host axes; written positions and the bounds are engine
// axes (x, z, -y) with the export's axis flips, written normals engine axes.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <OgreMaterial.h>
#include <OgreMesh.h>
#include <OgreSkeleton.h>

#include "exporter/geometry/host_deformer.h"
#include "exporter/geometry/host_transforms.h"
#include "exporter/geometry/mesh_records.h"
#include "exporter/geometry/mesh_weld.h"
#include "exporter/geometry/skeleton_builder.h"
#include "exporter/state/export_run.h"
#include "host/types.h"

class ExportLog;
class Face;
class INode;
class Mtl;
class MaterialTable;

class MeshCompiler {
public:
    // Engine objects, options, clips and the material queue come from `run` (own managers in a
    // file export, the viewport's in live mode); its records must outlive the compiler. `node` is the
    // exported node and must outlive the compiler, `time` the export time in ticks, `log` may be null. An
    // instance compiler creates no engine mesh; it only places the viewport entity of the
    // already exported mesh `meshName`.
    MeshCompiler(const ExportRun& run, const std::string& meshName, const std::string& entityName,
                 const std::string& sceneNodeName, INode* node, TimeValue time, ExportLog* log,
                 bool instance);
    ~MeshCompiler();
    MeshCompiler(const MeshCompiler&) = delete;
    MeshCompiler& operator=(const MeshCompiler&) = delete;

    // The object's material under the engine base name `name`; `unlit` non-zero compiles it
    // without lighting. addMaterial keeps whether the material is a multi-material.
    void addMaterial(Mtl* material, const std::string& name, DWORD unlit);
    void addDefaultMaterial(const std::string& name, DWORD unlit);

    // The host vertices, `count` of them (object space, host axes), in host order; they are read
    // until the compile is done and must stay in place until then. Reads their bone weights.
    void setSourceVertices(const Point3* vertices, int count);
    // Room for, per host material ID, its faces and the vertices they name, so that a big mesh
    // is gathered without regrowing its lists and each submesh indexes only its own range of
    // vertices; optional, after the material and the source vertices.
    void reserve(const std::map<unsigned int, MaterialFaces>& facesByMaterialId) {
        weld_.reserve(facesByMaterialId);
    }
    // How the corners of the mesh's faces are laid out; before the first face.
    void setCornerLayout(const CornerLayout& layout) { weld_.setCornerLayout(layout); }
    // A triangle of source vertices v0, v1, v2 with its host material ID; `corners` holds its
    // three corners, one layout record after the other. Throws std::runtime_error when an index
    // names no source vertex.
    void addFace(int v0, int v1, int v2, const float* corners, unsigned int materialId) {
        weld_.addFace(v0, v1, v2, corners, materialId);
    }
    // The corner records of a mesh whose corners are those of their vertices alone: one record
    // per source vertex, in the corner layout.
    using VertexCorners = MeshWeld::VertexCorners;
    // Host faces in order, as addFace gives them but without their corners, for a mesh whose
    // corners are those of their source vertices alone: every corner of a source vertex welds
    // to the vertex the submesh made of it first, without comparing. A mesh gives all its faces
    // through one of the two: this one keeps no corners to compare with. Throws like addFace.
    void addVertexFaces(const Face* faces, int count) { weld_.addVertexFaces(faces, count); }
    // Writes the output vertices in the file's form and grows the bounds by them, after the
    // last face: their corners come from `corners` for a mesh welded by vertex, from the
    // corners addFace kept when null.
    void writeVertices(const VertexCorners* corners) { weld_.writeVertices(corners); }
    // The host mesh's local bounding box (object space, host axes); before the first face, which
    // grows it by the vertices it makes.
    void setBounds(const Point3& min, const Point3& max) { weld_.setBounds(min, max); }
    // The texture sets the mesh file carries, at most six; before the first face. Sets the
    // corners lack are written as (0, 0).
    void setTextureSetCount(int count) { weld_.setTextureSetCount(count); }

    // Builds the engine mesh and writes it to `filePath` (file export; the per-object material
    // script goes to filePath + ".material", the skeleton beside it) or places it in the live
    // scene. Returns true, also after a failure, which is logged ("Caught exception in
    // compilemesh()"); a failed write leaves any earlier file at filePath unchanged.
    bool compilemesh(const std::string& filePath);
    // Live mode only: an entity of the already exported mesh on this node's scene node.
    void placeInstanceEntity();

    const std::string& meshName() const { return meshName_; }
    const std::map<int, SubmeshBuild>& submeshes() const { return weld_.submeshes(); }
    // The bone weights of each source vertex of a skinned object; empty when unskinned.
    const std::vector<std::vector<BoneWeight>>& boneWeights() const { return boneWeights_; }
    const MeshBounds& bounds() const { return weld_.bounds(); }
    int textureSetCount() const { return weld_.textureSetCount(); }
    bool multiMaterial() const { return multiMaterial_; }
    MaterialTable& materials() { return *materials_; }
    // The mesh being built; null for an instance compiler and after a file was written.
    const Ogre::MeshPtr& mesh() const { return mesh_; }
    // Engine form of the node's world transform, used to place the live scene node.
    const Ogre::Vector3& nodeTranslation() const { return transforms_.translation; }
    const Ogre::Quaternion& nodeRotation() const { return transforms_.rotation; }
    const Ogre::Vector3& nodeScale() const { return transforms_.scale; }

    // Skinning: a deformer found with "Export animations" on (not for an instance compiler)
    // makes the skeleton, which makes the object skinned until its file is written.
    bool skinned() const { return skeleton_ && skeleton_->skeleton(); }
    // A skin or physique deformer was found (also for an instance compiler, which builds no
    // skeleton): the object's data is world-oriented around the node's world position.
    bool deformed() const { return deformer_ && deformer_->found(); }
    const Ogre::SkeletonPtr& skeleton() const;
    // The bone table orders the bones: the index of a node is its engine bone handle and its
    // animation track handle.
    const std::vector<INode*>& boneTable() const;
    // Where the skeleton file goes in a file export; empty before the compile and in live mode.
    const std::string& skeletonFileName() const { return skeletonFileName_; }

private:
    void replaceExistingMesh();
    // compilemesh's steps, in order; each part's own work is in its header.
    void compileSteps();
    void linkSkeleton();
    void buildSubmeshes();
    void writeFiles();
    void writeOwnMaterialScript();
    void placeInScene(const std::string& meshName);
    void removeFromManagers();
    void releaseDeformer();
    void logLine(const std::string& text) const;

    const ExportRun run_;
    std::string meshName_;
    std::string entityName_;
    std::string sceneNodeName_;
    std::string fileName_;
    std::string skeletonFileName_;
    INode* node_;
    TimeValue time_;
    ExportLog* log_;
    bool instance_;

    // The host side: transforms and deformer (null with "Export animations" off).
    HostTransforms transforms_;
    std::unique_ptr<HostDeformer> deformer_;
    std::unique_ptr<MaterialTable> materials_;
    bool multiMaterial_ = false;
    // The weld into the compiler's records.
    MeshWeld weld_;
    // The engine side: the mesh, the skeleton of a skinned object (null otherwise), the bone
    // weights per source vertex (empty when unskinned) and the materials made only to carry a
    // submesh's material name, removed with the mesh.
    Ogre::MeshPtr mesh_;
    std::unique_ptr<SkeletonBuilder> skeleton_;
    std::vector<std::vector<BoneWeight>> boneWeights_;
    std::vector<Ogre::MaterialPtr> nameCarriers_;
};
