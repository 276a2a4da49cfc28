/*
 * Estimates how far apart two triangle surfaces lie by brute sampling sped up with a spatial grid.
 * One grid is built per surface, then each surface is sampled in turn and its points are looked up
 * in the other one's grid. A lookup walks outward from the point's cell and measures exact
 * point-to-triangle distances until no farther cell can improve the result. The grids keep
 * references to the surfaces, so these must stay alive and unchanged while a grid is in use. The
 * box diagonal at the end is independent of all this.
 */
#include "bench/surface_distance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>

namespace {

using Vec = std::array<double, 3>;

Vec sub(const Vec& a, const Vec& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec along(const Vec& p, const Vec& d, double t) {
    return {p[0] + t * d[0], p[1] + t * d[1], p[2] + t * d[2]};
}

Vec vertex(const Surface& s, std::uint32_t i) {
    return {s.positions[3 * i], s.positions[3 * i + 1], s.positions[3 * i + 2]};
}

// Squared distance from p to triangle abc (the closest-point regions of Ericson's Real-Time
// Collision Detection, 5.1.5).
double squaredDistance(const Vec& p, const Vec& a, const Vec& b, const Vec& c) {
    // d1 to d6 are the projections of p, seen from a, b and c, onto the edges ab and ac. Their
    // signs tell which corner, edge or face is nearest, and the tests below depend on their order.
    const Vec ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    Vec q;
    if (d1 <= 0 && d2 <= 0) {
        q = a;
    } else {
        const Vec bp = sub(p, b);
        const double d3 = dot(ab, bp), d4 = dot(ac, bp);
        const Vec cp = sub(p, c);
        const double d5 = dot(ab, cp), d6 = dot(ac, cp);
        // Unnormalised barycentric weights of p's projection onto the plane; one that is zero or
        // less puts the projection on or beyond the edge opposite that corner.
        const double vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
        if (d3 >= 0 && d4 <= d3) {
            q = b;
        } else if (vc <= 0 && d1 >= 0 && d3 <= 0) {
            // d1 - d3 equals the squared length of ab, so the quotient is the position along the
            // edge. With a (0,0,0), b (1,0,0), c (0,1,0) and p (0.5,-1,0), d1 is 0.5 and d3 is
            // -0.5, which gives 0.5 and the point (0.5,0,0).
            q = along(a, ab, d1 / (d1 - d3));
        } else if (d6 >= 0 && d5 <= d6) {
            q = c;
        } else if (vb <= 0 && d2 >= 0 && d6 <= 0) {
            q = along(a, ac, d2 / (d2 - d6));
        } else if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
            q = along(b, sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6)));
        } else {
            const double denom = va + vb + vc;
            if (denom <= 0) {
                q = a; // degenerate triangle: its first corner stands for it
            } else {
                q = along(along(a, ab, vb / denom), ac, vc / denom);
            }
        }
    }
    const Vec d = sub(p, q);
    return dot(d, d);
}

