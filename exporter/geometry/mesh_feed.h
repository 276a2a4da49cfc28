#pragma once
// Feeding a host triangle mesh to a mesh compiler.

class Mesh;
class MeshCompiler;
struct CornerChannels;

// How corners are welded: by vertex when every corner's attributes are its vertex's own
// (cornersFollowVertices, face_corners.h), which gives the same mesh without comparing, or by
// comparing corners always.
enum class Welding { byVertexWhenPossible, byComparing };

// Gives `mesh` to the compiler: its vertices, bounding box and texture set count, then every
// face in host order, then the output vertices written. Builds the mesh's normals and bounding
// box first. The compiler's material must be registered already, since faces are sorted into
// submeshes by it; the compiler reads the mesh's vertices until its compile is done, so the
// mesh must stay as it is until then. Throws std::runtime_error naming the face and channel
// when the mesh refers to data it does not have.
void feedMesh(MeshCompiler& compiler, Mesh& mesh, Welding welding = Welding::byVertexWhenPossible);

// feedMesh's faces for the weld by comparing: every face of `mesh` in host order with its
// corners as `channels` reads them (MeshCompiler::addFace).
void feedFacesWithCorners(MeshCompiler& compiler, const Mesh& mesh, const CornerChannels& channels);
