// Welding by vertex: a mesh whose corners take every attribute from their vertex alone is welded
// without comparing corners, and must give the very file that comparing gives; either way the
// file draws what the host draws.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "compile_support.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/frame/object_names.h"
#include "exporter/geometry/face_corners.h"
#include "exporter/geometry/mesh_compiler.h"
#include "host_meshes.h"
#include "support/read_file.h"
#include "workbench/scene/multi_material.h"
#include "workbench/scene/standard_material.h"

namespace {

// One specified normal per vertex, faces like the mesh faces.
void specifyNormalsPerVertex(Mesh& mesh) {
    mesh.specifiedNormals.normals.clear();
    for (int v = 0; v < mesh.getNumVerts(); ++v) {
        const float t = 0.05f * static_cast<float>(v);
        mesh.specifiedNormals.normals.push_back(Point3(std::sin(t), 0.0f, std::cos(t)));
    }
    mesh.specifiedNormals.faces.clear();
    for (const Face& f : mesh.faces) {
        TVFace n;
        n.setTVerts(f.v[0], f.v[1], f.v[2]);
        mesh.specifiedNormals.faces.push_back(n);
    }
}

// Gives corner `corner` of face `face` an entry of its own in a channel (or the specified
// normals): a copy of the one it names, changed by `change`. The other corners of that vertex
// keep theirs, so the vertex gets a seam of exactly that change.
void splitCorner(std::vector<Point3>& entries, std::vector<TVFace>& faces, int face, int corner,
                 const std::function<void(Point3&)>& change) {
    TVFace& f = faces[static_cast<size_t>(face)];
    Point3 entry = entries[f.t[corner]];
    change(entry);
    f.t[corner] = static_cast<DWORD>(entries.size());
    entries.push_back(entry);
}

// Channel 2 as a copy of channel 1.
void copyFirstChannel(Mesh& mesh) {
    mesh.setMapSupport(2, true);
    mesh.Map(2).tv = mesh.Map(1).tv;
    mesh.Map(2).tf = mesh.Map(1).tf;
}

// Face 10 of a 4-cell grid starts at vertex 6, which six faces share.
constexpr int kInnerFace = 10;

struct WeldingCase {
    const char* name;
    std::function<Mesh()> make;
    bool followsVertices;
    bool multiMaterial = false;
    // The host draws the mesh as finite triangles the file can be checked against.
    bool drawable = true;
    // Every value is finite; otherwise both weldings give the same vertices and no file is
    // written, since no file holds a value that is not finite.
    bool finite = true;
};

void PrintTo(const WeldingCase& c, std::ostream* os) {
    *os << c.name;
}

const WeldingCase kCases[] = {
    {"SmoothGridWithTextureVertexPerVertex", [] { return gridMesh(6); }, true},
    {"SmoothCubeWithColours",
     [] {
         Mesh m = cubeMesh(false);
         addVertexColours(m, false);
         return m;
     },
     true},
    {"SubmeshPerMaterialId",
     [] {
         Mesh m = cubeMesh(false);
         addVertexColours(m, false);
         return m;
     },
     true, true},
    {"SpecifiedNormalsPerVertex",
     [] {
         Mesh m = gridMesh(5);
         specifyNormalsPerVertex(m);
         return m;
     },
     true},
    // Each of these lets two corners of one vertex differ, or makes one unequal to itself.
    {"AlphaWithFacesOfItsOwn",
     [] {
         Mesh m = cubeMesh(false);
         addVertexColours(m, true);
         return m;
     },
     false},
    {"SmoothingGroupPerSide", [] { return cubeMesh(true); }, false},
    {"TextureVertexPerCorner",
     [] {
         Mesh m = cubeMesh(false);
         addTextureChannels(m, 2);
         return m;
     },
     false},
    {"FaceWithoutSmoothingGroup",
     [] {
         Mesh m = gridMesh(4);
         m.getFace(3).setSmGroup(0);
         return m;
     },
     false},
    {"NaNSpecifiedNormal",
     [] {
         Mesh m = gridMesh(4);
         specifyNormalsPerVertex(m);
         m.specifiedNormals.normals[7].y = std::numeric_limits<float>::quiet_NaN();
         return m;
     },
     false, false, false, false},
    // Seams in the last float of each corner layout alone: corners that agree in every other
    // float must still stay apart.
    {"NormalZSeamWithoutColoursOrTextures",
     [] {
         Mesh m = cubeMesh(false);
         specifyNormalsPerVertex(m);
         m.specifiedNormals.normals[0] = Point3(0.6f, 0.0f, 0.8f);
         splitCorner(m.specifiedNormals.normals, m.specifiedNormals.faces, 0, 0,
                     [](Point3& n) { n.z = -n.z; });
         return m;
     },
     false},
    {"AlphaSeamWithoutTextures",
     [] {
         Mesh m = cubeMesh(false);
         addVertexColours(m, true);
         splitCorner(m.Map(MAP_ALPHA).tv, m.Map(MAP_ALPHA).tf, 0, 0, [](Point3& a) { a.x = 1.0f - a.x; });
         return m;
     },
     false},
    {"AtlasSeamInTheLastTextureSetsV",
     [] {
         Mesh m = gridMesh(4);
         copyFirstChannel(m);
         splitCorner(m.Map(2).tv, m.Map(2).tf, kInnerFace, 0, [](Point3& uv) { uv.y += 0.5f; });
         return m;
     },
     false},
    {"AtlasSeamInVWithColours",
     [] {
         Mesh m = gridMesh(4);
         addVertexColours(m, false);
         splitCorner(m.Map(1).tv, m.Map(1).tf, kInnerFace, 0, [](Point3& uv) { uv.y += 0.5f; });
         return m;
     },
     false},
};

class VertexWelding : public FileExportTest, public ::testing::WithParamInterface<WeldingCase> {};

TEST_P(VertexWelding, GivesTheFileComparingGives) {
    const WeldingCase& c = GetParam();
    Mesh host = c.make();
    host.buildNormals();
    EXPECT_EQ(cornersFollowVertices(host, cornerChannels(host)), c.followsVertices);

    Mtl* material = nullptr;
    if (c.multiMaterial) {
        auto* multi = scene_.add<workbench::MultiMaterial>("Multi");
        multi->setNumSubMtls(2);
        multi->setSubMtl(0, scene_.add<workbench::StandardMaterial>("Red"));
        multi->setSubMtl(1, scene_.add<workbench::StandardMaterial>("Blue"));
        material = multi;
    }
    workbench::SceneNode* node = meshNode("Piece", host, material);
    const CompileResult byVertex = compile(node);
    const std::string written = readFile(byVertex.path);
    const CompileResult byComparing = compile(node, Welding::byComparing);
    EXPECT_EQ(byVertex.vertexCounts, byComparing.vertexCounts);
    if (!c.finite) {
        EXPECT_FALSE(std::filesystem::exists(byComparing.path));
        EXPECT_NE(logText().find("is not finite ("), std::string::npos) << logText();
        return;
    }
    ASSERT_FALSE(written.empty());
    EXPECT_TRUE(written == readFile(byComparing.path)) << "the two weldings wrote different files";
    if (c.multiMaterial) {
        EXPECT_EQ(byVertex.vertexCounts.size(), 2u);
    }
    if (c.drawable) {
        std::vector<EngineTriangle> read;
        for (const ReadSubmesh& sub : submeshTriangles(readBack(byComparing))) {
            read.insert(read.end(), sub.triangles.begin(), sub.triangles.end());
        }
        std::string why;
        EXPECT_TRUE(sameTriangles(
            placed(read, byComparing.translation, byComparing.rotation, byComparing.scale),
            hostTriangles(node, byComparing.hostMesh, std::max(byComparing.textureSets, 0)), 1e-4f, why))
            << why;
    }
}

INSTANTIATE_TEST_SUITE_P(Meshes, VertexWelding, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WeldingCase>& c) {
                             return std::string(c.param.name);
                         });

