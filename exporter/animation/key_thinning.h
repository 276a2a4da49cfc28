#pragma once
// Thinning of sampled keys, shared by the skeletal and the node sampler. Within a run of keys
// that all match the key that opened the run, the opening key, the first key after it and the
// last two keys of the run stay; the keys between go. The last key is never removed.

#include <cstddef>
#include <functional>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "exporter/animation/key_tolerances.h"

// The keys to remove, ascending, out of `count` keys; `same(i, reference)` tells whether key i
// matches key `reference` within the tolerances. One pass over the keys.
std::vector<std::size_t> keysToThin(std::size_t count,
                                    const std::function<bool(std::size_t, std::size_t)>& same);

// Whether two keys match within the tolerances: translation and scale per component, rotation
// by the angle between the two.
bool keysMatch(const Ogre::Vector3& translationA, const Ogre::Quaternion& rotationA,
               const Ogre::Vector3& scaleA, const Ogre::Vector3& translationB,
               const Ogre::Quaternion& rotationB, const Ogre::Vector3& scaleB,
               const KeyTolerances& tolerances);
