#pragma once
// The engine side of a mesh compile: one submesh build becomes an engine submesh with its
// vertex declaration, vertex and index buffers and bone assignments.

#include <string>
#include <vector>

#include <OgreMaterial.h>
#include <OgreMesh.h>
#include <OgreSubMesh.h>

#include "exporter/geometry/mesh_records.h"

class ExportLog;
struct EngineContext;
struct ExportRun;

// The vertex elements every submesh of one mesh carries.
struct SubmeshFormat {
    bool colourElement = true;
    bool argb = false;
    int textureSetCount = 0;
    // The written positions are a mirror image of the host mesh (the transform applied to them
    // has a negative determinant): the winding is reversed, so that faces keep their outside out.
    bool mirrored = false;
};

// Creates the submesh of `build` (whose output vertices are written) in `mesh`, under the
// build's material name, with buffers of run.engine's own buffer manager (which take the build's
// arrays over) or, live, of the viewport's (which get copies). `boneWeights` holds the weights
// per source vertex of a skinned mesh, empty otherwise. The winding follows
// run.options.cornerOrder, reversed for a mirrored format. Throws std::runtime_error without a buffer manager
// or on a corner order that is neither (1, 2) nor (2, 1). `log` may be null. The submesh belongs to `mesh`.
Ogre::SubMesh* buildSubmeshBuffers(Ogre::Mesh& mesh, SubmeshBuild& build, const SubmeshFormat& format,
                                   const std::vector<std::vector<BoneWeight>>& boneWeights,
                                   const ExportRun& run, ExportLog* log);

// Names the material `name` on `sub`. This engine version keeps a submesh's material as a
// handle only, so a name without a material gets an empty one of engine.materialManager that
// carries it; such materials are appended to `nameCarriers`, for their removal with the mesh.
void assignSubmeshMaterial(Ogre::SubMesh& sub, const std::string& name, EngineContext& engine,
                           std::vector<Ogre::MaterialPtr>& nameCarriers);
