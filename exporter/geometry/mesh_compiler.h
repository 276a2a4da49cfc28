#pragma once
// The mesh compiler: one host node whose object is a triangle mesh becomes one engine mesh with
// a submesh per material ID, written to a .mesh file (file export) or placed in the live
// viewport's scene (live mode).
//
// Calling order: construct; addMaterial or addDefaultMaterial; setSourceVertices; reserve
// (optional); setCornerLayout, setBounds and setTextureSetCount; then addFace for every host
// face in order, or addVertexFaces with all of them; writeVertices; compilemesh. feedMesh
// (mesh_feed.h) runs the middle steps on a host mesh.
//
// Axes: source vertices and corners are host axes; written positions and the bounds are engine
// axes (x, z, -y) with the export's axis flips, written normals engine axes.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <OgreMaterial.h>
#include <OgreMesh.h>
#include <OgreSkeleton.h>

#include "exporter/geometry/mesh_records.h"
#include "exporter/geometry/normal_transform.h"
#include "exporter/state/export_run.h"
#include "host/math/matrix3.h"
#include "host/types.h"

class ExportLog;
class Face;
class INode;
class ISkin;
class ISkinContextData;
class IPhyContextExport;
class IPhysiqueExport;
class Modifier;
class Mtl;
class MaterialTable;
struct MaterialEntry;

// The path of a file named `bareName` (made safe, file_names.h) in the folder of `filePath`.
std::string siblingFile(const std::string& filePath, const std::string& bareName);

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
    void reserve(const std::map<unsigned int, MaterialFaces>& facesByMaterialId);
    // How the corners of the mesh's faces are laid out; before the first face.
    void setCornerLayout(const CornerLayout& layout);
    // A triangle of source vertices v0, v1, v2 with its host material ID; `corners` holds its
    // three corners, one layout record after the other. Throws std::runtime_error when an index
    // names no source vertex.
    void addFace(int v0, int v1, int v2, const float* corners, unsigned int materialId);
    // The corner records of a mesh whose corners are those of their vertices alone: one record
    // per source vertex, in the corner layout.
    class VertexCorners {
    public:
        virtual void write(int sourceVertex, float* record) const = 0;

    protected:
        ~VertexCorners() = default;
    };
    // Host faces in order, as addFace gives them but without their corners, for a mesh whose
    // corners are those of their source vertices alone: every corner of a source vertex welds
    // to the vertex the submesh made of it first, without comparing. A mesh gives all its faces
    // through one of the two: this one keeps no corners to compare with. Throws like addFace.
    void addVertexFaces(const Face* faces, int count);
    // Writes the output vertices in the file's form and grows the bounds by them, after the
    // last face: their corners come from `corners` for a mesh welded by vertex, from the
    // corners addFace kept when null.
    void writeVertices(const VertexCorners* corners);
    // The host mesh's local bounding box (object space, host axes); before the first face, which
    // grows it by the vertices it makes.
    void setBounds(const Point3& min, const Point3& max);
    // The texture sets the mesh file carries, at most six; before the first face. Sets the
    // corners lack are written as (0, 0).
    void setTextureSetCount(int count);

    // Builds the engine mesh and writes it to `filePath` (file export; the per-object material
    // script goes to filePath + ".material", the skeleton beside it) or places it in the live
    // scene. Returns true, also after a failure, which is logged ("Caught exception in
    // compilemesh()"); a failed write leaves any earlier file at filePath unchanged.
    bool compilemesh(const std::string& filePath);
    // Live mode only: an entity of the already exported mesh on this node's scene node.
    void placeInstanceEntity();

    const std::string& meshName() const { return meshName_; }
    const std::map<int, SubmeshBuild>& submeshes() const { return submeshes_; }
    // The bone weights of each source vertex of a skinned object; empty when unskinned.
    const std::vector<std::vector<BoneWeight>>& boneWeights() const { return boneWeights_; }
    const MeshBounds& bounds() const { return bounds_; }
    int textureSetCount() const { return textureSetCount_; }
    bool multiMaterial() const { return multiMaterial_; }
    MaterialTable& materials() { return *materials_; }
    // The mesh being built; null for an instance compiler and after a file was written.
    const Ogre::MeshPtr& mesh() const { return mesh_; }
    // Engine form of the node's world transform, used to place the live scene node.
    const Ogre::Vector3& nodeTranslation() const { return nodeTranslation_; }
    const Ogre::Quaternion& nodeRotation() const { return nodeRotation_; }
    const Ogre::Vector3& nodeScale() const { return nodeScale_; }

    // Skinning: the deformer code fills these. The bone table orders the bones: the index of a
    // node is its engine bone handle and its animation track handle.
    bool skinned() const { return static_cast<bool>(skeleton_); }
    // A skin or physique deformer was found (also for an instance compiler, which builds no
    // skeleton): the object's data is world-oriented around the node's world position.
    bool deformed() const { return deformer_ != nullptr; }
    const Ogre::SkeletonPtr& skeleton() const { return skeleton_; }
    const std::vector<INode*>& boneTable() const { return boneTable_; }
    // Where the skeleton file goes in a file export; empty before the compile and in live mode.
    const std::string& skeletonFileName() const { return skeletonFileName_; }

