#pragma once
// Reading exported meshes back from the engine: positions per submesh, software skinning of the
// written bone assignments, world transforms of loaded scene nodes.

#include <string>
#include <vector>

#include <OGRE/Ogre.h>

// Object-space positions of one submesh's own vertices.
std::vector<Ogre::Vector3> submeshPositions(const Ogre::SubMesh& sub);

// World positions of every vertex of the entity, in submesh order. With a skeleton the vertices
// are skinned in software by the written bone assignments and the skeleton's current pose
// (bone derived transform times inverse binding pose, as the engine does).
// weightedOnly leaves out the vertices of skinned submeshes that have no bone assignment.
std::vector<Ogre::Vector3> entityWorldPositions(Ogre::Entity& entity, bool weightedOnly = false);

// Poses the entity's skeleton by one animation at `seconds` (or at binding with an empty name).
void poseSkeleton(Ogre::Entity& entity, const std::string& animation, float seconds);

// One submesh's own vertices (positions, normals; a normal is zero where the mesh has none) and
// its triangle list.
struct SubmeshTriangles {
    std::vector<Ogre::Vector3> positions, normals;
    std::vector<unsigned> indices;
};
SubmeshTriangles submeshTriangles(const Ogre::SubMesh& sub);
