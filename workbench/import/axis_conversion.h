#pragma once
// From an imported file's axes and units to the host's: right-handed, Z up, metres.
//
// The file's basis comes from Assimp's scene metadata where the format records it (UpAxis,
// UpAxisSign, FrontAxis, FrontAxisSign, CoordAxis, CoordAxisSign: FBX) and is otherwise Assimp's
// own convention, right-handed Y up. The file's right axis becomes host X, its up axis host Z
// and its front axis host -Y. Lengths are scaled to metres by UnitScaleFactor / 100 (the factor
// counts centimetres per file unit) where the metadata has it. The conversion is a signed axis
// permutation times a uniform scale, so node transforms are conjugated by it (rotations keep
// their angles, scales their factors) and the scale reaches only translations and vertices.
// A mirroring conversion (a left-handed file basis) reverses face winding; `mirrored` says so.

#include <string>
#include <vector>

#include <assimp/scene.h>

#include "host/math/matrix3.h"
#include "host/math/quat.h"

namespace workbench::import {

class AxisConversion {
public:
    // The identity: the file is already in host axes and metres.
    AxisConversion() = default;
    // From the scene's metadata; unusable metadata falls back to Y up and adds a warning.
    static AxisConversion fromScene(const aiScene& scene, std::vector<std::string>& warnings);
    // Folds a transform that the importer put on the root node to change axes or units (a signed
    // axis permutation times a positive uniform scale, no translation) into the conversion.
    // False, and nothing changes, for any other transform.
    bool foldRootTransform(const aiMatrix4x4& root);

    // A transform of the file (column vectors) as a host transform (row vectors) in host axes.
    Matrix3 transform(const aiMatrix4x4& m) const;
    Point3 point(const aiVector3D& p) const;     // axes and scale
    Point3 direction(const aiVector3D& d) const; // axes only
    Quat rotation(const aiQuaternion& q) const;
    Point3 scale(const aiVector3D& s) const; // factors follow their axes
    bool mirrored() const { return det_ < 0; }
    float unitScale() const { return scale_; }

private:
    // perm_[i] is the host axis that file axis i becomes, sign_[i] its sign.
    int perm_[3] = {0, 1, 2};
    float sign_[3] = {1, 1, 1};
    float scale_ = 1.0f;
    float det_ = 1.0f;
    void updateDeterminant();
};

// A file matrix (column vectors, translation in the fourth column) as a host matrix of the same
// space (row vectors), without any change of axes.
Matrix3 hostForm(const aiMatrix4x4& m);

} // namespace workbench::import
