/*
 * Builds small host meshes by hand and works out, without the mesh compiler, which triangles a
 * node's mesh should give in engine space. Map channels must have one face per mesh face, in the
 * same order, because hostTriangles looks up colours and texture coordinates by face index. placed
 * brings a compiled submesh's local triangles into the same world space, and sameTriangles then
 * pairs the two lists whatever their order.
 */
#include "host_meshes.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "common/engine_axes.h"
#include "host/scene/node.h"

namespace {

// Changes the type only. Callers convert the axes with engineAxesPosition beforehand.
Ogre::Vector3 ogre(const Point3& p) {
    return {p.x, p.y, p.z};
}

// The faces index into the vertices given here, not into the mesh's own, so a channel can have a
// layout unlike that of the mesh.
void setChannel(Mesh& mesh, int channel, std::vector<UVVert> vertices, std::vector<TVFace> faces) {
    mesh.setMapSupport(channel, true);
    mesh.Map(channel).tv = std::move(vertices);
    mesh.Map(channel).tf = std::move(faces);
}

// Compares per axis, not by distance. The bound is inclusive, so eps 0 asks for equal values, and
// a NaN is near nothing.
bool near(const Ogre::Vector3& a, const Ogre::Vector3& b, float eps) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

bool sameCorner(const EngineCorner& a, const EngineCorner& b, float eps) {
    if (!near(a.position, b.position, eps) || !near(a.normal, b.normal, eps)) {
        return false;
    }
    // A colour missing on one side is no mismatch; the corners are then judged by the rest.
    if (a.hasColour && b.hasColour) {
        // Packing truncates each channel to 8 bits.
        const float step = 1.0f / 255.0f + 1e-5f;
        // For example, 0.1 is 25.5 in 255ths and is stored as 25, which reads back as 0.098. That
        // is within one step.
        const Ogre::ColourValue d = a.colour - b.colour;
        if (std::fabs(d.r) > step || std::fabs(d.g) > step || std::fabs(d.b) > step ||
            std::fabs(d.a) > step) {
            return false;
        }
    }
    // Only the sets both corners have are compared, so a list made with uvSets 0 matches on
    // position and normal whatever the other side carries.
    const size_t sets = std::min(a.uvs.size(), b.uvs.size());
    for (size_t i = 0; i < sets; ++i) {
        if (std::fabs(a.uvs[i].x - b.uvs[i].x) > eps || std::fabs(a.uvs[i].y - b.uvs[i].y) > eps) {
            return false;
        }
    }
    return true;
}

std::string describe(const EngineTriangle& t) {
    std::ostringstream s;
    for (const EngineCorner& c : t) {
        s << "[p " << c.position << " n " << c.normal;
        if (c.hasColour) {
            s << " c " << c.colour;
        }
        for (const Ogre::Vector2& uv : c.uvs) {
            s << " uv " << uv;
        }
        s << "] ";
    }
    return s.str();
}

} // namespace

Mesh cubeMesh(bool sharpEdges) {
    Mesh mesh;
    mesh.setNumVerts(8);
    for (int i = 0; i < 8; ++i) {
        // The bits of the index pick the side on each axis: vertex 5 is binary 101, so x and z are
        // positive and y is negative, (0.5, -0.5, 0.5).
        mesh.setVert(i, Point3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f));
    }
    // The sides are -z, +z, -y, +y, -x, +x, with corners counter-clockwise seen from outside.
    // Changing the order within a row can turn its faces inwards.
    const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    mesh.setNumFaces(12);
    for (int s = 0; s < 6; ++s) {
        for (int half = 0; half < 2; ++half) {
            Face& f = mesh.getFace(2 * s + half);
            const int* q = sides[s];
            // Both halves start at q[0] and keep the winding of the quad: side 1 becomes (4, 5, 7)
            // and (4, 7, 6).
            if (half == 0) {
                f.setVerts(q[0], q[1], q[2]);
            } else {
                f.setVerts(q[0], q[2], q[3]);
            }
            // The group is a bit mask, and faces smooth together where their masks share a bit.
            // Side 3 gets 8 with sharp edges and so shares nothing with its neighbours.
            f.setSmGroup(sharpEdges ? (1u << s) : 1u);
            f.setMatID(static_cast<unsigned short>(s));
        }
    }
    return mesh;
}

