// Normals carried through a transform against the inverse transpose worked out in double
// precision, also for scales whose cofactors pass the float range (they came out NaN) or fall
// below it (they came out zero), and for a given normal near the float range.

#include <gtest/gtest.h>

#include <cmath>

#include "exporter/geometry/normal_transform.h"

namespace {

// The normalised row vector n times the cofactor matrix of tm's linear part, with the sign of
// its determinant, in double precision.
Point3 expectedNormal(const Matrix3& tm, const Point3& n) {
    double a[3][3], c[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a[i][j] = tm[i][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            c[i][j] = a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1];
        }
    const double det = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2];
    const double given[3] = {n.x, n.y, n.z};
    double r[3] = {0, 0, 0};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            r[j] += given[i] * c[i][j] * (det < 0 ? -1 : 1);
    const double length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    return Point3(float(r[0] / length), float(r[1] / length), float(r[2] / length));
}

TEST(NormalTransform, FollowsTheInverseTransposeAtEveryScale) {
    const Matrix3 turned = RotateXMatrix(0.3f) * RotateZMatrix(-1.1f);
    const struct {
        const char* name;
        Matrix3 tm;
        Point3 normal;
    } cases[] = {
        {"turned and stretched", turned * ScaleMatrix(Point3(2.0f, 3.0f, 0.5f)), Point3(0.6f, 0.0f, 0.8f)},
        {"mirrored", ScaleMatrix(Point3(-1.0f, 2.0f, 1.0f)), Point3(0.0f, 0.6f, 0.8f)},
        {"scaled by 1e20", turned * ScaleMatrix(Point3(1e20f, 1e20f, 1e20f)), Point3(0.0f, 0.0f, 1.0f)},
        {"scaled by 1e-25", ScaleMatrix(Point3(1e-25f, 1e-25f, 1e-25f)) * turned, Point3(0.0f, 1.0f, 0.0f)},
        {"stretched by 1e20 along x", ScaleMatrix(Point3(1e20f, 1.0f, 1.0f)), Point3(0.6f, 0.8f, 0.0f)},
        {"a given normal near the float range", ScaleMatrix(Point3(2.0f, 2.0f, 2.0f)),
         Point3(3e38f, 3e38f, 0.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Point3 got = NormalTransform(c.tm).apply(c.normal);
        const Point3 want = expectedNormal(c.tm, c.normal);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], want[k], 1e-6f) << k << ": " << got.x << " " << got.y << " " << got.z;
    }
}

} // namespace
