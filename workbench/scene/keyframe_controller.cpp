/*
 * Samples three independent key tracks at a tick time and combines them into one local transform.
 * Each track first checks for having no keys, then asks bracket for a key index and blend factor.
 * The search and its division rely on keys being sorted with no two at the same time, which
 * insertKey maintains. Edits to keys or constants end in changed(), which tells the dependents.
 */
#include "workbench/scene/keyframe_controller.h"

#include <algorithm>

namespace workbench {

namespace {

template <typename V> void insertKey(std::vector<Key<V>>& keys, TimeValue t, const V& v) {
    auto it = std::lower_bound(keys.begin(), keys.end(), t,
                               [](const Key<V>& k, TimeValue x) { return k.time < x; });
    // With keys at 0 and 160, adding one at 80 inserts before 160, while adding one at 160
    // overwrites that value and the count stays 2.
    if (it != keys.end() && it->time == t)
        it->value = v;
    else
        keys.insert(it, Key<V>{t, v});
}

// Finds the keys around t: the index of the key at or before t and the blend factor towards the
// next one. Only called with at least one key.
template <typename V> std::pair<size_t, float> bracket(const std::vector<Key<V>>& keys, TimeValue t) {
    // Both ends are settled before the search, so below this point there is a key on each side of
    // t and keys[i + 1] exists. A single key is caught here for every t.
    if (t <= keys.front().time)
        return {0, 0.0f};
    if (t >= keys.back().time)
        return {keys.size() - 1, 0.0f};
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](TimeValue x, const Key<V>& k) { return x < k.time; });
    // For keys at 0, 160 and 320 and t = 200, the search stops at index 2, so i is 1 and the
    // factor is (200 - 160) / 160 = 0.25.
    size_t i = static_cast<size_t>(it - keys.begin()) - 1;
    // Differences of two tick counts need more than an int: keys may lie 2^31 ticks apart.
    const double span = static_cast<double>(keys[i + 1].time) - keys[i].time;
    return {i, static_cast<float>((static_cast<double>(t) - keys[i].time) / span)};
}

Point3 lerpTrack(const std::vector<Key<Point3>>& keys, const Point3& constant, TimeValue t) {
    if (keys.empty())
        return constant;
    auto [i, f] = bracket(keys, t);
    // Needed at the last key, where keys[i + 1] would lie past the end.
    if (f == 0.0f)
        return keys[i].value;
    return keys[i].value + (keys[i + 1].value - keys[i].value) * f;
}

} // namespace

Matrix3 KeyframeController::GetLocalTM(TimeValue t) {
    Matrix3 m = ScaleMatrix(scaleAt(t));
    RotateMatrix(m, rotationAt(t));
    m.Translate(positionAt(t));
    return m;
}

std::vector<TimeValue> KeyframeController::KeyTimes() const {
    std::vector<TimeValue> times;
    for (const auto& k : positionKeys_)
        times.push_back(k.time);
    for (const auto& k : rotationKeys_)
        times.push_back(k.time);
    for (const auto& k : scaleKeys_)
        times.push_back(k.time);
    // Sorting must come first because unique drops only neighbouring repeats.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

Point3 KeyframeController::positionAt(TimeValue t) const {
    return lerpTrack(positionKeys_, position_, t);
}

Point3 KeyframeController::scaleAt(TimeValue t) const {
    return lerpTrack(scaleKeys_, scale_, t);
}

Quat KeyframeController::rotationAt(TimeValue t) const {
    if (rotationKeys_.empty())
        return rotation_;
    auto [i, f] = bracket(rotationKeys_, t);
    if (f == 0.0f)
        return rotationKeys_[i].value;
    return Slerp(rotationKeys_[i].value, rotationKeys_[i + 1].value, f);
}

void KeyframeController::setConstant(const Point3& position, const Quat& rotation, const Point3& scale) {
    position_ = position;
    rotation_ = rotation;
    scale_ = scale;
    changed();
}

void KeyframeController::addPositionKey(TimeValue t, const Point3& p) {
    insertKey(positionKeys_, t, p);
    changed();
}

void KeyframeController::addRotationKey(TimeValue t, const Quat& q) {
    insertKey(rotationKeys_, t, q);
    changed();
}

void KeyframeController::addScaleKey(TimeValue t, const Point3& s) {
    insertKey(scaleKeys_, t, s);
    changed();
}

// The constants stay, so the emptied tracks fall back to them.
void KeyframeController::clearKeys() {
    positionKeys_.clear();
    rotationKeys_.clear();
    scaleKeys_.clear();
    changed();
}

void KeyframeController::changed() {
    NotifyDependents(FOREVER, PART_TM, REFMSG_CHANGE);
}

} // namespace workbench
