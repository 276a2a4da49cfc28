#pragma once
// Reading a written .mesh file back through the engine's own serializer, and turning its
// submeshes into plain triangles for comparison with the host's evaluation.

#include <array>
#include <string>
#include <vector>

#include <OGRE/OgreColourValue.h>
#include <OGRE/OgreMesh.h>
#include <OGRE/OgreVector.h>

// One corner as the engine will draw it.
struct EngineCorner {
    Ogre::Vector3 position;
    Ogre::Vector3 normal;
    bool hasColour = false;
    Ogre::ColourValue colour;
    std::vector<Ogre::Vector2> uvs; // as written: (u, 1 - v)
};

using EngineTriangle = std::array<EngineCorner, 3>;

struct ReadSubmesh {
    std::string materialName;
    size_t vertexCount = 0;
    bool wideIndices = false;
    std::vector<EngineTriangle> triangles;
};

// Loads `path` into a new manual mesh named `name` (the mesh manager must exist; the caller
// removes the mesh). Throws when the file cannot be read.
Ogre::MeshPtr readMeshFile(const std::string& path, const std::string& name);

// The triangles of every submesh, in submesh order, with the declaration's colour and texture
// elements decoded (colours as ABGR unless `argb`).
std::vector<ReadSubmesh> submeshTriangles(const Ogre::MeshPtr& mesh, bool argb = false);
