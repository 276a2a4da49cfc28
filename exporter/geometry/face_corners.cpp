#include "exporter/geometry/face_corners.h"

#include <stdexcept>
#include <string>

#include "host/mesh/mesh.h"

namespace {

// The map vertex that corner `corner` of face `face` names in channel `channel`.
const UVVert& mapVertex(const Mesh& mesh, int channel, int face, int corner) {
    const MeshMap& map = mesh.Map(channel);
    const auto f = static_cast<size_t>(face);
    if (f >= map.tf.size()) {
        throw std::runtime_error("map channel " + std::to_string(channel) + " has " +
                                 std::to_string(map.tf.size()) + " faces, face " + std::to_string(face) +
                                 " has no map face");
    }
    const DWORD index = map.tf[f].t[corner];
    if (index >= map.tv.size()) {
        throw std::runtime_error("map channel " + std::to_string(channel) + " face " + std::to_string(face) +
                                 " corner " + std::to_string(corner) + " names map vertex " +
                                 std::to_string(index) + " of " + std::to_string(map.tv.size()));
    }
    return map.tv[index];
}

CornerColour cornerColour(const Mesh& mesh, const CornerChannels& layout, int face, int corner) {
    CornerColour colour;
    if (!layout.colours) {
        return colour;
    }
    const VertColor& c = mapVertex(mesh, MAP_VERTEX_COLOR, face, corner);
    colour.r = c.x;
    colour.g = c.y;
    colour.b = c.z;
    // The alpha channel has faces of its own; reading it through them keeps alpha right even
    // when its vertices are not laid out like the colour vertices.
    if (layout.alpha) {
        colour.a = mapVertex(mesh, MAP_ALPHA, face, corner).x;
    }
    return colour;
}

// The normal the host renders at a corner: a specified normal wins; otherwise the render
// vertex's normal of the face's smoothing group; otherwise the face normal.
Point3 cornerNormal(const Mesh& mesh, int face, int corner) {
    const Face& f = mesh.getFace(face);
    if (mesh.hasSpecifiedNormals()) {
        const Mesh::SpecifiedNormals& sn = mesh.specifiedNormals;
        const auto fi = static_cast<size_t>(face);
        if (fi >= sn.faces.size() || sn.faces[fi].t[corner] >= sn.normals.size()) {
            throw std::runtime_error("specified normals: face " + std::to_string(face) + " corner " +
                                     std::to_string(corner) + " names no normal of " +
                                     std::to_string(sn.normals.size()));
        }
        return sn.normals[sn.faces[fi].t[corner]];
    }
    if (f.smGroup != 0) {
        const RVertex& rv = mesh.getRVert(static_cast<int>(f.v[corner]));
        const int count = rv.getNumNormals();
        if (count == 1) {
            return rv.getNormal(0).getNormal();
        }
        for (int i = 0; i < count; ++i) {
            if (rv.getNormal(i).getSmGroup() & f.smGroup) {
                return rv.getNormal(i).getNormal();
            }
        }
    }
    return mesh.getFaceNormal(face);
}

} // namespace

CornerChannels cornerChannels(const Mesh& mesh) {
    CornerChannels c;
    c.channelOne = mesh.getNumMapVerts(1) > 0;
    c.count = mesh.getNumMaps();
    c.colours = !mesh.Map(MAP_VERTEX_COLOR).tf.empty() && !mesh.Map(MAP_VERTEX_COLOR).tv.empty();
    c.alpha = mesh.mapSupport(MAP_ALPHA) && !mesh.Map(MAP_ALPHA).tv.empty();
    return c;
}

void gatherFaceCorners(const Mesh& mesh, const CornerChannels& layout, int face, std::array<FaceCorner, 3>& corners) {
    const bool channelOne = layout.channelOne;
    const int channels = layout.count;
    for (int k = 0; k < 3; ++k) {
        FaceCorner& corner = corners[static_cast<size_t>(k)];
        corner.colour = cornerColour(mesh, layout, face, k);
        corner.textureCoords.clear();
        if (channelOne) {
            const UVVert& uv = mapVertex(mesh, 1, face, k);
            corner.textureCoords.emplace_back(uv.x, uv.y);
        }
        for (int channel = 2; channel < channels; ++channel) {
            // A channel without vertices, or with vertices but switched off, still holds its
            // set's place so that later channels keep their set index.
            if (mesh.getNumMapVerts(channel) == 0 || !mesh.mapSupport(channel)) {
                corner.textureCoords.emplace_back(0.0f, 0.0f);
                continue;
            }
            const UVVert& uv = mapVertex(mesh, channel, face, k);
            corner.textureCoords.emplace_back(uv.x, uv.y);
        }
        corner.normal = cornerNormal(mesh, face, k);
    }
}

int textureSetCount(const Mesh& mesh) {
    return mesh.getNumMapVerts(1) > 0 ? mesh.getNumMaps() - 1 : mesh.getNumMaps() - 2;
}
