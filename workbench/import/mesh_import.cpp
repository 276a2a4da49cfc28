// Meshes of a node become one triangle mesh: one material id per Assimp mesh, Assimp's normals
// as specified normals, UV sets as map channels 1 and up, vertex colours in channel 0 with their
// alpha in channel -2, bones as a skin modifier.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "workbench/import/import_context.h"
#include "workbench/scene/derived_object.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scene/multi_material.h"
#include "workbench/scene/skin_modifier.h"

namespace workbench::import {

namespace {

// Tested in order, so a mesh with both points and lines is reported as points.
const char* primitiveKind(unsigned types) {
    if (types & aiPrimitiveType_POINT)
        return "points";
    if (types & aiPrimitiveType_LINE)
        return "lines";
    return "polygons that could not be triangulated";
}

bool finite(const aiVector3D& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(const aiColor4D& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// Used in warnings about bad positions: %g prints the offending component as "nan" or "inf", as in
// "(nan, 1, 0.5)".
std::string coordinates(const aiVector3D& v) {
    auto text = [](float f) {
        char out[32];
        std::snprintf(out, sizeof out, "%g", static_cast<double>(f));
        return std::string(out);
    };
    return "(" + text(v.x) + ", " + text(v.y) + ", " + text(v.z) + ")";
}

// The first vertex of the mesh whose position is not finite; mNumVertices when there is none.
unsigned firstNonFinitePosition(const aiMesh& mesh) {
    for (unsigned i = 0; i < mesh.mNumVertices; ++i)
        if (!finite(mesh.mVertices[i]))
            return i;
    return mesh.mNumVertices;
}

// The triangle meshes of a node, in the node's order; the others are reported and left out.
std::vector<unsigned> triangleMeshes(ImportContext& ctx, const aiNode& node) {
    // The order of the result matters: a mesh's place in it becomes its material id, and the whole
    // list is the key by which nodes share an object.
    std::vector<unsigned> out;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        const unsigned index = node.mMeshes[i];
        const aiMesh* mesh = ctx.ai.mMeshes[index];
        // Triangulated polygons still carry the n-gon encoding flag.
        const unsigned kinds =
            mesh->mPrimitiveTypes & ~static_cast<unsigned>(aiPrimitiveType_NGONEncodingFlag);
        const SceneNode* host = ctx.hostNode(&node);
        const std::string what =
            displayName(mesh->mName, "mesh", index) + " of node \"" + (host ? host->GetName() : "") + "\"";
        // A position that is not finite has no place anywhere: bounds, documents and the engine
        // all need numbers.
        if (const unsigned bad = firstNonFinitePosition(*mesh); bad < mesh->mNumVertices) {
            ctx.warn(what + " skipped: vertex " + std::to_string(bad) + " is at " +
                     coordinates(mesh->mVertices[bad]) + ", which is not a finite position");
            continue;
        }
        // An exact comparison: a mesh that mixes triangles with points or lines is refused as a
        // whole, as is one without faces.
        if (kinds == aiPrimitiveType_TRIANGLE && mesh->mNumFaces > 0) {
            out.push_back(index);
            continue;
        }
        ctx.warn(what + " skipped: its " + std::to_string(mesh->mNumFaces) + " faces are " +
                 primitiveKind(mesh->mPrimitiveTypes) + ", which have no place in a triangle mesh");
    }
    return out;
}

// What one list of meshes turns into. Nodes with the same list receive the same two pointers; the
// material can be null.
struct Built {
    Object* object = nullptr;
    Mtl* material = nullptr;
};

// Joins the listed meshes into one and is meant for a single build call, since mesh_ and
// vertexBase_ are filled along the way and not reset. It keeps references to the context, the node
// and the list, which must outlive it.
class MeshBuilder {
public:
    MeshBuilder(ImportContext& ctx, const aiNode& node, const std::vector<unsigned>& meshes)
        : ctx_(ctx), node_(node), meshes_(meshes) {}

    // The order counts: buildSkin needs the vertex total and the vertex bases that fillMesh leaves
    // behind.
    Built build() {
        fillMesh();
        Built b;
        // Passed without a move, because buildSkin still reads mesh_ afterwards.
        auto* base = ctx_.scene.add<MeshObject>(mesh_);
        b.object = base;
        // With a skin, the node gets a modifier stack over the mesh object; without one it gets
        // the mesh object directly.
        if (SkinModifier* skin = buildSkin()) {
            auto* stack = ctx_.scene.add<DerivedObject>(base);
            stack->addModifier(skin);
            b.object = stack;
        }
        b.material = material();
        warnMorphTargets();
        return b;
    }

private:
    // The scene model has no morph targets: the mesh keeps its base shape.
    void warnMorphTargets() {
        // Runs once for each distinct list of meshes, so further nodes that share the object do
        // not repeat the warning.
        for (unsigned index : meshes_)
            if (const aiMesh* m = ctx_.ai.mMeshes[index]; m->mNumAnimMeshes > 0)
                ctx_.warn(displayName(m->mName, "mesh", index) + " of node \"" +
                          ctx_.hostNode(&node_)->GetName() + "\": its " + std::to_string(m->mNumAnimMeshes) +
                          " morph targets are skipped; it keeps its base shape");
    }

    // Normals, texture coordinates and colours that are not finite (Assimp's generated normals
    // of degenerate faces, for one) are replaced, with a warning naming the mesh and the first
    // such vertex: a normal by its face's, else up; a texture coordinate by 0; a colour by white.
    void repairNonFinite() {
        // Looks for bad values in the Assimp meshes and writes the replacements into mesh_. It has
        // to run after all vertices and faces are in place, because the replacement normals are
        // computed from them.
        for (size_t id = 0; id < meshes_.size(); ++id) {
            const aiMesh* m = ctx_.ai.mMeshes[meshes_[id]];
            const std::string what = displayName(m->mName, "mesh", meshes_[id]) + " of node \"" +
                                     ctx_.hostNode(&node_)->GetName() + "\"";
            const int v0 = vertexBase_[id];
            auto report = [&](const char* kind, unsigned count, unsigned first, const char* by) {
                if (count > 0)
                    ctx_.warn(what + ": " + std::to_string(count) + " " + kind +
                              " are not finite (the first at vertex " + std::to_string(first) +
                              "); they are replaced by " + by);
            };
            unsigned count = 0, first = 0;
            for (unsigned i = 0; m->HasNormals() && i < m->mNumVertices; ++i)
                if (!finite(m->mNormals[i])) {
                    // The index is taken while the count is still 0 and kept from then on: with
                    // bad normals at vertices 4 and 9, first stays 4 and count ends at 2.
                    first = count++ ? first : i;
                    mesh_.specifiedNormals.normals[static_cast<size_t>(v0) + i] =
                        faceNormalAt(v0 + static_cast<int>(i));
                }
            report("normals", count, first, "their faces' normals");
            // Resetting the count is enough, as the next hit then overwrites first.
            count = 0;
            // Stops at the same channel limit as fillMesh, so no channel is touched that was not
            // set up. The count runs over all sets: a vertex that is bad in two of them counts
            // twice.
            for (unsigned ch = 0; ch < m->GetNumUVChannels() && static_cast<int>(ch) + 1 < MAX_MESHMAPS; ++ch)
                for (unsigned i = 0; i < m->mNumVertices; ++i)
                    if (!finite(m->mTextureCoords[ch][i])) {
                        first = count++ ? first : i;
                        mesh_.mapVerts(static_cast<int>(ch) + 1)[v0 + static_cast<int>(i)] = UVVert(0, 0, 0);
                    }
            report("texture coordinates", count, first, "0");
            count = 0;
            // One bad component, alpha included, replaces both the colour and the alpha of the
            // vertex.
            for (unsigned i = 0; m->HasVertexColors(0) && i < m->mNumVertices; ++i)
                if (!finite(m->mColors[0][i])) {
                    first = count++ ? first : i;
                    mesh_.mapVerts(MAP_VERTEX_COLOR)[v0 + static_cast<int>(i)] = UVVert(1, 1, 1);
                    mesh_.mapVerts(MAP_ALPHA)[v0 + static_cast<int>(i)] = UVVert(1, 1, 1);
                }
            report("vertex colours", count, first, "opaque white");
        }
    }

    // The normal of the first face with a finite normal that uses vertex v; up when there is none.
    Point3 faceNormalAt(int v) {
        // Searches every face for each call, which is acceptable because it is called just for
        // vertices with a bad normal.
        for (int f = 0; f < mesh_.getNumFaces(); ++f) {
            const Face& face = mesh_.getFace(f);
            if (face.v[0] != static_cast<DWORD>(v) && face.v[1] != static_cast<DWORD>(v) &&
                face.v[2] != static_cast<DWORD>(v))
                continue;
            // Computed from the converted positions and the final winding, so the result needs no
            // axis conversion. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1).
            const Point3 n = CrossProd(
                mesh_.getVert(static_cast<int>(face.v[1])) - mesh_.getVert(static_cast<int>(face.v[0])),
                mesh_.getVert(static_cast<int>(face.v[2])) - mesh_.getVert(static_cast<int>(face.v[0])));
            const float length = n.Length();
            // A degenerate face has length 0 and cannot be normalised; the search goes on to the
            // next face that uses the vertex.
            if (length > 0 && std::isfinite(length))
                return n / length;
        }
        return Point3(0, 0, 1);
    }

    void fillMesh() {
        // Two passes: the first adds up sizes and finds which channels are needed, so that
        // everything is allocated once; the second copies each mesh behind the one before it.
        int verts = 0, faces = 0, uvSets = 0;
        bool colours = false;
        for (unsigned index : meshes_) {
            const aiMesh* m = ctx_.ai.mMeshes[index];
            verts += static_cast<int>(m->mNumVertices);
            faces += static_cast<int>(m->mNumFaces);
            // The largest number of sets among the meshes decides. Meshes with fewer sets get zero
            // coordinates in the others.
            uvSets = std::max(uvSets, static_cast<int>(m->GetNumUVChannels()));
            colours = colours || m->HasVertexColors(0);
        }
        // Channel 0 holds the vertex colours, which leaves MAX_MESHMAPS - 1 channels for UV sets.
        uvSets = std::min(uvSets, MAX_MESHMAPS - 1);
        mesh_.setNumVerts(verts);
        mesh_.setNumFaces(faces);
        for (int ch = 1; ch <= uvSets; ++ch) {
            mesh_.setMapSupport(ch);
            mesh_.setNumMapVerts(ch, verts);
        }
        if (colours) {
            mesh_.setMapSupport(MAP_VERTEX_COLOR);
            mesh_.setNumMapVerts(MAP_VERTEX_COLOR, verts);
            mesh_.setMapSupport(MAP_ALPHA);
            mesh_.setNumMapVerts(MAP_ALPHA, verts);
        }
        // The up vector is the starting value, and vertices of a mesh without normals keep it.
        mesh_.specifiedNormals.normals.assign(static_cast<size_t>(verts), Point3(0, 0, 1));
        mesh_.specifiedNormals.faces.assign(static_cast<size_t>(faces), TVFace());

        int v0 = 0, f0 = 0;
        for (size_t id = 0; id < meshes_.size(); ++id) {
            const aiMesh* m = ctx_.ai.mMeshes[meshes_[id]];
            // Recorded for repairNonFinite and buildSkin, which turn a mesh's own vertex numbers
            // into those of the joined mesh.
            vertexBase_.push_back(v0);
            for (unsigned i = 0; i < m->mNumVertices; ++i) {
                const int v = v0 + static_cast<int>(i);
                mesh_.setVert(v, ctx_.axes.point(m->mVertices[i]));
                // Normalised after the conversion. A bad normal passes through here and is
                // replaced by repairNonFinite.
                if (m->HasNormals())
                    mesh_.specifiedNormals.normals[static_cast<size_t>(v)] =
                        ctx_.axes.direction(m->mNormals[i]).Normalize();
                for (int ch = 1; ch <= uvSets; ++ch) {
                    const aiVector3D* uv = m->mTextureCoords[ch - 1];
                    mesh_.mapVerts(ch)[v] = uv ? UVVert(uv[i].x, uv[i].y, 0.0f) : UVVert(0.0f, 0.0f, 0.0f);
                }
                if (colours) {
                    // When another mesh of the node has colours and this one has none, its
                    // vertices become opaque white.
                    const aiColor4D c = m->HasVertexColors(0) ? m->mColors[0][i] : aiColor4D(1, 1, 1, 1);
                    mesh_.mapVerts(MAP_VERTEX_COLOR)[v] = UVVert(c.r, c.g, c.b);
                    // A map vertex has three components, so the alpha is repeated in each.
                    mesh_.mapVerts(MAP_ALPHA)[v] = UVVert(c.a, c.a, c.a);
                }
            }
            for (unsigned f = 0; f < m->mNumFaces; ++f) {
                const unsigned* ix = m->mFaces[f].mIndices;
                // Indices are shifted by the mesh's vertex base: after a mesh of 4 vertices, index
                // 2 of the next one becomes 6.
                DWORD a = static_cast<DWORD>(v0) + ix[0], b = static_cast<DWORD>(v0) + ix[1],
                      c = static_cast<DWORD>(v0) + ix[2];
                // A mirroring axis conversion turns faces inside out; exchanging two corners turns
                // them back. This comes before any use of a, b and c, so that normals and map
                // channels follow the same corners.
                if (ctx_.axes.mirrored())
                    std::swap(b, c);
                Face& face = mesh_.getFace(f0 + static_cast<int>(f));
                face.setVerts(a, b, c);
                face.setSmGroup(1);
                face.flags |= EDGE_ALL;
                // The id is the mesh's place in meshes_, the same number under which material()
                // sets its sub-material.
                face.setMatID(static_cast<unsigned short>(meshes_.size() > 1 ? id : 0));
                // Normals and map vertices are stored one per vertex, so the corner numbers of the
                // face serve for them as well.
                mesh_.specifiedNormals.faces[static_cast<size_t>(f0) + f].setTVerts(a, b, c);
                for (int ch = 1; ch <= uvSets; ++ch)
                    mesh_.mapFaces(ch)[f0 + static_cast<int>(f)].setTVerts(a, b, c);
                if (colours) {
                    mesh_.mapFaces(MAP_VERTEX_COLOR)[f0 + static_cast<int>(f)].setTVerts(a, b, c);
                    mesh_.mapFaces(MAP_ALPHA)[f0 + static_cast<int>(f)].setTVerts(a, b, c);
                }
            }
            v0 += static_cast<int>(m->mNumVertices);
            f0 += static_cast<int>(m->mNumFaces);
        }
        repairNonFinite();
        mesh_.buildBoundingBox();
    }

    // Returns null when no mesh has bones or when no bone finds its node. The modifier is added to
    // the scene after both tests, so neither case leaves an unused one behind.
    SkinModifier* buildSkin() {
        bool any = false;
        for (unsigned index : meshes_)
            any = any || ctx_.ai.mMeshes[index]->HasBones();
        if (!any)
            return nullptr;
        std::vector<INode*> bones;
        std::vector<Matrix3> binds;
        // One list for each vertex of the joined mesh; a vertex without influences keeps an empty
        // list.
        std::vector<std::vector<SkinInfluence>> weights(static_cast<size_t>(mesh_.getNumVerts()));
        for (size_t id = 0; id < meshes_.size(); ++id) {
            const aiMesh* m = ctx_.ai.mMeshes[meshes_[id]];
            for (unsigned b = 0; b < m->mNumBones; ++b) {
                const aiBone* bone = m->mBones[b];
                // An unknown bone name passes through both lookups as null, because the node map
                // holds no null key.
                SceneNode* host = ctx_.hostNode(ctx_.findNode(bone->mName));
                if (!host) {
                    ctx_.warn(displayName(bone->mName, "bone", b) + " of " +
                              displayName(m->mName, "mesh", meshes_[id]) + " names no node; its " +
                              std::to_string(bone->mNumWeights) + " weights are skipped");
                    continue;
                }
                Matrix3 bind = ctx_.axes.transform(bone->mOffsetMatrix);
                // A camera or light that is also a bone is turned by its object frame: the bind
                // transform into its space is turned back by the same frame.
                if (auto frame = ctx_.objectFrames.find(ctx_.findNode(bone->mName));
                    frame != ctx_.objectFrames.end())
                    bind = bind * Inverse(frame->second);
                // Several meshes often list the same bone. They share an entry if node and bind
                // transform agree; a bone with different bind transforms gets one entry for each,
                // since an entry holds a single transform.
                int entry = -1;
                for (size_t e = 0; e < bones.size() && entry < 0; ++e)
                    if (bones[e] == host && binds[e].Equals(bind, 1e-6f))
                        entry = static_cast<int>(e);
                if (entry < 0) {
                    entry = static_cast<int>(bones.size());
                    bones.push_back(host);
                    binds.push_back(bind);
                }
                for (unsigned w = 0; w < bone->mNumWeights; ++w) {
                    const aiVertexWeight& vw = bone->mWeights[w];
                    // A weight for a vertex the mesh does not have would land on a vertex of the
                    // next mesh or outside the list.
                    if (vw.mVertexId >= m->mNumVertices)
                        continue;
                    weights[static_cast<size_t>(vertexBase_[id]) + vw.mVertexId].push_back(
                        {entry, vw.mWeight});
                }
            }
        }
        if (bones.empty())
            return nullptr;
        // Weights of skipped bones are gone: what is left shares the whole vertex again.
        for (auto& list : weights) {
            // Example: influences of 0.5 and 0.25 left after a skipped bone add up to 0.75 and
            // become about 0.667 and 0.333. A total of 0 is left alone, which avoids a division by
            // zero.
            float total = 0;
            for (const SkinInfluence& in : list)
                total += in.weight;
            if (total > 0)
                for (SkinInfluence& in : list)
                    in.weight /= total;
        }
        auto* skin = ctx_.scene.add<SkinModifier>();
        // bones, binds and the entry numbers in the weights use one numbering, so their order must
        // not change separately. After the move, binds gives the number of entries.
        skin->setBones(std::move(bones));
        skin->setWeights(std::move(weights));
        for (size_t e = 0; e < binds.size(); ++e)
            skin->setBindTransform(static_cast<int>(e), binds[e]);
        return skin;
    }

    // A single mesh uses its material directly. Several get a multi-material with one slot per
    // mesh, even where two meshes have the same material; both slots then point to the same cached
    // object.
    Mtl* material() {
        if (meshes_.size() == 1)
            return importMaterial(ctx_, ctx_.ai.mMeshes[meshes_[0]]->mMaterialIndex);
        auto* multi = ctx_.scene.add<MultiMaterial>(ctx_.hostNode(&node_)->GetName());
        for (size_t id = 0; id < meshes_.size(); ++id)
            multi->setSubMtl(static_cast<int>(id),
                             importMaterial(ctx_, ctx_.ai.mMeshes[meshes_[id]]->mMaterialIndex));
        return multi;
    }

    ImportContext& ctx_;
    const aiNode& node_;
    const std::vector<unsigned>& meshes_;
    Mesh mesh_;
    // First vertex of each mesh in mesh_, in the order of meshes_: meshes of 4 and 3 vertices give
    // 0 and 4.
    std::vector<int> vertexBase_;
};

// Handles the node, then its children. A node without a host or without usable meshes gets no
// object, but its children are still visited.
void importNodeMeshes(ImportContext& ctx, const aiNode& node, std::map<std::vector<unsigned>, Built>& made) {
    if (node.mNumMeshes > 0) {
        std::vector<unsigned> meshes = triangleMeshes(ctx, node);
        if (SceneNode* host = ctx.hostNode(&node); host && !meshes.empty()) {
            // Nodes that hold the same meshes share one object: instances stay instances.
            auto it = made.find(meshes);
            // The builder runs only for a new list. The key keeps the order, so {1, 2} and {2, 1}
            // are built separately, as their material ids differ.
            if (it == made.end())
                it = made.emplace(meshes, MeshBuilder(ctx, node, meshes).build()).first;
            host->setObject(it->second.object);
            host->SetMtl(it->second.material);
        }
    }
    // Recursion is bounded, because importModel refuses trees that are too deep before it gets
    // here.
    for (unsigned i = 0; i < node.mNumChildren; ++i)
        importNodeMeshes(ctx, *node.mChildren[i], made);
}

} // namespace

// Needs the host nodes and object frames already in the context. The map of built objects lasts
// for one import.
void importMeshes(ImportContext& ctx) {
    std::map<std::vector<unsigned>, Built> made;
    importNodeMeshes(ctx, *ctx.ai.mRootNode, made);
}

} // namespace workbench::import
