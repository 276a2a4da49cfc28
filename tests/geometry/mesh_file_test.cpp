// The mesh file of a compiled host node, read back through the engine's serializer and compared
// with the host's own evaluation of the node in world space.

#include <filesystem>

#include <OGRE/OgreHardwareIndexBuffer.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreSubMesh.h>

#include "compile_support.h"
#include "exporter/frame/exporter_state.h"
#include "host_meshes.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/multi_material.h"
#include "workbench/scene/standard_material.h"

namespace {

constexpr float kEps = 1e-4f;

std::vector<EngineTriangle> allTriangles(const std::vector<ReadSubmesh>& subs) {
    std::vector<EngineTriangle> out;
    for (const ReadSubmesh& s : subs) {
        out.insert(out.end(), s.triangles.begin(), s.triangles.end());
    }
    return out;
}

std::vector<EngineTriangle> worldTriangles(const Ogre::MeshPtr& mesh, const CompileResult& r,
                                           bool argb = false) {
    return placed(allTriangles(submeshTriangles(mesh, argb)), r.translation, r.rotation, r.scale);
}

std::vector<EngineTriangle> reversed(std::vector<EngineTriangle> tris) {
    for (EngineTriangle& t : tris) {
        std::swap(t[1], t[2]);
    }
    return tris;
}

class MeshFile : public FileExportTest {};

struct WeldCase {
    const char* name;
    bool sharpEdges;
    int uvChannels;
    bool uvSeams;
    int vertices;
};

class CubeWelding : public FileExportTest, public ::testing::WithParamInterface<WeldCase> {};

// Corners are welded per host vertex exactly when they agree in everything a renderer sees;
// texture vertices that differ by index but not by value still weld.
TEST_P(CubeWelding, WeldsCornersThatAgreeExactly) {
    const WeldCase& c = GetParam();
    Mesh cube = cubeMesh(c.sharpEdges);
    addTextureChannels(cube, c.uvChannels, c.uvSeams);
    CompileResult r = compile(meshNode("Box", cube));
    ASSERT_EQ(r.vertexCounts.size(), 1u);
    EXPECT_EQ(r.vertexCounts.at(0), c.vertices);

    Ogre::MeshPtr mesh = readBack(r);
    const std::vector<ReadSubmesh> subs = submeshTriangles(mesh);
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(subs[0].vertexCount, static_cast<size_t>(c.vertices));
    EXPECT_EQ(subs[0].triangles.size(), 12u);
    std::string why;
    EXPECT_TRUE(sameTriangles(worldTriangles(mesh, r),
                              hostTriangles(scene_.findNode("Box"), r.hostMesh, c.uvChannels), kEps, why))
        << why;
}

INSTANTIATE_TEST_SUITE_P(Cubes, CubeWelding,
                         ::testing::Values(WeldCase{"OneSmoothingGroup", false, 0, false, 8},
                                           WeldCase{"SixSmoothingGroups", true, 0, false, 24},
                                           WeldCase{"OneGroupPositionalUVs", false, 1, false, 8},
                                           WeldCase{"OneGroupUVSeamsEverywhere", false, 1, true, 36}),
                         [](const auto& p) { return std::string(p.param.name); });

// A node moved, turned and scaled, with an object offset that is itself moved, turned and
// non-uniformly scaled: the written mesh placed by the node's engine transform lands where the
// host draws the object.
TEST_F(MeshFile, NodeAndObjectOffsetTransformsReachWorldSpace) {
    workbench::SceneNode* node = meshNode("Moved Box", cubeMesh(true));
    workbench::Scene::keyframes(node)->setConstant(Point3(3.0f, -2.0f, 5.0f),
                                                   QFromAngAxis(0.7f, Point3(0.3f, 0.5f, 0.8f).Normalize()),
                                                   Point3(2.0f, 2.0f, 2.0f));
    node->setObjectOffset(Point3(0.5f, 1.0f, -0.25f), QFromAngAxis(1.1f, Point3(1.0f, 0.0f, 0.0f)),
                          ScaleValue(Point3(1.0f, 3.0f, 0.5f)));
    CompileResult r = compile(node);
    Ogre::MeshPtr mesh = readBack(r);
    std::string why;
    EXPECT_TRUE(sameTriangles(worldTriangles(mesh, r), hostTriangles(node, r.hostMesh, 0), kEps, why)) << why;
    // The compile's own mesh is gone from the manager once its file is written.
    EXPECT_FALSE(Ogre::MeshManager::getSingleton().getByName("Moved Box_mesh"));
    EXPECT_NE(logText().find(" Mesh: Moved Box_mesh.... done \r\n"), std::string::npos);
}

// Bounds hold every written position, also when the offset turns the object and an axis is
// flipped; the radius reaches the farthest vertex.
TEST_F(MeshFile, BoundsContainEveryWrittenVertex) {
    exportOptions().flipX = -1;
    exportOptions().flipZ = -1;
    workbench::SceneNode* node = meshNode("Turned", cubeMesh(false));
    node->setObjectOffset(Point3(4.0f, 0.0f, 1.0f), QFromAngAxis(0.8f, Point3(0.0f, 0.0f, 1.0f)),
                          ScaleValue(Point3(1.0f, 1.0f, 1.0f)));
    CompileResult r = compile(node);
    Ogre::MeshPtr mesh = readBack(r);
    const Ogre::AxisAlignedBox& box = mesh->getBounds();
    float farthest = 0.0f;
    for (const EngineTriangle& t : allTriangles(submeshTriangles(mesh))) {
        for (const EngineCorner& c : t) {
            EXPECT_TRUE(box.contains(c.position)) << c.position << " outside " << box;
            farthest = std::max(farthest, c.position.length());
        }
    }
    EXPECT_NEAR(mesh->getBoundingSphereRadius(), farthest, 1e-4f);
}

// Axis flips mirror positions only; the winding option reverses every triangle.
TEST_F(MeshFile, FlipsMirrorPositionsAndCornerOrderReversesWinding) {
    exportOptions().flipX = -1;
    workbench::SceneNode* mirrored = meshNode("Mirrored", cubeMesh(true));
    CompileResult m = compile(mirrored);
    std::vector<EngineTriangle> host = hostTriangles(mirrored, m.hostMesh, 0);
    for (EngineTriangle& t : host) {
        for (EngineCorner& c : t) {
            c.position.x = -c.position.x;
        }
    }
    std::string why;
    EXPECT_TRUE(sameTriangles(worldTriangles(readBack(m), m), host, kEps, why)) << why;

    exportOptions().flipX = 1;
    exportOptions().cornerOrder[0] = 2;
    exportOptions().cornerOrder[1] = 1;
    workbench::SceneNode* flipped = meshNode("Flipped", cubeMesh(true));
    CompileResult f = compile(flipped);
    EXPECT_TRUE(sameTriangles(worldTriangles(readBack(f), f), reversed(hostTriangles(flipped, f.hostMesh, 0)),
                              kEps, why))
        << why;
}

// The raw index buffer of a submesh, as the file holds it.
std::vector<Ogre::uint32> rawIndices(const Ogre::MeshPtr& mesh, unsigned short submesh) {
    const Ogre::IndexData* data = mesh->getSubMesh(submesh)->indexData;
    const bool wide = data->indexBuffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
    const void* raw = data->indexBuffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY);
    std::vector<Ogre::uint32> out;
    for (size_t i = data->indexStart; i < data->indexStart + data->indexCount; ++i) {
        out.push_back(wide ? static_cast<const Ogre::uint32*>(raw)[i]
                           : static_cast<const Ogre::uint16*>(raw)[i]);
    }
    data->indexBuffer->unlock();
    return out;
}