// The triangles of a surface binned into a uniform grid by their bounding boxes.
class TriangleGrid {
public:
    explicit TriangleGrid(const Surface& s) : s_(s) {
        const size_t n = s.indices.size() / 3;
        lo_ = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
               std::numeric_limits<double>::max()};
        Vec hi = {-lo_[0], -lo_[1], -lo_[2]};
        double edges = 0;
        for (size_t t = 0; t < n; ++t) {
            for (int c = 0; c < 3; ++c) {
                // Only vertices that a triangle refers to widen the box; unused ones don't enlarge
                // the grid.
                const Vec v = vertex(s, s.indices[3 * t + c]);
                for (int k = 0; k < 3; ++k) {
                    lo_[k] = std::min(lo_[k], v[k]);
                    hi[k] = std::max(hi[k], v[k]);
                }
            }
            // The first edge of each triangle is enough here, since it only serves to estimate a
            // typical triangle size.
            const Vec e = sub(vertex(s, s.indices[3 * t + 1]), vertex(s, s.indices[3 * t]));
            edges += std::sqrt(dot(e, e));
        }
        // A cell is twice the mean edge, with a floor that keeps the divisions by cell_ defined
        // when the edges have no length.
        cell_ = std::max(2.0 * edges / std::max<size_t>(n, 1), 1e-9);
        for (;;) {
            for (int k = 0; k < 3; ++k) {
                dims_[k] = static_cast<long>((hi[k] - lo_[k]) / cell_) + 1;
            }
            // Caps memory in proportion to the triangle count; the product is taken in double so
            // that huge dimensions can't overflow. For 100 triangles the limit is 1300 cells: an
            // extent of 19.5 cells a side gives 20, then 14, then 9 per axis, and 729 cells pass.
            if (static_cast<double>(dims_[0]) * dims_[1] * dims_[2] <= 3.0 * n + 1000) {
                break;
            }
            cell_ *= 1.5;
        }
        starts_.assign(static_cast<size_t>(dims_[0] * dims_[1] * dims_[2]) + 1, 0);
        // First of two passes: counts go one slot late, so the running sum turns them into start
        // offsets. Counts 2, 0, 3 become 0, 2, 2, 5.
        forEachCell([&](size_t cell, size_t) { ++starts_[cell + 1]; });
        for (size_t i = 1; i < starts_.size(); ++i) {
            starts_[i] += starts_[i - 1];
        }
        // Write positions are a copy because starts_ must keep the offsets for lookups. Both
        // passes have to visit the same cell and triangle pairs.
        std::vector<size_t> fill(starts_.begin(), starts_.end() - 1);
        triangles_.resize(starts_.back());
        forEachCell([&](size_t cell, size_t t) { triangles_[fill[cell]++] = static_cast<std::uint32_t>(t); });
    }

    // Distance from p to the nearest point of the surface.
    double distance(const Vec& p) const {
        long home[3];
        for (int k = 0; k < 3; ++k) {
            // A point outside the box starts from the nearest border cell.
            home[k] = std::clamp(static_cast<long>((p[k] - lo_[k]) / cell_), 0L, dims_[k] - 1);
        }
        double best = std::numeric_limits<double>::max();
        const long reach = std::max({dims_[0], dims_[1], dims_[2]});
        for (long r = 0; r <= reach; ++r) {
            for (long x = home[0] - r; x <= home[0] + r; ++x) {
                for (long y = home[1] - r; y <= home[1] + r; ++y) {
                    for (long z = home[2] - r; z <= home[2] + r; ++z) {
                        // The loops cover the whole cube around home, but only its outer layer is
                        // new; inner cells were searched in earlier rings.
                        const bool shell = std::max({std::abs(x - home[0]), std::abs(y - home[1]),
                                                     std::abs(z - home[2])}) == r;
                        if (!shell || x < 0 || y < 0 || z < 0 || x >= dims_[0] || y >= dims_[1] ||
                            z >= dims_[2]) {
                            continue;
                        }
                        const size_t cell = static_cast<size_t>((z * dims_[1] + y) * dims_[0] + x);
                        for (size_t i = starts_[cell]; i < starts_[cell + 1]; ++i) {
                            const std::uint32_t* t = &s_.indices[3 * static_cast<size_t>(triangles_[i])];
                            best = std::min(best, squaredDistance(p, vertex(s_, t[0]), vertex(s_, t[1]),
                                                                  vertex(s_, t[2])));
                        }
                    }
                }
            }
            // Every cell beyond ring r lies at least r cells from p.
            const double cleared = static_cast<double>(r) * cell_;
            // best is squared, hence the squared bound. Ring 0 clears nothing, so the search goes
            // on unless the distance is already 0; with cells of size 2, a hit at 1.5 ends it
            // after ring 1, as 2.25 <= 4.
            if (best <= cleared * cleared) {
                break;
            }
        }
        return std::sqrt(best);
    }