void addVertexColours(Mesh& mesh, bool alpha) {
    const int n = mesh.getNumVerts();
    std::vector<UVVert> colours;
    std::vector<UVVert> alphas(static_cast<size_t>(n));
    for (int v = 0; v < n; ++v) {
        colours.emplace_back(0.1f * static_cast<float>(v % 10), 0.5f,
                             1.0f - 0.1f * static_cast<float>(v % 10));
        // Alphas are stored back to front, so reusing a colour index for them gives a wrong value.
        // On the cube, vertex 3 has alpha 0.5 in slot 4, while slot 3 holds the 0.6 of vertex 4.
        alphas[static_cast<size_t>(n - 1 - v)] = UVVert(0.2f + 0.1f * static_cast<float>(v % 8), 0.0f, 0.0f);
    }
    std::vector<TVFace> faces;
    std::vector<TVFace> alphaFaces;
    for (const Face& f : mesh.faces) {
        TVFace t;
        t.setTVerts(f.v[0], f.v[1], f.v[2]);
        faces.push_back(t);
        TVFace a;
        a.setTVerts(static_cast<DWORD>(n - 1) - f.v[0], static_cast<DWORD>(n - 1) - f.v[1],
                    static_cast<DWORD>(n - 1) - f.v[2]);
        alphaFaces.push_back(a);
    }
    setChannel(mesh, MAP_VERTEX_COLOR, colours, faces);
    if (alpha) {
        setChannel(mesh, MAP_ALPHA, alphas, alphaFaces);
    }
}

void addTextureChannels(Mesh& mesh, int channels, bool seams) {
    for (int ch = 1; ch <= channels; ++ch) {
        std::vector<UVVert> verts;
        std::vector<TVFace> faces;
        for (size_t fi = 0; fi < mesh.faces.size(); ++fi) {
            const Face& f = mesh.faces[fi];
            TVFace t;
            for (int c = 0; c < 3; ++c) {
                const Point3& p = mesh.getVert(static_cast<int>(f.v[c]));
                // Taken before the vertex is appended, so it is the index the new one will get.
                // The cube's 12 faces make 36 texture vertices per channel.
                t.t[c] = static_cast<DWORD>(verts.size());
                const float shift = seams ? 0.01f * static_cast<float>(fi) : 0.0f;
                // The cube corner at x = y = -0.5 gets (0.125, -0.25) in channel 1 and (0.25,
                // -0.5) in channel 2. With seams, face 5 adds 0.05 to u.
                verts.emplace_back(p.x + 0.5f + 0.125f * static_cast<float>(ch) + shift,
                                   p.y + 0.5f - 0.25f * static_cast<float>(ch), 0.0f);
            }
            faces.push_back(t);
        }
        setChannel(mesh, ch, verts, faces);
    }
}

// Vertices are numbered row by row, so vertex (x, y) is y * side + x. cells must be at least 1, as
// the texture coordinates are divided by it; 3 cells give 16 vertices and 18 faces.
Mesh gridMesh(int cells) {
    Mesh mesh;
    const int side = cells + 1;
    mesh.setNumVerts(side * side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            mesh.setVert(y * side + x, Point3(static_cast<float>(x), static_cast<float>(y), 0.0f));
        }
    }
    mesh.setNumFaces(2 * cells * cells);
    std::vector<UVVert> uvs;
    for (int v = 0; v < side * side; ++v) {
        uvs.emplace_back(static_cast<float>(v % side) / static_cast<float>(cells),
                         static_cast<float>(v / side) / static_cast<float>(cells), 0.0f);
    }
    std::vector<TVFace> uvFaces;
    int f = 0;
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            // a, b, c, d run counter-clockwise seen from +z. With 3 cells, the quad at x = 1, y =
            // 0 has corners 1, 2, 6, 5 and splits into (1, 2, 6) and (1, 6, 5).
            const auto a = static_cast<DWORD>(y * side + x);
            const DWORD b = a + 1;
            const DWORD c = a + static_cast<DWORD>(side) + 1;
            const DWORD d = a + static_cast<DWORD>(side);
            for (const std::array<DWORD, 3>& tri :
                 {std::array<DWORD, 3>{a, b, c}, std::array<DWORD, 3>{a, c, d}}) {
                Face& face = mesh.getFace(f++);
                face.setVerts(tri[0], tri[1], tri[2]);
                face.setSmGroup(1);
                TVFace t;
                // The texture vertices are laid out like the mesh vertices, so the same indices
                // serve both.
                t.setTVerts(tri[0], tri[1], tri[2]);
                uvFaces.push_back(t);
            }
        }
    }
    setChannel(mesh, 1, uvs, uvFaces);
    return mesh;
}

