// Reals of the scene file are written as the engine's string converter writes them, so that
// files stay the same text whichever way the number was formatted.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include <OGRE/OgreStringConverter.h>
#include <gtest/gtest.h>

#include "exporter/scene/scene_xml.h"

namespace {

std::string engineText(float v) {
    return Ogre::StringConverter::toString(v, 6, 0, ' ', std::ios::fmtflags(0));
}

TEST(RealText, MatchesTheEngineConverter) {
    const float inf = std::numeric_limits<float>::infinity();
    for (float v : {0.0f,
                    -0.0f,
                    1.0f,
                    -1.0f,
                    0.5f,
                    10.0f,
                    5000.0f,
                    0.001f,
                    0.0001f,
                    0.00001f,
                    123456.0f,
                    999999.5f,
                    1234567.0f,
                    1e6f,
                    1e-6f,
                    3.14159265f,
                    -2.7182818f,
                    1.0f / 3.0f,
                    0.1f + 0.2f,
                    65535.0f,
                    std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::min(),
                    std::numeric_limits<float>::denorm_min(),
                    inf,
                    -inf}) {
        EXPECT_EQ(realText(v), engineText(v)) << "value " << v;
    }
    // Every exponent and many mantissas, rounding ties included.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 200000; ++i) {
        std::uint32_t b = bits(random);
        float v;
        std::memcpy(&v, &b, sizeof v);
        if (std::isnan(v))
            continue;
        ASSERT_EQ(realText(v), engineText(v)) << "bits " << b;
    }
}

} // namespace
