// Writes the benchmark scenes into a folder, through the workbench's own saveScene:
//   smooth_<N>.json (+ .bin, + .obj up to 1M): the grid surface of grid_mesh.h, N triangles;
//   skinned_<B>_<F>.json: a tube skinned to a chain of B bones with one clip of F frames,
//     animations on in the stored export settings;
//   nodes_<K>.json: K nodes, most of them instances of 20 small meshes.
//   smooth_lod_<N>.json (+ .bin): the same surface asking for two levels of detail;
// Usage: bench_make_scenes OUT_DIR [smooth N... | smooth-lod N... | skinned B F | nodes K];
// without a kind, all but smooth-lod.

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/grid_mesh.h"
#include "workbench/document/scene_document.h"
#include "workbench/scene/derived_object.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scene/multi_material.h"
#include "workbench/scene/skin_modifier.h"
#include "workbench/scene/standard_material.h"

using namespace workbench;

namespace {

// The slots follow the material numbers of the grid's triangles: 0 is grass, 1 is rock.
MultiMaterial* twoMaterials(Scene& scene) {
    auto* multi = scene.add<MultiMaterial>("Surface");
    auto* grass = scene.add<StandardMaterial>("Grass");
    grass->diffuse = Color(0.2f, 0.6f, 0.2f);
    auto* rock = scene.add<StandardMaterial>("Rock");
    rock->diffuse = Color(0.5f, 0.5f, 0.5f);
    multi->setSubMtl(0, grass);
    multi->setSubMtl(1, rock);
    return multi;
}

// The grid has one UV and one normal per grid point, so the same three indices serve a triangle's
// corners, its texture vertices and its specified normals. All three lists must keep the grid's
// order.
Mesh hostMesh(const GridMesh& g) {
    Mesh m;
    const int nv = g.vertexCount(), nf = g.triangleCount();
    m.setNumVerts(nv);
    for (int i = 0; i < nv; ++i)
        m.setVert(i, Point3(g.positions[3 * i], g.positions[3 * i + 1], g.positions[3 * i + 2]));
    m.setNumFaces(nf);
    m.setMapSupport(1, true);
    MeshMap& uv = m.Map(1);
    uv.tv.resize(static_cast<size_t>(nv));
    for (int i = 0; i < nv; ++i)
        uv.tv[static_cast<size_t>(i)] = Point3(g.uvs[2 * i], g.uvs[2 * i + 1], 0.0f);
    uv.tf.resize(static_cast<size_t>(nf));
    m.specifiedNormals.normals.resize(static_cast<size_t>(nv));
    for (int i = 0; i < nv; ++i)
        m.specifiedNormals.normals[static_cast<size_t>(i)] =
            Point3(g.normals[3 * i], g.normals[3 * i + 1], g.normals[3 * i + 2]);
    m.specifiedNormals.faces.resize(static_cast<size_t>(nf));
    for (int f = 0; f < nf; ++f) {
        const std::uint32_t* t = &g.triangles[3 * static_cast<size_t>(f)];
        Face& face = m.getFace(f);
        face.setVerts(t[0], t[1], t[2]);
        face.flags = EDGE_ALL;
        face.setSmGroup(1);
        // The grid's material number selects the slot of the multi-material set up in
        // twoMaterials.
        face.setMatID(g.materials[static_cast<size_t>(f)]);
        uv.tf[static_cast<size_t>(f)].setTVerts(t[0], t[1], t[2]);
        m.specifiedNormals.faces[static_cast<size_t>(f)].setTVerts(t[0], t[1], t[2]);
    }
    // Comes last because the box depends on the vertices set above.
    m.buildBoundingBox();
    return m;
}

// A file that can't be opened ends the process here with status 1, without passing through the
// handler in main.
void writeObj(const GridMesh& g, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::cerr << "cannot write " << path << "\n";
        std::exit(1);
    }
    for (size_t i = 0; i < g.positions.size(); i += 3)
        std::fprintf(f, "v %g %g %g\n", g.positions[i], g.positions[i + 1], g.positions[i + 2]);
    for (size_t i = 0; i < g.uvs.size(); i += 2)
        std::fprintf(f, "vt %g %g\n", g.uvs[i], g.uvs[i + 1]);
    for (size_t i = 0; i < g.normals.size(); i += 3)
        std::fprintf(f, "vn %g %g %g\n", g.normals[i], g.normals[i + 1], g.normals[i + 2]);
    // No material has this number, so the first triangle writes a usemtl line; after that one is
    // written only on a change. The grid lists its lower rows first, so there are at most two.
    int current = -1;
    for (size_t t = 0; t < g.materials.size(); ++t) {
        if (g.materials[t] != current) {
            current = g.materials[t];
            std::fprintf(f, "usemtl %s\n", current == 0 ? "Grass" : "Rock");
        }
        const std::uint32_t* v = &g.triangles[3 * t];
        // OBJ counts from 1, and position, UV and normal share one index. With 100 columns the
        // first triangle (0, 1, 102) becomes 1/1/1 2/2/2 103/103/103.
        std::fprintf(f, "f %u/%u/%u %u/%u/%u %u/%u/%u\n", v[0] + 1, v[0] + 1, v[0] + 1, v[1] + 1, v[1] + 1,
                     v[1] + 1, v[2] + 1, v[2] + 1, v[2] + 1);
    }
    std::fclose(f);
}

