// Levels of detail made by meshoptimizer: the levels the engine's generator makes of the same
// request (usage values, strategy, skipped levels) with their own triangles, counts close to
// the asked reduction, and no crack where two submeshes meet.

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include <MeshLodGenerator/OgreLodConfig.h>
#include <MeshLodGenerator/OgreMeshLodGenerator.h>
#include <OGRE/OgreDistanceLodStrategy.h>
#include <OGRE/OgreLodStrategy.h>
#include <OGRE/OgreMeshSerializer.h>
#include <OGRE/OgreSubMesh.h>

#include "compile_support.h"
#include "exporter/geometry/engine_arrays.h"
#include "exporter/geometry/meshopt_lod.h"
#include "host_meshes.h"
#include "workbench/scene/multi_material.h"
#include "workbench/scene/standard_material.h"

namespace {

// A rolling height field of cols x rows quads (so that no collapse is free), the left half
// material 0 and the right half material 1.
Mesh rollingGrid(int cols, int rows) {
    Mesh mesh;
    mesh.setNumVerts((cols + 1) * (rows + 1));
    for (int y = 0; y <= rows; ++y) {
        for (int x = 0; x <= cols; ++x) {
            const float z =
                2.0f * std::sin(0.4f * static_cast<float>(x)) * std::cos(0.3f * static_cast<float>(y));
            mesh.setVert(y * (cols + 1) + x, Point3(static_cast<float>(x), static_cast<float>(y), z));
        }
    }
    mesh.setNumFaces(2 * cols * rows);
    int f = 0;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            const auto a = static_cast<DWORD>(y * (cols + 1) + x);
            const DWORD b = a + 1, c = a + static_cast<DWORD>(cols) + 2, d = a + static_cast<DWORD>(cols) + 1;
            for (const std::array<DWORD, 3>& tri :
                 {std::array<DWORD, 3>{a, b, c}, std::array<DWORD, 3>{a, c, d}}) {
                Face& face = mesh.getFace(f++);
                face.setVerts(tri[0], tri[1], tri[2]);
                face.setSmGroup(1);
                face.setMatID(x < cols / 2 ? 0 : 1);
            }
        }
    }
    return mesh;
}

size_t levelTriangles(const Ogre::MeshPtr& mesh, size_t level) {
    size_t count = 0;
    for (unsigned short s = 0; s < mesh->getNumSubMeshes(); ++s) {
        const Ogre::SubMesh* sub = mesh->getSubMesh(s);
        count += (level == 0 ? sub->indexData : sub->mLodFaceList[level - 1])->indexCount / 3;
    }
    return count;
}

using Corner = std::pair<float, float>; // x, y of a grid point in engine axes (x, -z)
using Edge = std::pair<Corner, Corner>;

// Edges of a level used by one triangle only, across all submeshes, by position.
std::set<Edge> openEdges(const Ogre::MeshPtr& mesh, size_t level) {
    std::map<Edge, int> uses;
    for (unsigned short s = 0; s < mesh->getNumSubMeshes(); ++s) {
        const Ogre::SubMesh* sub = mesh->getSubMesh(s);
        const std::vector<float> positions = readPositions(*sub->vertexData);
        const std::vector<std::uint32_t> indices =
            readIndices(level == 0 ? *sub->indexData : *sub->mLodFaceList[level - 1]);
        for (size_t t = 0; t < indices.size(); t += 3) {
            for (size_t c = 0; c < 3; ++c) {
                const std::uint32_t a = indices[t + c], b = indices[t + (c + 1) % 3];
                Corner pa{positions[3 * a], -positions[3 * a + 2]};
                Corner pb{positions[3 * b], -positions[3 * b + 2]};
                ++uses[pa < pb ? Edge{pa, pb} : Edge{pb, pa}];
            }
        }
    }
    std::set<Edge> open;
    for (const auto& [edge, count] : uses) {
        if (count == 1) {
            open.insert(edge);
        }
    }
    return open;
}

class MeshoptLod : public FileExportTest {
protected:
    workbench::SceneNode* twoMaterialGrid(const std::string& name, int cols, int rows) {
        auto* multi = scene_.add<workbench::MultiMaterial>(name + "Halves");
        multi->setNumSubMtls(2);
        multi->setSubMtl(0, scene_.add<workbench::StandardMaterial>(name + "Left"));
        multi->setSubMtl(1, scene_.add<workbench::StandardMaterial>(name + "Right"));
        return meshNode(name, rollingGrid(cols, rows), multi);
    }
    // `mesh` written and read back through the engine's serializer.
    Ogre::MeshPtr rewritten(const Ogre::MeshPtr& mesh, const std::string& name) {
        const std::string path = folder() + "/" + name + ".mesh";
        Ogre::MeshSerializer().exportMesh(mesh.get(), path);
        return readMeshFile(path, name);
    }
};

