/*
 * Keeps a mesh's per-face and per-channel arrays in step and derives its normals on demand.
 * buildNormals only checks the face indices and marks the normals as pending; the first call that
 * reads a vertex or face normal then computes all of them in one pass. That pass gathers a list of
 * normal sets at each vertex, either specified or merged by smoothing group, and stores the
 * normalised results. getCornerNormal picks from these, but answers from the specified normals
 * first where a corner has one.
 */
#include "host/mesh/mesh.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// The hidden channels have negative numbers and take the first slots, ahead of channel 0.
constexpr int kChannelCount = MAX_MESHMAPS + NUM_HIDDENMAPS;

bool validChannel(int mp) {
    return mp >= -NUM_HIDDENMAPS && mp < MAX_MESHMAPS;
}

// The offset is added before the cast, so a negative channel does not wrap. Callers check
// validChannel first.
size_t slot(int mp) {
    return static_cast<size_t>(mp + NUM_HIDDENMAPS);
}

// The angle of the face's corner c, in radians; 0 at a degenerate corner.
float cornerAngle(const Point3& p, const Point3& a, const Point3& b) {
    Point3 e0 = (a - p).Normalize(), e1 = (b - p).Normalize();
    float d = DotProd(e0, e1);
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns
    // NaN.
    d = d > 1.0f ? 1.0f : (d < -1.0f ? -1.0f : d);
    return std::acos(d);
}

// One smoothing set at a vertex while normals are summed.
struct NormalSet {
    // An angle-weighted sum of face normals for a smoothing set, the unit vector itself for a
    // specified normal.
    Point3 sum;
    DWORD bits = 0;
    int specifiedIndex = -1; // index into the specified normals, -1 for a smoothing set
};

// The sets of one vertex in order: the first in place, since most vertices have one and a big
// mesh would otherwise allocate a list per vertex; the others on the heap.
class SetList {
public:
    size_t size() const { return size_; }
    // Element 0 lives in first_ and element i in more_[i - 1], so a non-empty list has size_ - 1
    // entries on the heap.
    NormalSet& operator[](size_t i) { return i == 0 ? first_ : more_[i - 1]; }
    NormalSet& back() { return (*this)[size_ - 1]; }
    void push_back(const NormalSet& set) {
        if (size_ == 0)
            first_ = set;
        else
            more_.push_back(set);
        ++size_;
    }
    void erase(size_t i) {
        // Removing the first of several moves the next one into its place, which keeps the order.
        // When it is the last one left, only the size drops and the next push_back overwrites
        // first_.
        if (i == 0 && size_ > 1) {
            first_ = more_.front();
            more_.erase(more_.begin());
        } else if (i > 0) {
            more_.erase(more_.begin() + static_cast<std::ptrdiff_t>(i - 1));
        }
        --size_;
    }

private:
    NormalSet first_;
    std::vector<NormalSet> more_;
    size_t size_ = 0;
};

} // namespace

Mesh::Mesh() = default;

void Mesh::setNumVerts(int n) {
    verts.resize(static_cast<size_t>(n < 0 ? 0 : n));
    InvalidateGeomCache();
}

// Supported channels and specified normals hold one entry per face, so they are resized along with
// the faces; hidden channels are included because the loop runs over slots.
void Mesh::setNumFaces(int n) {
    size_t count = static_cast<size_t>(n < 0 ? 0 : n);
    faces.resize(count);
    for (int i = 0; i < kChannelCount; ++i)
        if (support_[i])
            maps_[i].tf.resize(count);
    if (hasSpecifiedNormals())
        specifiedNormals.faces.resize(count);
    InvalidateGeomCache();
}

bool Mesh::mapSupport(int mp) const {
    return validChannel(mp) && support_[slot(mp)];
}

// Switching on sizes the faces of the channel to the mesh but leaves its vertices alone; switching
// off discards both. An invalid channel is ignored.
void Mesh::setMapSupport(int mp, bool support) {
    if (!validChannel(mp))
        return;
    support_[slot(mp)] = support;
    MeshMap& map = maps_[slot(mp)];
    if (support) {
        map.tf.resize(faces.size());
    } else {
        map.tv.clear();
        map.tf.clear();
    }
}

// One past the highest supported channel, not a count: with channels 0 and 3 in use the result is
// 4. Hidden channels are left out.
int Mesh::getNumMaps() const {
    for (int mp = MAX_MESHMAPS - 1; mp >= 0; --mp)
        if (support_[slot(mp)])
            return mp + 1;
    return 0;
}