// With `lod`, the node asks for two levels of detail ("LOD" 50,100,200) and no OBJ is written.
void smooth(const std::string& dir, int triangles, bool lod) {
    // The grid rounds down to whole rows, while the file name keeps the number asked for: 10150
    // gives 100 columns by 50 rows, so 10000 triangles in smooth_10150.
    const GridMesh g = makeGridMesh(triangles);
    Scene scene;
    SceneNode* node = scene.createNode("Surface");
    node->setObject(scene.add<MeshObject>(hostMesh(g)));
    node->SetMtl(twoMaterials(scene));
    if (lod)
        node->SetUserPropString("LOD", "50,100,200");
    const std::string stem = dir + (lod ? "/smooth_lod_" : "/smooth_") + std::to_string(triangles);
    saveScene(scene, stem + ".json");
    if (triangles <= 1000000 && !lod)
        writeObj(g, stem + ".obj");
}

// Rotation of `angle` about X as the host stores it.
Quat aboutX(float angle) {
    // The sine of the half angle is negated, which gives the conjugate of the usual quaternion; an
    // angle of 0 is still the identity.
    return Quat(-std::sin(angle / 2), 0.0f, 0.0f, std::cos(angle / 2));
}

// Builds a chain of bones along Z, each the child of the one before, and a tube around it with a
// ring of vertices at every joint and at the tip. The ring heights and the bone offsets both come
// from `segment`, so tube and chain line up at rest.
void skinned(const std::string& dir, int bones, int frames) {
    Scene scene;
    scene.setAnimationRange(Interval(0, frames * scene.ticksPerFrame()));
    constexpr int ring = 16;
    constexpr float segment = 2.0f;
    std::vector<INode*> chain;
    SceneNode* parent = nullptr;
    for (int b = 0; b < bones; ++b) {
        SceneNode* bone = scene.createNode("Bone" + std::to_string(b), parent);
        KeyframeController* keys = Scene::keyframes(bone);
        // The first bone sits at the origin and each other one is offset by one segment along Z
        // from its parent, so bone 3 rests at height 6, where ring 3 is.
        keys->setConstant(Point3(0.0f, 0.0f, b == 0 ? 0.0f : segment), Quat(0, 0, 0, 1));
        // Both ends are included, so `frames` frames give frames + 1 keys, the last one at the end
        // of the animation range. The 0.5 per bone shifts the phase, so the bend runs along the
        // chain as a wave.
        for (int f = 0; f <= frames; ++f)
            keys->addRotationKey(f * scene.ticksPerFrame(), aboutX(0.3f * std::sin(0.1f * f + 0.5f * b)));
        chain.push_back(bone);
        parent = bone;
    }
    Mesh m;
    // One ring more than there are bones, to close the last segment: 10 bones give 11 rings and
    // 176 vertices.
    const int rings = bones + 1;
    m.setNumVerts(rings * ring);
    std::vector<std::vector<SkinInfluence>> weights;
    for (int r = 0; r < rings; ++r) {
        for (int k = 0; k < ring; ++k) {
            const float a = 6.2831853f * k / ring;
            m.setVert(r * ring + k, Point3(std::cos(a), std::sin(a), r * segment));
            // A ring between two bones is shared half and half, while the first and last ring
            // follow one bone fully. With 10 bones ring 0 goes to bone 0, ring 5 to bones 4 and 5,
            // and ring 10 to bone 9. The clamping makes both numbers equal at the ends, and the
            // entries are pushed in vertex order.
            const int upper = std::min(r, bones - 1), lower = std::max(r - 1, 0);
            weights.push_back(upper == lower ? std::vector<SkinInfluence>{{upper, 1.0f}}
                                             : std::vector<SkinInfluence>{{lower, 0.5f}, {upper, 0.5f}});
        }
    }
    m.setNumFaces((rings - 1) * ring * 2);
    int f = 0;
    for (int r = 0; r + 1 < rings; ++r) {
        for (int k = 0; k < ring; ++k) {
            // The ring has no doubled seam vertex, so the last quad wraps: for k = 15, b is the
            // ring's vertex 0. c and d lie one ring above a and b.
            const DWORD a = r * ring + k, b = r * ring + (k + 1) % ring, c = a + ring, d = b + ring;
            // Both triangles share the diagonal a-d and run the same way round, facing out of the
            // tube.
            for (const std::array<DWORD, 3>& tri :
                 {std::array<DWORD, 3>{a, b, d}, std::array<DWORD, 3>{a, d, c}}) {
                Face& face = m.getFace(f++);
                face.setVerts(tri[0], tri[1], tri[2]);
                face.flags = EDGE_ALL;
                face.setSmGroup(1);
            }
        }
    }
    m.buildBoundingBox();
    auto* skin = scene.add<SkinModifier>();
    // The bone numbers in the weights are positions in this list, so it must keep the order in
    // which the bones were created.
    skin->setBones(chain);
    skin->setWeights(std::move(weights));
    auto* modified = scene.add<DerivedObject>(scene.add<MeshObject>(m));
    modified->addModifier(skin);
    SceneNode* body = scene.createNode("Body");
    body->setObject(modified);
    body->SetMtl(scene.add<StandardMaterial>("Skin"));

    SceneNode* root = scene.root();
    root->SetUserPropString("_TL_SETTINGS", "1,1,1,1,2,1,31745,");
    root->SetUserPropString("_TL_ANIMS", "1");
    // The clip covers the same frames as the keys: 200 frames give "walk,0,200,1".
    root->SetUserPropString("_TL_ANIM0", "walk,0," + std::to_string(frames) + ",1");
    saveScene(scene, dir + "/skinned_" + std::to_string(bones) + "_" + std::to_string(frames) + ".json");
}

