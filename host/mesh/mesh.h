#pragma once
// The host's triangle mesh: concrete data that objects evaluate to and exporters read.

#include <cstdint>
#include <vector>

#include "host/api.h"
#include "host/math/box3.h"
#include "host/math/point.h"
#include "host/types.h"

// Face flags: edge visibility in the low bits, the material id in the high 16 bits.
constexpr DWORD EDGE_A = 1, EDGE_B = 2, EDGE_C = 4, EDGE_ALL = 7;
constexpr DWORD FACE_MATID_SHIFT = 16;
constexpr DWORD FACE_MATID_MASK = 0xFFFF;

class HOST_API Face {
public:
    DWORD v[3] = {0, 0, 0};
    DWORD smGroup = 0; // smoothing-group bits
    DWORD flags = 0;   // EDGE_* bits; material id in the high 16 bits

    void setVerts(DWORD a, DWORD b, DWORD c) {
        v[0] = a;
        v[1] = b;
        v[2] = c;
    }
    DWORD getVert(int i) const { return v[i]; }
    void setSmGroup(DWORD g) { smGroup = g; }
    DWORD getSmGroup() const { return smGroup; }
    unsigned short getMatID() const {
        return static_cast<unsigned short>((flags >> FACE_MATID_SHIFT) & FACE_MATID_MASK);
    }
    void setMatID(unsigned short id) { flags = (flags & 0xFFFF) | (DWORD(id) << FACE_MATID_SHIFT); }
};

// A face of a map channel: three indices into the channel's own vertex list.
class TVFace {
public:
    DWORD t[3] = {0, 0, 0};
    void setTVerts(DWORD a, DWORD b, DWORD c) {
        t[0] = a;
        t[1] = b;
        t[2] = c;
    }
    DWORD getTVert(int i) const { return t[i]; }
};

// One map channel: its vertices and one TVFace per mesh face.
class MeshMap {
public:
    std::vector<UVVert> tv;
    std::vector<TVFace> tf;
    bool IsUsed() const { return !tf.empty(); }
};

// Map channels run from -2 to 99: alpha, illumination, vertex colour, then texture channels.
constexpr int MAP_ALPHA = -2;
constexpr int MAP_SHADING = -1;
constexpr int MAP_VERTEX_COLOR = 0;
constexpr int MAX_MESHMAPS = 100;
constexpr int NUM_HIDDENMAPS = 2;

// A render-vertex normal slot: one per mesh vertex after buildNormals. A vertex shared by faces
// of one smoothing set has one normal; a vertex on the border of several sets keeps one normal
// per set, each with the smoothing bits it serves (the union of the bits of the faces in the set;
// faces whose bits overlap, directly or through other faces at the vertex, form one set). Faces
// with smoothing group 0 add nothing here: they use the face normal. A vertex whose corners carry
// specified normals holds those instead, marked `specified`, one per distinct normal with the
// union of the bits of the faces using it; exporters should still ask getCornerNormal, which is
// exact per corner. Normals are unit vectors (zero for a vertex used by no smoothed face).
class HOST_API RNormal {
public:
    Point3 normal;
    DWORD smGroup = 0;
    bool specified = false;
    Point3 getNormal() const { return normal; }
    DWORD getSmGroup() const { return smGroup; }
    bool isSpecified() const { return specified; }
};

class HOST_API RVertex {
public:
    // The normals of this vertex: rn when ern is empty, otherwise ern (one per smoothing set).
    RNormal rn;
    std::vector<RNormal> ern;
    int getNumNormals() const { return ern.empty() ? 1 : static_cast<int>(ern.size()); }
    const RNormal& getNormal(int i) const { return ern.empty() ? rn : ern[static_cast<size_t>(i)]; }
};

class HOST_API Mesh {
public:
    Mesh();

    // Vertices.
    void setNumVerts(int n);
    int getNumVerts() const { return static_cast<int>(verts.size()); }
    Point3& getVert(int i) { return verts[static_cast<size_t>(i)]; }
    const Point3& getVert(int i) const { return verts[static_cast<size_t>(i)]; }
    void setVert(int i, const Point3& p) { verts[static_cast<size_t>(i)] = p; }