int Mesh::getNumMapVerts(int mp) const {
    return mapSupport(mp) ? static_cast<int>(maps_[slot(mp)].tv.size()) : 0;
}

// Switches the channel on if needed, even when n is 0; a negative n counts as 0.
void Mesh::setNumMapVerts(int mp, int n) {
    if (!validChannel(mp))
        return;
    if (!support_[slot(mp)])
        setMapSupport(mp, true);
    maps_[slot(mp)].tv.resize(static_cast<size_t>(n < 0 ? 0 : n));
}

// Null for an invalid, unsupported or empty channel. Resizing the channel can invalidate the
// pointer.
UVVert* Mesh::mapVerts(int mp) {
    return mapSupport(mp) && !maps_[slot(mp)].tv.empty() ? maps_[slot(mp)].tv.data() : nullptr;
}

const UVVert* Mesh::mapVerts(int mp) const {
    return mapSupport(mp) && !maps_[slot(mp)].tv.empty() ? maps_[slot(mp)].tv.data() : nullptr;
}

TVFace* Mesh::mapFaces(int mp) {
    return mapSupport(mp) && !maps_[slot(mp)].tf.empty() ? maps_[slot(mp)].tf.data() : nullptr;
}

const TVFace* Mesh::mapFaces(int mp) const {
    return mapSupport(mp) && !maps_[slot(mp)].tf.empty() ? maps_[slot(mp)].tf.data() : nullptr;
}

// Support is not checked and not switched on here, so filling an unsupported channel through this
// reference leaves mapSupport false.
MeshMap& Mesh::Map(int mp) {
    if (!validChannel(mp))
        throw std::out_of_range("map channel " + std::to_string(mp) + " is outside -2..99");
    return maps_[slot(mp)];
}

const MeshMap& Mesh::Map(int mp) const {
    if (!validChannel(mp))
        throw std::out_of_range("map channel " + std::to_string(mp) + " is outside -2..99");
    return maps_[slot(mp)];
}

// All indices are checked before any cached state changes, so a throw leaves the earlier normals
// in place. The deferred pass relies on this check and indexes verts without one of its own.
void Mesh::buildNormals() {
    const size_t nv = verts.size();
    for (size_t f = 0; f < faces.size(); ++f)
        for (DWORD v : faces[f].v)
            if (v >= nv)
                throw std::out_of_range("face " + std::to_string(f) + " refers to vertex " +
                                        std::to_string(v) + " of a mesh with " + std::to_string(nv) +
                                        " vertices");
    // The normals wait for their first reader: exporters that take specified normals per
    // corner never need them, and a big mesh's normals cost more than its export.
    faceNormals_.clear();
    rVerts_.clear();
    normalsPending_ = true;
    normalsValid_ = true;
}

