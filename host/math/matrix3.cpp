/*
 * Carries out the affine transform's arithmetic on its four rows, with the matrix product at the
 * centre. The product sends the three axis rows through VectorTransform and the translation row
 * through PointTransform. The rotations, the compound assignment and the quaternion helpers build
 * on it and differ in the side on which the new factor stands. Translation and scaling change the
 * rows directly instead of forming a full product.
 */
#include "host/math/matrix3.h"

#include <cmath>

#include "host/math/quat.h"

Matrix3::Matrix3() {
    IdentityMatrix();
}

Matrix3::Matrix3(const Point3& row0, const Point3& row1, const Point3& row2, const Point3& row3)
    : rows_{row0, row1, row2, row3} {}

void Matrix3::IdentityMatrix() {
    rows_[0] = Point3::XAxis;
    rows_[1] = Point3::YAxis;
    rows_[2] = Point3::ZAxis;
    rows_[3] = Point3::Origin;
}

void Matrix3::Zero() {
    for (Point3& r : rows_)
        r = Point3::Origin;
}

void Matrix3::NoRot() {
    rows_[0] = Point3::XAxis;
    rows_[1] = Point3::YAxis;
    rows_[2] = Point3::ZAxis;
}

// A zero row stays zero, and a mirrored frame stays mirrored because directions are kept.
void Matrix3::NoScale() {
    for (int i = 0; i < 3; ++i)
        rows_[i] = rows_[i].Normalize();
}

bool Matrix3::IsIdentity(float eps) const {
    return Equals(Matrix3(), eps);
}

bool Matrix3::Equals(const Matrix3& o, float eps) const {
    for (int i = 0; i < 4; ++i)
        if (!rows_[i].Equals(o.rows_[i], eps))
            return false;
    return true;
}

void Matrix3::Translate(const Point3& p) {
    rows_[3] += p;
}

// The offset is given in this transform's own axes, so it goes through the linear part first: with
// X scaled by 2, (1, 0, 0) moves the translation by (2, 0, 0).
void Matrix3::PreTranslate(const Point3& p) {
    rows_[3] += VectorTransform(p);
}

// As a right-hand factor the rotation also turns row 3, so the position swings about the origin.
void Matrix3::RotateX(float angle) {
    *this *= RotateXMatrix(angle);
}
void Matrix3::RotateY(float angle) {
    *this *= RotateYMatrix(angle);
}
void Matrix3::RotateZ(float angle) {
    *this *= RotateZMatrix(angle);
}
// The left factor has no translation, so row 3 comes through unchanged and the position stays put.
void Matrix3::PreRotateX(float angle) {
    *this = RotateXMatrix(angle) * *this;
}
void Matrix3::PreRotateY(float angle) {
    *this = RotateYMatrix(angle) * *this;
}
void Matrix3::PreRotateZ(float angle) {
    *this = RotateZMatrix(angle) * *this;
}

void Matrix3::Scale(const Point3& s, bool transToo) {
    for (int i = 0; i < (transToo ? 4 : 3); ++i)
        rows_[i] = rows_[i] * s;
}

// One factor per row, where Scale uses one per column: for an X row of (0, 1, 0) and s = (2, 3,
// 1), this gives (0, 2, 0) and Scale gives (0, 3, 0).
void Matrix3::PreScale(const Point3& s, bool transToo) {
    for (int i = 0; i < 3; ++i)
        rows_[i] *= s[i];
    if (transToo)
        rows_[3] = rows_[3] * s;
}

Matrix3& Matrix3::operator*=(const Matrix3& m) {
    *this = *this * m;
    return *this;
}

Matrix3 Matrix3::operator*(const Matrix3& m) const {
    // A separate result lets either operand be the matrix that is being assigned to.
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        r.rows_[i] = m.VectorTransform(rows_[i]);
    r.rows_[3] = m.PointTransform(rows_[3]);
    return r;
}

bool Matrix3::operator==(const Matrix3& m) const {
    for (int i = 0; i < 4; ++i)
        if (rows_[i] != m.rows_[i])
            return false;
    return true;
}