    // Faces; the face count of every supported map channel (and of the specified normals, when
    // present) follows, new entries zeroed.
    void setNumFaces(int n);
    int getNumFaces() const { return static_cast<int>(faces.size()); }
    Face& getFace(int i) { return faces[static_cast<size_t>(i)]; }
    const Face& getFace(int i) const { return faces[static_cast<size_t>(i)]; }
    unsigned short getFaceMtlIndex(int f) const { return faces[static_cast<size_t>(f)].getMatID(); }

    // Map channels, -2 to 99. A channel is supported once it is switched on with setMapSupport
    // (or given vertices with setNumMapVerts); a supported channel has one TVFace per mesh face.
    // Switching a channel off drops its data. Channels outside -2..99 are never supported: the
    // queries answer false, 0 or null, setMapSupport and setNumMapVerts ignore them.
    bool mapSupport(int mp) const;
    void setMapSupport(int mp, bool support = true);
    int getNumMaps() const; // highest supported channel >= 0, plus 1; 0 when none is
    int getNumMapVerts(int mp) const;
    void setNumMapVerts(int mp, int n);
    // The channel's arrays, owned by the mesh and valid until the channel or the face count
    // changes; null when the channel is not supported (or has no vertices, for mapVerts).
    UVVert* mapVerts(int mp);
    const UVVert* mapVerts(int mp) const;
    TVFace* mapFaces(int mp);
    const TVFace* mapFaces(int mp) const;
    // Throws std::out_of_range for a channel outside -2..99.
    MeshMap& Map(int mp);
    const MeshMap& Map(int mp) const;

    // Vertex colours: map channel 0 under its traditional names.
    int getNumVertCol() const { return getNumMapVerts(MAP_VERTEX_COLOR); }
    VertColor* vertCol() { return mapVerts(MAP_VERTEX_COLOR); }
    TVFace* vcFace() { return mapFaces(MAP_VERTEX_COLOR); }

    // Specified (explicit) normals: a normal list and, per face, three indices into it.
    // When present they win over the smoothing-group normals for those corners; an index past
    // the end of the list leaves that corner to the smoothing groups.
    struct SpecifiedNormals {
        std::vector<Point3> normals;
        std::vector<TVFace> faces; // one per mesh face
    };
    bool hasSpecifiedNormals() const { return !specifiedNormals.faces.empty(); }
    SpecifiedNormals specifiedNormals;

    // Render normals. After buildNormals, one unit normal per face (zero for a degenerate face)
    // and one RVertex per vertex, worked out by the first read (which makes that read unsafe
    // alongside others on other threads); both are valid until the vertices or faces change. A
    // vertex normal is the normalised sum of the unit face normals of its set, each weighted by
    // the face's corner angle at the vertex, so that the split of a polygon into triangles does
    // not tilt it. buildNormals throws std::out_of_range naming the face when a face refers to a
    // missing vertex.
    void buildNormals();
    bool normalsBuilt() const { return normalsValid_; }
    RVertex& getRVert(int i);
    const RVertex& getRVert(int i) const;
    Point3 getFaceNormal(int f) const;
    // The normal the renderer uses at corner c (0..2) of face f, after buildNormals: the
    // specified normal when there is one, else the vertex normal of the face's smoothing set,
    // else (smoothing group 0) the face normal.
    Point3 getCornerNormal(int f, int c) const;

    // The box of all vertices (empty for a mesh without vertices).
    void buildBoundingBox();
    Box3 getBoundingBox() const { return bbox_; }
    // Marks the normals stale: they are not worked out from the edited mesh until the next
    // buildNormals.
    void InvalidateGeomCache() {
        normalsValid_ = false;
        normalsPending_ = false;
    }

    std::vector<Point3> verts;
    std::vector<Face> faces;

private:
    void buildPendingNormals() const;

    MeshMap maps_[MAX_MESHMAPS + NUM_HIDDENMAPS];
    bool support_[MAX_MESHMAPS + NUM_HIDDENMAPS] = {};
    // Built on the first reader after buildNormals.
    mutable std::vector<RVertex> rVerts_;
    mutable std::vector<Point3> faceNormals_;
    mutable bool normalsPending_ = false;
    bool normalsValid_ = false;
    Box3 bbox_;
};
