/*
 * Builds a small cube and checks what Mesh derives from it: face normals, smoothed vertex normals,
 * map channels and bounding boxes. cube() turns six smoothing masks, one per side, into twelve
 * triangles whose index halved is the side, and most expected normals follow from kSideNormals by
 * that rule. Normals have to be built with buildNormals() before they are read, and changing the
 * face count makes them stale. They are read per vertex through getRVert() or per face corner
 * through getCornerNormal().
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "host/mesh/mesh.h"
#include "host/scene/object.h"

namespace {

// Sides of the cube from -1 to 1, in face order: two triangles per side, side s owns faces 2s, 2s+1.
enum Side { BOTTOM, TOP, FRONT, BACK, LEFT, RIGHT };
const Point3 kSideNormals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};

// Vertex i is the corner with x, y, z = +1 where bit 0, 1, 2 of i is set.
Mesh cube(const DWORD (&groups)[6]) {
    // The rows run counter-clockwise seen from outside, which makes the normals point outward: for
    // the bottom, (v2 - v0) x (v3 - v0) = (0, 2, 0) x (2, 2, 0) = (0, 0, -4). Reversing a row
    // would flip that side.
    static const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                    {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    Mesh m;
    m.setNumVerts(8);
    for (int i = 0; i < 8; ++i)
        m.setVert(i, Point3((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f));
    m.setNumFaces(12);
    for (int s = 0; s < 6; ++s) {
        const int* q = quads[s];
        m.getFace(2 * s).setVerts(DWORD(q[0]), DWORD(q[1]), DWORD(q[2]));
        m.getFace(2 * s + 1).setVerts(DWORD(q[0]), DWORD(q[2]), DWORD(q[3]));
        m.getFace(2 * s).setSmGroup(groups[s]);
        m.getFace(2 * s + 1).setSmGroup(groups[s]);
    }
    return m;
}

// Compares with a tolerance because normals pass through a square root. A failure is reported at
// the line in here, so SCOPED_TRACE in a calling loop is what tells the cases apart.
void expectPoint(const Point3& expected, const Point3& actual, float eps = 1e-5f) {
    EXPECT_TRUE(expected.Equals(actual, eps))
        << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << ") got (" << actual.x
        << ", " << actual.y << ", " << actual.z << ")";
}

constexpr int kTopCorner = 7; // (1, 1, 1): on the top, back and right sides

TEST(MeshNormals, FaceNormalsAreUnitAndOutward) {
    Mesh m = cube({1, 1, 1, 1, 1, 1});
    m.buildNormals();
    for (int f = 0; f < 12; ++f)
        expectPoint(kSideNormals[f / 2], m.getFaceNormal(f));
}

// One group or six, and sides mixing several groups, as seen at the corner (1, 1, 1).
struct SmoothingCase {
    const char* name;
    DWORD groups[6];
    std::vector<RNormal> cornerNormals; // the RNormals of the top corner, in any order
};

const float kR2 = 0.70710678f, kR3 = 0.57735027f;

// At the corner only the second, fourth and sixth masks matter: top, back and right. Sides that
// share a bit, directly or through another side, end in one normal that carries the union of their
// bits: with top 5, back 4 and right 1, back and right have no common bit but meet through top,
// giving 5. A side with mask 0 adds no normal, so an unsmoothed top leaves just back and right.
const std::vector<SmoothingCase> kSmoothingCases = {
    {"one group", {1, 1, 1, 1, 1, 1}, {{Point3(kR3, kR3, kR3), 1}}},
    {"six groups", {1, 2, 4, 8, 16, 32}, {{Point3(0, 0, 1), 2}, {Point3(0, 1, 0), 8}, {Point3(1, 0, 0), 32}}},
    {"top apart", {1, 2, 1, 1, 1, 1}, {{Point3(0, 0, 1), 2}, {Point3(kR2, kR2, 0.0f), 1}}},
    // Right shares a bit with back and back with top: the three smooth together.
    {"overlapping", {1, 2, 1, 3, 1, 1}, {{Point3(kR3, kR3, kR3), 3}}},
    {"several bits one set", {5, 5, 5, 4, 5, 1}, {{Point3(kR3, kR3, kR3), 5}}},
    {"unsmoothed top", {1, 0, 1, 1, 1, 1}, {{Point3(kR2, kR2, 0.0f), 1}}},
};

TEST(MeshNormals, RenderNormalsPerSmoothingSet) {
    for (const SmoothingCase& c : kSmoothingCases) {
        SCOPED_TRACE(c.name);
        Mesh m = cube(c.groups);
        m.buildNormals();
        ASSERT_TRUE(m.normalsBuilt());
        const RVertex& rv = m.getRVert(kTopCorner);
        ASSERT_EQ(static_cast<int>(c.cornerNormals.size()), rv.getNumNormals());
        // The stored order is not fixed, so an expected normal is looked up by its bits, which
        // differ between the normals of one case.
        for (const RNormal& want : c.cornerNormals) {
            bool found = false;
            for (int i = 0; i < rv.getNumNormals(); ++i) {
                if (rv.getNormal(i).getSmGroup() != want.smGroup)
                    continue;
                found = true;
                expectPoint(want.normal, rv.getNormal(i).getNormal());
                EXPECT_FALSE(rv.getNormal(i).isSpecified());
            }
            EXPECT_TRUE(found) << "no normal with smoothing bits " << want.smGroup;
        }
    }
}

TEST(MeshNormals, CornerNormalsFollowTheFaceGroup) {
    Mesh m = cube({1, 0, 1, 1, 1, 2});
    m.buildNormals();
    for (int f = 0; f < 12; ++f) {
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE("face " + std::to_string(f) + " corner " + std::to_string(c));
            Point3 p = m.getVert(int(m.getFace(f).v[c]));
            Point3 expected;
            switch (f / 2) {
            case TOP:
                expected = kSideNormals[TOP];
                break; // group 0: the face normal
            case RIGHT:
                expected = kSideNormals[RIGHT];
                break; // alone in group 2
            default: {
                // Group 1 joins bottom, front, back and left; top and right stay out.
                Point3 sum;
                // A side touches the corner when its normal points the same way as p: for p = (1,
                // 1, -1) bottom and back give 1, front and left give -1, so the sum is (0, 1, -1)
                // before it is normalised.
                for (int s : {BOTTOM, FRONT, BACK, LEFT})
                    if (DotProd(kSideNormals[s], p) > 0)
                        sum += kSideNormals[s];
                expected = sum.Normalize();
            }
            }
            expectPoint(expected, m.getCornerNormal(f, c));
        }
    }
}

// The sides at a vertex must weigh the same however they are split. Vertex 1 lies in two triangles
// of the right side but in one of the bottom and one of the front, so a plain sum over faces would
// give the direction (2, -1, -1) instead of (1, -1, -1).
TEST(MeshNormals, SmoothedCubeNormalsPointFromTheCentre) {
    Mesh m = cube({1, 1, 1, 1, 1, 1});
    m.buildNormals();
    for (int v = 0; v < 8; ++v) {
        ASSERT_EQ(1, m.getRVert(v).getNumNormals());
        expectPoint(m.getVert(v).Normalize(), m.getRVert(v).getNormal(0).getNormal());
    }
}

TEST(MeshNormals, SpecifiedNormalsWinPerCorner) {
    Mesh m = cube({1, 1, 1, 1, 1, 1});
    // The length of 2 shows that a specified normal is normalised, as (0, 0, 1) is expected back.
    m.specifiedNormals.normals = {Point3(0.0f, 0.0f, 2.0f), Point3(1.0f, 0.0f, 0.0f)};
    m.specifiedNormals.faces.resize(12);
    // 99 lies past the two entries of normals, and such an index leaves the corner to the
    // smoothing groups.
    for (TVFace& f : m.specifiedNormals.faces)
        f.setTVerts(99, 99, 99); // unspecified
    m.specifiedNormals.faces[2 * TOP].setTVerts(0, 0, 0);
    m.specifiedNormals.faces[2 * TOP + 1].setTVerts(0, 0, 0);
    m.specifiedNormals.faces[2 * RIGHT].setTVerts(1, 1, 1);
    m.specifiedNormals.faces[2 * RIGHT + 1].setTVerts(1, 1, 1);
    m.buildNormals();

    for (int c = 0; c < 3; ++c) {
        expectPoint(Point3(0, 0, 1), m.getCornerNormal(2 * TOP, c));
        expectPoint(Point3(1, 0, 0), m.getCornerNormal(2 * RIGHT + 1, c));
    }
    // Unspecified corners smooth over the faces that are left: at (1, 1, 1) only the back side.
    const Face& back = m.getFace(2 * BACK);
    for (int c = 0; c < 3; ++c)
        if (back.v[c] == kTopCorner)
            expectPoint(Point3(0, 1, 0), m.getCornerNormal(2 * BACK, c));

    const RVertex& rv = m.getRVert(kTopCorner);
    ASSERT_EQ(3, rv.getNumNormals());
    int specified = 0;
    for (int i = 0; i < 3; ++i)
        specified += rv.getNormal(i).isSpecified() ? 1 : 0;
    EXPECT_EQ(2, specified);

    // The face count of specified normals follows the mesh.
    m.setNumFaces(14);
    EXPECT_EQ(14u, m.specifiedNormals.faces.size());
}

TEST(MeshNormals, BadVertexIndexIsReportedWithTheFace) {
    Mesh m = cube({1, 1, 1, 1, 1, 1});
    // Valid indices are 0 to 7. The error for the 8 is expected when the normals are built, not
    // here.
    m.getFace(5).setVerts(0, 1, 8);
    try {
        m.buildNormals();
        FAIL() << "no error for a vertex past the end";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("face 5"));
    }
    // The index is checked even though the build failed. out_of_range derives from logic_error, so
    // a plain logic_error about missing normals would not pass here.
    EXPECT_THROW(m.getCornerNormal(12, 0), std::out_of_range);
}

TEST(MeshNormals, NormalsAreStaleAfterAnEdit) {
    Mesh m = cube({1, 1, 1, 1, 1, 1});
    m.buildNormals();
    m.setNumFaces(10);
    EXPECT_FALSE(m.normalsBuilt());
    // Face 0 still exists among the ten, so the exception comes from the stale normals and not
    // from the index.
    EXPECT_THROW(m.getCornerNormal(0, 0), std::logic_error);
}

TEST(MeshMaps, SupportAndFaceCounts) {
    Mesh m = cube({1, 1, 1, 1, 1, 1});
    for (int mp : {MAP_ALPHA, MAP_SHADING, MAP_VERTEX_COLOR, 1, 2, 99}) {
        SCOPED_TRACE("channel " + std::to_string(mp));
        EXPECT_FALSE(m.mapSupport(mp));
        EXPECT_EQ(nullptr, m.mapFaces(mp));
        EXPECT_EQ(nullptr, m.mapVerts(mp));
        EXPECT_EQ(0, m.getNumMapVerts(mp));
        m.setMapSupport(mp);
        EXPECT_TRUE(m.mapSupport(mp));
        EXPECT_EQ(12u, m.Map(mp).tf.size());
        m.setNumMapVerts(mp, 4);
        EXPECT_EQ(4, m.getNumMapVerts(mp));
        ASSERT_NE(nullptr, m.mapVerts(mp));
        ASSERT_NE(nullptr, m.mapFaces(mp));
    }
    // The count is one past the highest supported channel, here 99 + 1, and gaps count too; once
    // 99 and 2 are switched off below, channel 1 gives 2.
    EXPECT_EQ(100, m.getNumMaps());

    m.setNumFaces(20);
    for (int mp : {MAP_ALPHA, MAP_SHADING, MAP_VERTEX_COLOR, 1, 2, 99})
        EXPECT_EQ(20u, m.Map(mp).tf.size());
    EXPECT_EQ(0u, m.Map(3).tf.size());

    m.setMapSupport(99, false);
    m.setMapSupport(2, false);
    EXPECT_EQ(nullptr, m.mapVerts(2));
    EXPECT_EQ(0, m.getNumMapVerts(2));
    EXPECT_EQ(2, m.getNumMaps());
    m.setNumFaces(6);
    EXPECT_EQ(0u, m.Map(2).tf.size());
    EXPECT_EQ(6u, m.Map(1).tf.size());
}

TEST(MeshMaps, ChannelsOutsideTheRangeAreNeverSupported) {
    Mesh m;
    for (int mp : {-3, 100, 1000}) {
        m.setMapSupport(mp);
        m.setNumMapVerts(mp, 3);
        EXPECT_FALSE(m.mapSupport(mp));
        EXPECT_EQ(nullptr, m.mapVerts(mp));
        EXPECT_EQ(0, m.getNumMapVerts(mp));
        EXPECT_THROW(m.Map(mp), std::out_of_range);
    }
    EXPECT_EQ(0, m.getNumMaps());
}

TEST(MeshMaps, SettingVerticesSupportsTheChannel) {
    Mesh m = cube({1, 1, 1, 1, 1, 1});
    m.setNumMapVerts(MAP_VERTEX_COLOR, 8);
    EXPECT_TRUE(m.mapSupport(MAP_VERTEX_COLOR));
    EXPECT_EQ(8, m.getNumVertCol());
    ASSERT_NE(nullptr, m.vcFace());
    EXPECT_EQ(1, m.getNumMaps());
}

TEST(MeshBounds, BoxOfTheVertices) {
    Mesh m = cube({1, 1, 1, 1, 1, 1});
    m.setVert(3, Point3(4.0f, 1.0f, -1.0f));
    m.buildBoundingBox();
    expectPoint(Point3(-1, -1, -1), m.getBoundingBox().Min());
    expectPoint(Point3(4, 1, 1), m.getBoundingBox().Max());

    TriObject tri(m);
    // m had its box built before tri was made from it, so GetBoundingBox() must take in this later
    // edit rather than return the earlier minimum of -1.
    tri.mesh.setVert(0, Point3(-2.0f, -1.0f, -1.0f));
    expectPoint(Point3(-2, -1, -1), tri.GetBoundingBox(0).Min());

    Mesh empty;
    empty.buildBoundingBox();
    EXPECT_TRUE(empty.getBoundingBox().IsEmpty());
}

} // namespace
