/*
 * Provides the small value types for coordinates and the inline vector arithmetic that the matrix
 * and quaternion code is built on. Point3 carries nearly all of it: component-wise operators,
 * length, normalising and comparison, with dot and cross products as free functions. Point2 and
 * Point4 are mainly storage.
 */
#pragma once
// Points and vectors of the host. Units are the scene's; axes are the host's (right-handed, Z up).

#include <cmath>

class Point2 {
public:
    float x = 0, y = 0;
    constexpr Point2() = default;
    constexpr Point2(float x_, float y_) : x(x_), y(y_) {}
    constexpr bool operator==(const Point2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Point2& o) const { return !(*this == o); }
};

class Point3 {
public:
    // Matrix3::operator[] hands out the address of x as a row of three floats, so these members
    // must stay adjacent and in this order.
    float x = 0, y = 0, z = 0;
    constexpr Point3() = default;
    constexpr Point3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // The double and int overloads spare callers the casts, but mixed arguments such as one int
    // and two floats are ambiguous and do not compile.
    constexpr Point3(double x_, double y_, double z_)
        : x(static_cast<float>(x_)), y(static_cast<float>(y_)), z(static_cast<float>(z_)) {}
    constexpr Point3(int x_, int y_, int z_)
        : x(static_cast<float>(x_)), y(static_cast<float>(y_)), z(static_cast<float>(z_)) {}

    // There is no range check: every index other than 0 and 1 selects z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Point3 operator-() const { return {-x, -y, -z}; }
    constexpr Point3 operator+(const Point3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Point3 operator-(const Point3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Point3 operator*(float f) const { return {x * f, y * f, z * f}; }
    // The divisor must not be zero; Normalize tests the length before it divides.
    constexpr Point3 operator/(float f) const { return {x / f, y / f, z / f}; }
    // Component-wise product, as the host's scale arithmetic uses it.
    constexpr Point3 operator*(const Point3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    Point3& operator+=(const Point3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Point3& operator-=(const Point3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Point3& operator*=(float f) {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    // The divisor is taken by value, so p /= p.x divides all three components by the old x.
    Point3& operator/=(float f) {
        x /= f;
        y /= f;
        z /= f;
        return *this;
    }
    // Exact comparison; use Equals for computed values.
    constexpr bool operator==(const Point3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Point3& o) const { return !(*this == o); }

    float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSquared()); }
    // The unit vector of this direction; the zero vector stays zero.
    Point3 Normalize() const {
        // For example (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
        float l = Length();
        return l > 0 ? *this / l : *this;
    }
    // The tolerance is absolute and applies per component, so it does not grow with the size of
    // the coordinates. A NaN component makes the result false.
    bool Equals(const Point3& o, float eps = 1e-6f) const {
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps && std::fabs(z - o.z) <= eps;
    }

    // Declared here and defined below the class, because Point3 is still incomplete inside its own
    // body.
    static const Point3 Origin;
    static const Point3 XAxis;
    static const Point3 YAxis;
    static const Point3 ZAxis;
};

inline constexpr Point3 operator*(float f, const Point3& p) {
    return p * f;
}
inline float DotProd(const Point3& a, const Point3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Right-handed: X cross Y gives Z. Parallel vectors give zero, and swapping the arguments flips
// the sign.
inline Point3 CrossProd(const Point3& a, const Point3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Point3& p) {
    return p.Length();
}
inline Point3 Normalize(const Point3& p) {
    return p.Normalize();
}

// Inline, so that several sources can include the header; the constexpr constructor has them
// initialised before any global whose constructor runs at start-up.
inline const Point3 Point3::Origin{0.0f, 0.0f, 0.0f};
inline const Point3 Point3::XAxis{1.0f, 0.0f, 0.0f};
inline const Point3 Point3::YAxis{0.0f, 1.0f, 0.0f};
inline const Point3 Point3::ZAxis{0.0f, 0.0f, 1.0f};

class Point4 {
public:
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Point4() = default;
    constexpr Point4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

// Map-channel vertices (texture coordinates, vertex colours) are points too.
using UVVert = Point3;
using VertColor = Point3;
