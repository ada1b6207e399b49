/*
 * Exact rational factorizations (LU with row swaps, Gram-Schmidt QR, square-root-free Cholesky),
 * and the rounding and LaTeX of numbers c√d. The factorizations stay in mpq_class by keeping
 * square roots out: QR returns squared column lengths and Cholesky its pivots, whose roots can be
 * taken later as surds. Each polls the optional stop token once per column step. QR and Cholesky
 * end early at a column that fails, leaving the earlier columns filled in.
 */
#include "decompositions.h"

#include "moreops.h"
#include "stepformat.h"

#include <algorithm>
#include <numeric>

namespace kelvo::exact {

namespace {

void check(const StopToken* stop)
{
    if (stop)
        stop->check();
}

Matrix identity(size_t n)
{
    Matrix m(n, std::vector<mpq_class>(n));
    for (size_t i = 0; i < n; ++i)
        m[i][i] = 1;
    return m;
}

} // namespace

double NearestRoot(const mpq_class& q)
{
    if (q <= 0)
        return 0.0;
    // √(a/b) = √(ab) / b, between r / (b 2^k) and (r + 1) / (b 2^k) for
    // r = ⌊√(ab 4^k)⌋: exact where the square root is, else k grows until
    // both ends round to the same double (√q is then no midpoint).
    const mpz_class s = q.get_num() * q.get_den();
    const long bits = long(mpz_sizeinbase(s.get_mpz_t(), 2));
    // The first k gives r about 80 bits or more, well past a double's 53: for q = 2, s has 2 bits,
    // k = 79 and r has 80 bits.
    for (long k = std::max(0L, 80 - bits / 2);; k += 64) {
        mpz_class t, r, rem, den;
        mpz_mul_2exp(t.get_mpz_t(), s.get_mpz_t(), static_cast<mp_bitcnt_t>(2 * k));
        mpz_sqrtrem(r.get_mpz_t(), rem.get_mpz_t(), t.get_mpz_t());
        mpz_mul_2exp(den.get_mpz_t(), q.get_den_mpz_t(), static_cast<mp_bitcnt_t>(k));
        mpq_class lo(r, den);
        lo.canonicalize();
        if (rem == 0)
            return Nearest(lo);
        mpq_class hi(r + 1, den);
        hi.canonicalize();
        const double a = Nearest(lo), b = Nearest(hi);
        if (a == b)
            return a;
    }
}

double NearestSurd(const Surd& s)
{
    if (s.c == 0)
        return 0.0;
    // c goes under the root, so there is one rounding instead of two: -3/2 √2 is rounded as
    // √(9/2), then negated.
    const double x = NearestRoot(s.c * s.c * s.d);
    return s.c < 0 ? -x : x;
}

std::string SurdLatex(const Surd& s)
{
    if (s.c == 0)
        return "0";
    // c √(p/q) = (c / q) √(pq); square factors of pq taken out.
    mpz_class n = s.d.get_num() * s.d.get_den(), f = 1;
    // Composite p divide nothing here, their primes' squares being gone already. A square of a
    // prime above 1000 stays under the root unless what is left is a perfect square as a whole.
    for (unsigned long p = 2; p < 1000; p += p == 2 ? 1 : 2) {
        while (mpz_divisible_ui_p(n.get_mpz_t(), p * p)) {
            mpz_divexact_ui(n.get_mpz_t(), n.get_mpz_t(), p * p);
            f *= p;
        }
    }
    if (mpz_perfect_square_p(n.get_mpz_t())) {
        mpz_class root;
        mpz_sqrt(root.get_mpz_t(), n.get_mpz_t());
        f *= root;
        n = 1;
    }
    // For 1/2 √(8/3): n = 24 becomes 6 with f = 2, r = 1/2 · 2/3 = 1/3, written as √6 over 3.
    mpq_class r = s.c * mpq_class(f, s.d.get_den());
    r.canonicalize();
    if (n == 1)
        return LatexNumber(r);
    const mpz_class u = abs(r.get_num());
    std::string core = (u == 1 ? std::string() : u.get_str()) + "\\sqrt{" + n.get_str() + "}";
    if (r.get_den() != 1)
        core = "\\frac{" + core + "}{" + r.get_den().get_str() + "}";
    return (r < 0 ? "-" : "") + core;
}

// Gaussian elimination with p a = l u. A row swap happens only when the pivot is 0, as exact
// arithmetic needs no pivoting for size.
Lu LuOf(const Matrix& a, const StopToken* stop)
{
    const size_t m = a.size(), n = a[0].size();
    Lu out;
    out.u = a;
    out.l = identity(m);
    std::vector<size_t> order(m);
    std::iota(order.begin(), order.end(), size_t(0));
    for (size_t k = 0; k < std::min(m, n); ++k) {
        check(stop);
        Matrix& u = out.u;
        if (u[k][k] == 0) {
            size_t i = k + 1;
            while (i < m && u[i][k] == 0)
                ++i;
            if (i == m)
                continue; // nothing to eliminate in this column
            std::swap(u[k], u[i]);
            // Only the multipliers found so far move with their rows; swapping whole rows would
            // break l's unit diagonal.
            for (size_t j = 0; j < k; ++j)
                std::swap(out.l[k][j], out.l[i][j]);
            std::swap(order[k], order[i]);
            out.steps.push_back({LuStep::Kind::Swap, k, i, 0});
        }
        for (size_t i = k + 1; i < m; ++i) {
            if (u[i][k] == 0)
                continue;
            const mpq_class f = u[i][k] / u[k][k];
            out.l[i][k] = f;
            u[i][k] = 0;
            for (size_t j = k + 1; j < n; ++j)
                u[i][j] -= f * u[k][j];
            out.steps.push_back({LuStep::Kind::Eliminate, i, k, f});
        }
    }
    out.p.assign(m, std::vector<mpq_class>(m));
    // Row i of p picks the row of a that ended up at i: for rows (0, 1), (2, 3), order is {1, 0}.
    for (size_t i = 0; i < m; ++i)
        out.p[i][order[i]] = 1;
    return out;
}

// Gram-Schmidt without normalizing: a = orthogonal · coefficient, with a unit diagonal in
// coefficient. Columns (1, 1), (1, 0) give c = 1/2, second column (1/2, -1/2) and norms 2, 1/2.
Qr QrOf(const Matrix& a, const StopToken* stop)
{
    const size_t m = a.size(), n = a[0].size();
    Qr out;
    out.orthogonal.assign(m, std::vector<mpq_class>(n));
    out.coefficient.assign(n, std::vector<mpq_class>(n));
    for (size_t j = 0; j < n; ++j) {
        check(stop);
        if (j >= m) { // more columns than rows: dependent
            out.dependent = j;
            return out;
        }
        std::vector<mpq_class> v(m);
        for (size_t i = 0; i < m; ++i)
            v[i] = a[i][j];
        for (size_t k = 0; k < j; ++k) {
            mpq_class dot = 0;
            for (size_t i = 0; i < m; ++i)
                dot += a[i][j] * out.orthogonal[i][k];
            const mpq_class c = dot / out.norm[k];
            out.coefficient[k][j] = c;
            if (c != 0)
                for (size_t i = 0; i < m; ++i)
                    v[i] -= c * out.orthogonal[i][k];
        }
        mpq_class norm = 0;
        for (size_t i = 0; i < m; ++i) {
            norm += v[i] * v[i];
            out.orthogonal[i][j] = v[i];
        }
        // Exactly 0 means column j is a combination of the earlier ones. Its norm is not stored,
        // so the division by norm[k] never meets a zero.
        if (norm == 0) {
            out.dependent = j;
            return out;
        }
        out.norm.push_back(norm);
        out.coefficient[j][j] = 1;
    }
    return out;
}

// Factors a = unit · diag(pivot) · unitᵀ; for rows (4, 2), (2, 3) the multiplier is 1/2 and the
// pivots 4, 2.
Cholesky CholeskyOf(const Matrix& a, const StopToken* stop)
{
    const size_t n = a.size();
    Cholesky out;
    for (size_t i = 0; i < n && out.symmetric; ++i)
        for (size_t j = 0; j < a[i].size(); ++j)
            if (a[i].size() != n || a[i][j] != a[j][i]) {
                out.symmetric = false;
                break;
            }
    if (!out.symmetric)
        return out;
    Matrix w = a;
    out.unit = identity(n);
    for (size_t j = 0; j < n; ++j) {
        check(stop);
        const mpq_class d = w[j][j];
        // Stored before the test, so the failing pivot is the last one: rows (1, 2), (2, 1) give
        // pivots 1, -3 and failedAt 1. A pivot of 0 fails too, so only positive definite matrices
        // get through.
        out.pivot.push_back(d);
        if (d <= 0) {
            out.failedAt = j;
            return out;
        }
        for (size_t i = j + 1; i < n; ++i) {
            const mpq_class f = w[i][j] / d;
            out.unit[i][j] = f;
            if (f == 0)
                continue;
            for (size_t k = j; k < n; ++k)
                w[i][k] -= f * w[j][k];
        }
    }
    return out;
}

} // namespace kelvo::exact
