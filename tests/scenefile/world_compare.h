#pragma once
// World-space comparisons of a rebuilt engine scene with the host's own evaluation. Host axes
// (x, y, z) are engine (x, z, -y).

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include <OGRE/Ogre.h>

#include "common/engine_axes.h"
#include "host/scene/node.h"

namespace scenefile_test {

// The host's world direction of a local host axis, in engine axes.
inline Ogre::Vector3 hostWorldAxis(INode& node, TimeValue t, const Point3& hostAxis) {
    return toOgrePosition(node.GetNodeTM(t).VectorTransform(hostAxis)).normalisedCopy();
}

inline Ogre::Vector3 hostWorldPosition(INode& node, TimeValue t) {
    return toOgrePosition(node.GetNodeTM(t).GetTrans());
}

// Within 1e-4 of the expected value's size (at least 1): floats of scene-sized coordinates.
// Thinned animation keys may differ by their tolerances (0.001): tests of them widen this.
inline float& nearTolerance() {
    static float tolerance = 1e-4f;
    return tolerance;
}

inline ::testing::AssertionResult near(const Ogre::Vector3& actual, const Ogre::Vector3& expected) {
    float tolerance = nearTolerance() * std::max(1.0f, expected.length());
    if (actual.positionEquals(expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "engine " << actual << ", host " << expected;
}

// The node's world position, and where its world transform takes each unit axis (rotation and
// scale, signs included), against the host node's at t. Derived transforms must be current.
inline void expectSamePlacement(INode& host, const Ogre::SceneNode& engine, TimeValue t) {
    SCOPED_TRACE(host.GetName());
    EXPECT_TRUE(near(engine._getDerivedPosition(), hostWorldPosition(host, t)));
    const Ogre::Quaternion& q = engine._getDerivedOrientation();
    const Ogre::Vector3& scale = engine._getDerivedScale();
    for (const Ogre::Vector3& axis : {Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Y, Ogre::Vector3::UNIT_Z})
        EXPECT_TRUE(
            near((q * (scale * axis)).normalisedCopy(), hostWorldAxis(host, t, fromOgrePosition(axis))))
            << "axis " << axis;
}

// A host camera looks along its local -Z with its local +Y up.
inline void expectSameView(INode& host, const Ogre::Camera& camera, TimeValue t, bool withUp = true) {
    SCOPED_TRACE(host.GetName());
    EXPECT_TRUE(near(camera.getRealDirection(), hostWorldAxis(host, t, {0, 0, -1})));
    if (withUp) {
        EXPECT_TRUE(near(camera.getRealUp(), hostWorldAxis(host, t, {0, 1, 0})));
    }
    EXPECT_TRUE(near(camera.getDerivedPosition(), hostWorldPosition(host, t)));
}

// A host light shines along its local -Z.
inline void expectSameBeam(INode& host, const Ogre::Light& light, TimeValue t) {
    SCOPED_TRACE(host.GetName());
    EXPECT_TRUE(near(light.getDerivedDirection(), hostWorldAxis(host, t, {0, 0, -1})));
    EXPECT_TRUE(near(light.getDerivedPosition(), hostWorldPosition(host, t)));
}

// Plays the engine animation at five frames evenly through the host's [start, end] (tpf ticks a
// frame, fps frames a second) and calls check with the host time of each, derived transforms
// current. Thinned keys stand within their tolerances, so the comparisons widen to them.
template <class Check>
void playAtFrames(Ogre::SceneManager& scene, Ogre::AnimationState& state, int start, int end, int tpf,
                  int fps, Check check) {
    state.setEnabled(true);
    nearTolerance() = 2e-3f;
    for (int step = 0; step <= 4; ++step) {
        const int frame = start + (end - start) * step / 4;
        SCOPED_TRACE("frame " + std::to_string(frame));
        state.setTimePosition(float(frame - start) / fps);
        scene._applySceneAnimations();
        scene.getRootSceneNode()->_update(true, false);
        check(TimeValue(frame * tpf));
    }
}

} // namespace scenefile_test
