#pragma once
// Reading the attributes of triangle corners from a host mesh.

#include <array>

#include "exporter/geometry/mesh_records.h"

class Mesh;

// Fills the three corners of face `face`: colour (vertex colours with the alpha channel),
// texture coordinates (channel 1, then channels 2 and up) and the render-vertex normal.
// The mesh's normals must have been built (Mesh::buildNormals). The corners' texture lists are
// replaced; their output indices are left alone. Throws std::runtime_error naming the channel,
// face and corner when a map face refers to a map vertex the channel does not have.
// `channels` is cornerChannels(mesh), worked out once per mesh.
struct CornerChannels {
    bool channelOne = false; // map channel 1 has texture vertices
    int count = 0;           // Mesh::getNumMaps
    bool colours = false;    // the vertex colour channel has faces and vertices
    bool alpha = false;      // the alpha channel is on and has vertices
};
CornerChannels cornerChannels(const Mesh& mesh);
void gatherFaceCorners(const Mesh& mesh, const CornerChannels& channels, int face, std::array<FaceCorner, 3>& corners);

// The number of texture sets the corners of `mesh` carry: the map channel count - 1 when
// channel 1 has texture vertices, else the count - 2. Zero or less means none.
int textureSetCount(const Mesh& mesh);