// Needs a mesh whose normals are already built, and takes the node's placement at time 0. Channels
// 1 to uvSets must be filled, since their faces are read without a check.
std::vector<EngineTriangle> hostTriangles(INode* node, const Mesh& mesh, int uvSets) {
    const Matrix3 objectTM = node->GetObjectTM(0);
    const Matrix3 inverse = Inverse(objectTM);
    const bool colours = !mesh.Map(MAP_VERTEX_COLOR).tf.empty();
    const bool alpha = mesh.mapSupport(MAP_ALPHA);
    std::vector<EngineTriangle> out;
    for (int f = 0; f < mesh.getNumFaces(); ++f) {
        EngineTriangle tri;
        for (int c = 0; c < 3; ++c) {
            EngineCorner& corner = tri[static_cast<size_t>(c)];
            const DWORD v = mesh.getFace(f).v[c];
            corner.position = ogre(engineAxesPosition(mesh.getVert(static_cast<int>(v)) * objectTM));
            // Normals take the inverse transpose: n'_j = sum_i n_i inverse[j][i].
            const Point3 n = mesh.getCornerNormal(f, c);
            // With a scale of 2 along x, a normal (1, 1, 0) becomes (0.5, 1, 0) before it is
            // normalised. Transformed like a position it would be (2, 1, 0) and no longer stand
            // upright on the surface.
            const Point3 world(DotProd(n, inverse.GetRow(0)), DotProd(n, inverse.GetRow(1)),
                               DotProd(n, inverse.GetRow(2)));
            corner.normal = ogre(engineAxesPosition(world.Normalize()));
            if (colours) {
                const UVVert& col = mesh.Map(MAP_VERTEX_COLOR).tv[mesh.Map(MAP_VERTEX_COLOR).tf[f].t[c]];
                corner.hasColour = true;
                corner.colour = Ogre::ColourValue(col.x, col.y, col.z, 1.0f);
                if (alpha) {
                    corner.colour.a = mesh.Map(MAP_ALPHA).tv[mesh.Map(MAP_ALPHA).tf[f].t[c]].x;
                }
            }
            for (int ch = 1; ch <= uvSets; ++ch) {
                const UVVert& uv = mesh.Map(ch).tv[mesh.Map(ch).tf[f].t[c]];
                corner.uvs.emplace_back(uv.x, 1.0f - uv.y);
            }
        }
        out.push_back(tri);
    }
    return out;
}

std::vector<EngineTriangle> placed(const std::vector<EngineTriangle>& local, const Ogre::Vector3& translation,
                                   const Ogre::Quaternion& rotation, const Ogre::Vector3& scale) {
    std::vector<EngineTriangle> out = local;
    for (EngineTriangle& t : out) {
        for (EngineCorner& c : t) {
            // Scale, then rotation, then translation, the order in which the engine applies a
            // scene node's placement.
            c.position = rotation * (scale * c.position) + translation;
            // Dividing by the scale is the inverse transpose of a pure scaling, so no component of
            // the scale may be zero.
            c.normal = (rotation * (c.normal / scale)).normalisedCopy();
        }
    }
    return out;
}

bool sameTriangles(const std::vector<EngineTriangle>& a, const std::vector<EngineTriangle>& b, float eps,
                   std::string& why) {
    if (a.size() != b.size()) {
        why = std::to_string(a.size()) + " triangles against " + std::to_string(b.size());
        return false;
    }
    // A triangle of b can be partner once, so duplicates must occur equally often in both lists.
    // With the sizes equal, finding a partner for each triangle of a also uses up b.
    std::vector<bool> used(b.size(), false);
    for (const EngineTriangle& t : a) {
        bool found = false;
        for (size_t j = 0; j < b.size() && !found; ++j) {
            // Tries the three rotations of the corners but no reflection: (A, B, C) matches (B, C,
            // A) and not (A, C, B). Marking the triangle as used also ends this loop.
            for (size_t r = 0; r < 3 && !used[j]; ++r) {
                if (sameCorner(t[0], b[j][r], eps) && sameCorner(t[1], b[j][(r + 1) % 3], eps) &&
                    sameCorner(t[2], b[j][(r + 2) % 3], eps)) {
                    used[j] = true;
                    found = true;
                }
            }
        }
        if (!found) {
            why = "no partner for " + describe(t);
            return false;
        }
    }
    return true;
}
