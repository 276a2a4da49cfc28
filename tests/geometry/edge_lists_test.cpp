// Our edge lists against the engine's EdgeListBuilder on the same meshes: the same groups,
// triangles, face normals, edges and flags, also for levels of detail, seams (the cube's sharp
// corners are three vertices at one position), several submeshes and degenerate triangles.

#include <OGRE/OgreDataStream.h>
#include <OGRE/OgreEdgeListBuilder.h>
#include <OGRE/OgreMeshSerializer.h>
#include <OGRE/OgreSubMesh.h>

#include <filesystem>

#include "compile_support.h"
#include "exporter/geometry/edge_lists.h"
#include "exporter/geometry/engine_arrays.h"
#include "exporter/geometry/meshopt_lod.h"
#include "host_meshes.h"
#include "support/read_file.h"
#include "workbench/scene/multi_material.h"
#include "workbench/scene/standard_material.h"

#include <OGRE/OgreDistanceLodStrategy.h>

namespace {

class EdgeLists : public FileExportTest {
protected:
    // Two copies of the node's mesh read back from its file, with `lod` levels of detail when
    // asked; the first gets the engine's edge list, the second ours.
    void compare(workbench::SceneNode* node, bool lod, bool degenerate = false) {
        const CompileResult written = compile(node);
        Ogre::MeshPtr engine = readBack(written), ours = readBack(written);
        for (const Ogre::MeshPtr& mesh : {engine, ours}) {
            if (degenerate) {
                // The first triangle collapsed onto one corner: skipped by both builders.
                Ogre::IndexData& data = *mesh->getSubMesh(0)->indexData;
                std::vector<std::uint32_t> indices = readIndices(data);
                indices[1] = indices[2] = indices[0];
                writeIndices(data, indices);
            }
            if (lod) {
                generateMeshoptLodLevels(mesh, Ogre::DistanceLodSphereStrategy::getSingletonPtr(),
                                         {10.0f, 20.0f}, {0.5f, 0.75f});
            }
        }
        engine->buildEdgeList();
        buildEdgeLists(*ours);
        ASSERT_TRUE(ours->isEdgeListBuilt());
        ASSERT_EQ(ours->getNumLodLevels(), engine->getNumLodLevels());
        for (unsigned short level = 0; level < ours->getNumLodLevels(); ++level) {
            EXPECT_EQ(edgeDataDifference(*ours->getEdgeList(level), *engine->getEdgeList(level)), "")
                << "level " << level;
        }
        closed = ours->getEdgeList(0)->isClosed;
    }
    bool closed = false;
};

TEST_F(EdgeLists, SameAsTheEngineBuilder) {
    auto* multi = scene_.add<workbench::MultiMaterial>("Sides");
    multi->setNumSubMtls(6);
    for (int s = 0; s < 6; ++s) {
        multi->setSubMtl(s, scene_.add<workbench::StandardMaterial>("Side" + std::to_string(s)));
    }
    compare(meshNode("SharpCube", cubeMesh(true), multi), false);
    EXPECT_TRUE(closed);
    compare(meshNode("SmoothCube", cubeMesh(false)), false, true);
    compare(meshNode("Grid", gridMesh(24)), true);
    EXPECT_FALSE(closed);
}

// Five triangles on one edge (a fin): two wait on it at once, the next two close them oldest
// first, and the fifth opens it again.
Mesh finMesh() {
    Mesh mesh;
    mesh.setNumVerts(6);
    const Point3 corners[] = {{0.0f, 0.0f, 0.0f},  {1.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f},
                              {0.5f, -1.0f, 0.0f}, {0.5f, 0.0f, 1.0f}, {0.5f, 0.0f, -1.0f}};
    for (int v = 0; v < 6; ++v) {
        mesh.setVert(v, corners[v]);
    }
    const DWORD faces[][3] = {{0, 1, 2}, {0, 1, 4}, {1, 0, 3}, {1, 0, 5}, {0, 1, 5}};
    mesh.setNumFaces(5);
    for (int f = 0; f < 5; ++f) {
        mesh.getFace(f).setVerts(faces[f][0], faces[f][1], faces[f][2]);
        mesh.getFace(f).setSmGroup(0);
    }
    return mesh;
}

TEST_F(EdgeLists, SameAsTheEngineBuilderWhereFacesMeetAtOneEdge) {
    compare(meshNode("Fin", finMesh()), false);
    EXPECT_FALSE(closed);
}

// An edge list already built is kept, and the file written with ours is the file written with
// the engine's, byte for byte.
TEST_F(EdgeLists, SameFileAsWithTheEngineBuilder) {
    const CompileResult written = compile(meshNode("Flat", gridMesh(6)));
    Ogre::MeshPtr ours = readBack(written), engine = readBack(written);
    buildEdgeLists(*ours);
    const Ogre::EdgeData* first = ours->getEdgeList(0);
    buildEdgeLists(*ours);
    EXPECT_EQ(ours->getEdgeList(0), first);
    engine->buildEdgeList();
    Ogre::MeshSerializer().exportMesh(ours.get(), folder() + "/ours.mesh");
    Ogre::MeshSerializer().exportMesh(engine.get(), folder() + "/engine.mesh");
    const std::string bytes = readFile(folder() + "/ours.mesh");
    EXPECT_GT(bytes.size(), std::filesystem::file_size(written.path));
    EXPECT_TRUE(bytes == readFile(folder() + "/engine.mesh"));
}

} // namespace
