/*
 * Merges, tests and transforms boxes, treating inverted corners as empty.
 */
#include "host/math/box3.h"

#include <algorithm>

#include "host/math/matrix3.h"

Box3& Box3::operator+=(const Box3& b) {
    // An empty box's default corners, 1e30 and -1e30, would stretch this box across that whole
    // range.
    if (!b.IsEmpty()) {
        *this += b.pmin;
        *this += b.pmax;
    }
    return *this;
}

bool Box3::Contains(const Point3& p) const {
    return p.x >= pmin.x && p.x <= pmax.x && p.y >= pmin.y && p.y <= pmax.y && p.z >= pmin.z && p.z <= pmax.z;
}

Box3 Box3::Transformed(const Matrix3& m) const {
    Box3 r;
    if (IsEmpty())
        return r;
    for (int i = 0; i < 8; ++i) {
        // Bits of i pick the corner: 5 gives pmax.x, pmin.y, pmax.z.
        Point3 c((i & 1) ? pmax.x : pmin.x, (i & 2) ? pmax.y : pmin.y, (i & 4) ? pmax.z : pmin.z);
        r += m.PointTransform(c);
    }
    return r;
}