// `size` is half the edge length. The bits of a vertex number choose the signs of x, y and z:
// vertex 5 (binary 101) is (+, -, +).
Mesh box(float size) {
    Mesh m;
    m.setNumVerts(8);
    for (int i = 0; i < 8; ++i)
        m.setVert(i, Point3((i & 1) ? size : -size, (i & 2) ? size : -size, (i & 4) ? size : -size));
    // The corners of each side run counter-clockwise seen from outside, so both its triangles face
    // outwards.
    const DWORD quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                               {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    m.setNumFaces(12);
    for (int q = 0; q < 6; ++q) {
        for (int t = 0; t < 2; ++t) {
            Face& face = m.getFace(2 * q + t);
            // Splits the side as a fan from its first corner: the first one gives 0 2 3 and 0 3 1.
            face.setVerts(quads[q][0], quads[q][1 + t], quads[q][2 + t]);
            face.flags = EDGE_ALL;
            // A smoothing group of its own for each side keeps the box's edges hard.
            face.setSmGroup(1u << q);
        }
    }
    m.buildBoundingBox();
    return m;
}

// The nodes share 20 boxes and 4 materials, so a larger `count` adds nodes but no geometry.
void nodes(const std::string& dir, int count) {
    Scene scene;
    std::vector<Object*> shapes;
    for (int i = 0; i < 20; ++i)
        shapes.push_back(scene.add<MeshObject>(box(0.5f + 0.1f * i)));
    std::vector<Mtl*> materials;
    for (int i = 0; i < 4; ++i)
        materials.push_back(scene.add<StandardMaterial>("Paint" + std::to_string(i)));
    // Groups of ten: a parent and nine children, each holding one of the shared shapes.
    SceneNode* group = nullptr;
    // Every tenth node opens a group and must be created before its children: Node10 is the parent
    // of Node11 to Node19.
    for (int i = 0; i < count; ++i) {
        SceneNode* node = scene.createNode("Node" + std::to_string(i), i % 10 == 0 ? nullptr : group);
        if (i % 10 == 0)
            group = node;
        // Shapes repeat every 20 nodes. As 20 is a multiple of 4, a shape gets the same material
        // wherever it is used.
        const int shape = i % static_cast<int>(shapes.size());
        node->setObject(shapes[static_cast<size_t>(shape)]);
        node->SetMtl(materials[static_cast<size_t>(shape % 4)]);
        // Lays the positions out in rows of 100, 3 units apart, using whole-number division: node
        // 250 gets (150, 6, 0).
        Scene::keyframes(node)->setConstant(Point3(float(i % 100) * 3.0f, float(i / 100) * 3.0f, 0.0f),
                                            Quat(0, 0, 0, 1));
    }
    saveScene(scene, dir + "/nodes_" + std::to_string(count) + ".json");
}

int number(const char* text) {
    return std::atoi(text);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr
            << "usage: bench_make_scenes OUT_DIR [smooth N... | smooth-lod N... | skinned B F | nodes K]\n";
        return 2;
    }
    const std::string dir = argv[1];
    const std::string kind = argc > 2 ? argv[2] : "";
    // Exceptions from building or saving a scene end the run with status 1; wrong usage gives 2.
    // Scenes saved before the failure stay on disk.
    try {
        if (kind == "smooth" || kind == "smooth-lod") {
            for (int i = 3; i < argc; ++i)
                smooth(dir, number(argv[i]), kind == "smooth-lod");
        } else if (kind == "skinned" && argc == 5) {
            // Taken only with exactly two numbers after the kind; any other count falls through to
            // the last branch.
            skinned(dir, number(argv[3]), number(argv[4]));
        } else if (kind == "nodes" && argc == 4) {
            nodes(dir, number(argv[3]));
        } else if (kind.empty()) {
            // Writes ten scenes in all: four surfaces, four tubes and two node sets. The surface
            // of 4000000 triangles is above the OBJ limit, so it gets no OBJ.
            for (int n : {10000, 100000, 1000000, 4000000})
                smooth(dir, n, false);
            for (int b : {10, 100})
                for (int f : {200, 2000})
                    skinned(dir, b, f);
            for (int k : {1000, 10000})
                nodes(dir, k);
        } else {
            std::cerr << "bench_make_scenes: unknown scene kind " << kind << "\n";
            return 2;
        }
    } catch (const std::exception& e) {
        std::cerr << "bench_make_scenes: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
