#pragma once
// The host's affine transform: 4 rows by 3 columns, used with row vectors (p' = p * M).
// Rows 0 to 2 are the images of the X, Y and Z axes, row 3 the translation. A product A * B
// applies A first, then B: a node's world transform is its local transform times its parent's.

#include "host/api.h"
#include "host/math/point.h"

class Quat;

class HOST_API Matrix3 {
public:
    // The identity.
    Matrix3();
    Matrix3(const Point3& row0, const Point3& row1, const Point3& row2, const Point3& row3);

    Point3 GetRow(int i) const { return rows_[i]; }
    void SetRow(int i, const Point3& p) { rows_[i] = p; }
    Point3 GetTrans() const { return rows_[3]; }
    void SetTrans(const Point3& p) { rows_[3] = p; }
    void NoTrans() { rows_[3] = Point3(); }
    void NoRot();   // upper 3x3 becomes the identity, translation stays
    void NoScale(); // axis rows normalised
    float* operator[](int i) { return &rows_[i].x; }
    const float* operator[](int i) const { return &rows_[i].x; }

    void IdentityMatrix();
    void Zero();
    bool IsIdentity(float eps = 1e-6f) const;
    bool Equals(const Matrix3& o, float eps = 1e-6f) const;

    // Post-operations apply after this transform, pre-operations before it.
    void Translate(const Point3& p);
    void PreTranslate(const Point3& p);
    void RotateX(float angle);
    void RotateY(float angle);
    void RotateZ(float angle);
    void PreRotateX(float angle);
    void PreRotateY(float angle);
    void PreRotateZ(float angle);
    // Scale: the axis rows scaled per component (*this * ScaleMatrix(s)), the translation only
    // with transToo. PreScale: ScaleMatrix(s) * *this; transToo also scales the translation.
    void Scale(const Point3& s, bool transToo = false);
    void PreScale(const Point3& s, bool transToo = false);

    Matrix3& operator*=(const Matrix3& m); // *this = *this * m
    Matrix3 operator*(const Matrix3& m) const;
    bool operator==(const Matrix3& m) const;

    // Inverts in place; a singular matrix is left as it was.
    void Invert();
    float Determinant() const;
    // True when the axes form a left-handed frame (negative determinant).
    bool Parity() const;
    // Makes the axes perpendicular (Gram-Schmidt from X); each axis keeps its length.
    void Orthogonalize();

    // In the header: exporters transform every vertex of a mesh with them.
    Point3 PointTransform(const Point3& p) const { return VectorTransform(p) + rows_[3]; } // p * M
    Point3 VectorTransform(const Point3& v) const { // v * M without translation
        return rows_[0] * v.x + rows_[1] * v.y + rows_[2] * v.z;
    }

private:
    Point3 rows_[4];
};

HOST_API Point3 operator*(const Point3& p, const Matrix3& m);
HOST_API Point3 VectorTransform(const Matrix3& m, const Point3& v);
HOST_API Matrix3 Inverse(const Matrix3& m);
HOST_API Matrix3 TransMatrix(const Point3& p);
HOST_API Matrix3 ScaleMatrix(const Point3& s);
// Rotations of +angle radians about an axis, right-handed (+90 degrees about Z takes X to Y).
HOST_API Matrix3 RotateXMatrix(float angle);
HOST_API Matrix3 RotateYMatrix(float angle);
HOST_API Matrix3 RotateZMatrix(float angle);
// Roll about Z, then pitch about X, then yaw about Y.
HOST_API Matrix3 RotateYPRMatrix(float yaw, float pitch, float roll);
// m = rotation(q) * m and m = m * rotation(q).
HOST_API void PreRotateMatrix(Matrix3& m, const Quat& q);
HOST_API void RotateMatrix(Matrix3& m, const Quat& q);
