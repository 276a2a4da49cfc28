#pragma once
// Host rotations. Convention: the host quaternion of a rotation of +theta about the unit axis a
// is (x, y, z, w) = (-a * sin(theta / 2), cos(theta / 2)), the conjugate of the usual right-handed
// quaternion. So +90 degrees about Z (X axis onto Y axis) is (0, 0, -0.707107, 0.707107).
// AngAxis keeps the natural form: (axis a, angle +theta) for that same rotation.

#include "host/api.h"
#include "host/math/matrix3.h"
#include "host/math/point.h"

class AngAxis;

class HOST_API Quat {
public:
    float x = 0, y = 0, z = 0, w = 1;

    // The identity rotation.
    Quat() = default;
    Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // The rotation part of a matrix (its axes are normalised first; a mirrored frame gives the
    // rotation of its negation, the one DecomposeMatrix pairs with a negative scale). Unit length.
    explicit Quat(const Matrix3& m);
    explicit Quat(const AngAxis& aa);

    void Identity() {
        x = y = z = 0;
        w = 1;
    }
    bool IsIdentity(float eps = 1e-6f) const;
    Quat Conjugate() const { return {-x, -y, -z, w}; }
    Quat Inverse() const;
    Quat& Normalize();
    float Scalar() const { return w; }
    Point3 Vector() const { return {x, y, z}; }

    // The product p * q is the rotation "p, then q", matching Matrix3 products:
    // MakeMatrix(p * q) == MakeMatrix(p) * MakeMatrix(q).
    Quat operator*(const Quat& q) const;
    Quat& operator*=(const Quat& q);
    Quat operator-() const { return {-x, -y, -z, -w}; }
    bool operator==(const Quat& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    // Same rotation within eps (q and -q are the same rotation).
    bool Equals(const Quat& q, float eps = 1e-6f) const;

    // The rotation matrix, translation zero.
    void MakeMatrix(Matrix3& m) const;
    Matrix3 ToMatrix() const;
};

class HOST_API AngAxis {
public:
    Point3 axis{0.0f, 0.0f, 1.0f};
    float angle = 0; // radians, right-handed about axis
    AngAxis() = default;
    AngAxis(const Point3& axis_, float angle_) : axis(axis_), angle(angle_) {}
    explicit AngAxis(const Quat& q);
};

HOST_API Quat QFromAngAxis(float angle, const Point3& axis);
// The angle comes out in 0..pi; the identity gives angle 0 about +Z.
HOST_API void AngAxisFromQ(const Quat& q, float* angle, Point3& axis);
HOST_API Quat Slerp(const Quat& a, const Quat& b, float t);
// XYZ euler angles in radians: about X first, then Y, then Z (fixed axes), so that
// EulerToQuat(e).ToMatrix() == RotateXMatrix(e.x) * RotateYMatrix(e.y) * RotateZMatrix(e.z).
HOST_API Point3 QuatToEuler(const Quat& q);
HOST_API Quat EulerToQuat(const Point3& xyz);
// Rotates a vector by q, the same as v * q.ToMatrix().
HOST_API Point3 RotateVector(const Point3& v, const Quat& q);