void Mesh::buildPendingNormals() const {
    const size_t nv = verts.size();
    faceNormals_.assign(faces.size(), Point3());
    for (size_t f = 0; f < faces.size(); ++f) {
        const Face& face = faces[f];
        const Point3 &a = verts[face.v[0]], &b = verts[face.v[1]], &c = verts[face.v[2]];
        // The normal points to the side from which the corners run counterclockwise: (0, 0, 0),
        // (1, 0, 0), (0, 1, 0) gives +Z.
        faceNormals_[f] = CrossProd(b - a, c - a).Normalize();
    }

    const bool specified = hasSpecifiedNormals();
    const size_t ns = specifiedNormals.normals.size();
    std::vector<SetList> sets(nv);
    for (size_t f = 0; f < faces.size(); ++f) {
        const Face& face = faces[f];
        for (int c = 0; c < 3; ++c) {
            SetList& at = sets[face.v[c]];
            DWORD sn =
                specified && f < specifiedNormals.faces.size() ? specifiedNormals.faces[f].t[c] : DWORD(ns);
            // An index of ns or above means that the corner has no specified normal and takes part
            // in smoothing instead.
            if (sn < ns) {
                // Corners at this vertex that name the same specified normal share one set and
                // pool their smoothing bits.
                NormalSet* own = nullptr;
                for (size_t i = 0; i < at.size(); ++i)
                    if (at[i].specifiedIndex == static_cast<int>(sn))
                        own = &at[i];
                if (!own) {
                    at.push_back({specifiedNormals.normals[sn].Normalize(), 0, static_cast<int>(sn)});
                    own = &at.back();
                }
                own->bits |= face.smGroup;
                continue;
            }
            // A face without a smoothing group adds nothing to its vertices; getCornerNormal
            // returns its flat normal.
            if (face.smGroup == 0)
                continue;
            const Point3& p = verts[face.v[c]];
            // Weighting by angle makes the result independent of how a flat side is split: two
            // triangles with 45 degrees each at a vertex count as much as one corner of 90.
            float w = cornerAngle(p, verts[face.v[(c + 1) % 3]], verts[face.v[(c + 2) % 3]]);
            NormalSet joined{faceNormals_[f] * w, face.smGroup, -1};
            // Merge every set this face's bits touch: overlapping groups smooth together.
            for (size_t i = at.size(); i-- > 0;) {
                // Smoothing sets at a vertex never share bits, so one pass is enough: bits gained
                // from one set cannot match another already skipped. With sets 1 and 2 present, a
                // face with bits 3 joins both into one. Going downwards keeps the indices still to
                // be visited valid after an erase.
                if (at[i].specifiedIndex < 0 && (at[i].bits & joined.bits)) {
                    joined.sum += at[i].sum;
                    joined.bits |= at[i].bits;
                    at.erase(i);
                }
            }
            at.push_back(joined);
        }
    }

    rVerts_.assign(nv, RVertex());
    for (size_t v = 0; v < nv; ++v) {
        // One normal, the common case, needs no list.
        SetList& at = sets[v];
        if (at.size() == 1) {
            rVerts_[v].rn = {at[0].sum.Normalize(), at[0].bits, at[0].specifiedIndex >= 0};
            continue;
        }
        // Reached with several sets, or with none when only faces without a group, or no faces at
        // all, use the vertex; the list is then empty.
        std::vector<RNormal> normals;
        for (size_t i = 0; i < at.size(); ++i)
            normals.push_back({at[i].sum.Normalize(), at[i].bits, at[i].specifiedIndex >= 0});
        rVerts_[v].ern = std::move(normals);
    }
    // Cleared last, so that if an allocation throws, the next reader starts the whole pass again.
    normalsPending_ = false;
}

const RVertex& Mesh::getRVert(int i) const {
    if (normalsPending_)
        buildPendingNormals();
    return rVerts_[static_cast<size_t>(i)];
}

Point3 Mesh::getFaceNormal(int f) const {
    if (normalsPending_)
        buildPendingNormals();
    return faceNormals_[static_cast<size_t>(f)];
}

// Changes made through this reference last until the next buildNormals, which drops the cached
// vertices.
RVertex& Mesh::getRVert(int i) {
    if (normalsPending_)
        buildPendingNormals();
    return rVerts_[static_cast<size_t>(i)];
}

Point3 Mesh::getCornerNormal(int f, int c) const {
    if (f < 0 || static_cast<size_t>(f) >= faces.size() || c < 0 || c > 2)
        throw std::out_of_range("corner " + std::to_string(c) + " of face " + std::to_string(f) +
                                " of a mesh with " + std::to_string(faces.size()) + " faces");
    const size_t fi = static_cast<size_t>(f);
    // Specified normals are read straight from their arrays, so such corners work without
    // buildNormals.
    if (hasSpecifiedNormals() && fi < specifiedNormals.faces.size()) {
        DWORD sn = specifiedNormals.faces[fi].t[c];
        if (sn < specifiedNormals.normals.size())
            return specifiedNormals.normals[sn].Normalize();
    }
    if (!normalsValid_)
        throw std::logic_error("corner normal of face " + std::to_string(f) + " asked before buildNormals");
    const Face& face = faces[fi];
    if (face.smGroup == 0)
        return getFaceNormal(f);
    const RVertex& rv = getRVert(static_cast<int>(face.v[c]));
    for (int i = 0; i < rv.getNumNormals(); ++i) {
        const RNormal& n = rv.getNormal(i);
        // At most one smoothing set can match, since the merge put all of this face's bits into a
        // single set. Specified entries are skipped because they belong to the corners that name
        // them.
        if (!n.specified && (n.smGroup & face.smGroup))
            return n.normal;
    }
    return getFaceNormal(f);
}

// Starts afresh from Init, so vertices that have moved or gone leave no trace; call it again after
// changing verts.
void Mesh::buildBoundingBox() {
    bbox_.Init();
    for (const Point3& p : verts)
        bbox_ += p;
}