// Flipping keeps corner 0 first and swaps the other two: (a, b, c) becomes (a, c, b), not
// another rotation of the reversed triangle, which would draw the same.
TEST_F(MeshFile, FlipNormalsKeepsCornerZeroFirst) {
    const std::vector<Ogre::uint32> plain =
        rawIndices(readBack(compile(meshNode("Plain", cubeMesh(true)))), 0);
    exportOptions().cornerOrder[0] = 2;
    exportOptions().cornerOrder[1] = 1;
    const std::vector<Ogre::uint32> flipped =
        rawIndices(readBack(compile(meshNode("Flipped", cubeMesh(true)))), 0);
    ASSERT_EQ(plain.size(), 36u);
    ASSERT_EQ(flipped.size(), plain.size());
    for (size_t f = 0; f < plain.size(); f += 3) {
        EXPECT_EQ(flipped[f], plain[f]) << "triangle " << f / 3;
        EXPECT_EQ(flipped[f + 1], plain[f + 2]) << "triangle " << f / 3;
        EXPECT_EQ(flipped[f + 2], plain[f + 1]) << "triangle " << f / 3;
    }
}

struct ColourCase {
    const char* name;
    bool argb;
    bool alpha;
};

class VertexColours : public FileExportTest, public ::testing::WithParamInterface<ColourCase> {};

