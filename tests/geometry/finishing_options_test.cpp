// The finishing options of a file export: levels of detail by meshoptimizer (the same levels,
// log lines and strategy as the engine's, the asked triangle counts once the engine reads the
// file back) and the vertex order (the same triangles, fewer cache misses).

#include <cmath>

#include <OGRE/OgreLodStrategy.h>
#include <OGRE/OgreSubMesh.h>

#include "compile_support.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/geometry/engine_arrays.h"
#include "exporter/geometry/vertex_order.h"
#include "host_meshes.h"

namespace {

class FinishingOptions : public FileExportTest {};

// A height field, so that simplifying it costs something.
Mesh rolling(int cells) {
    Mesh mesh = gridMesh(cells);
    for (int v = 0; v < mesh.getNumVerts(); ++v) {
        Point3 p = mesh.getVert(v);
        // Only z changes, so the vertex layout, faces and texture coordinates stay those of
        // gridMesh. Heights lie between -1 and 1; the vertex at x = 3, y = 0 rises to sin(1.5),
        // about 0.997.
        p.z = std::sin(0.5f * p.x) * std::cos(0.4f * p.y);
        mesh.setVert(v, p);
    }
    return mesh;
}

// The full mesh has no entry in mLodFaceList, so level 1 is found at index 0 there. The division
// expects a triangle list.
size_t triangles(const Ogre::SubMesh& sub, size_t level) {
    return (level == 0 ? sub.indexData : sub.mLodFaceList[level - 1])->indexCount / 3;
}

TEST_F(FinishingOptions, MeshoptimizerLevelsReadBackWithTheAskedCounts) {
    workbench::SceneNode* byEngine = meshNode("ByEngine", rolling(30));
    // 50 is the percentage kept from one level to the next, and 100 and 200 are the distances:
    // level 1 keeps 50% and level 2 keeps 25%, as the log lines below spell out.
    byEngine->SetUserPropString("LOD", "50,100,200");
    const Ogre::MeshPtr engine = readBack(compile(byEngine));
    // A copy, since logText returns a reference to a log that goes on growing. Its length is where
    // the search below starts, so lines from the engine's run cannot satisfy the check.
    const std::string engineLog = logText();

    exportOptions().lodSimplifier = LodSimplifier::meshoptimizer;
    workbench::SceneNode* fast = meshNode("Fast", rolling(30));
    fast->SetUserPropString("LOD", "50,100,200");
    const Ogre::MeshPtr mesh = readBack(compile(fast));

    EXPECT_NE(logText().find(" == LODs ==\r\nLod1 50% at 100\r\nLod2 25% at 200\r\n", engineLog.size()),
              std::string::npos)
        << logText();
    ASSERT_EQ(mesh->getNumLodLevels(), 3u);
    EXPECT_EQ(mesh->getLodStrategy()->getName(), engine->getLodStrategy()->getName());
    const Ogre::SubMesh& sub = *mesh->getSubMesh(0);
    const double full = static_cast<double>(triangles(sub, 0));
    for (unsigned short j = 1; j < 3; ++j) {
        EXPECT_FLOAT_EQ(mesh->getLodLevel(j).userValue, engine->getLodLevel(j).userValue);
        EXPECT_FLOAT_EQ(mesh->getLodLevel(j).value, engine->getLodLevel(j).value);
        // rolling(30) has 30 * 30 * 2 = 1800 triangles, so 900 and 450 are asked for, and the 3%
        // tolerance allows 27 and 13.5 either way.
        const double asked = full * (j == 1 ? 0.5 : 0.25);
        EXPECT_NEAR(static_cast<double>(triangles(sub, j)), asked, 0.03 * asked) << "level " << j;
        // Other triangles than the engine's, the same vertices.
        for (std::uint32_t index : readIndices(*sub.mLodFaceList[j - 1])) {
            ASSERT_LT(index, sub.vertexData->vertexCount);
        }
    }
}

TEST_F(FinishingOptions, VertexOrderKeepsTheTriangles) {
    Mesh mapped = rolling(16);
    workbench::SceneNode* node = meshNode("Plain", mapped);
    const std::vector<ReadSubmesh> plain = submeshTriangles(readBack(compile(node)));

    exportOptions().optimizeVertexOrder = true;
    const CompileResult ordered = compile(meshNode("Ordered", mapped));
    const Ogre::MeshPtr mesh = readBack(ordered);
    const std::vector<ReadSubmesh> after = submeshTriangles(mesh);
    ASSERT_EQ(after.size(), 1u);
    std::string why;
    // The tolerance is zero because reordering moves whole vertices and must not alter a value in
    // them.
    EXPECT_TRUE(sameTriangles(plain[0].triangles, after[0].triangles, 0.0f, why)) << why;
    // hostTriangles gives world space, so the file's local triangles are placed first, and that
    // arithmetic needs a small tolerance. The unordered node can stand in for the ordered one, as
    // both have the same mesh and default placement.
    EXPECT_TRUE(
        sameTriangles(placed(after[0].triangles, ordered.translation, ordered.rotation, ordered.scale),
                      hostTriangles(node, ordered.hostMesh, 1), 1e-5f, why))
        << why;
    const Ogre::SubMesh& sub = *mesh->getSubMesh(0);
    // The 16 x 16 grid has 289 vertices and 512 triangles. Each vertex misses the cache at least
    // once, so no order gets below 289 / 512, about 0.56 misses per triangle.
    EXPECT_LE(averageCacheMissRatio(readIndices(*sub.indexData), sub.vertexData->vertexCount), 0.8);
}

} // namespace
