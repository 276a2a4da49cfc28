#pragma once
// The engine side of a mesh compile after the submeshes: bounds, levels of detail, edge list
// and tangent vectors. `log` may be null everywhere; engine exceptions reach the caller.

#include <OgreMesh.h>
#include <OgreSkeleton.h>

#include "exporter/geometry/mesh_records.h"
#include "exporter/state/export_options.h"

class ExportLog;
class INode;

// The mesh's box and the radius of its bounding sphere (from the largest squared distance of a
// vertex from the origin). Throws std::domain_error naming the mesh when a value is not finite.
void applyBounds(Ogre::Mesh& mesh, const MeshBounds& bounds, float maxSquaredLength);
// Grows the bounds to hold every skinned vertex at the key times of the skeleton's animations:
// the engine culls a skinned entity by its mesh's bounds, and the binding pose alone misses
// motion that leaves it. The skeleton is back at its binding pose afterwards.
void growBoundsOverAnimations(Ogre::Mesh& mesh, Ogre::Skeleton& skeleton);
// Levels of detail as the node's "LOD" user property asks for them (lod_request.h), made by
// `simplifier`.
void generateLods(Ogre::MeshPtr mesh, INode& node, LodSimplifier simplifier, ExportLog* log);
void buildEdgeList(Ogre::Mesh& mesh, ExportLog* log);
// Tangents into a texture coordinate set; a mesh without texture sets gets none (logged).
void buildTangents(Ogre::Mesh& mesh, int textureSetCount, ExportLog* log);
// Whether the node's integer user property `key` exists and is not 0.
bool nodePropertyOn(INode& node, const char* key);
