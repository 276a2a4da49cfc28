#include "host/math/quat.h"

#include <cmath>

// The host quaternion is the conjugate of the usual one and matrices act on row vectors. Both
// flips cancel: the row-vector matrix of a host quaternion is the usual column-vector matrix of
// the same four numbers, and "p, then q" is the plain Hamilton product p * q.

namespace {

Quat normalized(Quat q) {
    return q.Normalize();
}

} // namespace

Quat::Quat(const Matrix3& m) {
    Point3 r[3] = {m.GetRow(0).Normalize(), m.GetRow(1).Normalize(), m.GetRow(2).Normalize()};
    // A mirrored frame has no rotation; its point reflection through the origin has, and it is the
    // rotation DecomposeMatrix pairs with a negative scale.
    if (DotProd(r[0], CrossProd(r[1], r[2])) < 0.0f)
        for (Point3& p : r)
            p = -p;
    double a[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a[i][j] = r[i][j];
    double trace = a[0][0] + a[1][1] + a[2][2];
    double qx, qy, qz, qw;
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0) * 2.0; // 4w
        qw = 0.25 * s;
        qx = (a[2][1] - a[1][2]) / s;
        qy = (a[0][2] - a[2][0]) / s;
        qz = (a[1][0] - a[0][1]) / s;
    } else if (a[0][0] > a[1][1] && a[0][0] > a[2][2]) {
        double s = std::sqrt(1.0 + a[0][0] - a[1][1] - a[2][2]) * 2.0; // 4x
        qw = (a[2][1] - a[1][2]) / s;
        qx = 0.25 * s;
        qy = (a[0][1] + a[1][0]) / s;
        qz = (a[0][2] + a[2][0]) / s;
    } else if (a[1][1] > a[2][2]) {
        double s = std::sqrt(1.0 + a[1][1] - a[0][0] - a[2][2]) * 2.0; // 4y
        qw = (a[0][2] - a[2][0]) / s;
        qx = (a[0][1] + a[1][0]) / s;
        qy = 0.25 * s;
        qz = (a[1][2] + a[2][1]) / s;
    } else {
        double s = std::sqrt(1.0 + a[2][2] - a[0][0] - a[1][1]) * 2.0; // 4z
        qw = (a[1][0] - a[0][1]) / s;
        qx = (a[0][2] + a[2][0]) / s;
        qy = (a[1][2] + a[2][1]) / s;
        qz = 0.25 * s;
    }
    *this = normalized(
        Quat(static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz), static_cast<float>(qw)));
}

Quat::Quat(const AngAxis& aa) {
    *this = QFromAngAxis(aa.angle, aa.axis);
}

bool Quat::IsIdentity(float eps) const {
    return Equals(Quat(), eps);
}

Quat Quat::Inverse() const {
    float n = x * x + y * y + z * z + w * w;
    if (n == 0.0f)
        return *this;
    return {-x / n, -y / n, -z / n, w / n};
}

Quat& Quat::Normalize() {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n > 0.0f) {
        x /= n;
        y /= n;
        z /= n;
        w /= n;
    }
    return *this;
}

Quat Quat::operator*(const Quat& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
}

Quat& Quat::operator*=(const Quat& q) {
    *this = *this * q;
    return *this;
}

bool Quat::Equals(const Quat& q, float eps) const {
    auto close = [eps](const Quat& a, const Quat& b) {
        return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps &&
               std::fabs(a.w - b.w) <= eps;
    };
    return close(*this, q) || close(*this, -q);
}

void Quat::MakeMatrix(Matrix3& m) const {
    Quat q = normalized(*this);
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    m = Matrix3(Point3(1.0f - 2.0f * (yy + zz), 2.0f * (xy - wz), 2.0f * (xz + wy)),
                Point3(2.0f * (xy + wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz - wx)),
                Point3(2.0f * (xz - wy), 2.0f * (yz + wx), 1.0f - 2.0f * (xx + yy)), Point3::Origin);
}

Matrix3 Quat::ToMatrix() const {
    Matrix3 m;
    MakeMatrix(m);
    return m;
}

AngAxis::AngAxis(const Quat& q) {
    AngAxisFromQ(q, &angle, axis);
}

Quat QFromAngAxis(float angle, const Point3& axis) {
    Point3 a = axis.Normalize();
    float s = std::sin(angle * 0.5f);
    return {-a.x * s, -a.y * s, -a.z * s, std::cos(angle * 0.5f)};
}

void AngAxisFromQ(const Quat& q, float* angle, Point3& axis) {
    Quat n = normalized(q);
    if (n.w < 0.0f)
        n = -n; // the same rotation; keeps the angle within 0 to pi
    float s = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (s < 1e-7f) {
        *angle = 0.0f;
        axis = Point3::ZAxis;
        return;
    }
    *angle = 2.0f * std::atan2(s, n.w);
    axis = Point3(-n.x / s, -n.y / s, -n.z / s);
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    Quat p = normalized(a), q = normalized(b);
    float cosom = p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
    if (cosom < 0.0f) { // the shorter way round
        q = -q;
        cosom = -cosom;
    }
    float k0 = 1.0f - t, k1 = t;
    if (cosom < 0.9999f) {
        float om = std::acos(cosom);
        float sinom = std::sin(om);
        k0 = std::sin((1.0f - t) * om) / sinom;
        k1 = std::sin(t * om) / sinom;
    }
    return normalized(
        Quat(k0 * p.x + k1 * q.x, k0 * p.y + k1 * q.y, k0 * p.z + k1 * q.z, k0 * p.w + k1 * q.w));
}

Point3 QuatToEuler(const Quat& q) {
    // q.ToMatrix() == RotateXMatrix(a) * RotateYMatrix(b) * RotateZMatrix(c).
    Matrix3 m = q.ToMatrix();
    float sb = -m[0][2];
    sb = sb > 1.0f ? 1.0f : (sb < -1.0f ? -1.0f : sb);
    float b = std::asin(sb);
    if (std::fabs(sb) < 0.99999f)
        return {std::atan2(m[1][2], m[2][2]), b, std::atan2(m[0][1], m[0][0])};
    // Gimbal lock: X and Z turn about the same line; put it all on X.
    return {std::atan2(-m[2][1], m[1][1]), b, 0.0f};
}

Quat EulerToQuat(const Point3& xyz) {
    return QFromAngAxis(xyz.x, Point3::XAxis) * QFromAngAxis(xyz.y, Point3::YAxis) *
           QFromAngAxis(xyz.z, Point3::ZAxis);
}

Point3 RotateVector(const Point3& v, const Quat& q) {
    return q.ToMatrix().VectorTransform(v);
}
