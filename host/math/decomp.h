#pragma once
// Decomposition of affine transforms into translation, rotation and scale.

#include "host/api.h"
#include "host/math/matrix3.h"
#include "host/math/point.h"
#include "host/math/quat.h"

// A scale along the axes of a rotated frame.
class ScaleValue {
public:
    Point3 s{1.0f, 1.0f, 1.0f};
    Quat q; // the frame of the scale axes
    ScaleValue() = default;
    explicit ScaleValue(const Point3& s_) : s(s_) {}
    ScaleValue(const Point3& s_, const Quat& q_) : s(s_), q(q_) {}
};

// The parts of M = f * Stretch(k in frame u) * Rotation(q) * Translation(t) in row-vector order,
// f being the sign of the determinant (Shoemake's polar decomposition, Graphics Gems IV).
struct AffineParts {
    Point3 t;                   // translation
    Quat q;                     // essential rotation
    Quat u;                     // stretch rotation: the frame of k
    Point3 k{1.0f, 1.0f, 1.0f}; // stretch factors
    float f = 1;                // sign of the determinant, +1 or -1
};

// The stretch is Inverse(u) * ScaleMatrix(k) * u, so the whole is
// Inverse(u) * ScaleMatrix(f * k) * u * q * TransMatrix(t). k is never negative; among the
// equivalent stretch frames u is the one closest to the identity (a plain axis scale gives u =
// identity and k in axis order). A singular matrix gives zero stretch along its lost axes.
HOST_API void decomp_affine(const Matrix3& m, AffineParts* parts);
// Position, rotation and scale of a matrix; with a negative determinant the scale carries the
// sign (all three factors negative) so that scale * rotation * translation rebuilds m. The
// rotation is decomp_affine's q; the scale is the stretch as seen along the node's own axes,
// exact for every matrix without shear.
HOST_API void DecomposeMatrix(const Matrix3& m, Point3& pos, Quat& rot, Point3& scale);
// m = m * scaling(v), the scale applied in the frame v.q.
HOST_API void ApplyScaling(Matrix3& m, const ScaleValue& v);
