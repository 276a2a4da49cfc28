// Our tangent vectors against the engine's Mesh::buildTangentVectors on the same meshes: the same
// element, buffers and values to the last bit, also where the texture space is mirrored across a
// seam, where faces have no texture area, with several texture sets and on a real model; and
// the exported file the same as one written with the engine's tangents.

#include <OGRE/OgreDataStream.h>
#include <OGRE/OgreMeshSerializer.h>
#include <OGRE/OgreSubMesh.h>

#include <cmath>
#include <stdexcept>

#include "compile_support.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/geometry/tangent_vectors.h"
#include "host_meshes.h"
#include "support/read_file.h"
#include "workbench/import/model_import.h"
#include "workbench/scene/mesh_object.h"

namespace {

// A grid whose texture is mirrored at its middle column: the faces on either side of the seam
// share vertices whose tangent spaces point opposite ways.
Mesh mirroredGrid() {
    Mesh mesh = gridMesh(8);
    for (UVVert& uv : mesh.Map(1).tv) {
        uv.x = std::abs(uv.x - 0.5f);
    }
    return mesh;
}

// A cube of per-corner texture vertices, with the first two faces' texture collapsed to a point
// (no texture area: they add nothing).
Mesh cubeWithFlatFaces() {
    Mesh mesh = cubeMesh(false);
    addTextureChannels(mesh, 1);
    for (int f = 0; f < 2; ++f) {
        for (int c = 0; c < 3; ++c) {
            mesh.Map(1).tv[mesh.Map(1).tf[static_cast<size_t>(f)].t[c]] = UVVert(0.25f, 0.75f, 0.0f);
        }
    }
    return mesh;
}

// The mesh with the most faces of a real model.
Mesh largestMeshOf(const std::string& path) {
    const workbench::ImportResult imported = workbench::importModel(path);
    const Mesh* largest = nullptr;
    for (workbench::SceneNode* node : imported.scene->nodes()) {
        if (auto* tri = dynamic_cast<TriObject*>(node->GetObjectRef())) {
            if (!largest || tri->GetMesh().getNumFaces() > largest->getNumFaces()) {
                largest = &tri->GetMesh();
            }
        }
    }
    if (!largest) {
        throw std::runtime_error("no mesh in " + path);
    }
    return *largest;
}

class TangentVectors : public FileExportTest {
protected:
    // Two copies of the node's mesh read back from its file; the first gets the engine's
    // tangents, the second ours, with the parameters the export asks the engine for.
    void compare(workbench::SceneNode* node) {
        const CompileResult written = compile(node);
        Ogre::MeshPtr engine = readBack(written), ours = readBack(written);
        unsigned short source = 0, destination = 0;
        ASSERT_FALSE(
            engine->suggestTangentVectorBuildParams(Ogre::VES_TEXTURE_COORDINATES, source, destination));
        engine->buildTangentVectors(Ogre::VES_TEXTURE_COORDINATES, source, destination);
        buildTangentVectors(*ours, Ogre::VES_TEXTURE_COORDINATES, source, destination);
        EXPECT_EQ(vertexDataDifference(*ours, *engine, 0.0f), "") << node->GetName();
        const Ogre::VertexElement* tangent =
            ours->getSubMesh(0)->vertexData->vertexDeclaration->findElementBySemantic(
                Ogre::VES_TEXTURE_COORDINATES, destination);
        ASSERT_NE(tangent, nullptr);
        EXPECT_EQ(tangent->getType(), Ogre::VET_FLOAT3);
    }
};

TEST_F(TangentVectors, SameAsTheEngineBuilder) {
    Mesh cube = cubeMesh(true);
    addTextureChannels(cube, 1);
    compare(meshNode("SharpCube", cube));
    compare(meshNode("MirroredGrid", mirroredGrid()));
    compare(meshNode("FlatFaces", cubeWithFlatFaces()));
    // Two sets whose faces disagree at every shared vertex: the tangents go into set 2.
    Mesh seams = gridMesh(6);
    addTextureChannels(seams, 2, true);
    compare(meshNode("Seams", seams));
    compare(meshNode("Spider", largestMeshOf("/usr/share/assimp/models/OBJ/spider.obj")));
}

// A target element that exists already is filled in place, as the engine fills it.
TEST_F(TangentVectors, FillsAnExistingTarget) {
    Mesh grid = mirroredGrid();
    const CompileResult written = compile(meshNode("Twice", grid));
    Ogre::MeshPtr engine = readBack(written), ours = readBack(written);
    for (const Ogre::MeshPtr& mesh : {engine, ours}) {
        // Tangents of the plain grid first, so that the second build overwrites them.
        mesh->buildTangentVectors(Ogre::VES_TEXTURE_COORDINATES, 0, 1);
    }
    engine->buildTangentVectors(Ogre::VES_TEXTURE_COORDINATES, 0, 1);
    buildTangentVectors(*ours, Ogre::VES_TEXTURE_COORDINATES, 0, 1);
    EXPECT_EQ(vertexDataDifference(*ours, *engine, 0.0f), "");
    EXPECT_EQ(ours->getSubMesh(0)->vertexData->vertexDeclaration->getElementCount(),
              engine->getSubMesh(0)->vertexData->vertexDeclaration->getElementCount());
}

// Without texture coordinates in the asked set the error names the mesh.
TEST_F(TangentVectors, MissingTextureSetNamesTheMesh) {
    Ogre::MeshPtr mesh = readBack(compile(meshNode("Bare", cubeMesh(false))));
    try {
        buildTangentVectors(*mesh, Ogre::VES_TEXTURE_COORDINATES, 0, 1);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(mesh->getName()), std::string::npos) << e.what();
    }
}

// The export with tangents writes the file the engine's tangents would have made of the same
// mesh, byte for byte.
TEST_F(TangentVectors, SameFileAsWithTheEngineBuilder) {
    const Mesh grid = mirroredGrid();
    Ogre::MeshPtr engine = readBack(compile(meshNode("Plain", grid)));
    engine->buildTangentVectors(Ogre::VES_TEXTURE_COORDINATES, 0, 1);
    Ogre::MeshSerializer().exportMesh(engine.get(), folder() + "/engine.mesh");
    exportOptions().flags |= ExportFlag::buildTangentVectors;
    const CompileResult ours = compile(meshNode("Plain", grid));
    const std::string bytes = readFile(ours.path);
    EXPECT_FALSE(bytes.empty());
    EXPECT_TRUE(bytes == readFile(folder() + "/engine.mesh"));
}

} // namespace
