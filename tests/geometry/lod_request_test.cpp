#include <gtest/gtest.h>

#include "exporter/geometry/lod_request.h"

namespace {

struct LodCase {
    const char* value;
    double reduction;
    std::vector<float> distances;
    std::vector<std::string> lines;
};

// The "LOD" property: reduction in percent clamped to 1..100, then distances; the log shows the
// percentage multiplied down level by level.
TEST(LodRequest, ReadsReductionAndDistances) {
    const LodCase cases[] = {
        {"50,100,200", 0.5, {100, 200}, {"Lod1 50% at 100\r\n", "Lod2 25% at 200\r\n"}},
        {"150,100", 1.0, {100}, {"Lod1 100% at 100\r\n"}},
        {"0,100", 0.01, {100}, {"Lod1 1% at 100\r\n"}},
        {"", 0.01, {}, {}},
        {"50,,100", 0.5, {100}, {"Lod1 50% at 100\r\n"}},
        {"10,1,2,3,4,5,6",
         0.1,
         {1, 2, 3, 4, 5},
         {"Lod1 10% at 1\r\n", "Lod2 1% at 2\r\n", "Lod3 0% at 3\r\n", "Lod4 0% at 4\r\n",
          "Lod5 0% at 5,6\r\n"}},
    };
    for (const LodCase& c : cases) {
        const LodRequest r = parseLodRequest(c.value);
        EXPECT_DOUBLE_EQ(r.reduction, c.reduction) << c.value;
        EXPECT_EQ(r.distances, c.distances) << c.value;
        EXPECT_EQ(lodLogLines(r), c.lines) << c.value;
    }
}

// Each level removes the reduction's share of what the level before it kept.
TEST(LodRequest, LevelReductionCompounds) {
    EXPECT_FLOAT_EQ(lodLevelReduction(0.5, 1), 0.5f);
    EXPECT_FLOAT_EQ(lodLevelReduction(0.5, 2), 0.75f);
    EXPECT_FLOAT_EQ(lodLevelReduction(0.2, 3), 1.0f - 0.8f * 0.8f * 0.8f);
}

} // namespace
