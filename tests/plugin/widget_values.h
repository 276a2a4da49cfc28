#pragma once
// Edited values for a Widget material's block, given by one test and checked after a round trip.

#include <gtest/gtest.h>

#include "fixtures/testplugin/widget_interface.h"
#include "host/plugin/paramblock.h"

inline void setEditedValues(IParamBlock2& pb) {
    pb.SetValue(wp_count, 0, 42);
    pb.SetValue(wp_scale, 0, 2.5f);
    pb.SetValue(wp_on, 0, false);
    pb.SetValue(wp_colour, 0, Color(1, 0.5f, 0.25f));
    pb.SetValue(wp_label, 0, "label");
    pb.SetCount(wp_frames, 2);
    pb.SetValue(wp_frames, 0, "f1.png", 1);
}

// All but the count, which the tests read each their own way. Use inside ASSERT_NO_FATAL_FAILURE:
// a frame table of the wrong size ends the test.
inline void expectEditedValues(IParamBlock2& pb) {
    EXPECT_FLOAT_EQ(pb.GetFloat(wp_scale), 2.5f);
    EXPECT_EQ(pb.GetInt(wp_on), 0);
    EXPECT_EQ(pb.GetColor(wp_colour), Color(1, 0.5f, 0.25f));
    EXPECT_EQ(pb.GetStr(wp_label), "label");
    ASSERT_EQ(pb.Count(wp_frames), 2);
    EXPECT_EQ(pb.GetStr(wp_frames, 0, 1), "f1.png");
}
