// What a file export writes, rebuilt the way the engine would load it: every entity of the scene
// file placed with its mesh file must land where the host puts the node's object, instances too.

#include <cmath>
#include <fstream>

#include <OGRE/OgreDataStream.h>
#include <OGRE/OgreHardwareBuffer.h>
#include <OGRE/OgreMesh.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreMeshSerializer.h>
#include <OGRE/OgreSubMesh.h>

#include <tinyxml.h>

#include "common/engine_axes.h"
#include "export_support.h"
#include "exporter/frame/engine_objects.h"
#include "host/math/quat.h"
#include "workbench/scene/keyframe_controller.h"

namespace exporter_test {
namespace {

// Checks an export by undoing it: the mesh files are read back through Ogre, the scene file
// through TinyXML, and each entity's placement is applied to its mesh's vertices. The result,
// turned back to host axes, is compared as a set of points with the host's own vertices under the
// node's object matrix. Because the host side never passes through the exported files, an error in
// axes, rotation, scale or instancing shows up as points that do not match.
std::vector<Ogre::Vector3> positionsOf(const Ogre::VertexData* data) {
    std::vector<Ogre::Vector3> out;
    const Ogre::VertexElement* pos = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    Ogre::HardwareVertexBufferSharedPtr buffer = data->vertexBufferBinding->getBuffer(pos->getSource());
    auto* base = static_cast<unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
    for (size_t i = 0; i < data->vertexCount; ++i) {
        float* p = nullptr;
        pos->baseVertexPointerToElement(base + i * buffer->getVertexSize(), &p);
        out.emplace_back(p[0], p[1], p[2]);
    }
    buffer->unlock();
    return out;
}

// Every vertex position of a mesh file, in the mesh's own (engine) space.
std::vector<Ogre::Vector3> meshPositions(const std::filesystem::path& file) {
    // Declared before the mesh and the stream, so it is destroyed after them; MeshManager's
    // singleton must exist before the next line asks for it.
    EngineObjects engine((file.parent_path() / "reader.log").string());
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("read", "General");
    std::ifstream* in = new std::ifstream(file, std::ios::binary);
    // The stream owns the ifstream and deletes it on close by default, which is why the raw new
    // has no matching delete.
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(in));
    Ogre::MeshSerializer().importMesh(stream, mesh.get());
    std::vector<Ogre::Vector3> all;
    if (mesh->sharedVertexData)
        all = positionsOf(mesh->sharedVertexData);
    // A submesh that uses the shared vertices has no vertex data of its own, and those vertices
    // were already taken above, so it is skipped.
    for (Ogre::SubMesh* sub : mesh->getSubMeshes())
        if (!sub->useSharedVertices)
            for (const auto& p : positionsOf(sub->vertexData))
                all.push_back(p);
    mesh.reset();
    return all;
}

// One entity as the scene file gives it, still in engine axes: scale applies first, then rotation,
// then position.
struct Placement {
    std::string meshFile;
    Ogre::Vector3 position, scale;
    Ogre::Quaternion rotation;
};

// Returns the first entity with this name. When there is none it records a non-fatal failure and
// returns an empty mesh file name, so the caller's check of that name fails as well.
Placement entityPlacement(const std::filesystem::path& osm, const std::string& name) {
    TiXmlDocument doc;
    EXPECT_TRUE(doc.LoadFile(osm.string().c_str()));
    for (TiXmlElement* e = doc.RootElement()->FirstChildElement("entities")->FirstChildElement("entity"); e;
         e = e->NextSiblingElement("entity")) {
        if (name != e->Attribute("name"))
            continue;
        auto vec = [e](const char* tag) {
            TiXmlElement* v = e->FirstChildElement(tag);
            double x = 0, y = 0, z = 0;
            v->Attribute("x", &x);
            v->Attribute("y", &y);
            v->Attribute("z", &z);
            return Ogre::Vector3(Ogre::Real(x), Ogre::Real(y), Ogre::Real(z));
        };
        TiXmlElement* r = e->FirstChildElement("rotation");
        double x = 0, y = 0, z = 0, w = 1;
        r->Attribute("x", &x);
        r->Attribute("y", &y);
        r->Attribute("z", &z);
        r->Attribute("w", &w);
        // Ogre's quaternion constructor takes w first, unlike the x, y, z, w order in which the
        // attributes are read.
        return {e->Attribute("filename"), vec("position"), vec("scale"),
                Ogre::Quaternion(Ogre::Real(w), Ogre::Real(x), Ogre::Real(y), Ogre::Real(z))};
    }
    ADD_FAILURE() << "no entity " << name;
    return {};
}

// Each point of `a` has a point of `b` within tolerance, and the other way round.
void expectSamePoints(const std::vector<Point3>& a, const std::vector<Point3>& b, const std::string& what) {
    // Looks one way only and ignores how often a point occurs, so a corner the mesh file repeats
    // for several faces still matches the single host vertex. An empty `from` passes at once,
    // which is why both directions are checked: an empty reconstruction fails the second.
    auto covered = [](const std::vector<Point3>& from, const std::vector<Point3>& to) {
        for (const Point3& p : from) {
            bool found = false;
            for (const Point3& q : to)
                found = found || p.Equals(q, 1e-3f);
            if (!found)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(covered(a, b)) << what << ": a reconstructed vertex is not on the host's object";
    EXPECT_TRUE(covered(b, a)) << what << ": a host vertex is missing from the reconstruction";
}

using Reconstruction = ExportTest;

// Three nodes show one crate with one material, so they are instances that differ only in their
// transforms. The first stays untransformed as a baseline; the other two combine an offset, a tilt
// and a scale, so that a wrong order of operations moves the points.
TEST_F(Reconstruction, EveryEntityLandsOnItsHostObjectInstancesIncluded) {
    Object* crate = newCube();
    Mtl* wood = newMaterial("Wood");
    const struct {
        const char* name;
        Point3 position;
        Point3 axis;
        float angle;
        float scale;
    } nodes[] = {
        {"First", {0, 0, 0}, {0, 0, 1}, 0.0f, 1.0f},
        {"Turned", {10, 5, 3}, {0.3f, 0.5f, 0.8f}, 0.7f, 1.5f},
        {"Tipped", {-4, 8, -2}, {1, 0, 0}, 1.9f, 0.5f},
    };
    for (const auto& n : nodes) {
        workbench::SceneNode* node = addNode(n.name, crate, wood);
        // The axes in the table need not be unit length: (0.3, 0.5, 0.8) is about 0.99 long, hence
        // Normalize.
        workbench::Scene::keyframes(node)->setConstant(n.position, Quat(AngAxis(n.axis.Normalize(), n.angle)),
                                                       Point3(n.scale, n.scale, n.scale));
    }
    runExport();
    ASSERT_TRUE(ui_->MessageBoxes().empty());

    const Mesh& hostMesh = static_cast<TriObject*>(crate)->GetMesh();
    for (const auto& n : nodes) {
        Placement placement = entityPlacement(dir() / "scene.osm", n.name);
        // All three entities must name the mesh written for the first node, which shows that the
        // shared object was exported once and reused.
        EXPECT_EQ(placement.meshFile, "First.mesh") << n.name;
        std::vector<Point3> rebuilt;
        // Scales each component, rotates, then translates, all in engine space, before the axes
        // are turned back. For "Turned", the host position (10, 5, 3) is (10, 3, -5) in engine
        // axes, and fromOgrePosition reverses that.
        for (const Ogre::Vector3& v : meshPositions(dir() / placement.meshFile))
            rebuilt.push_back(
                fromOgrePosition(placement.position + placement.rotation * (placement.scale * v)));
        std::vector<Point3> host;
        Matrix3 objectTM = scene().findNode(n.name)->GetObjectTM(0);
        // The host multiplies a point by the matrix on its right. Time 0 is enough because the
        // keyframes were set constant.
        for (int i = 0; i < hostMesh.getNumVerts(); ++i)
            host.push_back(hostMesh.getVert(i) * objectTM);
        expectSamePoints(rebuilt, host, n.name);
    }
}

} // namespace
} // namespace exporter_test
