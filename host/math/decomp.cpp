#include "host/math/decomp.h"

#include <algorithm>
#include <array>
#include <cmath>

// Polar decomposition of the linear part A (rows are the axes): A = S Q with Q orthogonal and S
// symmetric positive, Q found by Newton's iteration (or, for a singular A, through the singular
// values: A = U D V^T gives Q = U V^T, the columns of U being A V / d). S = A Q^T is then
// diagonalised: its eigenvectors are the axis rows of the stretch frame u, its eigenvalues k.

namespace {

using Mat = std::array<std::array<double, 3>, 3>;

Mat linearPart(const Matrix3& m) {
    Mat a{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a[i][j] = m[i][j];
    return a;
}

double det(const Mat& a) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

std::array<double, 3> column(const Mat& a, int j) {
    return {a[0][j], a[1][j], a[2][j]};
}

void setColumn(Mat& a, int j, const std::array<double, 3>& v) {
    for (int i = 0; i < 3; ++i)
        a[i][j] = v[i];
}

double dot(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

std::array<double, 3> cross(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

bool normalize(std::array<double, 3>& v) {
    double l = std::sqrt(dot(v, v));
    if (l < 1e-12)
        return false;
    for (double& c : v)
        c /= l;
    return true;
}

// Eigenvalues and eigenvectors (columns of v) of the symmetric matrix s, by Jacobi rotations.
void symmetricEigen(Mat s, std::array<double, 3>& values, Mat& v) {
    v = Mat{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // Host matrices hold floats: off-diagonal terms at float rounding level are noise, and
    // rotating by them where eigenvalues repeat would turn the frame by an arbitrary angle.
    double norm = 0;
    for (const auto& row : s)
        for (double c : row)
            norm += c * c;
    const double noise = 1e-6 * std::sqrt(norm);
    for (int sweep = 0; sweep < 50; ++sweep) {
        bool rotated = false;
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                if (std::fabs(s[p][q]) <= noise)
                    continue;
                rotated = true;
                double theta = (s[q][q] - s[p][p]) / (2.0 * s[p][q]);
                double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                double c = 1.0 / std::sqrt(t * t + 1.0), sn = t * c;
                for (int k = 0; k < 3; ++k) { // s = s J
                    double skp = s[k][p], skq = s[k][q];
                    s[k][p] = c * skp - sn * skq;
                    s[k][q] = sn * skp + c * skq;
                }
                for (int k = 0; k < 3; ++k) { // s = J^T s
                    double spk = s[p][k], sqk = s[q][k];
                    s[p][k] = c * spk - sn * sqk;
                    s[q][k] = sn * spk + c * sqk;
                }
                for (int k = 0; k < 3; ++k) { // v = v J
                    double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - sn * vkq;
                    v[k][q] = sn * vkp + c * vkq;
                }
            }
        }
        if (!rotated)
            break;
    }
    values = {s[0][0], s[1][1], s[2][2]};
}

// Completes the orthonormal columns of u whose flag is false (their singular value was zero).
void completeFrame(Mat& u, std::array<bool, 3> known) {
    int count = static_cast<int>(std::count(known.begin(), known.end(), true));
    if (count == 3)
        return;
    if (count == 0) {
        u = Mat{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        return;
    }
    if (count == 1) {
        int k = known[0] ? 0 : (known[1] ? 1 : 2);
        std::array<double, 3> a = column(u, k);
        std::array<double, 3> helper =
            std::fabs(a[0]) < 0.9 ? std::array<double, 3>{1, 0, 0} : std::array<double, 3>{0, 1, 0};
        std::array<double, 3> b = cross(a, helper);
        normalize(b);
        int j = (k + 1) % 3;
        setColumn(u, j, b);
        known[static_cast<size_t>(j)] = true;
    }
    int missing = !known[0] ? 0 : (!known[1] ? 1 : 2);
    setColumn(u, missing, cross(column(u, (missing + 1) % 3), column(u, (missing + 2) % 3)));
}

// Picks, among the equivalent orderings and signs of the stretch axes, the frame closest to the
// unrotated one, so that a plain axis scale decomposes with u = identity and k in axis order.
void snuggle(Mat& u, std::array<double, 3>& k) {
    static const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    Mat best = u;
    std::array<double, 3> bestK = k;
    double bestTrace = -1e300;
    for (const auto& p : perms) {
        for (int signs = 0; signs < 8; ++signs) {
            Mat c{};
            std::array<double, 3> ck{};
            for (int j = 0; j < 3; ++j) {
                double sg = (signs >> j) & 1 ? -1.0 : 1.0;
                for (int i = 0; i < 3; ++i)
                    c[i][j] = sg * u[i][p[j]];
                ck[static_cast<size_t>(j)] = k[static_cast<size_t>(p[j])];
            }
            if (det(c) <= 0.0)
                continue;
            double tr = c[0][0] + c[1][1] + c[2][2];
            if (tr > bestTrace + 1e-9) {
                bestTrace = tr;
                best = c;
                bestK = ck;
            }
        }
    }
    u = best;
    k = bestK;
}

Quat quatOfRows(const Mat& r) {
    return Quat(Matrix3(Point3(r[0][0], r[0][1], r[0][2]), Point3(r[1][0], r[1][1], r[1][2]),
                        Point3(r[2][0], r[2][1], r[2][2]), Point3::Origin));
}

// The orthogonal polar factor U V^T of a, through the eigenvectors of a^T a. Squaring loses
// half the digits, so this serves only matrices that have lost an axis.
Mat orthogonalFactorBySvd(const Mat& a) {
    Mat ata{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int r = 0; r < 3; ++r)
                ata[i][j] += a[r][i] * a[r][j];
    std::array<double, 3> lambda;
    Mat v;
    symmetricEigen(ata, lambda, v);

    double largest = std::max({lambda[0], lambda[1], lambda[2], 0.0});
    std::array<double, 3> sigma{};
    std::array<bool, 3> known{};
    Mat u{};
    for (int j = 0; j < 3; ++j) {
        size_t sj = static_cast<size_t>(j);
        sigma[sj] = std::sqrt(std::max(lambda[sj], 0.0));
        if (lambda[sj] <= 1e-12 * largest || sigma[sj] == 0.0) {
            sigma[sj] = 0.0;
            continue;
        }
        std::array<double, 3> vj = column(v, j), uj{};
        for (int i = 0; i < 3; ++i)
            uj[static_cast<size_t>(i)] = dot({a[i][0], a[i][1], a[i][2]}, vj) / sigma[sj];
        known[sj] = normalize(uj);
        setColumn(u, j, uj);
    }
    completeFrame(u, known);

    Mat q{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                q[i][j] += u[i][k] * v[j][k];
    return q;
}

Mat inverseTranspose(const Mat& a, double d) {
    Mat r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            int i0 = (i + 1) % 3, i1 = (i + 2) % 3, j0 = (j + 1) % 3, j1 = (j + 2) % 3;
            r[i][j] = (a[i0][j0] * a[i1][j1] - a[i0][j1] * a[i1][j0]) / d;
        }
    return r;
}

double frobenius(const Mat& a) {
    double n = 0;
    for (const auto& row : a)
        for (double c : row)
            n += c * c;
    return std::sqrt(n);
}

// The orthogonal polar factor by the scaled Newton iteration Q <- (g Q + Q^-T / g) / 2, which
// converges quadratically and keeps full precision; false for a (nearly) singular matrix.
bool orthogonalFactorByNewton(const Mat& a, Mat& q) {
    q = a;
    for (int iter = 0; iter < 100; ++iter) {
        double d = det(q), n = frobenius(q);
        if (!(std::fabs(d) > 1e-12 * n * n * n))
            return false;
        Mat it = inverseTranspose(q, d);
        double g = std::sqrt(frobenius(it) / n);
        Mat next{};
        double change = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                next[i][j] = 0.5 * (g * q[i][j] + it[i][j] / g);
                change += (next[i][j] - q[i][j]) * (next[i][j] - q[i][j]);
            }
        q = next;
        if (change <= 1e-28)
            break;
    }
    return true;
}

} // namespace

void decomp_affine(const Matrix3& m, AffineParts* parts) {
    *parts = AffineParts();
    parts->t = m.GetTrans();
    Mat a = linearPart(m);
    Mat q;
    if (!orthogonalFactorByNewton(a, q))
        q = orthogonalFactorBySvd(a);
    // A mirror in the orthogonal factor becomes the sign f.
    double f = det(q) < 0.0 ? -1.0 : 1.0;

    // The stretch A Q^T, symmetrised against rounding; its eigenvectors keep an already diagonal
    // stretch (a plain or uniform scale) on the unrotated axes.
    std::array<double, 3> sigma;
    Mat u;
    Mat stretch{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                stretch[i][j] += a[i][k] * q[j][k];
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            stretch[i][j] = stretch[j][i] = 0.5 * (stretch[i][j] + stretch[j][i]);
    symmetricEigen(stretch, sigma, u);
    for (double& s : sigma)
        s = std::max(s, 0.0);
    for (auto& row : q)
        for (double& c : row)
            c *= f;

    snuggle(u, sigma);
    Mat uRows{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            uRows[i][j] = u[j][i];

    parts->q = quatOfRows(q);
    parts->u = quatOfRows(uRows);
    parts->k = Point3(sigma[0], sigma[1], sigma[2]);
    parts->f = static_cast<float>(f);
}

void DecomposeMatrix(const Matrix3& m, Point3& pos, Quat& rot, Point3& scale) {
    AffineParts parts;
    decomp_affine(m, &parts);
    pos = parts.t;
    rot = parts.q;
    // The stretch seen along the node's own axes; exact whenever the matrix has no shear.
    Matrix3 ur = parts.u.ToMatrix();
    Matrix3 stretch = Inverse(ur) * ScaleMatrix(parts.k) * ur;
    scale = Point3(stretch[0][0], stretch[1][1], stretch[2][2]) * parts.f;
}

void ApplyScaling(Matrix3& m, const ScaleValue& v) {
    Matrix3 frame = v.q.ToMatrix();
    m = m * (Inverse(frame) * ScaleMatrix(v.s) * frame);
}
