/*
 * Converts a Mesh to and from its JSON members, with each list either a plain array or a reference
 * to the binary file. Reading chooses the form list by list from the value it finds; writing
 * chooses once for the whole mesh. Reading depends on its order: vertices come first because faces
 * are checked against their number, and the faces before map channels and normals, which need one
 * entry per mesh face. The bounding box is built last.
 */
#include "workbench/document/mesh_json.h"

#include "workbench/document/mesh_binary.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace workbench {

using nlohmann::json;

json number(float f) {
    // The shortest text that reads back as f, read as a double: 0.1f is written 0.1, not
    // 0.10000000149011612.
    char text[64];
    // One byte is held back for the terminator, which to_chars does not write and strtod needs.
    const auto end = std::to_chars(text, text + sizeof text - 1, f).ptr;
    *end = '\0';
    // An infinity or NaN comes through as such, so layoutJson() still finds it and refuses to
    // write the document.
    return json(std::strtod(text, nullptr));
}

json point(const Point3& p) {
    return json::array({number(p.x), number(p.y), number(p.z)});
}

namespace {

// `count` is the length of the list the three corners index into, and each must lie below it.
TVFace corners(const Cursor& c, size_t count) {
    c.expectSize(3);
    TVFace f;
    for (size_t k = 0; k < 3; ++k)
        f.t[k] = static_cast<DWORD>(c[k].index(count));
    return f;
}

json corners(const TVFace& f) {
    return json::array({f.t[0], f.t[1], f.t[2]});
}

std::vector<Point3> points(const Cursor& c, BinaryReadBudget& budget) {
    if (isBinaryReference(c))
        return readBinaryPoints(c, budget);
    // A value that is neither an object nor an array fails in size(), with its type named.
    std::vector<Point3> out(c.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = c[i].point3();
    return out;
}

std::vector<TVFace> cornerList(const Cursor& c, size_t count, BinaryReadBudget& budget) {
    if (isBinaryReference(c))
        return readBinaryCorners(c, count, budget);
    std::vector<TVFace> out(c.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = corners(c[i], count);
    return out;
}

void readPlainFaces(const Cursor& faces, Mesh& mesh) {
    // Taken from the mesh, so the vertices must have been set already.
    const size_t nv = static_cast<size_t>(mesh.getNumVerts());
    const size_t nf = faces.size();
    mesh.setNumFaces(static_cast<int>(nf));
    for (size_t i = 0; i < nf; ++i) {
        const Cursor fc = faces[i];
        fc.allowOnly({"v", "smoothing", "material", "edges"});
        Face& f = mesh.getFace(static_cast<int>(i));
        const Cursor v = fc["v"];
        v.expectSize(3);
        f.setVerts(static_cast<DWORD>(v[size_t(0)].index(nv)), static_cast<DWORD>(v[size_t(1)].index(nv)),
                   static_cast<DWORD>(v[size_t(2)].index(nv)));
        // Missing members take the values for which plainFaces() leaves them out: a face with just
        // "v" gets all edge bits, smoothing 0 and material 0. The flags are replaced whole, so
        // they are set before the two setters.
        f.flags = fc.has("edges") ? static_cast<DWORD>(fc["edges"].integer(0, EDGE_ALL)) : EDGE_ALL;
        // Smoothing is a full 32-bit word, so the limit is written as a 64-bit constant.
        f.setSmGroup(fc.has("smoothing") ? static_cast<DWORD>(fc["smoothing"].integer(0, 0xFFFFFFFFLL)) : 0);
        f.setMatID(fc.has("material") ? static_cast<unsigned short>(fc["material"].integer(0, 0xFFFF)) : 0);
    }
}

json plainFaces(const Mesh& mesh) {
    json faces = json::array();
    for (int i = 0; i < mesh.getNumFaces(); ++i) {
        const Face& f = mesh.getFace(i);
        json fj = {{"v", json::array({f.v[0], f.v[1], f.v[2]})}};
        if (f.getSmGroup())
            fj["smoothing"] = f.getSmGroup();
        if (f.getMatID())
            fj["material"] = f.getMatID();
        // Compared under the mask, since flag bits outside EDGE_ALL are not saved.
        if ((f.flags & EDGE_ALL) != EDGE_ALL)
            fj["edges"] = f.flags & EDGE_ALL;
        faces.push_back(std::move(fj));
    }
    return faces;
}

json pointList(const std::vector<Point3>& list, SidecarWriter* sidecar) {
    // A null sidecar asks for the plain form.
    if (sidecar)
        return binaryPoints(list, *sidecar);
    json out = json::array();
    for (const Point3& p : list)
        out.push_back(point(p));
    return out;
}

json cornerList(const std::vector<TVFace>& list, SidecarWriter* sidecar) {
    if (sidecar)
        return binaryCorners(list, *sidecar);
    json out = json::array();
    for (const TVFace& f : list)
        out.push_back(corners(f));
    return out;
}

} // namespace

void readMesh(const Cursor& c, Mesh& mesh, BinaryReadBudget& budget) {
    mesh.verts = points(c["vertices"], budget);
    // The vertices were replaced directly in the member, so anything cached from the old ones has
    // to be dropped.
    mesh.InvalidateGeomCache();
    const Cursor faces = c["faces"];
    if (isBinaryReference(faces))
        readBinaryFaces(faces, mesh, budget);
    else
        readPlainFaces(faces, mesh);
    const size_t nf = static_cast<size_t>(mesh.getNumFaces());

    // Only the channels the document lists are on, whatever a new mesh starts with.
    for (int ch = -NUM_HIDDENMAPS; ch < MAX_MESHMAPS; ++ch)
        mesh.setMapSupport(ch, false);
    if (c.has("maps")) {
        // Indexed by channel + NUM_HIDDENMAPS because hidden channels are negative: the lowest one
        // uses slot 0, and MAX_MESHMAPS - 1 the last slot. The range check on "channel" keeps the
        // index inside the array.
        bool given[MAX_MESHMAPS + NUM_HIDDENMAPS] = {};
        const Cursor maps = c["maps"];
        for (size_t m = 0; m < maps.size(); ++m) {
            const Cursor mc = maps[m];
            mc.allowOnly({"channel", "vertices", "faces"});
            const int channel = static_cast<int>(mc["channel"].integer(-NUM_HIDDENMAPS, MAX_MESHMAPS - 1));
            // Without this a second entry would silently replace the first.
            if (given[channel + NUM_HIDDENMAPS])
                mc["channel"].fail("map channel " + std::to_string(channel) + " given twice");
            given[channel + NUM_HIDDENMAPS] = true;
            const Cursor mv = mc["vertices"];
            const Cursor mf = mc["faces"];
            std::vector<Point3> tv = points(mv, budget);
            // The corners are checked against this channel's own vertices, not the mesh's, so `tv`
            // must be read first and not yet moved.
            std::vector<TVFace> tf = cornerList(mf, tv.size(), budget);
            // Entry i of the list holds the map corners of mesh face i, so a list of another
            // length could not be matched up.
            if (tf.size() != nf)
                mf.fail("a map channel needs one face per mesh face (" + std::to_string(nf) + "), found " +
                        std::to_string(tf.size()));
            // The lists first: support turned on gives a channel without them a face list of
            // its own, which for a big mesh is as much new memory as the one read.
            MeshMap& map = mesh.Map(channel);
            map.tv = std::move(tv);
            map.tf = std::move(tf);
            mesh.setMapSupport(channel, true);
        }
    }

    if (c.has("normals")) {
        const Cursor nc = c["normals"];
        nc.allowOnly({"normals", "faces"});
        const Cursor list = nc["normals"];
        const Cursor nfaces = nc["faces"];
        std::vector<Point3> normals = points(list, budget);
        std::vector<TVFace> normalFaces = cornerList(nfaces, normals.size(), budget);
        if (normalFaces.size() != nf)
            nfaces.fail("specified normals need one face per mesh face (" + std::to_string(nf) + "), found " +
                        std::to_string(normalFaces.size()));
        // Stored only after both lists have been read and their sizes checked.
        mesh.specifiedNormals.normals = std::move(normals);
        mesh.specifiedNormals.faces = std::move(normalFaces);
    }
    mesh.buildBoundingBox();
}

void writeMesh(const Mesh& mesh, json& out, SidecarWriter* sidecar) {
    // Either count is enough: 4096 vertices with 4096 faces stay plain, while 4097 of one turns
    // every list of the mesh binary, short map lists included.
    const bool big = mesh.getNumVerts() > kBinaryMeshThreshold || mesh.getNumFaces() > kBinaryMeshThreshold;
    // Without a sidecar even a big mesh is written plain.
    SidecarWriter* binary = big ? sidecar : nullptr;
    out["vertices"] = pointList(mesh.verts, binary);
    out["faces"] = binary ? binaryFaces(mesh, *binary) : plainFaces(mesh);
    json maps = json::array();
    for (int ch = -NUM_HIDDENMAPS; ch < MAX_MESHMAPS; ++ch) {
        // Channels that are off are left out; readMesh() switches off whatever is not listed, so
        // they come back off.
        if (!mesh.mapSupport(ch))
            continue;
        const MeshMap& map = mesh.Map(ch);
        // Each inner pair begins with a string, so nlohmann makes an object of the list. Braced
        // lists are evaluated left to right, which puts a channel's vertex block before its face
        // block in the binary file.
        maps.push_back({{"channel", ch},
                        {"vertices", pointList(map.tv, binary)},
                        {"faces", cornerList(map.tf, binary)}});
    }
    if (!maps.empty())
        out["maps"] = std::move(maps);
    if (mesh.hasSpecifiedNormals())
        out["normals"] = {{"normals", pointList(mesh.specifiedNormals.normals, binary)},
                          {"faces", cornerList(mesh.specifiedNormals.faces, binary)}};
}

} // namespace workbench
