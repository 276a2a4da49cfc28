#pragma once
// An axis-aligned box; empty until a point is added.

#include <algorithm>

#include "host/api.h"
#include "host/math/point.h"

class Matrix3;

class HOST_API Box3 {
public:
    Point3 pmin{1e30f, 1e30f, 1e30f};
    Point3 pmax{-1e30f, -1e30f, -1e30f};

    Box3() = default;
    Box3(const Point3& a, const Point3& b) : pmin(a), pmax(b) {}
    void Init() { *this = Box3(); }
    bool IsEmpty() const { return pmin.x > pmax.x || pmin.y > pmax.y || pmin.z > pmax.z; }
    // Inline: a mesh's box is grown once per vertex.
    Box3& operator+=(const Point3& p) {
        pmin = Point3(std::min(pmin.x, p.x), std::min(pmin.y, p.y), std::min(pmin.z, p.z));
        pmax = Point3(std::max(pmax.x, p.x), std::max(pmax.y, p.y), std::max(pmax.z, p.z));
        return *this;
    }
    Box3& operator+=(const Box3& b);
    Point3 Min() const { return pmin; }
    Point3 Max() const { return pmax; }
    Point3 Center() const { return (pmin + pmax) * 0.5f; }
    Point3 Width() const { return pmax - pmin; }
    bool Contains(const Point3& p) const;
    // The box around this box's eight corners after the transform.
    Box3 Transformed(const Matrix3& m) const;
};
