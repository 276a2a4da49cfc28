/*
 * Holds a change of axes and units as a signed permutation, a uniform scale and a determinant, and
 * applies it to points, directions, scales, rotations and whole transforms. The scene's metadata
 * sets it up, and a root transform may then be folded in; both steps end by refreshing the
 * determinant, from which mirroring is read. Fold before converting anything, because results from
 * before and after would lie in different spaces.
 */
#include "workbench/import/axis_conversion.h"

#include <cmath>

namespace workbench::import {

namespace {

// Metadata entries are typed and Get fails on another type, so both integer types are tried. On
// failure out is untouched, which lets callers preset their defaults.
bool readInt(const aiScene& scene, const char* key, int& out) {
    if (!scene.mMetaData)
        return false;
    int32_t i = 0;
    if (scene.mMetaData->Get(key, i)) {
        out = i;
        return true;
    }
    uint64_t u = 0;
    if (scene.mMetaData->Get(key, u)) {
        out = static_cast<int>(u);
        return true;
    }
    return false;
}

bool readReal(const aiScene& scene, const char* key, double& out) {
    if (!scene.mMetaData)
        return false;
    float f = 0;
    if (scene.mMetaData->Get(key, f)) {
        out = f;
        return true;
    }
    double d = 0;
    if (scene.mMetaData->Get(key, d)) {
        out = d;
        return true;
    }
    return false;
}

float signOf(int s) {
    return s < 0 ? -1.0f : 1.0f;
}

} // namespace

AxisConversion AxisConversion::fromScene(const aiScene& scene, std::vector<std::string>& warnings) {
    AxisConversion c;
    // Assimp's convention: right X, up Y, front Z.
    int up = 1, upSign = 1, front = 2, frontSign = 1, coord = 0, coordSign = 1;
    const bool hasUp = readInt(scene, "UpAxis", up);
    readInt(scene, "UpAxisSign", upSign);
    readInt(scene, "FrontAxis", front);
    readInt(scene, "FrontAxisSign", frontSign);
    readInt(scene, "CoordAxis", coord);
    readInt(scene, "CoordAxisSign", coordSign);
    const bool distinct = up >= 0 && up < 3 && front >= 0 && front < 3 && coord >= 0 && coord < 3 &&
                          up != front && up != coord && front != coord;
    if (hasUp && !distinct) {
        warnings.push_back("the axis metadata (UpAxis " + std::to_string(up) + ", FrontAxis " +
                           std::to_string(front) + ", CoordAxis " + std::to_string(coord) +
                           ") names no basis; Y up is assumed");
        // All six values go back together, since a leftover sign or axis from the rejected set
        // would mix two bases.
        up = 1, upSign = 1, front = 2, frontSign = 1, coord = 0, coordSign = 1;
    }
    // The defaults (right 0, up 1, front 2) give perm_ {0, 2, 1} and sign_ {1, 1, -1}, so file (x,
    // y, z) becomes host (x, -z, y). The front sign is negated because front faces host -Y.
    c.perm_[coord] = 0;
    c.sign_[coord] = signOf(coordSign);
    c.perm_[up] = 2;
    c.sign_[up] = signOf(upSign);
    c.perm_[front] = 1;
    c.sign_[front] = -signOf(frontSign);
    double unit = 0;
    if (readReal(scene, "UnitScaleFactor", unit)) {
        if (std::isfinite(unit) && unit > 0)
            c.scale_ = static_cast<float>(unit / 100.0);
        else
            warnings.push_back("the unit scale factor " + std::to_string(unit) +
                               " is unusable; 1 is assumed");
    }
    c.updateDeterminant();
    return c;
}

void AxisConversion::updateDeterminant() {
    // The determinant of a signed permutation: the product of the signs times the parity.
    float parity = 1;
    // Each pair out of order flips the parity: {0, 2, 1} has one, giving -1, and with signs {1, 1,
    // -1} the determinant is +1, not mirrored.
    int p[3] = {perm_[0], perm_[1], perm_[2]};
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (p[i] > p[j])
                parity = -parity;
    det_ = parity * sign_[0] * sign_[1] * sign_[2];
}

// Every check comes before the first write to a member, so a refusal leaves the conversion whole.
// Zeros are compared exactly: a rotation with tiny rounding residue is refused.
bool AxisConversion::foldRootTransform(const aiMatrix4x4& root) {
    const float m[3][3] = {
        {root.a1, root.a2, root.a3}, {root.b1, root.b2, root.b3}, {root.c1, root.c2, root.c3}};
    if (root.a4 != 0 || root.b4 != 0 || root.c4 != 0 || root.d1 != 0 || root.d2 != 0 || root.d3 != 0 ||
        root.d4 != 1)
        return false;
    // Column j of m is the image of file axis j in the root's parent space.
    int perm[3];
    float sign[3];
    float s = 0;
    bool used[3] = {false, false, false};
    for (int j = 0; j < 3; ++j) {
        int row = -1;
        for (int i = 0; i < 3; ++i)
            if (m[i][j] != 0) {
                if (row >= 0)
                    return false;
                row = i;
            }
        // An empty column, or two columns on one row, would collapse an axis.
        if (row < 0 || used[row])
            return false;
        used[row] = true;
        const float v = std::fabs(m[row][j]);
        if (j == 0)
            s = v;
        else if (std::fabs(v - s) > 1e-6f * s)
            return false;
        perm[j] = row;
        sign[j] = m[row][j] < 0 ? -1.0f : 1.0f;
    }
    // File axis j goes to parent axis perm[j], which this conversion sends on.
    int newPerm[3];
    float newSign[3];
    for (int j = 0; j < 3; ++j) {
        // Built in temporaries because perm_ is read out of order while composing. A root sending
        // Y to Z and Z to -Y, on top of perm_ {0, 2, 1} and sign_ {1, 1, -1}, gives perm_ {0, 1,
        // 2} and sign_ {1, -1, -1}.
        newPerm[j] = perm_[perm[j]];
        newSign[j] = sign[j] * sign_[perm[j]];
    }
    for (int j = 0; j < 3; ++j) {
        perm_[j] = newPerm[j];
        sign_[j] = newSign[j];
    }
    // Scales multiply: a root scaled by 100 over a unit of 0.01 gives 1.
    scale_ *= s;
    updateDeterminant();
    return true;
}

Point3 AxisConversion::direction(const aiVector3D& d) const {
    Point3 out;
    const float in[3] = {d.x, d.y, d.z};
    for (int i = 0; i < 3; ++i)
        out[perm_[i]] = sign_[i] * in[i];
    return out;
}

Point3 AxisConversion::point(const aiVector3D& p) const {
    return direction(p) * scale_;
}

// Signs are left out because a factor stretches both ways along its axis; applying them would turn
// a flipped axis into a negative scale. The unit scale is left out too, factors being ratios.
Point3 AxisConversion::scale(const aiVector3D& s) const {
    Point3 out;
    const float in[3] = {s.x, s.y, s.z};
    for (int i = 0; i < 3; ++i)
        out[perm_[i]] = in[i];
    return out;
}

Matrix3 hostForm(const aiMatrix4x4& m) {
    return Matrix3(Point3(m.a1, m.b1, m.c1), Point3(m.a2, m.b2, m.c2), Point3(m.a3, m.b3, m.c3),
                   Point3(m.a4, m.b4, m.c4));
}

Matrix3 AxisConversion::transform(const aiMatrix4x4& m) const {
    // Host rows are the images of host axes: host axis perm_[j] is file axis j (times its sign).
    Matrix3 out;
    const float a[3][3] = {{m.a1, m.a2, m.a3}, {m.b1, m.b2, m.b3}, {m.c1, m.c2, m.c3}};
    for (int j = 0; j < 3; ++j) {
        // The image of file axis j is column j of a; in host axes, scaled back by the signs.
        Point3 image = direction(aiVector3D(a[0][j], a[1][j], a[2][j]));
        // The sign enters twice, once in direction() and once here, so an identity stays an
        // identity even under a mirroring conversion. The unit scale cancels in these rows and
        // appears in the translation alone.
        out.SetRow(perm_[j], image * sign_[j]);
    }
    out.SetTrans(point(aiVector3D(m.a4, m.b4, m.c4)));
    return out;
}

// Going through the matrix reuses the conjugation in transform() and leaves the quaternion's sign
// convention to Quat's constructor. Conjugation keeps the determinant, so even a mirroring
// conversion yields a proper rotation.
Quat AxisConversion::rotation(const aiQuaternion& q) const {
    aiMatrix4x4 m(q.GetMatrix());
    Matrix3 h = transform(m);
    h.NoTrans();
    return Quat(h);
}

} // namespace workbench::import