// A NaN never equals itself: every corner holding one stays a vertex of its own (and the file,
// which would hold the NaN, is not written).
TEST_F(FileExportTest, CornersWithNaNNeverWeld) {
    Mesh host = gridMesh(2);
    specifyNormalsPerVertex(host);
    host.specifiedNormals.normals[4].x = std::numeric_limits<float>::quiet_NaN();
    int cornersAtVertex = 0;
    for (const Face& f : host.faces)
        for (DWORD v : f.v)
            cornersAtVertex += v == 4 ? 1 : 0;
    const CompileResult r = compile(meshNode("Spiky", host));
    EXPECT_EQ(r.vertexCounts.at(0), host.getNumVerts() - 1 + cornersAtVertex);
}

// reserve is optional, and the ranges it gives are a hint: a compiler told nothing of the
// submeshes' vertices, or told ranges their faces leave, widens its weld index to every vertex
// and welds the same.
TEST_F(FileExportTest, WeldBeyondReservedRangesGivesTheSameFile) {
    auto* multi = scene_.add<workbench::MultiMaterial>("Pair");
    multi->setNumSubMtls(2);
    multi->setSubMtl(0, scene_.add<workbench::StandardMaterial>("Left"));
    multi->setSubMtl(1, scene_.add<workbench::StandardMaterial>("Right"));
    Mesh cube = cubeMesh(true);
    addTextureChannels(cube, 1);
    workbench::SceneNode* node = meshNode("Pair", cube, multi);
    const CompileResult reserved = compile(node, Welding::byComparing);
    const std::string expected = readFile(reserved.path);
    ASSERT_EQ(reserved.vertexCounts.size(), 2u);

    // Every ID's faces said to name vertices 3 and 4 only: most corners fall outside.
    std::map<unsigned int, MaterialFaces> narrow;
    for (unsigned int id = 0; id < 6; ++id) {
        narrow[id].add(3, 4, 4);
    }
    for (const bool reserve : {false, true}) {
        Mesh mesh = reserved.hostMesh;
        const ObjectNames names = makeObjectNames(node->GetName());
        MeshCompiler compiler(libraryRun(), names.meshName, names.entityName, names.sceneNodeName, node, 0,
                              nullptr, false);
        compiler.addMaterial(multi, makeMaterialName(multi->GetName()), 0);
        compiler.setSourceVertices(mesh.verts.data(), mesh.getNumVerts());
        if (reserve) {
            compiler.reserve(narrow);
        }
        const CornerChannels channels = cornerChannels(mesh);
        compiler.setCornerLayout(channels.layout);
        compiler.setBounds(mesh.getBoundingBox().Min(), mesh.getBoundingBox().Max());
        compiler.setTextureSetCount(textureSetCount(mesh));
        feedFacesWithCorners(compiler, mesh, channels);
        compiler.writeVertices(nullptr);
        for (const auto& [id, build] : compiler.submeshes()) {
            EXPECT_EQ(build.vertexCount(), reserved.vertexCounts.at(id))
                << "submesh " << id << ", reserve " << reserve;
        }
        compiler.compilemesh(reserved.path);
        EXPECT_TRUE(readFile(reserved.path) == expected) << "another file, reserve " << reserve;
    }
}

} // namespace
