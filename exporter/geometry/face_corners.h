#pragma once
// Reading the attributes of triangle corners from a host mesh.

#include <cstddef>
#include <vector>

#include "exporter/geometry/mesh_records.h"

class Mesh;
class TVFace;

// One map channel as the corners read it: its faces and vertices, or nothing. The specified
// normals are read the same way.
struct ChannelView {
    int channel = 0;
    const TVFace* faces = nullptr;
    std::size_t faceCount = 0;
    const UVVert* vertices = nullptr;
    std::size_t vertexCount = 0;
    bool present = false; // supported and with vertices: it gives (u, v); otherwise (0, 0)
};

// What the corners of one mesh carry, worked out once per mesh (cornerChannels).
struct CornerChannels {
    // Colours when the vertex colour channel has faces and vertices; one texture set per entry
    // of `textures`.
    CornerLayout layout;
    bool alpha = false; // the alpha channel is on and has vertices
    ChannelView colour;
    ChannelView alphaChannel;
    // Texture sets in order: channel 1 when it has texture vertices, then channels 2 and up.
    std::vector<ChannelView> textures;
    // The specified normals, present when the mesh has them.
    ChannelView normals;
};
CornerChannels cornerChannels(const Mesh& mesh);

// Writes the three corners of face `face` to `corners`, one channels.layout record after the
// other: the render-vertex normal, the colour (vertex colours with the alpha channel) and the
// texture coordinates (channel 1, then channels 2 and up). The mesh's normals must have been
// built (Mesh::buildNormals). Throws std::runtime_error naming the channel, face and corner when
// a map face refers to a map vertex the channel does not have, or a corner to a specified normal
// the mesh lacks.
void gatherFaceCorners(const Mesh& mesh, const CornerChannels& channels, int face, float* corners);

// Whether the attributes of every corner of `mesh` are those of its vertex alone: the normals
// (specified ones, or render-vertex normals of faces that all have smoothing bits and vertices
// of one normal each) and every channel the corners read have faces identical to the mesh faces
// and an entry for every vertex, none of them NaN. Corners of one vertex then never differ, and
// a compiler welds them without comparing (MeshCompiler::addVertexFaces). The faces must name
// vertices of the mesh; a mesh that fails any check takes the comparing path, which reports it.
bool cornersFollowVertices(const Mesh& mesh, const CornerChannels& channels);

// The corner record of vertex `vertex` of a mesh whose corners follow its vertices, in
// channels.layout; the same as gatherFaceCorners gives for every corner at that vertex.
void gatherVertexCorner(const Mesh& mesh, const CornerChannels& channels, int vertex, float* corner);

// The number of texture sets the corners of `mesh` carry: the map channel count - 1 when
// channel 1 has texture vertices, else the count - 2. Zero or less means none.
int textureSetCount(const Mesh& mesh);