// Colours reach the file packed in the order the option asks for, with the alpha channel read
// through its own faces.
TEST_P(VertexColours, ArePackedWithAlpha) {
    const ColourCase& c = GetParam();
    if (c.argb) {
        exportOptions().flags |= ExportFlag::colourAsARGB;
    }
    Mesh cube = cubeMesh(false);
    addVertexColours(cube, c.alpha);
    workbench::SceneNode* node = meshNode("Painted", cube);
    CompileResult r = compile(node);
    Ogre::MeshPtr mesh = readBack(r);
    const Ogre::VertexElement* colour =
        mesh->getSubMesh(0)->vertexData->vertexDeclaration->findElementBySemantic(Ogre::VES_DIFFUSE);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->getType(), c.argb ? Ogre::VET_COLOUR_ARGB : Ogre::VET_COLOUR_ABGR);
    std::string why;
    EXPECT_TRUE(sameTriangles(worldTriangles(mesh, r, c.argb), hostTriangles(node, r.hostMesh, 0), kEps, why))
        << why;
}

INSTANTIATE_TEST_SUITE_P(Packing, VertexColours,
                         ::testing::Values(ColourCase{"AbgrWithAlpha", false, true},
                                           ColourCase{"ArgbWithAlpha", true, true},
                                           ColourCase{"AbgrOpaque", false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Without vertex colours every vertex is opaque white; "_COL_" = 0 drops the colour element and
// moves the texture coordinates to source 1.
TEST_F(MeshFile, ColourElementFollowsTheColProperty) {
    Mesh plain = cubeMesh(false);
    addTextureChannels(plain, 1);
    CompileResult white = compile(meshNode("White", plain));
    for (const EngineTriangle& t : allTriangles(submeshTriangles(readBack(white)))) {
        for (const EngineCorner& c : t) {
            ASSERT_TRUE(c.hasColour);
            EXPECT_EQ(c.colour, Ogre::ColourValue::White);
        }
    }

    workbench::SceneNode* node = meshNode("Uncoloured", plain);
    node->SetUserPropInt("_COL_", 0);
    Ogre::MeshPtr mesh = readBack(compile(node));
    const Ogre::VertexDeclaration* decl = mesh->getSubMesh(0)->vertexData->vertexDeclaration;
    EXPECT_EQ(decl->findElementBySemantic(Ogre::VES_DIFFUSE), nullptr);
    const Ogre::VertexElement* uv = decl->findElementBySemantic(Ogre::VES_TEXTURE_COORDINATES, 0);
    ASSERT_NE(uv, nullptr);
    EXPECT_EQ(uv->getSource(), 1);
}

struct UvCase {
    const char* name;
    int channels;
    int sets;
};

class TextureSets : public FileExportTest, public ::testing::WithParamInterface<UvCase> {};

// Channel 1 and the channels after it become texture sets (u, 1 - v), at most six.
TEST_P(TextureSets, CarryEveryChannelUpToSix) {
    const UvCase& c = GetParam();
    Mesh cube = cubeMesh(true);
    addTextureChannels(cube, c.channels);
    workbench::SceneNode* node = meshNode("Mapped", cube);
    CompileResult r = compile(node);
    EXPECT_EQ(r.textureSets, c.sets);
    Ogre::MeshPtr mesh = readBack(r);
    const Ogre::VertexDeclaration* decl = mesh->getSubMesh(0)->vertexData->vertexDeclaration;
    int elements = 0;
    for (const Ogre::VertexElement& e : decl->getElements()) {
        elements += e.getSemantic() == Ogre::VES_TEXTURE_COORDINATES ? 1 : 0;
    }
    EXPECT_EQ(elements, c.sets);
    std::string why;
    EXPECT_TRUE(sameTriangles(worldTriangles(mesh, r), hostTriangles(node, r.hostMesh, c.sets), kEps, why))
        << why;
    EXPECT_NE(logText().find("Object has " + std::to_string(c.sets) + " texture sets\r\n"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Channels, TextureSets, ::testing::Values(UvCase{"Two", 2, 2}, UvCase{"Seven", 7, 6}),
                         [](const auto& p) { return std::string(p.param.name); });

// A multi-material maps face IDs modulo its sub-material places, as the host draws them: an ID
// on an empty place has no material, the places after it keep theirs. A single material puts
// every face into one submesh.
TEST_F(MeshFile, SubmeshPerMaterialId) {
    auto* red = scene_.add<workbench::StandardMaterial>("Red");
    auto* blue = scene_.add<workbench::StandardMaterial>("Blue");
    auto* multi = scene_.add<workbench::MultiMaterial>("Multi");
    multi->setNumSubMtls(3);
    multi->setSubMtl(0, red);
    multi->setSubMtl(2, blue);
    workbench::SceneNode* node = meshNode("Patchwork", cubeMesh(true), multi);
    CompileResult r = compile(node);
    Ogre::MeshPtr mesh = readBack(r);
    const std::vector<ReadSubmesh> subs = submeshTriangles(mesh);
    // The cube's sides carry IDs 0 to 5: 0 and 3 wrap onto Red, 1 and 4 onto the empty place,
    // 2 and 5 onto Blue.
    ASSERT_EQ(subs.size(), 3u);
    EXPECT_EQ(subs[0].materialName, "Multi/Red");
    EXPECT_EQ(subs[1].materialName, "material_name_not_found");
    EXPECT_EQ(subs[2].materialName, "Multi/Blue");
    EXPECT_EQ(subs[0].triangles.size(), 4u);
    EXPECT_EQ(subs[1].triangles.size(), 4u);
    EXPECT_EQ(subs[2].triangles.size(), 4u);
    // The missing material is reported for every face that falls on it, not once per ID.
    size_t reports = 0;
    for (size_t at = logText().find("Material ID not found: "); at != std::string::npos;
         at = logText().find("Material ID not found: ", at + 1)) {
        EXPECT_EQ(logText().compare(at, 26, "Material ID not found: 1\r\n"), 0) << logText().substr(at, 30);
        ++reports;
    }
    EXPECT_EQ(reports, subs[1].triangles.size()) << logText();
    std::string why;
    EXPECT_TRUE(sameTriangles(worldTriangles(mesh, r), hostTriangles(node, r.hostMesh, 0), kEps, why)) << why;

    exportOptions().flags |= ExportFlag::exportToSceneManager;
    auto* single = scene_.add<workbench::StandardMaterial>("Plain Stone");
    const std::vector<ReadSubmesh> one =
        submeshTriangles(readBack(compile(meshNode("Block", cubeMesh(true), single))));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].materialName, "materials/Plain_Stone");
    EXPECT_EQ(one[0].triangles.size(), 12u);
}

// A strip of n triangles: n + 2 vertices along two rows, all facing +Z.
Mesh stripMesh(int triangles) {
    Mesh mesh;
    mesh.setNumVerts(triangles + 2);
    for (int v = 0; v < triangles + 2; ++v) {
        mesh.setVert(v, Point3(static_cast<float>(v / 2), static_cast<float>(v % 2), 0.0f));
    }
    mesh.setNumFaces(triangles);
    for (int i = 0; i < triangles; ++i) {
        const auto a = static_cast<DWORD>(i);
        if (i % 2 == 0) {
            mesh.getFace(i).setVerts(a, a + 2, a + 1);
        } else {
            mesh.getFace(i).setVerts(a, a + 1, a + 2);
        }
        mesh.getFace(i).setSmGroup(1);
    }
    return mesh;
}

// Triangles of one submesh keep host face order, so they can be compared one by one.
void expectSameInOrder(const std::vector<EngineTriangle>& written, const std::vector<EngineTriangle>& host) {
    ASSERT_EQ(written.size(), host.size());
    for (size_t i = 0; i < host.size(); ++i) {
        for (size_t k = 0; k < 3; ++k) {
            ASSERT_TRUE(written[i][k].position.positionEquals(host[i][k].position, kEps))
                << "triangle " << i << " corner " << k << ": " << written[i][k].position << " against "
                << host[i][k].position;
        }
    }
}

// Index width follows the index count: 65535 indices still fit 16 bits, 65538 need 32, and so
// does a mesh whose vertices outnumber what 16 bits can address.
TEST_F(MeshFile, IndexWidthAtTheThreshold) {
    const struct {
        const char* name;
        Mesh mesh;
        bool wide;
    } cases[] = {
        {"Short", stripMesh(21845), false}, {"Long", stripMesh(21846), true}, {"Grid", gridMesh(256), true}};
    for (const auto& c : cases) {
        workbench::SceneNode* node = meshNode(c.name, c.mesh);
        CompileResult r = compile(node);
        const std::vector<ReadSubmesh> subs = submeshTriangles(readBack(r));
        ASSERT_EQ(subs.size(), 1u) << c.name;
        EXPECT_EQ(subs[0].wideIndices, c.wide) << c.name;
        // Smooth, without seams: one engine vertex per host vertex.
        EXPECT_EQ(subs[0].vertexCount, static_cast<size_t>(c.mesh.getNumVerts())) << c.name;
        expectSameInOrder(placed(subs[0].triangles, r.translation, r.rotation, r.scale),
                          hostTriangles(node, r.hostMesh, 0));
    }
}

} // namespace