private:
    // Calls f(cell, triangle) for each cell the triangle's bounding box touches, so a triangle may
    // be listed in several cells. Needs lo_, cell_ and dims_ to be final.
    template <class F> void forEachCell(F&& f) const {
        const size_t n = s_.indices.size() / 3;
        for (size_t t = 0; t < n; ++t) {
            long lo[3], hi[3];
            for (int k = 0; k < 3; ++k) {
                double a = std::numeric_limits<double>::max(), b = -a;
                for (int c = 0; c < 3; ++c) {
                    const double v = s_.positions[3 * s_.indices[3 * t + c] + k];
                    a = std::min(a, v);
                    b = std::max(b, v);
                }
                lo[k] = std::clamp(static_cast<long>((a - lo_[k]) / cell_), 0L, dims_[k] - 1);
                hi[k] = std::clamp(static_cast<long>((b - lo_[k]) / cell_), 0L, dims_[k] - 1);
            }
            for (long z = lo[2]; z <= hi[2]; ++z)
                for (long y = lo[1]; y <= hi[1]; ++y)
                    for (long x = lo[0]; x <= hi[0]; ++x)
                        f(static_cast<size_t>((z * dims_[1] + y) * dims_[0] + x), t);
        }
    }

    const Surface& s_;
    Vec lo_;
    double cell_ = 1;
    long dims_[3] = {1, 1, 1};
    // Cell i owns the entries of triangles_ from starts_[i] up to, not including, starts_[i + 1];
    // x runs fastest in the cell number.
    std::vector<size_t> starts_;
    std::vector<std::uint32_t> triangles_;
};

// The largest and the summed distance from `samples` area-uniform points of `from` to `to`.
struct OneSided {
    double worst = 0;
    double sum = 0;
};
OneSided oneSided(const Surface& from, const TriangleGrid& to, std::size_t samples) {
    const size_t n = from.indices.size() / 3;
    if (n == 0) {
        return {};
    }
    std::vector<double> area(n);
    double total = 0;
    for (size_t t = 0; t < n; ++t) {
        const Vec a = vertex(from, from.indices[3 * t]);
        const Vec c = cross(sub(vertex(from, from.indices[3 * t + 1]), a),
                            sub(vertex(from, from.indices[3 * t + 2]), a));
        // The cross product's length is twice the area; the factor cancels because draws are
        // scaled by the same total. Areas 1 and 3 give running sums 2 and 8, so a draw of 0.5
        // looks up 4 and picks the second triangle.
        total += std::sqrt(dot(c, c));
        area[t] = total;
    }
    // The generator restarts on each call, and every sample takes three draws; changing their
    // number or order changes the figures.
    std::mt19937_64 random(27);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    OneSided result;
    for (size_t i = 0; i < samples; ++i) {
        const size_t t = std::min<size_t>(
            static_cast<size_t>(std::lower_bound(area.begin(), area.end(), unit(random) * total) -
                                area.begin()),
            n - 1);
        double u = unit(random), v = unit(random);
        // Folds the far half of the parallelogram back onto the triangle, keeping the spread
        // uniform: (0.8, 0.7) becomes (0.2, 0.3).
        if (u + v > 1) {
            u = 1 - u;
            v = 1 - v;
        }
        const Vec a = vertex(from, from.indices[3 * t]);
        const Vec p = along(along(a, sub(vertex(from, from.indices[3 * t + 1]), a), u),
                            sub(vertex(from, from.indices[3 * t + 2]), a), v);
        const double d = to.distance(p);
        result.worst = std::max(result.worst, d);
        result.sum += d;
    }
    return result;
}

} // namespace

SurfaceDistance sampledDistance(const Surface& a, const Surface& b, std::size_t samples) {
    const TriangleGrid gridA(a), gridB(b);
    const OneSided ab = oneSided(a, gridB, samples), ba = oneSided(b, gridA, samples);
    // Each direction adds its own samples to the sum, hence the division by twice the count.
    return {std::max(ab.worst, ba.worst), samples > 0 ? (ab.sum + ba.sum) / (2.0 * samples) : 0.0};
}

double boundingDiagonal(const Surface& surface) {
    Vec lo = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
              std::numeric_limits<double>::max()};
    Vec hi = {-lo[0], -lo[1], -lo[2]};
    // Goes through all stored vertices, indexed or not, unlike the grid's box; an incomplete last
    // triple is ignored.
    for (size_t i = 0; i + 2 < surface.positions.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], static_cast<double>(surface.positions[i + k]));
            hi[k] = std::max(hi[k], static_cast<double>(surface.positions[i + k]));
        }
    }
    const Vec d = sub(hi, lo);
    return std::sqrt(dot(d, d));
}
