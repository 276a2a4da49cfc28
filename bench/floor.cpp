// The floor of the mesh export: the final engine mesh of smooth_<N> (grid_mesh.h) built straight
// into OGRE buffers from arrays already in memory and written with MeshSerializer, as little work
// as the same file can cost. Same layout as the exporter writes: a submesh per material with its
// own vertices (position and normal, a white colour, one UV set), 32-bit indices when needed.
// Usage: bench_floor N OUT.mesh; prints "floor_seconds S" (build and serialize).

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <OgreHardwareBufferManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreResourceGroupManager.h>
#include <OgreSubMesh.h>

#include "bench/grid_mesh.h"
#include "exporter/frame/engine_objects.h"

namespace {

// One submesh's arrays in engine form.
struct SubmeshArrays {
    std::string material;
    std::vector<float> vertices; // position 3, normal 3
    // One entry per vertex, so its size is the submesh's vertex count for the code that fills and
    // reads these arrays.
    std::vector<std::uint32_t> colours;
    std::vector<float> uvs;
    std::vector<std::uint32_t> indices;
};

// Goes through the triangles once per material and numbers the vertices in order of first use by
// that material. Grid points on the border between the two halves are used by both, so they are
// written once into each submesh.
std::vector<SubmeshArrays> engineArrays(const GridMesh& g) {
    std::vector<SubmeshArrays> subs(2);
    subs[0].material = "Surface/Grass";
    subs[1].material = "Surface/Rock";
    for (int m = 0; m < 2; ++m) {
        // Maps a grid point to its vertex in this submesh, -1 while it has none. It starts afresh
        // for each material because each submesh counts its vertices from 0.
        std::vector<int> output(static_cast<size_t>(g.vertexCount()), -1);
        SubmeshArrays& s = subs[static_cast<size_t>(m)];
        for (size_t t = 0; t < g.materials.size(); ++t) {
            if (g.materials[t] != m)
                continue;
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t v = g.triangles[3 * t + static_cast<size_t>(k)];
                // Only the first use of a grid point adds a vertex. The first cell of a submesh
                // has the triangles a b e and a e d, which become the indices 0 1 2 and 0 2 3 with
                // four vertices.
                if (output[v] < 0) {
                    // The number must be taken before the colour is added below, since it is the
                    // count so far.
                    output[v] = static_cast<int>(s.colours.size());
                    const float* p = &g.positions[3 * v];
                    const float* n = &g.normals[3 * v];
                    // Z up becomes Y up: (1, 2, 3) turns into (1, 3, -2). This is a pure rotation,
                    // so the winding of the triangles stays valid.
                    s.vertices.insert(s.vertices.end(), {p[0], p[2], -p[1], n[0], n[2], -n[1]});
                    s.colours.push_back(0xFFFFFFFF);
                    s.uvs.insert(s.uvs.end(), {g.uvs[2 * v], 1.0f - g.uvs[2 * v + 1]});
                }
                s.indices.push_back(static_cast<std::uint32_t>(output[v]));
            }
        }
    }
    return subs;
}

// `data` must hold vertexSize * count bytes; the whole buffer is filled in one write, so its old
// content may be discarded.
Ogre::HardwareVertexBufferSharedPtr buffer(const void* data, size_t vertexSize, size_t count) {
    Ogre::HardwareVertexBufferSharedPtr b = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        vertexSize, count, Ogre::HardwareBuffer::HBU_STATIC, false);
    b->writeData(0, vertexSize * count, data, true);
    return b;
}

// Needs the OGRE managers to be running. The mesh name is fixed, so the mesh has to leave the
// manager at the end before another call can create it.
void buildAndWrite(const std::vector<SubmeshArrays>& subs, const std::string& path) {
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(
        "Surface_mesh", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    Ogre::AxisAlignedBox box;
    float radius = 0.0f;
    for (const SubmeshArrays& s : subs) {
        Ogre::SubMesh* sub = mesh->createSubMesh();
        sub->useSharedVertices = false;
        const size_t n = s.colours.size();
        sub->vertexData = new Ogre::VertexData();
        sub->vertexData->vertexCount = n;
        Ogre::VertexDeclaration* decl = sub->vertexData->vertexDeclaration;
        // Offsets and sources must agree with the bindings below: source 0 holds 12 bytes of
        // position and 12 of normal, hence the 24.
        decl->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
        decl->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
        decl->addElement(1, 0, Ogre::VET_COLOUR_ABGR, Ogre::VES_DIFFUSE);
        decl->addElement(2, 0, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
        sub->vertexData->vertexBufferBinding->setBinding(0, buffer(s.vertices.data(), 24, n));
        sub->vertexData->vertexBufferBinding->setBinding(1, buffer(s.colours.data(), 4, n));
        sub->vertexData->vertexBufferBinding->setBinding(2, buffer(s.uvs.data(), 8, n));
        // The radius is measured from the origin, not from the centre of the box, and stays
        // squared until all submeshes are merged.
        for (size_t i = 0; i < n; ++i) {
            const Ogre::Vector3 p(&s.vertices[6 * i]);
            box.merge(p);
            radius = std::max(radius, p.squaredLength());
        }
        // Chosen by the number of indices, not by the largest one. Every vertex is referenced at
        // least once, so with at most 65535 indices the largest is 65534 and fits 16 bits.
        const bool wide = s.indices.size() > 0xFFFF;
        sub->indexData->indexCount = s.indices.size();
        sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
            wide ? Ogre::HardwareIndexBuffer::IT_32BIT : Ogre::HardwareIndexBuffer::IT_16BIT,
            s.indices.size(), Ogre::HardwareBuffer::HBU_STATIC, false);
        if (wide) {
            sub->indexData->indexBuffer->writeData(0, s.indices.size() * 4, s.indices.data(), true);
        } else {
            std::vector<std::uint16_t> narrow(s.indices.begin(), s.indices.end());
            sub->indexData->indexBuffer->writeData(0, narrow.size() * 2, narrow.data(), true);
        }
        sub->setMaterialName(s.material);
    }
    mesh->_setBounds(box, true);
    mesh->_setBoundingSphereRadius(std::sqrt(radius));
    Ogre::MeshSerializer().exportMesh(mesh.get(), path);
    Ogre::MeshManager::getSingleton().remove(mesh);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: bench_floor N OUT.mesh\n";
        return 2;
    }
    const std::string path = argv[2];
    // The arrays are made and the engine is started before the clock, so neither counts towards
    // the floor.
    const std::vector<SubmeshArrays> subs = engineArrays(makeGridMesh(std::atoi(argv[1])));
    EngineObjects engine(path + ".ogre.log");
    const auto start = std::chrono::steady_clock::now();
    buildAndWrite(subs, path);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::cout << "floor_seconds " << took.count() << "\n";
    return 0;
}
