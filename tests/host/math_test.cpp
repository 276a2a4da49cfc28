/*
 * Tests the host's vectors, matrices, quaternions, decompositions and boxes, mostly by computing
 * one result in two ways and comparing them. Points are rows multiplied from the left, so in a
 * product A * B the effect of A comes first, and quaternion products follow the same order.
 * Quaternions carry the opposite sign in x, y and z to the common right-handed form, though a
 * positive angle still turns right-handed about its axis. The expect helpers compare within a
 * tolerance, which is widened where float errors build up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/math/box3.h"
#include "host/math/decomp.h"
#include "host/math/matrix3.h"
#include "host/math/quat.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// Both the sine and the cosine of 45 degrees, the half angle of a quarter turn.
constexpr float kHalf = 0.70710678f;

void expectPoint(const Point3& expected, const Point3& actual, float eps = 1e-5f) {
    EXPECT_TRUE(expected.Equals(actual, eps))
        << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << ") got (" << actual.x
        << ", " << actual.y << ", " << actual.z << ")";
}

void expectMatrix(const Matrix3& expected, const Matrix3& actual, float eps = 1e-5f) {
    // A matrix has four rows of three values, and the trace names the row that differs.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        expectPoint(expected.GetRow(i), actual.GetRow(i), eps);
    }
}

void expectQuat(const Quat& expected, const Quat& actual, float eps = 1e-5f) {
    EXPECT_TRUE(expected.Equals(actual, eps))
        << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << ", " << expected.w
        << ") got (" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << ")";
}

// Exact host quaternions: +theta about a is (-a sin(theta/2), cos(theta/2)).
struct AxisRotation {
    const char* name;
    Matrix3 (*matrix)(float);
    Point3 axis;
    Point3 from, to; // +90 degrees takes `from` onto `to`
    Quat quat;       // the host quaternion of +90 degrees
};

const std::vector<AxisRotation> kAxisRotations = {
    {"X", RotateXMatrix, Point3::XAxis, Point3::YAxis, Point3::ZAxis, Quat(-kHalf, 0, 0, kHalf)},
    {"Y", RotateYMatrix, Point3::YAxis, Point3::ZAxis, Point3::XAxis, Quat(0, -kHalf, 0, kHalf)},
    {"Z", RotateZMatrix, Point3::ZAxis, Point3::XAxis, Point3::YAxis, Quat(0, 0, -kHalf, kHalf)},
};

TEST(HostRotation, QuarterTurnsAboutEachAxis) {
    for (const AxisRotation& r : kAxisRotations) {
        SCOPED_TRACE(r.name);
        Matrix3 m = r.matrix(kPi / 2);
        // A quarter turn is checked through each representation: the matrix moves `from` onto `to`
        // and keeps the axis, the quaternion agrees whether it comes from the matrix or from angle
        // and axis, and it rotates a vector the same way.
        expectPoint(r.to, r.from * m);
        expectPoint(r.axis, r.axis * m);
        expectQuat(r.quat, Quat(m));
        expectQuat(r.quat, QFromAngAxis(kPi / 2, r.axis));
        expectMatrix(m, r.quat.ToMatrix());
        expectPoint(r.to, RotateVector(r.from, r.quat));

        float angle = 0;
        Point3 axis;
        AngAxisFromQ(r.quat, &angle, axis);
        EXPECT_NEAR(kPi / 2, angle, 1e-5f);
        expectPoint(r.axis, axis);
    }
}

TEST(HostRotation, ZQuarterTurnHasTheDocumentedQuaternion) {
    Quat q(RotateZMatrix(kPi / 2));
    // q and -q are the same rotation, so the sign is fixed by w before the components are compared
    // one by one.
    if (q.w < 0)
        q = -q;
    EXPECT_NEAR(0.0f, q.x, 1e-6f);
    EXPECT_NEAR(0.0f, q.y, 1e-6f);
    EXPECT_NEAR(-0.707107f, q.z, 1e-6f);
    EXPECT_NEAR(0.707107f, q.w, 1e-6f);
}

// Rotations in general position, with angles past pi and tilted axes.
const std::vector<AngAxis> kRotations = {
    {Point3(1.0f, 2.0f, 3.0f).Normalize(), 0.7f},
    {Point3(-0.3f, 0.9f, 0.1f).Normalize(), 2.9f},
    {Point3(0.0f, 0.0f, -1.0f), 1.2f},
    {Point3(0.5f, -0.5f, 0.7f).Normalize(), 3.1f},
    {Point3(1.0f, 0.0f, 0.0f), 0.0001f},
};

TEST(HostRotation, MatrixQuaternionAngleAxisRoundTrips) {
    for (const AngAxis& aa : kRotations) {
        SCOPED_TRACE("angle " + std::to_string(aa.angle));
        Quat q(aa);
        Matrix3 m = q.ToMatrix();
        expectQuat(q, Quat(m));
        AngAxis back(q);
        expectQuat(q, Quat(back));
        // At an angle of 0.0001 the cosine of the half angle, about 1 - 1.25e-9, rounds to 1 in
        // float. Angle and axis can then not be recovered precisely, so only the quaternions are
        // compared. The other angles lie between 0 and pi, where angle and axis come back
        // unchanged.
        if (aa.angle > 0.01f) {
            EXPECT_NEAR(aa.angle, back.angle, 1e-4f);
            expectPoint(aa.axis, back.axis, 1e-4f);
        }
        // The axis is fixed by the rotation and the rotation is right-handed about it.
        expectPoint(aa.axis, aa.axis * m);
        // A unit vector at right angles to the axis. The cross product of it and its turned copy
        // lies along the axis with length sin(angle), so a rotation the wrong way round would flip
        // the sign.
        Point3 side = CrossProd(aa.axis, Point3(0.3f, 0.4f, 0.5f)).Normalize();
        Point3 turned = side * m;
        EXPECT_NEAR(std::sin(aa.angle), DotProd(CrossProd(side, turned), aa.axis), 1e-5f);
        // Scaled axes do not change the rotation of a matrix.
        Matrix3 scaled = ScaleMatrix(Point3(2.0f, 0.5f, 3.0f)) * m;
        expectQuat(q, Quat(scaled));
    }
}

TEST(HostRotation, QuaternionProductFollowsMatrixProduct) {
    for (size_t i = 0; i < kRotations.size(); ++i) {
        for (size_t j = 0; j < kRotations.size(); ++j) {
            SCOPED_TRACE(std::to_string(i) + " then " + std::to_string(j));
            Quat p(kRotations[i]), q(kRotations[j]);
            // p * q means p first and then q, just as for matrices. RotateMatrix puts the new
            // rotation after the existing one and PreRotateMatrix puts it before, which is why the
            // last check swaps the factors.
            expectMatrix(p.ToMatrix() * q.ToMatrix(), (p * q).ToMatrix());
            Matrix3 m = p.ToMatrix();
            RotateMatrix(m, q);
            expectMatrix((p * q).ToMatrix(), m);
            Matrix3 n = p.ToMatrix();
            PreRotateMatrix(n, q);
            expectMatrix((q * p).ToMatrix(), n);
        }
    }
}

TEST(HostRotation, InverseUndoesTheRotation) {
    for (const AngAxis& aa : kRotations) {
        Quat q(aa);
        expectQuat(Quat(), q * q.Inverse());
        expectMatrix(Inverse(q.ToMatrix()), q.Inverse().ToMatrix());
    }
}

TEST(HostRotation, SlerpRunsAlongTheShortArc) {
    Quat a = QFromAngAxis(0.2f, Point3::ZAxis), b = QFromAngAxis(1.0f, Point3::ZAxis);
    expectQuat(a, Slerp(a, b, 0.0f));
    expectQuat(b, Slerp(a, b, 1.0f));
    // Halfway between 0.2 and 1.0 about one axis is 0.6.
    expectQuat(QFromAngAxis(0.6f, Point3::ZAxis), Slerp(a, b, 0.5f));
    // -b is the same rotation as b, but its dot product with a is about -0.92. Slerp has to flip
    // one sign, or it would go the long way round and miss 0.6.
    expectQuat(QFromAngAxis(0.6f, Point3::ZAxis), Slerp(a, -b, 0.5f));
}

TEST(HostRotation, EulerAnglesApplyXThenYThenZ) {
    // The middle angle stays within a quarter turn of zero, where the same three angles can be
    // read back from the quaternion.
    const std::vector<Point3> angles = {{0.3f, -0.4f, 1.1f}, {-2.0f, 0.9f, 0.2f}, {0.0f, 0.0f, 0.5f}};
    for (const Point3& e : angles) {
        Quat q = EulerToQuat(e);
        expectMatrix(RotateXMatrix(e.x) * RotateYMatrix(e.y) * RotateZMatrix(e.z), q.ToMatrix());
        expectPoint(e, QuatToEuler(q));
    }
    // With y at a quarter turn, the X and Z rotations act about the same line and many angle
    // triples give one rotation. The rotations are compared, therefore, and not the angles.
    Quat locked = EulerToQuat(Point3(0.4f, kPi / 2, 0.0f));
    expectQuat(locked, EulerToQuat(QuatToEuler(locked)), 1e-3f);
}

TEST(HostMatrix, PreAndPostOperationsOrder) {
    // The base both turns and moves, so putting an operation on the wrong side changes the result.
    Matrix3 base = RotateZMatrix(0.5f) * TransMatrix(Point3(1.0f, 2.0f, 3.0f));
    Point3 t(4.0f, -1.0f, 2.0f), s(2.0f, 3.0f, -1.0f);

    Matrix3 m = base;
    m.Translate(t);
    expectMatrix(base * TransMatrix(t), m);
    m = base;
    m.PreTranslate(t);
    expectMatrix(TransMatrix(t) * base, m);
    m = base;
    m.RotateX(0.3f);
    expectMatrix(base * RotateXMatrix(0.3f), m);
    m = base;
    m.PreRotateY(0.3f);
    expectMatrix(RotateYMatrix(0.3f) * base, m);
    m = base;
    // With true the translation is scaled too, as the full product base * ScaleMatrix(s) requires.
    m.Scale(s, true);
    expectMatrix(base * ScaleMatrix(s), m);
    m = base;
    m.PreScale(s);
    expectMatrix(ScaleMatrix(s) * base, m);

    // A node's world transform is local times parent: the local offset is turned by the parent.
    Matrix3 parent = RotateZMatrix(kPi / 2) * TransMatrix(Point3(10.0f, 0.0f, 0.0f));
    Matrix3 local = TransMatrix(Point3(1.0f, 0.0f, 0.0f));
    // The parent turns the offset (1, 0, 0) into (0, 1, 0) and then adds (10, 0, 0).
    expectPoint(Point3(10.0f, 1.0f, 0.0f), (local * parent).GetTrans());
}

TEST(HostMatrix, InverseOfGeneralAffineMatrices) {
    // A mirrored scale, a shear and a very small scale. The last has a determinant of about 1e-9
    // and must still be inverted, so a test for singular matrices cannot use a larger limit.
    const std::vector<Matrix3> matrices = {
        RotateXMatrix(0.3f) * ScaleMatrix(Point3(2.0f, -3.0f, 0.5f)) * TransMatrix(Point3(1.0f, 2.0f, 3.0f)),
        Matrix3(Point3(1.0f, 0.5f, 0.0f), Point3(0.0f, 1.0f, 0.0f), Point3(0.2f, 0.0f, 3.0f),
                Point3(-5.0f, 0.0f, 7.0f)),
        ScaleMatrix(Point3(0.001f, 0.001f, 0.001f)) * TransMatrix(Point3(100.0f, 0.0f, 0.0f)),
    };
    for (const Matrix3& m : matrices) {
        expectMatrix(Matrix3(), m * Inverse(m), 1e-4f);
        expectMatrix(Matrix3(), Inverse(m) * m, 1e-4f);
    }
    Matrix3 singular = ScaleMatrix(Point3(1.0f, 0.0f, 1.0f));
    Matrix3 inverted = singular;
    // A matrix without an inverse is left exactly as it was, so callers get no error from Invert
    // itself.
    inverted.Invert();
    EXPECT_EQ(singular, inverted);
}

TEST(HostMatrix, DeterminantAndParity) {
    EXPECT_NEAR(-6.0f, ScaleMatrix(Point3(1.0f, -2.0f, 3.0f)).Determinant(), 1e-6f);
    EXPECT_TRUE(ScaleMatrix(Point3(1.0f, -2.0f, 3.0f)).Parity());
    EXPECT_FALSE(RotateYMatrix(2.0f).Parity());
}

// Transforms built as scale * rotation * translation, the form nodes have.
struct ScaledTransform {
    const char* name;
    Point3 scale;
    AngAxis rotation;
};

const std::vector<ScaledTransform> kScaledTransforms = {
    {"uniform", {2.0f, 2.0f, 2.0f}, {Point3(0.0f, 0.0f, 1.0f), 0.8f}},
    {"non-uniform", {1.0f, 2.0f, 5.0f}, {Point3(1.0f, 1.0f, 0.0f).Normalize(), 1.9f}},
    {"one negative", {-1.0f, 2.0f, 3.0f}, {Point3(0.2f, -0.7f, 0.3f).Normalize(), 0.4f}},
    {"all negative", {-2.0f, -0.5f, -1.5f}, {Point3(0.0f, 1.0f, 0.0f), 2.5f}},
    {"tiny", {0.01f, 0.02f, 0.01f}, {Point3(1.0f, 0.0f, 0.0f), -1.0f}},
};

TEST(HostDecomposition, DecomposeMatrixRebuildsScaleRotationTranslation) {
    const Point3 t(3.0f, -4.0f, 12.5f);
    for (const ScaledTransform& c : kScaledTransforms) {
        SCOPED_TRACE(c.name);
        // Scale acts first, along the object's own axes, then rotation, then translation. The
        // rebuilt matrix below must use the same order.
        Matrix3 m = ScaleMatrix(c.scale) * Quat(c.rotation).ToMatrix() * TransMatrix(t);
        Point3 pos, scale;
        Quat rot;
        DecomposeMatrix(m, pos, rot, scale);
        expectPoint(t, pos);
        expectMatrix(m, ScaleMatrix(scale) * rot.ToMatrix() * TransMatrix(pos), 1e-4f);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(std::fabs(c.scale[i]), std::fabs(scale[i]), 1e-4f);
        // An odd number of negative factors mirrors the transform, and DecomposeMatrix then
        // returns all three factors negative. For (-1, 2, 3) it gives (-1, -2, -3), and the
        // rotation takes in a half turn about X to make up for it. That is why the rotation is
        // compared only in the other branch.
        bool mirrored = c.scale.x * c.scale.y * c.scale.z < 0;
        if (mirrored) {
            expectPoint(-Point3(std::fabs(c.scale.x), std::fabs(c.scale.y), std::fabs(c.scale.z)), scale,
                        1e-4f);
        } else {
            expectQuat(Quat(c.rotation), rot, 1e-5f);
        }
    }
}

TEST(HostDecomposition, AffinePartsRebuildTheMatrix) {
    std::vector<Matrix3> matrices;
    for (const ScaledTransform& c : kScaledTransforms)
        matrices.push_back(ScaleMatrix(c.scale) * Quat(c.rotation).ToMatrix() *
                           TransMatrix(Point3(1.0f, 2.0f, 3.0f)));
    // Shear: a stretch along a tilted frame.
    matrices.push_back(Matrix3(Point3(1.0f, 0.6f, 0.0f), Point3(0.0f, 1.0f, 0.0f), Point3(0.3f, -0.2f, 2.0f),
                               Point3(0.0f, 0.0f, -1.0f)));
    // The determinant here is about -2.5, so this matrix is mirrored as well as sheared, while the
    // one above has determinant 2.
    matrices.push_back(Matrix3(Point3(-1.0f, 0.6f, 0.1f), Point3(0.4f, 1.0f, 0.0f), Point3(0.3f, -0.2f, 2.0f),
                               Point3(5.0f, 0.0f, -1.0f)));
    for (size_t i = 0; i < matrices.size(); ++i) {
        SCOPED_TRACE("matrix " + std::to_string(i));
        const Matrix3& m = matrices[i];
        AffineParts parts;
        decomp_affine(m, &parts);
        EXPECT_EQ(m.Parity() ? -1.0f : 1.0f, parts.f);
        // The stretch factors in k are positive for these invertible matrices; a mirroring shows
        // only in the sign f.
        EXPECT_GT(parts.k.x, 0.0f);
        EXPECT_GT(parts.k.y, 0.0f);
        EXPECT_GT(parts.k.z, 0.0f);
        Matrix3 u = parts.u.ToMatrix();
        // Read from left to right: turn into the stretch frame, stretch by k with the sign f, turn
        // back, then rotate by q and move by t. Without u, a shear could not be expressed.
        Matrix3 rebuilt =
            Inverse(u) * ScaleMatrix(parts.k * parts.f) * u * parts.q.ToMatrix() * TransMatrix(parts.t);
        expectMatrix(m, rebuilt, 1e-4f);

        Matrix3 viaScaling;
        // Starting from the identity, ApplyScaling must give the same stretch as the three factors
        // written out above.
        ApplyScaling(viaScaling, ScaleValue(parts.k * parts.f, parts.u));
        expectMatrix(m, viaScaling * parts.q.ToMatrix() * TransMatrix(parts.t), 1e-4f);
    }
}

// Negative factors leave their sign in f and a half turn in q: diag(s) = f * diag(|s|) * d, where
// d = f * sign(s) is the identity or a half turn about one axis (the negated one when one factor
// is negative, the other one when two are).
TEST(HostDecomposition, PlainAxisScaleHasNoStretchRotation) {
    // Some scales have equal factors, such as (2, 2, 2) and (1, 3, 1), where the stretch
    // directions are not unique. The result must still be the plain axes in their original order,
    // with u as the identity.
    const std::vector<Point3> scales = {{1.0f, 2.0f, 3.0f},  {2.0f, 2.0f, 2.0f},   {1.0f, 3.0f, 1.0f},
                                        {-2.0f, 1.0f, 1.0f}, {1.0f, -3.0f, 2.0f},  {-1.0f, -2.0f, 3.0f},
                                        {2.0f, 1.0f, -0.5f}, {-1.0f, -2.0f, -3.0f}};
    const Matrix3 rotation = RotateZMatrix(0.5f) * RotateXMatrix(1.1f);
    for (const Point3& s : scales) {
        SCOPED_TRACE("scale " + std::to_string(s.x) + " " + std::to_string(s.y) + " " + std::to_string(s.z));
        AffineParts parts;
        decomp_affine(ScaleMatrix(s) * rotation, &parts);
        expectQuat(Quat(), parts.u);
        expectPoint(Point3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)), parts.k);
        const float f = s.x * s.y * s.z < 0.0f ? -1.0f : 1.0f;
        EXPECT_EQ(parts.f, f);
        // For (-2, 1, 1), f is -1 and this gives (1, -1, -1), a half turn about X. Multiplying f,
        // k and this vector gives back (-2, 1, 1).
        const Point3 halfTurn(f * std::copysign(1.0f, s.x), f * std::copysign(1.0f, s.y),
                              f * std::copysign(1.0f, s.z));
        expectMatrix(ScaleMatrix(halfTurn) * rotation, parts.q.ToMatrix());
    }
}

TEST(HostDecomposition, SingularMatrixGivesZeroStretch) {
    AffineParts parts;
    decomp_affine(ScaleMatrix(Point3(2.0f, 0.0f, 1.0f)), &parts);
    expectPoint(Point3(2.0f, 0.0f, 1.0f), parts.k * parts.f, 1e-5f);
    // A zero factor leaves one direction of the rotation undetermined, and a division by it would
    // show up here as NaN or infinity.
    EXPECT_TRUE(std::isfinite(parts.q.w));
}

TEST(HostBox, GrowsAndTransforms) {
    Box3 b;
    EXPECT_TRUE(b.IsEmpty());
    // An empty box has no corners to move, so it must stay empty and not turn into a box around
    // its initial limits.
    EXPECT_TRUE(b.Transformed(RotateZMatrix(1.0f)).IsEmpty());
    b += Point3(1.0f, 2.0f, 3.0f);
    b += Point3(-1.0f, 0.0f, 5.0f);
    expectPoint(Point3(-1.0f, 0.0f, 3.0f), b.Min());
    expectPoint(Point3(1.0f, 2.0f, 5.0f), b.Max());
    EXPECT_TRUE(b.Contains(Point3(0.0f, 1.0f, 4.0f)));
    EXPECT_FALSE(b.Contains(Point3(0.0f, 3.0f, 4.0f)));
    Box3 t = b.Transformed(RotateZMatrix(kPi / 2));
    // A quarter turn about Z maps (x, y) to (-y, x). So y from 0 to 2 becomes x from -2 to 0, x
    // from -1 to 1 becomes y from -1 to 1, and z stays as it is.
    expectPoint(Point3(-2.0f, -1.0f, 3.0f), t.Min());
    expectPoint(Point3(0.0f, 1.0f, 5.0f), t.Max());
    Box3 u;
    // Adding an empty box must change nothing, or its limits would enlarge the result of the next
    // addition.
    u += Box3();
    EXPECT_TRUE(u.IsEmpty());
    u += b;
    expectPoint(b.Min(), u.Min());
}

} // namespace
