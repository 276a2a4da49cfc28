/*
 * Chooses which sampled keys are redundant and supplies the comparison of two keys. keysToThin
 * works on indices alone, so the caller keeps the keys and decides through same() what matching
 * means.
 */
#include "exporter/animation/key_thinning.h"

#include <OgreMath.h>

std::vector<std::size_t> keysToThin(std::size_t count,
                                    const std::function<bool(std::size_t, std::size_t)>& same) {
    std::vector<std::size_t> removed;
    if (count < 2) {
        return removed;
    }
    std::size_t reference = 0;
    int run = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        // The key before the last two opens a run of its own, so the end of a track keeps its shape.
        if (i == 0 || i + 3 == count) {
            reference = i;
            run = 0;
        } else if (same(i, reference)) {
            // With ten equal keys, key 4 is the fourth match and removes key 2, then keys 5 and 6
            // remove 3 and 4; key 7 opens the closing run. Setting run back to 3 lets each further
            // match remove one more. Fewer than eight keys lose none.
            if (++run == 4) {
                removed.push_back(i - 2);
                run = 3;
            }
        } else {
            reference = i;
            run = 0;
        }
    }
    return removed;
}

namespace {

bool vectorsMatch(const Ogre::Vector3& a, const Ogre::Vector3& b, float tolerance) {
    return Ogre::Math::RealEqual(a.x, b.x, tolerance) && Ogre::Math::RealEqual(a.y, b.y, tolerance) &&
           Ogre::Math::RealEqual(a.z, b.z, tolerance);
}

} // namespace

bool keysMatch(const Ogre::Vector3& translationA, const Ogre::Quaternion& rotationA,
               const Ogre::Vector3& scaleA, const Ogre::Vector3& translationB,
               const Ogre::Quaternion& rotationB, const Ogre::Vector3& scaleB,
               const KeyTolerances& tolerances) {
    // The quaternion test goes by angle, so q and -q count as the same rotation.
    return vectorsMatch(translationA, translationB, tolerances.translation) &&
           vectorsMatch(scaleA, scaleB, tolerances.scale) &&
           rotationA.equals(rotationB, Ogre::Radian(tolerances.rotation));
}
