// A real model (Debian's assimp test models) through the mesh compiler: specified normals,
// texture coordinates and one submesh per material.

#include <filesystem>
#include <set>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "compile_support.h"
#include "host_meshes.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/multi_material.h"
#include "workbench/scene/standard_material.h"

namespace {

constexpr const char* kModel = "/usr/share/assimp/models/OBJ/spider.obj";

// Every mesh of the model in one host mesh: face material ID = the Assimp material index,
// normals as specified normals, the first UV set as map channel 1.
Mesh hostMeshOf(const aiScene& model) {
    Mesh mesh;
    std::vector<Point3> normals;
    std::vector<UVVert> uvs;
    std::vector<TVFace> uvFaces;
    std::vector<TVFace> normalFaces;
    for (unsigned m = 0; m < model.mNumMeshes; ++m) {
        const aiMesh& part = *model.mMeshes[m];
        // Taken before this part's vertices are appended, so it turns part-local indices into
        // indices of the merged mesh: if the earlier parts hold 100 vertices, index 3 of this part
        // becomes 103.
        const auto base = static_cast<DWORD>(mesh.verts.size());
        for (unsigned v = 0; v < part.mNumVertices; ++v) {
            mesh.verts.emplace_back(part.mVertices[v].x, part.mVertices[v].y, part.mVertices[v].z);
            normals.emplace_back(part.mNormals[v].x, part.mNormals[v].y, part.mNormals[v].z);
            // A part without texture coordinates still adds (0, 0) for each vertex, which keeps
            // the UV list as long as the vertex list.
            const aiVector3D uv = part.HasTextureCoords(0) ? part.mTextureCoords[0][v] : aiVector3D();
            uvs.emplace_back(uv.x, uv.y, 0.0f);
        }
        for (unsigned f = 0; f < part.mNumFaces; ++f) {
            const aiFace& face = part.mFaces[f];
            Face host;
            host.setVerts(base + face.mIndices[0], base + face.mIndices[1], base + face.mIndices[2]);
            host.setSmGroup(1);
            host.setMatID(static_cast<unsigned short>(part.mMaterialIndex));
            mesh.faces.push_back(host);
            // Positions, normals and UVs are appended in step, one of each per vertex, so the same
            // three indices serve the texture face and the normal face.
            TVFace t;
            t.setTVerts(host.v[0], host.v[1], host.v[2]);
            uvFaces.push_back(t);
            normalFaces.push_back(t);
        }
    }
    mesh.specifiedNormals.normals = normals;
    mesh.specifiedNormals.faces = normalFaces;
    mesh.setMapSupport(1, true);
    mesh.Map(1).tv = uvs;
    mesh.Map(1).tf = uvFaces;
    return mesh;
}

class RealModel : public FileExportTest {};

TEST_F(RealModel, SpiderKeepsItsShapeNormalsAndMaterials) {
    if (!std::filesystem::exists(kModel)) {
        GTEST_SKIP() << kModel << " is not installed (assimp-testmodels)";
    }
    Assimp::Importer importer;
    // hostMeshOf reads three indices per face and a normal per vertex without checking;
    // triangulation and generated normals provide them. The importer owns the scene, so it has to
    // outlive every use of `model`.
    const aiScene* model = importer.ReadFile(kModel, aiProcess_Triangulate | aiProcess_GenSmoothNormals |
                                                         aiProcess_JoinIdenticalVertices);
    ASSERT_NE(model, nullptr) << importer.GetErrorString();

    auto* multi = scene_.add<workbench::MultiMaterial>("Spider");
    // Slot i holds Assimp material i, matching the face material IDs set in hostMeshOf.
    multi->setNumSubMtls(static_cast<int>(model->mNumMaterials));
    for (unsigned i = 0; i < model->mNumMaterials; ++i) {
        multi->setSubMtl(static_cast<int>(i),
                         scene_.add<workbench::StandardMaterial>(model->mMaterials[i]->GetName().C_Str()));
    }
    const Mesh host = hostMeshOf(*model);
    workbench::SceneNode* node = meshNode("Spider", host, multi);
    workbench::Scene::keyframes(node)->setConstant(Point3(10.0f, -4.0f, 2.0f),
                                                   QFromAngAxis(-0.6f, Point3(0.0f, 1.0f, 1.0f).Normalize()));
    CompileResult r = compile(node);

    // Distinct material IDs in ascending order. A material that no face uses is left out, since no
    // submesh is expected for it.
    std::set<int> used;
    for (const Face& f : host.faces) {
        used.insert(f.getMatID() % static_cast<int>(model->mNumMaterials));
    }
    Ogre::MeshPtr mesh = readBack(r);
    const std::vector<ReadSubmesh> subs = submeshTriangles(mesh);
    // Must stop the test on a mismatch: the loop below advances `id` once per submesh and would
    // run past the end of the set if there were more submeshes than used materials.
    ASSERT_EQ(subs.size(), used.size());
    auto id = used.begin();
    std::vector<EngineTriangle> written;
    for (const ReadSubmesh& sub : subs) {
        EXPECT_EQ(sub.materialName, "Spider/" + std::string(model->mMaterials[*id++]->GetName().C_Str()));
        // The submesh triangles are moved by the compiled translation, rotation and scale, then
        // pooled, so the shape comparison below covers the whole model at once, regardless of
        // submesh.
        const std::vector<EngineTriangle> world = placed(sub.triangles, r.translation, r.rotation, r.scale);
        written.insert(written.end(), world.begin(), world.end());
    }
    std::string why;
    EXPECT_TRUE(sameTriangles(written, hostTriangles(node, r.hostMesh, 1), 1e-3f, why)) << why;
}

} // namespace
