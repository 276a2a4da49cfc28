#pragma once
// Edge lists (for stencil shadows) built without the engine's EdgeListBuilder and the same as
// it builds them: the same edge groups, triangles (with their vertex and common-vertex indices),
// face normals, edges, degenerate flags and closed flag, in the same order. The engine's
// builder keeps its common vertices and open edges in trees of individually allocated nodes,
// which on a mesh of a million triangles costs more than the whole export of the mesh; here
// the common vertices are a hash table over a flat array and the edges are filed under their
// lower common vertex in one array sized by a counting pass. What remains is the engine's edge
// data itself (about 165 bytes a triangle of new memory) and its writing.

#include <string>

#include <OgreMesh.h>

// The edge data of level `lod` of `mesh`, as EdgeListBuilder::build would make it from the
// geometry Mesh::buildEdgeList hands it (caller owns the result, deleted with OGRE_DELETE).
// Only triangle lists; throws std::invalid_argument for a submesh of triangle strips or fans.
Ogre::EdgeData* buildEdgeData(const Ogre::Mesh& mesh, unsigned short lod);

// Mesh::buildEdgeList with the builder above: the edge data of every level, and the mesh marked
// as having its edge lists. A mesh with strips, fans or manual levels goes to the engine's own
// builder. Nothing happens when the mesh has its edge lists already.
void buildEdgeLists(Ogre::Mesh& mesh);

// The first difference between two edge data (groups, triangles, face normals, edges, flags),
// described for a person; empty when they are the same. Vertex data compare by their vertex
// count, so that the edge lists of two copies of one mesh compare equal.
std::string edgeDataDifference(const Ogre::EdgeData& a, const Ogre::EdgeData& b);
