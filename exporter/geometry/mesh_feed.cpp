#include "exporter/geometry/mesh_feed.h"

#include <map>
#include <vector>

#include "exporter/geometry/face_corners.h"
#include "exporter/geometry/mesh_compiler.h"
#include "host/mesh/mesh.h"

void feedMesh(MeshCompiler& compiler, Mesh& mesh) {
    // The export driver builds them before it decides to compile; an unchanged mesh keeps them.
    if (!mesh.normalsBuilt()) {
        mesh.buildNormals();
    }
    mesh.buildBoundingBox();
    // Faces come in runs of one material: counted run by run, not with a map search per face.
    std::map<unsigned int, int> facesByMaterialId;
    for (int f = 0; f < mesh.getNumFaces();) {
        const unsigned int id = mesh.getFace(f).getMatID();
        int run = f + 1;
        while (run < mesh.getNumFaces() && mesh.getFace(run).getMatID() == id) {
            ++run;
        }
        facesByMaterialId[id] += run - f;
        f = run;
    }
    compiler.reserve(mesh.getNumVerts(), facesByMaterialId);
    for (int i = 0; i < mesh.getNumVerts(); ++i) {
        compiler.addSourceVertex(mesh.getVert(i));
    }
    const CornerChannels channels = cornerChannels(mesh);
    compiler.setCornerLayout(channels.layout);
    std::vector<float> corners(3 * channels.layout.stride());
    for (int f = 0; f < mesh.getNumFaces(); ++f) {
        const Face& face = mesh.getFace(f);
        gatherFaceCorners(mesh, channels, f, corners.data());
        compiler.addFace(static_cast<int>(face.v[0]), static_cast<int>(face.v[1]), static_cast<int>(face.v[2]),
                         corners.data(), face.getMatID());
    }
    const Box3 box = mesh.getBoundingBox();
    compiler.setBounds(box.Min(), box.Max());
    compiler.setTextureSetCount(textureSetCount(mesh));
}