private:
    void decomposeNodeTransform();
    // Host object-space point `p` where the mesh holds it: engine axes, flips applied.
    Point3 meshPosition(const Point3& p) const;
    // The submesh a face of host material ID `materialId` goes to.
    int submeshId(unsigned int materialId) const;
    // The build of that submesh for the next faces, created on the first.
    SubmeshBuild& materialBuild(unsigned int materialId);
    // Checks that a face's indices name source vertices; reports a face of the current build
    // that has no material.
    template <class Index> void checkFace(const Index (&sources)[3]) const;
    // The submesh's weld index widened to every source vertex, for a face beyond the range
    // reserve gave it (or none).
    [[gnu::noinline]] void widenWeldIndex(SubmeshBuild& build) const;
    // The weld index entry of source vertex `source` (named by the face, checked) in `build`.
    int& weldHead(SubmeshBuild& build, size_t source) const;
    // The rare ways of the two, out of line so that the way of most faces stays small.
    [[noreturn, gnu::cold, gnu::noinline]] void noSourceVertex(int source) const;
    [[gnu::noinline]] void selectBuild(unsigned int materialId);
    [[gnu::cold, gnu::noinline]] void reportMissingMaterial() const;
    void writeVertices(SubmeshBuild& build, const VertexCorners* corners);
    // A corner colour as the file's colour element holds it.
    std::uint32_t packedColour(const CornerColour& colour) const;
    void replaceExistingMesh();
    void logLine(const std::string& text) const;

    // Skinning (skin_weights.cpp, skeleton_builder.cpp), called where the compile needs them:
    // findDeformer during construction with "Export animations" on (a deformer found creates
    // skeleton_, which makes the object skinned); appendBoneWeights for each source vertex in
    // setSourceVertices, into boneWeights_ sized there; buildSkeleton first in the compile (the link name is
    // set after it); sampleAnimations after the bounds, writing the skeleton to skeletonFileName_ in a file
    // export; releaseDeformer on every way out of compilemesh and in the destructor.
    void findDeformer();
    void appendBoneWeights(int sourceIndex);
    void buildSkeleton();
    void sampleAnimations();
    void releaseDeformer();

    // Skin weights (skin_weights.cpp) and skeleton (skeleton_builder.cpp) helpers.
    void appendSkinWeights(int sourceIndex);
    void appendPhysiqueWeights(int sourceIndex);
    // The handle of the engine bone of `bone`, created (next free handle) and entered into the
    // bone table when the node is met for the first time.
    std::uint16_t ensureBone(INode* bone);
    bool physique() const;
    void linkBoneToParent(INode* bone, INode* parent);
    void placeRootBone(INode* bone);
    void writeSkeletonFile();

    // compilemesh steps (mesh_finishing.cpp, submesh_buffers.cpp, mesh_output.cpp).
    void compileSteps();
    void linkSkeleton();
    void buildSubmeshes();
    void buildSubmesh(SubmeshBuild& build);
    void assignMaterial(Ogre::SubMesh* sub, const std::string& name);
    void applyBounds();
    void generateLods();
    void buildEdgeList();
    void buildTangents();
    void writeMeshFile();
    void writeMaterialScript();
    void placeInScene(const std::string& meshName);
    void removeFromManagers();
    bool propertyOn(const char* key) const;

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

    Matrix3 nodeTM_;   // the node's pivot in world space
    Matrix3 objectTM_; // object space to world space (pivot transform then node transform)
    Matrix3 pivotTM_;  // object space to pivot space (the object offset)
    Ogre::Vector3 nodeTranslation_;
    Ogre::Quaternion nodeRotation_;
    Ogre::Vector3 nodeScale_;

    Ogre::MeshPtr mesh_;
    Ogre::SkeletonPtr skeleton_;
    std::vector<INode*> boneTable_;
    std::unordered_map<INode*, std::uint16_t> boneHandles_; // the bone table's nodes and their handles
    // The deformer: physique (export interface and node context, released with the compile) or
    // skin (its interface and the node's weights, owned by the modifier).
    Modifier* deformer_ = nullptr;
    IPhysiqueExport* physiqueExport_ = nullptr;
    IPhyContextExport* physiqueContext_ = nullptr;
    ISkin* skin_ = nullptr;
    ISkinContextData* skinData_ = nullptr;
    // Materials made only to carry a submesh's material name; removed with the mesh.
    std::vector<Ogre::MaterialPtr> nameCarriers_;

    const Point3* sourceVertices_ = nullptr;
    size_t sourceCount_ = 0;
    // Per source vertex, in the order the influences were read; empty for unskinned objects.
    std::vector<std::vector<BoneWeight>> boneWeights_;
    std::map<int, SubmeshBuild> submeshes_;
    // addFace's last material slot and its lookups; null until a face is added or materials change.
    unsigned int lastMaterialId_ = 0;
    SubmeshBuild* lastBuild_ = nullptr;
    const MaterialEntry* lastEntry_ = nullptr;
    // reserve's faces by submesh ID.
    std::map<int, MaterialFaces> reservedFaces_;
    int textureSetCount_ = 0;
    CornerLayout cornerLayout_;
    MeshBounds bounds_;
    float maxSquaredLength_ = 0.0f;
    // How output vertices are written: the normal transform into mesh space, whether the file
    // has a colour element and packs it as ARGB.
    NormalTransform normals_;
    bool colourElement_ = true;
    bool argb_ = false;
    std::uint32_t opaqueWhite_ = 0xFFFFFFFF; // every corner's colour without vertex colours
    std::unique_ptr<MaterialTable> materials_;
    bool multiMaterial_ = false;
};
