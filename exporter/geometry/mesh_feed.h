#pragma once
// Feeding a host triangle mesh to a mesh compiler.

class Mesh;
class MeshCompiler;

// How corners are welded: by vertex when every corner's attributes are its vertex's own
// (cornersFollowVertices, face_corners.h), which gives the same mesh without comparing, or by
// comparing corners always.
enum class Welding { byVertexWhenPossible, byComparing };

// Adds every vertex and face of `mesh` in host order, then its bounding box and texture set
// count. Builds the mesh's normals and bounding box first. The compiler's material must be
// registered already, since faces are sorted into submeshes by it. Throws std::runtime_error
// naming the face and channel when the mesh refers to data it does not have.
void feedMesh(MeshCompiler& compiler, Mesh& mesh, Welding welding = Welding::byVertexWhenPossible);
