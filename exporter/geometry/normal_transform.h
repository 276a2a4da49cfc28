#pragma once
// How the mesh compiler carries corner normals into the space of the mesh it writes.

#include <algorithm>
#include <cmath>

#include "host/math/matrix3.h"
#include "host/math/point.h"

// Normals follow the inverse transpose of a transform's linear part, renormalised, so that a
// scaled object offset neither bends nor lengthens them.
struct NormalTransform {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    NormalTransform() = default;
    // The power of two that brings `largest` (not negative) into [1, 2); 1 for zero or infinity.
    static float nearOne(float largest) {
        return largest > 0 && std::isfinite(largest) ? std::ldexp(1.0f, -std::ilogb(largest)) : 1.0f;
    }
    explicit NormalTransform(const Matrix3& tm) {
        // The matrix is first scaled by a power of two to a largest entry near 1, which the
        // normalisation takes away again (and, being exact, changes no normal of an ordinary
        // matrix): the cofactors of a scale of 1e20 would overflow to infinity and give NaN
        // normals, those of 1e-20 would vanish.
        float largest = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                largest = std::max(largest, std::fabs(tm[i][j]));
        const float s = nearOne(largest);
        const float a[3][3] = {{s * tm[0][0], s * tm[0][1], s * tm[0][2]},
                               {s * tm[1][0], s * tm[1][1], s * tm[1][2]},
                               {s * tm[2][0], s * tm[2][1], s * tm[2][2]}};
        // Cofactors of a are the inverse transpose scaled by the determinant; the scale goes
        // away with the normalisation, and its sign keeps normals outward for mirrored frames.
        float c[3][3];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
                c[i][j] = a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1];
            }
        }
        const float det = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2];
        const float sign = det < 0 ? -1.0f : 1.0f;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                m[i][j] = sign * c[i][j];
            }
        }
    }

    // Row vector times the matrix, as the host transforms vectors.
    Point3 apply(const Point3& given) const {
        // Scaled like the matrix, so that a specified normal of 1e38 does not overflow on the way.
        const Point3 n =
            given * nearOne(std::max({std::fabs(given.x), std::fabs(given.y), std::fabs(given.z)}));
        const Point3 r(n.x * m[0][0] + n.y * m[1][0] + n.z * m[2][0],
                       n.x * m[0][1] + n.y * m[1][1] + n.z * m[2][1],
                       n.x * m[0][2] + n.y * m[1][2] + n.z * m[2][2]);
        return r.Normalize();
    }
};
