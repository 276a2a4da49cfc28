#pragma once
// Small host meshes that show what the mesh compiler must keep apart or weld, and the host's own
// evaluation of a node's mesh as engine-space triangles.

#include <string>
#include <vector>

#include "host/mesh/mesh.h"
#include "mesh_readback.h"

class INode;

// A unit cube around the origin, 8 vertices, 12 triangles facing outwards. With
// `sharpEdges` each side has its own smoothing group (so each corner vertex needs three
// normals); otherwise all faces share group 1. Side s (0..5) gets material ID s.
Mesh cubeMesh(bool sharpEdges);

// Vertex colours per vertex (one colour vertex per mesh vertex) and, with `alpha`, an alpha
// channel whose vertices are laid out in reverse order with faces of its own.
void addVertexColours(Mesh& mesh, bool alpha);

// Texture channels 1 to `channels`, each with per-face-corner vertices (so every corner has its
// own texture vertex) and values that differ per channel. The values follow the corner's
// position, or, with `seams`, the face, so that no two faces agree at a shared vertex.
void addTextureChannels(Mesh& mesh, int channels, bool seams = false);

// A flat grid of cells x cells quads in the XY plane, one smoothing group, one texture channel
// shared per vertex.
Mesh gridMesh(int cells);

// The node's mesh as the host renders it (corner normals after buildNormals), in world space
// and engine axes: one triangle per face in host winding, with colours (when the mesh has
// vertex colours) and texture coordinates written as (u, 1 - v), for the first `uvSets` sets.
std::vector<EngineTriangle> hostTriangles(INode* node, const Mesh& mesh, int uvSets);

// Engine triangles of a submesh moved into world space by a node placement.
std::vector<EngineTriangle> placed(const std::vector<EngineTriangle>& local, const Ogre::Vector3& translation,
                                   const Ogre::Quaternion& rotation, const Ogre::Vector3& scale);

// True when both lists hold the same triangles (any order, same winding), positions and
// normals within `eps`; colours and texture coordinates are compared where both carry them.
// Describes the first triangle without a partner in `why`.
bool sameTriangles(const std::vector<EngineTriangle>& a, const std::vector<EngineTriangle>& b, float eps,
                   std::string& why);
