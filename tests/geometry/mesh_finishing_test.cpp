// What the compile step adds to a mesh before writing it (levels of detail, edge list, tangent
// vectors), how it reports failures, and what it writes when meshes are switched off.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <tinyxml.h>

#include <OGRE/OgreSubMesh.h>

#include "compile_support.h"
#include "exporter/frame/exporter_state.h"
#include "host_meshes.h"
#include "support/read_file.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scene/standard_material.h"

namespace {

class MeshFinishing : public FileExportTest {};

// "LOD" asks for levels at its distances, each keeping the share the reduction leaves of the
// level before; the levels survive the file and the log names them.
TEST_F(MeshFinishing, LodPropertyAddsLevels) {
    workbench::SceneNode* node = meshNode("Terrain", gridMesh(12));
    node->SetUserPropString("LOD", "50,100,200");
    Ogre::MeshPtr mesh = readBack(compile(node));
    ASSERT_EQ(mesh->getNumLodLevels(), 3u);
    EXPECT_FLOAT_EQ(mesh->getLodLevel(1).userValue, 100.0f);
    EXPECT_FLOAT_EQ(mesh->getLodLevel(2).userValue, 200.0f);
    // Each level draws fewer triangles than the one before it.
    const Ogre::SubMesh* sub = mesh->getSubMesh(0);
    ASSERT_EQ(sub->mLodFaceList.size(), 2u);
    EXPECT_LT(sub->mLodFaceList[0]->indexCount, sub->indexData->indexCount);
    EXPECT_LT(sub->mLodFaceList[1]->indexCount, sub->mLodFaceList[0]->indexCount);
    EXPECT_NE(logText().find(" == LODs ==\r\nLod1 50% at 100\r\nLod2 25% at 200\r\n"), std::string::npos)
        << logText();
}

// The option alone logs the header but, without distances, makes no level.
TEST_F(MeshFinishing, LodOptionWithoutPropertyMakesNoLevel) {
    exportOptions().flags |= ExportFlag::generateLODs;
    Ogre::MeshPtr mesh = readBack(compile(meshNode("Flat", gridMesh(4))));
    EXPECT_EQ(mesh->getNumLodLevels(), 1u);
    EXPECT_NE(logText().find(" == LODs ==\r\n"), std::string::npos);
    EXPECT_EQ(logText().find("Lod1"), std::string::npos);
}

// Edge lists and tangents are built on request (option or node property) and kept in the file;
// tangents need texture coordinates and are refused without, while the mesh is still written.
TEST_F(MeshFinishing, EdgeListAndTangentsOnRequest) {
    Mesh mapped = cubeMesh(true);
    addTextureChannels(mapped, 1);
    workbench::SceneNode* node = meshNode("Shaded", mapped);
    node->SetUserPropInt("EDGELIST", 1);
    node->SetUserPropInt("TANGENTVECTORS", 1);
    Ogre::MeshPtr mesh = readBack(compile(node));
    EXPECT_TRUE(mesh->isEdgeListBuilt());
    const Ogre::VertexElement* tangent =
        mesh->getSubMesh(0)->vertexData->vertexDeclaration->findElementBySemantic(
            Ogre::VES_TEXTURE_COORDINATES, 1);
    ASSERT_NE(tangent, nullptr);
    EXPECT_EQ(tangent->getType(), Ogre::VET_FLOAT3);
    EXPECT_NE(logText().find("Edge List created\r\n"), std::string::npos);
    EXPECT_NE(logText().find("Building Tangent Vectors.... done\r\n"), std::string::npos);

    exportOptions().flags |= ExportFlag::buildTangentVectors;
    CompileResult bare = compile(meshNode("Bare", cubeMesh(true)));
    EXPECT_TRUE(std::filesystem::exists(bare.path));
    EXPECT_NE(logText().find("Building Tangent Vectors.... \r\nUnable to create tangent vectors\r\n"
                             "Object dont have texture coords\r\n"),
              std::string::npos);
    Ogre::MeshPtr plain = readBack(compile(meshNode("Plain", gridMesh(2))));
    EXPECT_FALSE(plain->isEdgeListBuilt());
}

// A compile that fails is reported, writes nothing and leaves the earlier file as it was.
TEST_F(MeshFinishing, FailedCompileKeepsTheEarlierFile) {
    workbench::SceneNode* node = meshNode("Kept", cubeMesh(false));
    CompileResult good = compile(node);
    const std::string before = readFile(good.path);
    ASSERT_FALSE(before.empty());
    // Settings damaged outside the dialog: a corner order that names no triangle corner.
    exportOptions().cornerOrder[0] = 3;
    node->setObject(scene_.add<workbench::MeshObject>(cubeMesh(true)));
    compile(node);
    EXPECT_EQ(readFile(good.path), before);
    EXPECT_NE(logText().find("Caught exception in compilemesh()\r\nPlease report it\r\n"), std::string::npos);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
        files += entry.path().filename().string().rfind("Kept.mesh", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(files, 1u);
}

// With meshes off and per-object material files on, only the object's material script is written.
TEST_F(MeshFinishing, MaterialScriptWithoutMesh) {
    exportOptions().flags =
        (exportOptions().flags & ~ExportFlag::exportMeshes) | ExportFlag::perObjectMaterialFile;
    auto* stone = scene_.add<workbench::StandardMaterial>("Stone");
    CompileResult r = compile(meshNode("Box01", cubeMesh(false), stone));
    EXPECT_FALSE(std::filesystem::exists(r.path));
    const std::string script = readFile(r.path + ".material");
    EXPECT_NE(script.find("material Stone"), std::string::npos) << script;
    EXPECT_NE(logText().find(" == Material(s) ==\r\n"), std::string::npos);
}

// Per-object material files follow their mesh file: Box01.mesh, then Box01.mesh.material.
TEST_F(MeshFinishing, PerObjectMaterialScriptBesideTheMesh) {
    exportOptions().flags |= ExportFlag::perObjectMaterialFile;
    auto* stone = scene_.add<workbench::StandardMaterial>("Stone");
    CompileResult r = compile(meshNode("Box01", cubeMesh(false), stone));
    EXPECT_EQ(std::filesystem::path(r.path).filename(), "Box01.mesh");
    EXPECT_TRUE(std::filesystem::exists(r.path));
    EXPECT_NE(readFile(r.path + ".material").find("material Stone"), std::string::npos);
    EXPECT_NE(logText().find(" == Material(s) ==\r\n"), std::string::npos);
    EXPECT_LT(logText().find(" == Material(s) ==\r\n"), logText().find(" Mesh: Box01_mesh.... done \r\n"));
}

// The engine's own XML converter reads the file too, and sees its submeshes and vertices.
TEST_F(MeshFinishing, XmlConverterReadsTheFile) {
    CompileResult r = compile(meshNode("Converted", cubeMesh(true)));
    const std::string xml = folder() + "/Converted.mesh.xml";
    const std::string command = "OgreXMLConverter -q '" + r.path + "' '" + xml + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    TiXmlDocument doc(xml.c_str());
    ASSERT_TRUE(doc.LoadFile()) << doc.ErrorDesc();
    const TiXmlElement* submeshes = doc.RootElement()->FirstChildElement("submeshes");
    ASSERT_NE(submeshes, nullptr);
    const TiXmlElement* submesh = submeshes->FirstChildElement("submesh");
    ASSERT_NE(submesh, nullptr);
    EXPECT_EQ(submesh->NextSiblingElement("submesh"), nullptr);
    EXPECT_STREQ(submesh->Attribute("material"), "Converted_mesh_material");
    int vertices = 0;
    submesh->FirstChildElement("geometry")->QueryIntAttribute("vertexcount", &vertices);
    EXPECT_EQ(vertices, 24);
    int faces = 0;
    submesh->FirstChildElement("faces")->QueryIntAttribute("count", &faces);
    EXPECT_EQ(faces, 12);
}

} // namespace