float Matrix3::Determinant() const {
    return DotProd(rows_[0], CrossProd(rows_[1], rows_[2]));
}

bool Matrix3::Parity() const {
    return Determinant() < 0.0f;
}

void Matrix3::Invert() {
    // The inverse of the linear part is the adjugate over the determinant; its rows are the
    // cross products of the axis rows, computed in double to keep small scales accurate.
    double a[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a[i][j] = rows_[i][j];
    double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                 a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                 a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (det == 0.0 || !std::isfinite(det))
        return;
    double inv[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The cyclic indices carry the cofactor's sign with them. For i = 0, j = 1 they are r0
            // = 2, r1 = 0, c0 = 1, c1 = 2, giving (a21 * a02 - a22 * a01) / det.
            int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            inv[i][j] = (a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0]) / det;
        }
    }
    Point3 t = rows_[3];
    for (int i = 0; i < 3; ++i)
        rows_[i] = Point3(inv[i][0], inv[i][1], inv[i][2]);
    // From p' = p * L + t follows p = p' * L^-1 - t * L^-1, so the new translation is the old one
    // through the inverted linear part, negated.
    Point3 nt;
    for (int j = 0; j < 3; ++j)
        nt[j] = static_cast<float>(-(t.x * inv[0][j] + t.y * inv[1][j] + t.z * inv[2][j]));
    rows_[3] = nt;
}

void Matrix3::Orthogonalize() {
    // Gram-Schmidt from the X axis; each axis keeps its length so that scale survives.
    float l0 = rows_[0].Length(), l1 = rows_[1].Length(), l2 = rows_[2].Length();
    Point3 x = rows_[0].Normalize();
    Point3 y = (rows_[1] - x * DotProd(rows_[1], x)).Normalize();
    // Z is projected rather than rebuilt as a cross product, so a left-handed frame keeps its
    // handedness.
    Point3 z = (rows_[2] - x * DotProd(rows_[2], x) - y * DotProd(rows_[2], y)).Normalize();
    rows_[0] = x * l0;
    rows_[1] = y * l1;
    rows_[2] = z * l2;
}

Point3 operator*(const Point3& p, const Matrix3& m) {
    return m.PointTransform(p);
}

Point3 VectorTransform(const Matrix3& m, const Point3& v) {
    return m.VectorTransform(v);
}

// For a singular matrix the result is an unchanged copy, so a caller that must know has to test
// the determinant.
Matrix3 Inverse(const Matrix3& m) {
    Matrix3 r = m;
    r.Invert();
    return r;
}

Matrix3 TransMatrix(const Point3& p) {
    Matrix3 m;
    m.SetTrans(p);
    return m;
}

Matrix3 ScaleMatrix(const Point3& s) {
    return Matrix3(Point3(s.x, 0.0f, 0.0f), Point3(0.0f, s.y, 0.0f), Point3(0.0f, 0.0f, s.z), Point3::Origin);
}

Matrix3 RotateXMatrix(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return Matrix3(Point3(1.0f, 0.0f, 0.0f), Point3(0.0f, c, s), Point3(0.0f, -s, c), Point3::Origin);
}

// The minus sits in the X row here, since +90 degrees about Y takes Z to X and X to -Z.
Matrix3 RotateYMatrix(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return Matrix3(Point3(c, 0.0f, -s), Point3(0.0f, 1.0f, 0.0f), Point3(s, 0.0f, c), Point3::Origin);
}

Matrix3 RotateZMatrix(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return Matrix3(Point3(c, s, 0.0f), Point3(-s, c, 0.0f), Point3(0.0f, 0.0f, 1.0f), Point3::Origin);
}

Matrix3 RotateYPRMatrix(float yaw, float pitch, float roll) {
    return RotateZMatrix(roll) * RotateXMatrix(pitch) * RotateYMatrix(yaw);
}

void PreRotateMatrix(Matrix3& m, const Quat& q) {
    m = q.ToMatrix() * m;
}

void RotateMatrix(Matrix3& m, const Quat& q) {
    m = m * q.ToMatrix();
}
