#pragma once
// A texture's coordinate generator: offsets, tiling (repeat counts), rotation angles in radians,
// tiling flags and map channel. Values are constant over time.

#include "host/scene/texmap.h"

namespace workbench {

class UVGenerator : public StdUVGen {
public:
    float GetUOffs(TimeValue = 0) override { return uOffset; }
    float GetVOffs(TimeValue = 0) override { return vOffset; }
    float GetUScl(TimeValue = 0) override { return uTiling; }
    float GetVScl(TimeValue = 0) override { return vTiling; }
    float GetUAng(TimeValue = 0) override { return uAngle; }
    float GetVAng(TimeValue = 0) override { return vAngle; }
    float GetWAng(TimeValue = 0) override { return wAngle; }
    int GetTextureTiling() override { return tiling; }
    int GetMapChannel() override { return mapChannel; }

    float uOffset = 0.0f, vOffset = 0.0f;
    float uTiling = 1.0f, vTiling = 1.0f;
    float uAngle = 0.0f, vAngle = 0.0f, wAngle = 0.0f;
    int tiling = U_WRAP | V_WRAP;
    int mapChannel = 1;
};

} // namespace workbench