// The plain-array form: each level close to its share of the full list, fewer than the level
// before, and every index naming a vertex.
TEST(SimplifyLevels, ReachesTheAskedShares) {
    const int side = 41;
    std::vector<float> positions;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            positions.insert(positions.end(), {float(x), float(y), std::sin(0.4f * x) * std::cos(0.3f * y)});
        }
    }
    std::vector<std::uint32_t> indices;
    for (std::uint32_t y = 0; y + 1 < side; ++y) {
        for (std::uint32_t x = 0; x + 1 < side; ++x) {
            const std::uint32_t a = y * side + x, b = a + 1, c = a + side + 1, d = a + side;
            indices.insert(indices.end(), {a, b, c, a, c, d});
        }
    }
    const std::vector<float> reductions = {0.5f, 0.75f, 0.9f};
    const auto levels =
        simplifyLevels(indices, positions.data(), positions.size() / 3, 12, reductions, Borders::locked);
    ASSERT_EQ(levels.size(), 3u);
    size_t before = indices.size();
    for (size_t j = 0; j < levels.size(); ++j) {
        const double asked = (1.0 - reductions[j]) * static_cast<double>(indices.size());
        EXPECT_NEAR(static_cast<double>(levels[j].size()), asked, 0.05 * asked) << "level " << j + 1;
        EXPECT_LT(levels[j].size(), before);
        before = levels[j].size();
        for (std::uint32_t i : levels[j]) {
            ASSERT_LT(i, positions.size() / 3);
        }
    }
}

// The same request through both simplifiers: the same levels in the file (usage values and
// strategy), triangle counts within 5% of the asked share, and the two submeshes still closed
// along the line where they meet at every level.
TEST_F(MeshoptLod, SameLevelsAsTheEngineGenerator) {
    workbench::SceneNode* byEngine = twoMaterialGrid("ByEngine", 40, 40);
    byEngine->SetUserPropString("LOD", "50,100,200");
    const Ogre::MeshPtr engine = readBack(compile(byEngine));

    const Ogre::MeshPtr plain = readBack(compile(twoMaterialGrid("ByMeshopt", 40, 40)));
    ASSERT_EQ(plain->getNumSubMeshes(), 2u);
    const std::set<Edge> outline = openEdges(plain, 0);
    generateMeshoptLodLevels(plain, Ogre::DistanceLodSphereStrategy::getSingletonPtr(), {100.0f, 200.0f},
                             {0.5f, 0.75f});
    const Ogre::MeshPtr reread = rewritten(plain, "meshopt_reread");

    ASSERT_EQ(reread->getNumLodLevels(), engine->getNumLodLevels());
    EXPECT_EQ(reread->getLodStrategy()->getName(), engine->getLodStrategy()->getName());
    for (unsigned short j = 1; j < reread->getNumLodLevels(); ++j) {
        EXPECT_FLOAT_EQ(reread->getLodLevel(j).userValue, engine->getLodLevel(j).userValue);
        EXPECT_FLOAT_EQ(reread->getLodLevel(j).value, engine->getLodLevel(j).value);
        const double asked = (j == 1 ? 0.5 : 0.25) * static_cast<double>(levelTriangles(reread, 0));
        EXPECT_NEAR(static_cast<double>(levelTriangles(reread, j)), asked, 0.05 * asked) << "level " << j;
        // Every open edge of the level lies on the grid's own outline: none opened between the
        // halves, whose border vertices are duplicated by position.
        for (const Edge& edge : openEdges(reread, j)) {
            const auto onOutline = [](const Corner& c) {
                return c.first == 0.0f || c.first == 40.0f || c.second == 0.0f || c.second == 40.0f;
            };
            EXPECT_TRUE(onOutline(edge.first) && onOutline(edge.second))
                << "crack at level " << j << " from (" << edge.first.first << ", " << edge.first.second
                << ")";
        }
    }
    EXPECT_FALSE(outline.empty());
}

// A strip one cell wide is all border: with its borders locked no level would come
// near its share, so both halves are simplified together with free borders, and the line where
// they meet still opens no crack.
TEST_F(MeshoptLod, MostlyBorderSimplifiesTheSubmeshesTogether) {
    const Ogre::MeshPtr mesh = readBack(compile(twoMaterialGrid("Strip", 60, 1)));
    ASSERT_EQ(mesh->getNumSubMeshes(), 2u);
    generateMeshoptLodLevels(mesh, Ogre::DistanceLodSphereStrategy::getSingletonPtr(), {100.0f}, {0.5f});
    ASSERT_EQ(mesh->getNumLodLevels(), 2u);
    const double asked = 0.5 * static_cast<double>(levelTriangles(mesh, 0));
    EXPECT_NEAR(static_cast<double>(levelTriangles(mesh, 1)), asked, 0.05 * asked);
    for (const Edge& edge : openEdges(mesh, 1)) {
        const auto onOutline = [](const Corner& c) {
            return c.first == 0.0f || c.first == 60.0f || c.second == 0.0f || c.second == 1.0f;
        };
        EXPECT_TRUE(onOutline(edge.first) && onOutline(edge.second))
            << "crack from (" << edge.first.first << ", " << edge.first.second << ") to ("
            << edge.second.first << ", " << edge.second.second << ")";
    }
}

// A level that removes nothing beyond the one before is skipped, as the engine skips it; a
// mismatched request is refused.
TEST_F(MeshoptLod, SkipsEmptyStepsAndRefusesMismatchedLists) {
    const Ogre::MeshPtr mesh = readBack(compile(twoMaterialGrid("Steps", 20, 20)));
    generateMeshoptLodLevels(mesh, Ogre::DistanceLodSphereStrategy::getSingletonPtr(), {50.0f, 60.0f, 70.0f},
                             {0.5f, 0.5f, 0.8f});
    ASSERT_EQ(mesh->getNumLodLevels(), 3u);
    EXPECT_FLOAT_EQ(mesh->getLodLevel(1).userValue, 50.0f);
    EXPECT_FLOAT_EQ(mesh->getLodLevel(2).userValue, 70.0f);
    EXPECT_THROW(
        generateMeshoptLodLevels(mesh, Ogre::DistanceLodSphereStrategy::getSingletonPtr(), {50.0f}, {}),
        std::invalid_argument);
}

} // namespace
