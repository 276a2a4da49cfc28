#include "exporter/geometry/face_corners.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "host/mesh/mesh.h"

namespace {

ChannelView viewOf(const Mesh& mesh, int channel) {
    ChannelView view;
    view.channel = channel;
    const MeshMap& map = mesh.Map(channel);
    view.faces = map.tf.data();
    view.faceCount = map.tf.size();
    view.vertices = map.tv.data();
    view.vertexCount = map.tv.size();
    return view;
}

// The faults are out of line, so that the checks of every corner stay small enough to inline.
[[noreturn, gnu::noinline, gnu::cold]] void noMapFace(const ChannelView& view, int face) {
    throw std::runtime_error("map channel " + std::to_string(view.channel) + " has " +
                             std::to_string(view.faceCount) + " faces, face " + std::to_string(face) +
                             " has no map face");
}

[[noreturn, gnu::noinline, gnu::cold]] void noMapVertex(const ChannelView& view, int face, int corner,
                                                        DWORD index) {
    throw std::runtime_error("map channel " + std::to_string(view.channel) + " face " + std::to_string(face) +
                             " corner " + std::to_string(corner) + " names map vertex " +
                             std::to_string(index) + " of " + std::to_string(view.vertexCount));
}

[[noreturn, gnu::noinline, gnu::cold]] void noSpecifiedNormal(const CornerChannels& layout, int face,
                                                              int corner) {
    throw std::runtime_error("specified normals: face " + std::to_string(face) + " corner " +
                             std::to_string(corner) + " names no normal of " +
                             std::to_string(layout.normals.vertexCount));
}

// The map vertex that corner `corner` of face `face` names in `view`'s channel.
inline const UVVert& mapVertex(const ChannelView& view, int face, int corner) {
    const auto f = static_cast<size_t>(face);
    if (f >= view.faceCount) {
        noMapFace(view, face);
    }
    const DWORD index = view.faces[f].t[corner];
    if (index >= view.vertexCount) {
        noMapVertex(view, face, corner, index);
    }
    return view.vertices[index];
}

inline void cornerColour(const CornerChannels& layout, int face, int corner, float* rgba) {
    const VertColor& c = mapVertex(layout.colour, face, corner);
    rgba[0] = c.x;
    rgba[1] = c.y;
    rgba[2] = c.z;
    // The alpha channel has faces of its own; reading it through them keeps alpha right even
    // when its vertices are not laid out like the colour vertices.
    rgba[3] = layout.alpha ? mapVertex(layout.alphaChannel, face, corner).x : 1.0f;
}

// The normal the host renders at a corner: a specified normal wins; otherwise the render
// vertex's normal of the face's smoothing group; otherwise the face normal.
inline Point3 cornerNormal(const Mesh& mesh, const CornerChannels& layout, int face, int corner) {
    const ChannelView& normals = layout.normals;
    if (normals.present) {
        const auto fi = static_cast<size_t>(face);
        if (fi >= normals.faceCount || normals.faces[fi].t[corner] >= normals.vertexCount) {
            noSpecifiedNormal(layout, face, corner);
        }
        return normals.vertices[normals.faces[fi].t[corner]];
    }
    const Face& f = mesh.getFace(face);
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
    c.colour = viewOf(mesh, MAP_VERTEX_COLOR);
    c.layout.colours = c.colour.faceCount > 0 && c.colour.vertexCount > 0;
    c.alphaChannel = viewOf(mesh, MAP_ALPHA);
    c.alpha = mesh.mapSupport(MAP_ALPHA) && c.alphaChannel.vertexCount > 0;
    if (mesh.getNumMapVerts(1) > 0) {
        c.textures.push_back(viewOf(mesh, 1));
        c.textures.back().present = true;
    }
    for (int channel = 2; channel < mesh.getNumMaps(); ++channel) {
        // A channel without vertices, or with vertices but switched off, still holds its
        // set's place so that later channels keep their set index.
        c.textures.push_back(viewOf(mesh, channel));
        c.textures.back().present = mesh.getNumMapVerts(channel) > 0 && mesh.mapSupport(channel);
    }
    c.layout.textureSets = static_cast<int>(c.textures.size());
    if (mesh.hasSpecifiedNormals()) {
        const Mesh::SpecifiedNormals& sn = mesh.specifiedNormals;
        c.normals.faces = sn.faces.data();
        c.normals.faceCount = sn.faces.size();
        c.normals.vertices = sn.normals.data();
        c.normals.vertexCount = sn.normals.size();
        c.normals.present = true;
    }
    return c;
}

void gatherFaceCorners(const Mesh& mesh, const CornerChannels& layout, int face, float* corners) {
    const size_t stride = layout.layout.stride();
    for (int k = 0; k < 3; ++k) {
        float* corner = corners + static_cast<size_t>(k) * stride;
        if (layout.layout.colours) {
            cornerColour(layout, face, k, corner + 3);
        }
        float* uv = corner + layout.layout.textureOffset();
        for (const ChannelView& set : layout.textures) {
            if (set.present) {
                const UVVert& t = mapVertex(set, face, k);
                uv[0] = t.x;
                uv[1] = t.y;
            } else {
                uv[0] = 0.0f;
                uv[1] = 0.0f;
            }
            uv += 2;
        }
        const Point3 normal = cornerNormal(mesh, layout, face, k);
        corner[0] = normal.x;
        corner[1] = normal.y;
        corner[2] = normal.z;
    }
}

namespace {

bool withoutNaN(const Point3& p) {
    return !(std::isnan(p.x) | std::isnan(p.y) | std::isnan(p.z));
}

// Render-vertex normals follow the vertices when every face has smoothing bits (a face without
// takes its face normal) and every vertex has one normal (several are chosen by the bits).
bool renderNormalsFollowVertices(const Mesh& mesh) {
    for (const Face& f : mesh.faces)
        if (f.smGroup == 0)
            return false;
    for (int v = 0; v < mesh.getNumVerts(); ++v) {
        const RVertex& rv = mesh.getRVert(v);
        if (rv.getNumNormals() != 1 || !withoutNaN(rv.getNormal(0).getNormal()))
            return false;
    }
    return true;
}

} // namespace

bool cornersFollowVertices(const Mesh& mesh, const CornerChannels& channels) {
    const std::size_t verts = static_cast<std::size_t>(mesh.getNumVerts());
    const std::size_t faces = static_cast<std::size_t>(mesh.getNumFaces());
    // Every channel the corners read; each must have a face per mesh face and an entry per
    // vertex.
    std::vector<const ChannelView*> reads;
    if (channels.normals.present) {
        reads.push_back(&channels.normals);
    } else if (!renderNormalsFollowVertices(mesh)) {
        return false;
    }
    if (channels.layout.colours) {
        reads.push_back(&channels.colour);
        if (channels.alpha) {
            reads.push_back(&channels.alphaChannel);
        }
    }
    for (const ChannelView& set : channels.textures) {
        if (set.present) {
            reads.push_back(&set);
        }
    }
    for (const ChannelView* r : reads) {
        if (r->faceCount < faces || r->vertexCount < verts) {
            return false;
        }
    }
    // One pass over the faces without a branch per face: the answer is nearly always yes.
    DWORD highest = 0;
    DWORD differ = 0;
    for (std::size_t f = 0; f < faces; ++f) {
        const DWORD* v = mesh.faces[f].v;
        highest = std::max({highest, v[0], v[1], v[2]});
        for (const ChannelView* r : reads) {
            const DWORD* t = r->faces[f].t;
            differ |= (t[0] ^ v[0]) | (t[1] ^ v[1]) | (t[2] ^ v[2]);
        }
    }
    if (differ != 0 || (faces > 0 && highest >= verts)) {
        return false;
    }
    // A NaN never equals itself: comparing gives each corner holding one a vertex of its own.
    bool clean = true;
    for (const ChannelView* r : reads) {
        for (std::size_t i = 0; i < verts; ++i) {
            clean &= withoutNaN(r->vertices[i]);
        }
    }
    return clean;
}

void gatherVertexCorner(const Mesh& mesh, const CornerChannels& channels, int vertex, float* corner) {
    const auto v = static_cast<std::size_t>(vertex);
    const Point3 normal = channels.normals.present ? channels.normals.vertices[v]
                                                   : mesh.getRVert(vertex).getNormal(0).getNormal();
    corner[0] = normal.x;
    corner[1] = normal.y;
    corner[2] = normal.z;
    if (channels.layout.colours) {
        const VertColor& c = channels.colour.vertices[v];
        corner[3] = c.x;
        corner[4] = c.y;
        corner[5] = c.z;
        corner[6] = channels.alpha ? channels.alphaChannel.vertices[v].x : 1.0f;
    }
    float* uv = corner + channels.layout.textureOffset();
    for (const ChannelView& set : channels.textures) {
        uv[0] = set.present ? set.vertices[v].x : 0.0f;
        uv[1] = set.present ? set.vertices[v].y : 0.0f;
        uv += 2;
    }
}

int textureSetCount(const Mesh& mesh) {
    return mesh.getNumMapVerts(1) > 0 ? mesh.getNumMaps() - 1 : mesh.getNumMaps() - 2;
}
