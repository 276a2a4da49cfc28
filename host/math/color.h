/*
 * Plain float colour values, compared exactly and never clamped, so scaling 0.8 by 2 gives 1.6;
 * AColor adds an alpha that is 1 unless given.
 */
#pragma once
// Colours of the host: linear red, green, blue (and alpha) floats, normally 0 to 1.

class Color {
public:
    float r = 0, g = 0, b = 0;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color& o) const { return !(*this == o); }
    constexpr Color operator*(float f) const { return {r * f, g * f, b * f}; }
};

class AColor {
public:
    float r = 0, g = 0, b = 0, a = 1;
    constexpr AColor() = default;
    constexpr AColor(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // Not explicit, so a Color passed where an AColor is expected converts silently, with alpha 1.
    constexpr AColor(const Color& c, float a_ = 1.0f) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const AColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
