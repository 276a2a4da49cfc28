#pragma once
// Tangent vectors built without the engine's TangentSpaceCalc and the same as
// Mesh::buildTangentVectors writes them when it splits no vertices (mirrored and rotated texture
// spaces kept, no parity in w), which is how the export calls it: the same target element (a
// 3D set appended to the source texture set's buffer, or an existing 3D element filled), the
// same face weights and the same values. The engine's builder copies every vertex into a record
// of 70 bytes, computes each edge length twice and a binormal nobody reads; on a mesh of a
// million triangles that costs several times the whole export of the mesh.

#include <string>

#include <OgreMesh.h>

// Mesh::buildTangentVectors(target, sourceSet, index) with the builder above, for every vertex
// set of `mesh` (the shared one with the submeshes that use it, then each submesh's own). A
// mesh with strips or fans, or vertex data that starts past its buffers' first vertex, goes to
// the engine's own builder. Throws std::invalid_argument naming the mesh when a vertex set has
// no 2D texture set `sourceSet`, no normals, or a target element that is not 3D.
void buildTangentVectors(Ogre::Mesh& mesh, Ogre::VertexElementSemantic target, unsigned short sourceSet,
                         unsigned short index);

// The first difference between the vertices of two meshes (per vertex set: the declaration's
// elements, then each buffer's vertex size, count and values), described for a person; empty
// when they are the same. Buffers compare as floats, equal within `tolerance` of each other.
std::string vertexDataDifference(const Ogre::Mesh& a, const Ogre::Mesh& b, float tolerance);
