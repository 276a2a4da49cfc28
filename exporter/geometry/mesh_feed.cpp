/*
 * Reads a host mesh and passes it to a mesh compiler in the order the compiler needs: vertices,
 * reserved room, corner layout, bounds, texture set count, faces, output vertices. Faces go in
 * bulk when every corner matches its vertex, and otherwise one by one with their corner records.
 */
#include "exporter/geometry/mesh_feed.h"

#include <map>
#include <vector>

#include "exporter/geometry/face_corners.h"
#include "exporter/geometry/mesh_compiler.h"
#include "host/mesh/mesh.h"

namespace {

// Holds references to the mesh and its channels, so it must not outlive them; feedMesh keeps it on
// the stack for a single writeVertices call.
class VertexChannels final : public MeshCompiler::VertexCorners {
public:
    VertexChannels(const Mesh& mesh, const CornerChannels& channels) : mesh_(mesh), channels_(channels) {}
    void write(int sourceVertex, float* record) const override {
        gatherVertexCorner(mesh_, channels_, sourceVertex, record);
    }

private:
    const Mesh& mesh_;
    const CornerChannels& channels_;
};

} // namespace

void feedMesh(MeshCompiler& compiler, Mesh& mesh, Welding welding) {
    // The export driver builds them before it decides to compile; an unchanged mesh keeps them.
    if (!mesh.normalsBuilt()) {
        mesh.buildNormals();
    }
    mesh.buildBoundingBox();
    // Faces come in runs of one material: counted run by run, not with a map search per face.
    std::map<unsigned int, MaterialFaces> facesByMaterialId;
    // Only the inner loop advances f. Material IDs 0, 0, 1, 0 make three runs but two map entries,
    // the last run adding to the first entry.
    for (int f = 0; f < mesh.getNumFaces();) {
        const unsigned int id = mesh.getFace(f).getMatID();
        MaterialFaces& faces = facesByMaterialId[id];
        for (; f < mesh.getNumFaces() && mesh.getFace(f).getMatID() == id; ++f) {
            const DWORD* v = mesh.getFace(f).v;
            faces.add(v[0], v[1], v[2]);
        }
    }
    compiler.setSourceVertices(mesh.verts.data(), mesh.getNumVerts());
    compiler.reserve(facesByMaterialId);
    const CornerChannels channels = cornerChannels(mesh);
    compiler.setCornerLayout(channels.layout);
    const Box3 box = mesh.getBoundingBox();
    compiler.setBounds(box.Min(), box.Max());
    compiler.setTextureSetCount(textureSetCount(mesh));
    if (welding == Welding::byVertexWhenPossible && cornersFollowVertices(mesh, channels)) {
        // Most meshes of engine-ready assets: no seams, nothing to compare.
        compiler.addVertexFaces(mesh.faces.data(), mesh.getNumFaces());
        const VertexChannels corners(mesh, channels);
        compiler.writeVertices(&corners);
    } else {
        feedFacesWithCorners(compiler, mesh, channels);
        compiler.writeVertices(nullptr);
    }
}

void feedFacesWithCorners(MeshCompiler& compiler, const Mesh& mesh, const CornerChannels& channels) {
    // One buffer of three records serves all faces and is overwritten by the next, so addFace must
    // take what it needs before returning.
    std::vector<float> corners(3 * channels.layout.stride());
    for (int f = 0; f < mesh.getNumFaces(); ++f) {
        const Face& face = mesh.getFace(f);
        gatherFaceCorners(mesh, channels, f, corners.data());
        compiler.addFace(static_cast<int>(face.v[0]), static_cast<int>(face.v[1]),
                         static_cast<int>(face.v[2]), corners.data(), face.getMatID());
    }
}
