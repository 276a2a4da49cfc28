#pragma once
// The weld of a mesh compile: host faces become per-material submesh builds of welded output
// vertices (mesh_records.h), and the output vertices are written in the mesh file's form.
//
// Calling order: setSourceVertices; reserve (optional); setCornerLayout, setBounds and
// setTextureSetCount; then addFace for every host face in order, or addVertexFaces with all of
// them; writeVertices. materialsChanged whenever the material table gains entries.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "exporter/geometry/host_transforms.h"
#include "exporter/geometry/mesh_records.h"
#include "exporter/geometry/normal_transform.h"
#include "host/types.h"

class ExportLog;
class Face;
class MaterialTable;
struct MaterialEntry;

class MeshWeld {
public:
    // `meshName` names the mesh in errors; `materials` (which must outlive the weld) maps
    // material IDs to entries; `placement` makes mesh positions of host points; `keepSources`
    // keeps each output vertex's source vertex after writeVertices (for bone assignments).
    // `log` may be null.
    MeshWeld(std::string meshName, const MaterialTable& materials, const MeshPlacement& placement,
             bool keepSources, ExportLog* log);

    // How output vertices are written: the normal transform into mesh space, whether the file has
    // a colour element and packs it as ARGB. Before the corner layout.
    void setVertexFormat(const NormalTransform& normals, bool colourElement, bool argb);
    // The material table changed: whether it is a multi-material now; forgets the last lookups.
    void materialsChanged(bool multiMaterial);

    // The host vertices (object space, host axes), read until writeVertices; not owned.
    void setSourceVertices(const Point3* vertices, int count);
    std::size_t sourceCount() const { return sourceCount_; }
    // As MeshCompiler::reserve, MeshCompiler::setCornerLayout, MeshCompiler::addFace,
    // MeshCompiler::addVertexFaces, MeshCompiler::writeVertices, MeshCompiler::setBounds and
    // MeshCompiler::setTextureSetCount (mesh_compiler.h).
    void reserve(const std::map<unsigned int, MaterialFaces>& facesByMaterialId);
    void setCornerLayout(const CornerLayout& layout);
    void addFace(int v0, int v1, int v2, const float* corners, unsigned int materialId);
    void addVertexFaces(const Face* faces, int count);
    void setBounds(const Point3& min, const Point3& max);
    void setTextureSetCount(int count);

    // The corner records of a mesh welded by vertex: one record per source vertex.
    class VertexCorners {
    public:
        virtual void write(int sourceVertex, float* record) const = 0;

    protected:
        ~VertexCorners() = default;
    };
    void writeVertices(const VertexCorners* corners);

    std::map<int, SubmeshBuild>& submeshes() { return submeshes_; }
    const std::map<int, SubmeshBuild>& submeshes() const { return submeshes_; }
    const MeshBounds& bounds() const { return bounds_; }
    // The largest squared distance of a written position from the mesh origin.
    float maxSquaredLength() const { return maxSquaredLength_; }
    int textureSetCount() const { return textureSetCount_; }
    bool colourElement() const { return colourElement_; }
    bool argb() const { return argb_; }

private:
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

    std::string meshName_;
    const MaterialTable& materials_;
    MeshPlacement placement_;
    bool keepSources_;
    ExportLog* log_;
    bool multiMaterial_ = false;

    const Point3* sourceVertices_ = nullptr;
    size_t sourceCount_ = 0;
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
    NormalTransform normals_;
    bool colourElement_ = true;
    bool argb_ = false;
    std::uint32_t opaqueWhite_ = 0xFFFFFFFF; // every corner's colour without vertex colours
};
