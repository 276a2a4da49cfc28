#include "workbench/document/mesh_json.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace workbench {

using nlohmann::json;

json number(float f) {
    // The shortest text that reads back as f, read as a double: 0.1f is written 0.1, not
    // 0.10000000149011612.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text - 1, f).ptr;
    *end = '\0';
    return json(std::strtod(text, nullptr));
}

json point(const Point3& p) { return json::array({number(p.x), number(p.y), number(p.z)}); }

namespace {

TVFace corners(const Cursor& c, size_t count) {
    c.expectSize(3);
    TVFace f;
    for (size_t k = 0; k < 3; ++k)
        f.t[k] = static_cast<DWORD>(c[k].index(count));
    return f;
}

json corners(const TVFace& f) { return json::array({f.t[0], f.t[1], f.t[2]}); }

} // namespace

void readMesh(const Cursor& c, Mesh& mesh) {
    const Cursor verts = c["vertices"];
    const size_t nv = verts.size();
    mesh.setNumVerts(static_cast<int>(nv));
    for (size_t i = 0; i < nv; ++i)
        mesh.setVert(static_cast<int>(i), verts[i].point3());

    const Cursor faces = c["faces"];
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
        f.flags = fc.has("edges") ? static_cast<DWORD>(fc["edges"].integer(0, EDGE_ALL)) : EDGE_ALL;
        f.setSmGroup(fc.has("smoothing") ? static_cast<DWORD>(fc["smoothing"].integer(0, 0xFFFFFFFFLL)) : 0);
        f.setMatID(fc.has("material") ? static_cast<unsigned short>(fc["material"].integer(0, 0xFFFF)) : 0);
    }

    // Only the channels the document lists are on, whatever a new mesh starts with.
    for (int ch = -NUM_HIDDENMAPS; ch < MAX_MESHMAPS; ++ch)
        mesh.setMapSupport(ch, false);
    if (c.has("maps")) {
        bool given[MAX_MESHMAPS + NUM_HIDDENMAPS] = {};
        const Cursor maps = c["maps"];
        for (size_t m = 0; m < maps.size(); ++m) {
            const Cursor mc = maps[m];
            mc.allowOnly({"channel", "vertices", "faces"});
            const int channel = static_cast<int>(mc["channel"].integer(-NUM_HIDDENMAPS, MAX_MESHMAPS - 1));
            if (given[channel + NUM_HIDDENMAPS])
                mc["channel"].fail("map channel " + std::to_string(channel) + " given twice");
            given[channel + NUM_HIDDENMAPS] = true;
            const Cursor mv = mc["vertices"];
            const Cursor mf = mc["faces"];
            if (mf.size() != nf)
                mf.fail("a map channel needs one face per mesh face (" + std::to_string(nf) + "), found " +
                        std::to_string(mf.size()));
            mesh.setMapSupport(channel, true);
            MeshMap& map = mesh.Map(channel);
            map.tv.resize(mv.size());
            for (size_t i = 0; i < mv.size(); ++i)
                map.tv[i] = mv[i].point3();
            map.tf.resize(nf);
            for (size_t i = 0; i < nf; ++i)
                map.tf[i] = corners(mf[i], mv.size());
        }
    }

    if (c.has("normals")) {
        const Cursor nc = c["normals"];
        nc.allowOnly({"normals", "faces"});
        const Cursor list = nc["normals"];
        const Cursor nfaces = nc["faces"];
        if (nfaces.size() != nf)
            nfaces.fail("specified normals need one face per mesh face (" + std::to_string(nf) + "), found " +
                        std::to_string(nfaces.size()));
        auto& sn = mesh.specifiedNormals;
        sn.normals.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            sn.normals[i] = list[i].point3();
        sn.faces.resize(nf);
        for (size_t i = 0; i < nf; ++i)
            sn.faces[i] = corners(nfaces[i], list.size());
    }
    mesh.buildBoundingBox();
}

void writeMesh(const Mesh& mesh, json& out) {
    json verts = json::array();
    for (int i = 0; i < mesh.getNumVerts(); ++i)
        verts.push_back(point(mesh.getVert(i)));
    out["vertices"] = std::move(verts);
    json faces = json::array();
    for (int i = 0; i < mesh.getNumFaces(); ++i) {
        const Face& f = mesh.getFace(i);
        json fj = {{"v", json::array({f.v[0], f.v[1], f.v[2]})}};
        if (f.getSmGroup())
            fj["smoothing"] = f.getSmGroup();
        if (f.getMatID())
            fj["material"] = f.getMatID();
        if ((f.flags & EDGE_ALL) != EDGE_ALL)
            fj["edges"] = f.flags & EDGE_ALL;
        faces.push_back(std::move(fj));
    }
    out["faces"] = std::move(faces);
    json maps = json::array();
    for (int ch = -NUM_HIDDENMAPS; ch < MAX_MESHMAPS; ++ch) {
        if (!mesh.mapSupport(ch))
            continue;
        const MeshMap& map = mesh.Map(ch);
        json mv = json::array(), mf = json::array();
        for (const UVVert& p : map.tv)
            mv.push_back(point(p));
        for (const TVFace& f : map.tf)
            mf.push_back(corners(f));
        maps.push_back({{"channel", ch}, {"vertices", std::move(mv)}, {"faces", std::move(mf)}});
    }
    if (!maps.empty())
        out["maps"] = std::move(maps);
    if (mesh.hasSpecifiedNormals()) {
        json list = json::array(), nfaces = json::array();
        for (const Point3& n : mesh.specifiedNormals.normals)
            list.push_back(point(n));
        for (const TVFace& f : mesh.specifiedNormals.faces)
            nfaces.push_back(corners(f));
        out["normals"] = {{"normals", std::move(list)}, {"faces", std::move(nfaces)}};
    }
}

} // namespace workbench
