#include "moreops.h"

#include "algebraic.h"
#include "decompositions.h"
#include "flintmatrix.h"
#include "helperthread.h"
#include "stepformat.h"

#include <acb.h>
#include <acb_poly.h>
#include <arb_mat.h>
#include <flint/flint.h>
#include <flint/fmpq.h>
#include <flint/fmpq_mat.h>
#include <flint/fmpq_poly.h>
#include <flint/fmpz_mat.h>
#include <flint/fmpz_poly.h>
#include <flint/fmpz_poly_factor.h>
#include <mpfr.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>

namespace kelvo::exact {

namespace {

// A double's exponent range in MPFR's terms for the time of one rounding.
class DoubleRange
{
public:
    DoubleRange() : m_emin(mpfr_get_emin()), m_emax(mpfr_get_emax())
    {
        mpfr_set_emin(-1073);
        mpfr_set_emax(1024);
    }
    ~DoubleRange()
    {
        mpfr_set_emin(m_emin);
        mpfr_set_emax(m_emax);
    }

private:
    mpfr_exp_t m_emin, m_emax;
};

// FLINT's and Calcium's values with their lifetimes.
struct Integer
{
    Integer() { fmpz_init(z); }
    Integer(const Integer&) = delete;
    Integer& operator=(const Integer&) = delete;
    ~Integer() { fmpz_clear(z); }
    fmpz_t z;
};

struct IntMatrix
{
    explicit IntMatrix(long n) { fmpz_mat_init(m, n, n); }
    IntMatrix(const IntMatrix&) = delete;
    IntMatrix& operator=(const IntMatrix&) = delete;
    ~IntMatrix() { fmpz_mat_clear(m); }
    fmpz_mat_t m;
};

// Entries from this long on are worth a second thread.
constexpr long kLongBits = 10000;

// c = a b, by halves of c's rows on two threads where the entries are long.
void multiply(fmpz_mat_t c, const fmpz_mat_t a, const fmpz_mat_t b)
{
    const long rows = fmpz_mat_nrows(a), cols = fmpz_mat_ncols(b), inner = fmpz_mat_ncols(a);
    if (rows < 2 ||
        FLINT_ABS(fmpz_mat_max_bits(a)) + FLINT_ABS(fmpz_mat_max_bits(b)) < 2 * kLongBits) {
        fmpz_mat_mul(c, a, b);
        return;
    }
    fmpz_mat_t a0, a1, c0, c1, lower;
    fmpz_mat_window_init(a0, a, 0, 0, rows / 2, inner);
    fmpz_mat_window_init(a1, a, rows / 2, 0, rows, inner);
    fmpz_mat_window_init(c0, c, 0, 0, rows / 2, cols);
    fmpz_mat_window_init(c1, c, rows / 2, 0, rows, cols);
    // The second thread's half goes into a matrix of its own, copied over
    // here: the result's integers are this thread's, not ones in the memory
    // pages of a thread that has ended.
    fmpz_mat_init(lower, rows - rows / 2, cols);
    kelvo::InHalves(2,
                    [&](long k) { k == 0 ? fmpz_mat_mul(c0, a0, b) : fmpz_mat_mul(lower, a1, b); });
    fmpz_mat_set(c1, lower);
    fmpz_mat_clear(lower);
    fmpz_mat_window_clear(a0);
    fmpz_mat_window_clear(a1);
    fmpz_mat_window_clear(c0);
    fmpz_mat_window_clear(c1);
}

// q = num / d^times in lowest terms, den = d^times. The common factor
// divides d^times: taken out a factor of d at a time while that is cheap
// (d is far shorter than num), by one gcd of the rest after that.
void Reduce(mpq_class& q, const mpz_class& d, const mpz_class& den, unsigned long times)
{
    mpz_class& num = q.get_num();
    if (num == 0) {
        q.get_den() = 1;
        return;
    }
    mpz_class common = 1, h;
    for (unsigned long k = 0; k < times; ++k) {
        if (k == 4) { // many factors of d: the rest in one go
            mpz_class rest = den / common;
            mpz_gcd(h.get_mpz_t(), num.get_mpz_t(), rest.get_mpz_t());
            mpz_divexact(num.get_mpz_t(), num.get_mpz_t(), h.get_mpz_t());
            common *= h;
            break;
        }
        mpz_gcd(h.get_mpz_t(), num.get_mpz_t(), d.get_mpz_t());
        if (h == 1)
            break;
        mpz_divexact(num.get_mpz_t(), num.get_mpz_t(), h.get_mpz_t());
        common *= h;
    }
    mpz_divexact(q.get_den_mpz_t(), den.get_mpz_t(), common.get_mpz_t());
}

struct IntPoly
{
    IntPoly() { fmpz_poly_init(p); }
    IntPoly(const IntPoly&) = delete;
    IntPoly& operator=(const IntPoly&) = delete;
    ~IntPoly() { fmpz_poly_clear(p); }
    fmpz_poly_t p;
};

struct Ball
{
    Ball() { arb_init(x); }
    Ball(const Ball&) = delete;
    Ball& operator=(const Ball&) = delete;
    ~Ball() { arb_clear(x); }
    arb_t x;
};

// A rational as FLINT's, with its lifetime.
struct Rational
{
    explicit Rational(const mpq_class& value)
    {
        fmpq_init(q);
        fmpq_set_mpq(q, value.get_mpq_t());
    }
    Rational(const Rational&) = delete;
    Rational& operator=(const Rational&) = delete;
    ~Rational() { fmpq_clear(q); }
    fmpq_t q;
};

// The rational q as an enclosure at prec bits.
void ballOf(arb_t out, const mpq_class& q, long prec)
{
    const Rational f(q);
    arb_set_fmpq(out, f.q, prec);
}

// Calcium's roots of a polynomial with their lifetime.
struct Roots
{
    Roots(const fmpz_poly_t poly, const StopToken* stop)
        : r(kelvo_roots_of(poly, stop ? &Roots::stopped : nullptr, const_cast<StopToken*>(stop)))
    {
        if (!r)
            throw Stopped{};
    }
    Roots(const Roots&) = delete;
    Roots& operator=(const Roots&) = delete;
    ~Roots() { kelvo_roots_free(r); }
    kelvo_roots* r;
    static int stopped(void* stop) { return static_cast<const StopToken*>(stop)->requested(); }
};

mpq_class toMpq(const fmpq_t q)
{
    mpq_class out;
    fmpq_get_mpq(out.get_mpq_t(), q);
    return out;
}

// The midpoint of an exact ball.
mpq_class toMpqArb(const arb_t x)
{
    fmpq_t q;
    fmpq_init(q);
    arf_get_fmpq(q, arb_midref(x));
    const mpq_class out = toMpq(q);
    fmpq_clear(q);
    return out;
}

// 10^e exactly.
mpq_class powerOfTen(long e)
{
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(e < 0 ? -e : e));
    return e < 0 ? mpq_class(1, p) : mpq_class(p);
}

// What the enclosure x says of its nearest double: the double where both
// ends round to it (and it is not a zero the enclosure straddles), else
// the one rational value between that keeps it undecided (a halfway point
// between two neighbouring doubles, or 0), if there is one.
struct Reading
{
    std::optional<double> value;
    std::optional<mpq_class> candidate;
};

Reading read(const arb_t x)
{
    Reading r;
    if (arb_is_exact(x) || arb_is_zero(x)) {
        if (arb_is_zero(x))
            r.value = 0.0;
        return r; // an exact dyadic value: left to the exact rounding
    }
    if (arb_contains_zero(x)) {
        r.candidate = mpq_class(0);
        return r;
    }
    arf_t lo, hi;
    arf_init(lo);
    arf_init(hi);
    arb_get_lbound_arf(lo, x, 2 * 53 + 64);
    arb_get_ubound_arf(hi, x, 2 * 53 + 64);
    const double a = arf_get_d(lo, ARF_RND_NEAR), b = arf_get_d(hi, ARF_RND_NEAR);
    arf_clear(lo);
    arf_clear(hi);
    if (a == b)
        r.value = a;
    else if (std::isfinite(a) && std::isfinite(b) && std::nextafter(a, b) == b)
        r.candidate = (mpq_class(a) + mpq_class(b)) / 2;
    return r;
}

bool partIs(const Roots& roots, long k, bool imaginary, const mpq_class& t)
{
    fmpq_t q;
    fmpq_init(q);
    fmpq_set_mpq(q, t.get_mpq_t());
    const bool same = kelvo_root_part_is(roots.r, k, imaginary, q) != 0;
    fmpq_clear(q);
    return same;
}

// The nearest double to a real number known by enclosures at any precision
// (enclose(out, prec)) and by an exact test of whether it equals a rational
// (is): refined until an enclosure decides it, or decided exactly where the
// enclosures keep straddling a rational value that it turns out to be.
template <class Enclose, class Is>
double nearestOf(const Enclose& enclose, const Is& is, const StopToken* stop)
{
    std::vector<mpq_class> tried;
    std::optional<mpq_class> last; // the candidate at the precision before
    Ball part;
    for (long prec = 64;; prec = prec < (1L << 24) ? 2 * prec : prec) {
        if (stop && stop->requested())
            throw Stopped{};
        enclose(part.x, prec);
        const Reading r = read(part.x);
        if (r.value)
            return *r.value;
        std::optional<mpq_class> exact;
        // A candidate is put to the exact test (which can be costly) once it
        // has held at twice the precision: one that an enclosure straddles
        // by chance is gone by then.
        const bool held = r.candidate && last && *last == *r.candidate;
        last = r.candidate;
        if (held && std::find(tried.begin(), tried.end(), *r.candidate) == tried.end()) {
            tried.push_back(*r.candidate);
            if (is(*r.candidate))
                exact = *r.candidate;
        } else if (!r.candidate && arb_is_exact(part.x)) { // an exact dyadic value
            exact = toMpqArb(part.x);
        }
        if (exact)
            return Nearest(*exact);
    }
}

// The real or imaginary part of shift + x 10^-e for root x (the shift counts
// for the real part only) as an enclosure at prec bits.
void partOf(arb_t out, const Roots& roots, long k, bool imaginary, const mpq_class& shift, long e,
            long prec)
{
    Ball ten, start;
    kelvo_root_part(out, roots.r, k, imaginary, prec);
    if (e != 0) {
        arb_ui_pow_ui(ten.x, 10, static_cast<unsigned long>(e < 0 ? -e : e), prec + 64);
        if (e > 0)
            arb_div(out, out, ten.x, prec + 64);
        else
            arb_mul(out, out, ten.x, prec + 64);
    }
    if (!imaginary && shift != 0) {
        ballOf(start.x, shift, prec + 64);
        arb_add(out, out, start.x, prec + 64);
    }
}

// The nearest double to the real or imaginary part of shift + x 10^-e, for
// root x.
double nearestPart(const Roots& roots, long k, bool imaginary, const mpq_class& shift, long e,
                   const StopToken* stop)
{
    if (imaginary && kelvo_root_is_real(roots.r, k))
        return 0.0;
    const mpq_class offset = imaginary ? mpq_class(0) : shift;
    const mpq_class scale = powerOfTen(e);
    return nearestOf(
        [&](arb_t out, long prec) { partOf(out, roots, k, imaginary, shift, e, prec); },
        [&](const mpq_class& t) { return partIs(roots, k, imaginary, (t - offset) * scale); },
        stop);
}

// About log10 |q| (q not 0).
long magnitude(const mpq_class& q)
{
    return long(mpz_sizeinbase(q.get_num_mpz_t(), 10)) -
           long(mpz_sizeinbase(q.get_den_mpz_t(), 10));
}

// About log10 of the largest entry; LONG_MIN for a zero matrix.
long largestMagnitude(const Matrix& a)
{
    long largest = LONG_MIN;
    for (const auto& row : a)
        for (const mpq_class& q : row)
            if (q != 0)
                largest = std::max(largest, magnitude(q));
    return largest;
}

// The decimal exponent that brings the smallest roots of a monic polynomial
// (highest power first) near 1: the roots are isolated on the polynomial of
// μ = 10^e λ. The roots' magnitudes come in groups, read off the upper
// convex hull of the points (k, log10 |c_k|) (its Newton polygon): a
// segment of slope s over j − i points is j − i roots of about 10^s, the
// last segment the smallest. Roots far below 1 take the isolation seconds
// to minutes (it works to an absolute precision); roots far above 1 cost
// it nothing.
long scaleExponent(const std::vector<mpq_class>& c)
{
    std::vector<std::pair<long, long>> points; // (k, log10 |c_k|)
    for (size_t k = 0; k < c.size(); ++k)
        if (c[k] != 0)
            points.emplace_back(long(k), magnitude(c[k]));
    std::vector<std::pair<long, long>> hull;
    for (const auto& q : points) {
        // Upper hull: drop the last point while it lies on or below the chord.
        while (hull.size() >= 2) {
            const auto& [x1, y1] = hull[hull.size() - 2];
            const auto& [x2, y2] = hull.back();
            if ((y2 - y1) * (q.first - x1) > (q.second - y1) * (x2 - x1))
                break;
            hull.pop_back();
        }
        hull.push_back(q);
    }
    if (hull.size() < 2)
        return 0;
    // The last segment: the smallest roots, rounded down.
    const long count = hull.back().first - hull[hull.size() - 2].first;
    const long rise = hull.back().second - hull[hull.size() - 2].second;
    return rise >= 0 ? -(rise / count) : (-rise + count - 1) / count;
}

} // namespace

void ReleaseThreadCaches()
{
    flint_cleanup();
}

double Nearest(const mpq_class& q)
{
    const DoubleRange range;
    mpfr_t x;
    mpfr_init2(x, 53);
    const int t = mpfr_set_q(x, q.get_mpq_t(), MPFR_RNDN);
    mpfr_subnormalize(x, t, MPFR_RNDN);
    const double d = mpfr_get_d(x, MPFR_RNDN);
    mpfr_clear(x);
    return d;
}

Matrix Difference(const Matrix& a, const Matrix& b)
{
    Matrix out = a;
    for (size_t i = 0; i < out.size(); ++i)
        for (size_t j = 0; j < out[i].size(); ++j)
            out[i][j] -= b[i][j];
    return out;
}

Matrix Scaled(const mpq_class& k, const Matrix& a)
{
    Matrix out = a;
    for (auto& row : out)
        for (mpq_class& x : row)
            x *= k;
    return out;
}

std::optional<Matrix> Power(const Matrix& a, long n, const StopToken* stop)
{
    const long size = long(a.size());
    FlintMatrix base(a);
    if (n < 0) {
        FlintMatrix inverse(size, size);
        if (!fmpq_mat_inv(inverse.m, base.m))
            return std::nullopt;
        fmpq_mat_swap(base.m, inverse.m);
    }
    const unsigned long times =
        n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    // base = N / d: the power is N^times / d^times, over the integers.
    IntMatrix power(size), square(size), scratch(size);
    Integer d;
    fmpq_mat_get_fmpz_mat_matwise(square.m, d.z, base.m);
    fmpz_mat_one(power.m);
    for (unsigned long e = times; e > 0; e >>= 1) {
        if (stop)
            stop->check();
        if (e & 1) {
            multiply(scratch.m, power.m, square.m);
            fmpz_mat_swap(power.m, scratch.m);
        }
        if (e > 1) {
            multiply(scratch.m, square.m, square.m);
            fmpz_mat_swap(square.m, scratch.m);
        }
    }
    mpz_class base_den, den;
    fmpz_get_mpz(base_den.get_mpz_t(), d.z);
    mpz_pow_ui(den.get_mpz_t(), base_den.get_mpz_t(), times);
    Matrix out(static_cast<size_t>(size), std::vector<mpq_class>(static_cast<size_t>(size)));
    const auto entry = [&](long k) {
        mpq_class& q = out[size_t(k / size)][size_t(k % size)];
        fmpz_get_mpz(q.get_num_mpz_t(), fmpz_mat_entry(power.m, k / size, k % size));
        Reduce(q, base_den, den, times);
    };
    if (FLINT_ABS(fmpz_mat_max_bits(power.m)) > kLongBits)
        kelvo::InHalves(size * size, entry);
    else
        for (long k = 0; k < size * size; ++k)
            entry(k);
    return out;
}

mpq_class Trace(const Matrix& a)
{
    mpq_class t = 0;
    for (size_t i = 0; i < a.size() && i < a[i].size(); ++i)
        t += a[i][i];
    return t;
}

Echelon ReducedRowEchelon(const Matrix& a)
{
    FlintMatrix in(a), out(long(a.size()), a.empty() ? 0 : long(a[0].size()));
    const long rank = fmpq_mat_rref(out.m, in.m);
    Echelon e{out.get(), {}};
    for (long i = 0; i < rank; ++i)
        for (size_t j = 0; j < e.form[size_t(i)].size(); ++j)
            if (e.form[size_t(i)][j] != 0) {
                e.pivots.push_back(j);
                break;
            }
    return e;
}

Matrix NullSpace(const Matrix& a)
{
    const Echelon e = ReducedRowEchelon(a);
    const size_t n = a.empty() ? 0 : a[0].size();
    std::vector<size_t> free;
    for (size_t j = 0; j < n; ++j)
        if (std::find(e.pivots.begin(), e.pivots.end(), j) == e.pivots.end())
            free.push_back(j);
    Matrix basis(n, std::vector<mpq_class>(free.size()));
    for (size_t k = 0; k < free.size(); ++k) {
        basis[free[k]][k] = 1;
        for (size_t i = 0; i < e.pivots.size(); ++i)
            basis[e.pivots[i]][k] = -e.form[i][free[k]];
    }
    return basis;
}

Solution Solve(const Matrix& a, const Matrix& b)
{
    const size_t n = a.empty() ? 0 : a[0].size();
    const size_t m = b.empty() ? 0 : b[0].size();
    Matrix augmented = a;
    for (size_t i = 0; i < augmented.size(); ++i)
        augmented[i].insert(augmented[i].end(), b[i].begin(), b[i].end());
    const Echelon e = ReducedRowEchelon(augmented);
    Solution s;
    if (!e.pivots.empty() && e.pivots.back() >= n)
        return s; // a row 0 = non-zero
    s.particular.assign(n, std::vector<mpq_class>(m));
    for (size_t i = 0; i < e.pivots.size(); ++i)
        for (size_t j = 0; j < m; ++j)
            s.particular[e.pivots[i]][j] = e.form[i][n + j];
    s.kind = e.pivots.size() == n ? Solution::Kind::One : Solution::Kind::Many;
    if (s.kind == Solution::Kind::Many)
        s.nullSpace = NullSpace(a);
    return s;
}

std::vector<mpq_class> CharacteristicPolynomial(const Matrix& a)
{
    FlintMatrix m(a);
    fmpq_poly_t p;
    fmpq_poly_init(p);
    fmpq_mat_charpoly(p, m.m);
    std::vector<mpq_class> out;
    fmpq_t c;
    fmpq_init(c);
    for (long k = long(a.size()); k >= 0; --k) {
        fmpq_poly_get_coeff_fmpq(c, p, k);
        out.emplace_back();
        fmpq_get_mpq(out.back().get_mpq_t(), c);
    }
    fmpq_clear(c);
    fmpq_poly_clear(p);
    return out;
}

std::vector<Factor> Factorise(const std::vector<mpq_class>& monic)
{
    // The polynomial times the common denominator: integers, same factors.
    fmpq_poly_t p;
    fmpq_poly_init(p);
    for (size_t k = 0; k < monic.size(); ++k) {
        fmpq_t c;
        fmpq_init(c);
        fmpq_set_mpq(c, monic[k].get_mpq_t());
        fmpq_poly_set_coeff_fmpq(p, long(monic.size() - 1 - k), c);
        fmpq_clear(c);
    }
    fmpz_poly_t z;
    fmpz_poly_init(z);
    fmpq_poly_get_numerator(z, p);
    fmpz_poly_factor_t f;
    fmpz_poly_factor_init(f);
    fmpz_poly_factor(f, z);
    std::vector<Factor> out;
    for (long i = 0; i < f->num; ++i) {
        const fmpz_poly_struct* q = f->p + i;
        const long degree = fmpz_poly_degree(q);
        mpz_class lead;
        fmpz_get_mpz(lead.get_mpz_t(), fmpz_poly_get_coeff_ptr(q, degree));
        Factor factor{{}, int(f->exp[i])};
        for (long k = degree; k >= 0; --k) {
            mpz_class c;
            fmpz_get_mpz(c.get_mpz_t(), fmpz_poly_get_coeff_ptr(q, k));
            factor.coefficients.push_back(mpq_class(c, lead));
            factor.coefficients.back().canonicalize();
        }
        out.push_back(std::move(factor));
    }
    fmpz_poly_factor_clear(f);
    fmpz_poly_clear(z);
    fmpq_poly_clear(p);
    return out;
}

// f(alpha λ + beta) / alpha^degree, coefficients highest power first: a
// factor in μ = alpha λ + beta as one in λ, monic still.
std::vector<mpq_class> substitute(const std::vector<mpq_class>& f, const mpq_class& alpha,
                                  const mpq_class& beta)
{
    std::vector<mpq_class> out{0};
    for (const mpq_class& c : f) {
        std::vector<mpq_class> next(out.size() + 1);
        for (size_t j = 0; j < out.size(); ++j) {
            next[j] += alpha * out[j];
            next[j + 1] += beta * out[j];
        }
        next.back() += c;
        out = next;
    }
    out.erase(out.begin()); // the leading 0 the first step made
    mpq_class lead = out.front();
    for (mpq_class& c : out)
        c /= lead;
    return out;
}

namespace {

std::string rootNearest(const std::vector<mpq_class>& factor, double re, double im,
                        const char* variable = "\\lambda");

// Root k of x's factor as the eigenvalue shift + x 10^-e in LaTeX: in
// radicals where its degree is 4 at most and Calcium writes them, else as
// the root of its factor in λ nearest its double.
std::string valueLatex(const Roots& r, long k, const mpq_class& shift, long e, long degree,
                       const std::vector<mpq_class>& factor, double re, double im, bool& radicals)
{
    char* text = nullptr;
    if (degree <= 4) {
        fmpq_poly_t lambda;
        fmpq_poly_init(lambda);
        const mpq_class down = powerOfTen(-e);
        fmpq_poly_set_coeff_mpq(lambda, 1, down.get_mpq_t());
        fmpq_poly_set_coeff_mpq(lambda, 0, shift.get_mpq_t());
        text = kelvo_value_latex(r.r, k, lambda, nullptr);
        fmpq_poly_clear(lambda);
    }
    radicals = text != nullptr;
    const std::string out = text ? std::string(text) : rootNearest(factor, re, im);
    flint_free(text);
    return out;
}

// The spectrum with what it was worked out from: λ = shift + x 10^-e, the
// factors in x and each one's roots (none for a rational root).
struct Analysis
{
    Spectrum spectrum;
    mpq_class shift;
    long e = 0;
    std::vector<Factor> scaled;
    std::vector<std::unique_ptr<Roots>> roots;
};

// An answer of the exact comparisons, or Stopped.
int ordered(int order)
{
    if (order == KELVO_STOPPED)
        throw Stopped{};
    return order;
}

// The real (imaginary) parts of two eigenvalues compared exactly: −1, 0, 1.
// Their doubles order them where they differ (rounding to nearest keeps the
// order); where they are the same, or ±0 or ±inf, the exact values decide,
// compared in x, which orders them as λ = shift + x 10^-e does.
int compareParts(const Analysis& s, const Eigenvalue& x, const Eigenvalue& y, bool imaginary,
                 const StopToken* stop)
{
    const double dx = imaginary ? x.im : x.re, dy = imaginary ? y.im : y.re;
    if (dx != dy)
        return dx < dy ? -1 : 1;
    if (x.factor == y.factor && x.root == y.root)
        return 0;
    if (imaginary && (x.imaginarySign != y.imaginarySign || x.imaginarySign == 0))
        return (x.imaginarySign > y.imaginarySign) - (x.imaginarySign < y.imaginarySign);
    // From here on an imaginary part is of a pair: neither is rational.
    const auto inX = [&](const mpq_class& q) { return Rational((q - s.shift) * powerOfTen(s.e)); };
    auto* const stopped = stop ? &Roots::stopped : nullptr;
    void* const context = const_cast<StopToken*>(stop);
    if (x.exact && y.exact) {
        const int order = cmp(*x.exact, *y.exact);
        return (order > 0) - (order < 0);
    }
    if (x.exact || y.exact) {
        const Eigenvalue& root = x.exact ? y : x;
        const Rational t = inX(x.exact ? *x.exact : *y.exact);
        const int order = ordered(kelvo_root_cmp_part(s.roots[root.factor]->r, long(root.root),
                                                      imaginary, t.q, stopped, context));
        return x.exact ? -order : order;
    }
    return ordered(kelvo_roots_cmp_part(s.roots[x.factor]->r, long(x.root), s.roots[y.factor]->r,
                                        long(y.root), imaginary, stopped, context));
}

// λ = s + μ 10^-e: scaled, and centred on the mean eigenvalue (the trace
// over n) where the eigenvalues cluster about it, the roots μ are isolated
// on a polynomial of ordinary size; a cluster far from 0 ([[1, 1e-300],
// [-1e-300, 1]]) or tiny entries would otherwise take seconds. Centred
// where they spread (1e300 beside 1), they would become a cluster
// themselves. Returns s; centred, a copy of a, becomes a - sI.
mpq_class centre(const Matrix& a, Matrix& centred)
{
    const size_t n = a.size();
    mpq_class shift = n ? Trace(a) / mpq_class(long(n)) : mpq_class(0);
    for (size_t i = 0; i < n; ++i)
        centred[i][i] -= shift;
    constexpr long kCluster = 3; // decimal orders between the spread and the centre
    if (shift != 0 && largestMagnitude(centred) > magnitude(shift) - kCluster) {
        centred = a;
        shift = 0;
    }
    return shift;
}

// The roots of an irreducible factor in x, isolated on integer
// coefficients of it (the same roots).
std::unique_ptr<Roots> irreducibleRoots(const std::vector<mpq_class>& c, const StopToken* stop)
{
    const long degree = long(c.size()) - 1;
    mpz_class common = 1;
    for (const mpq_class& q : c)
        mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), q.get_den_mpz_t());
    IntPoly z;
    for (long k = 0; k <= degree; ++k) {
        const mpq_class v = c[size_t(degree - k)] * common;
        Integer coefficient;
        fmpz_set_mpz(coefficient.z, v.get_num_mpz_t());
        fmpz_poly_set_coeff_fmpz(z.p, k, coefficient.z);
    }
    return std::make_unique<Roots>(z.p, stop);
}

// The eigenvalues of factor f, whose coefficients c (monic, in x) give
// λ = shift + x 10^-e, each once. Where f is not linear its roots stay in
// out.roots[f] for the exact comparisons.
std::vector<Eigenvalue> factorEigenvalues(Analysis& out, size_t f, const std::vector<mpq_class>& c,
                                          const mpq_class& shift, long e, const mpq_class& down,
                                          const StopToken* stop)
{
    const long degree = long(c.size()) - 1;
    std::vector<Eigenvalue> roots;
    if (degree == 1) {
        const mpq_class root = shift - c[1] * down; // monic
        roots.push_back({Nearest(root), 0, 0, f, 0, root, LatexNumber(root)});
    } else if (degree > 1) {
        out.roots.resize(f + 1);
        out.roots[f] = irreducibleRoots(c, stop);
        const Roots& r = *out.roots[f];
        const std::vector<mpq_class>& factor = out.spectrum.factors[f].coefficients;
        for (long k = 0; k < degree; ++k) {
            const double re = nearestPart(r, k, false, shift, e, stop);
            const double im = nearestPart(r, k, true, shift, e, stop);
            bool radicals = false;
            std::string latex = valueLatex(r, k, shift, e, degree, factor, re, im, radicals);
            roots.push_back({re, im, kelvo_root_sgn_im(r.r, k), f, size_t(k), std::nullopt,
                             std::move(latex), radicals});
        }
    }
    return roots;
}

Analysis analyse(const Matrix& a, const StopToken* stop)
{
    Analysis out;
    Matrix centred = a;
    const mpq_class shift = centre(a, centred);
    // det(μI − 10^e C) = 10^(e n) det(λI − C) at λ = μ 10^-e: the k-th
    // coefficient (highest power first) times 10^(e k).
    std::vector<mpq_class> p = CharacteristicPolynomial(centred);
    const long e = scaleExponent(p);
    const mpq_class up = powerOfTen(e), down = powerOfTen(-e);
    mpq_class power = 1;
    for (mpq_class& c : p) {
        c *= power;
        power *= up;
    }
    const std::vector<Factor> scaled = Factorise(p);
    Spectrum& s = out.spectrum;
    for (size_t f = 0; f < scaled.size(); ++f) {
        if (stop)
            stop->check();
        s.factors.push_back(
            {substitute(scaled[f].coefficients, up, -up * shift), scaled[f].multiplicity});
        const std::vector<Eigenvalue> roots =
            factorEigenvalues(out, f, scaled[f].coefficients, shift, e, down, stop);
        for (int m = 0; m < scaled[f].multiplicity; ++m)
            s.values.insert(s.values.end(), roots.begin(), roots.end());
    }
    out.roots.resize(scaled.size());
    out.shift = shift;
    out.e = e;
    out.scaled = scaled;
    std::sort(s.values.begin(), s.values.end(), [&](const Eigenvalue& x, const Eigenvalue& y) {
        const int re = compareParts(out, x, y, false, stop);
        return re != 0 ? re < 0 : compareParts(out, x, y, true, stop) < 0;
    });
    return out;
}

} // namespace

Spectrum Eigen(const Matrix& a, const StopToken* stop)
{
    return analyse(a, stop).spectrum;
}

namespace {

// A polynomial over the rationals with its lifetime, copyable.
struct QPoly
{
    QPoly() { fmpq_poly_init(p); }
    QPoly(const QPoly& o)
    {
        fmpq_poly_init(p);
        fmpq_poly_set(p, o.p);
    }
    QPoly& operator=(const QPoly& o)
    {
        fmpq_poly_set(p, o.p);
        return *this;
    }
    ~QPoly() { fmpq_poly_clear(p); }
    fmpq_poly_t p;
};

QPoly fromCoefficients(const std::vector<mpq_class>& c) // highest power first
{
    QPoly out;
    for (size_t i = 0; i < c.size(); ++i)
        fmpq_poly_set_coeff_mpq(out.p, slong(c.size() - 1 - i), c[i].get_mpq_t());
    return out;
}

std::vector<mpq_class> toCoefficients(const QPoly& q) // highest power first
{
    std::vector<mpq_class> out(size_t(std::max<slong>(fmpq_poly_length(q.p), 1)));
    for (size_t i = 0; i < out.size(); ++i)
        fmpq_poly_get_coeff_mpq(out[out.size() - 1 - i].get_mpq_t(), q.p, slong(i));
    return out;
}

// Numbers of the field of the rationals and x, a root of the irreducible f:
// polynomials in x of a degree below f's.
using FieldVector = std::vector<QPoly>;
using FieldMatrix = std::vector<FieldVector>; // rows

// m − xI over that field.
FieldMatrix shiftedByRoot(const Matrix& m, const QPoly& f)
{
    const size_t n = m.size();
    FieldMatrix r(n, FieldVector(n));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            fmpq_poly_set_coeff_mpq(r[i][j].p, 0, m[i][j].get_mpq_t());
            if (i == j) {
                fmpq_poly_set_coeff_si(r[i][j].p, 1, -1);
                fmpq_poly_rem(r[i][j].p, r[i][j].p, f.p);
            }
        }
    return r;
}

// r in reduced row echelon form over the field; its pivot columns.
std::vector<size_t> reduce(FieldMatrix& r, const QPoly& f, const StopToken* stop)
{
    const size_t rows = r.size(), n = rows ? r[0].size() : 0;
    QPoly g, inverse, unused, t;
    std::vector<size_t> pivots;
    size_t row = 0;
    for (size_t col = 0; col < n && row < rows; ++col) {
        if (stop)
            stop->check();
        size_t p = row;
        while (p < rows && fmpq_poly_is_zero(r[p][col].p))
            ++p;
        if (p == rows)
            continue;
        std::swap(r[p], r[row]);
        // Not 0 modulo the irreducible f: invertible.
        fmpq_poly_xgcd(g.p, inverse.p, unused.p, r[row][col].p, f.p);
        for (size_t j = col; j < n; ++j) {
            fmpq_poly_mul(t.p, r[row][j].p, inverse.p);
            fmpq_poly_rem(r[row][j].p, t.p, f.p);
        }
        for (size_t i = 0; i < rows; ++i) {
            if (i == row || fmpq_poly_is_zero(r[i][col].p))
                continue;
            if (stop) // numbers of thousands of digits: a row can take a while
                stop->check();
            const QPoly times = r[i][col];
            for (size_t j = col; j < n; ++j) {
                fmpq_poly_mul(t.p, times.p, r[row][j].p);
                fmpq_poly_rem(t.p, t.p, f.p);
                fmpq_poly_sub(r[i][j].p, r[i][j].p, t.p);
            }
        }
        pivots.push_back(col);
        ++row;
    }
    return pivots;
}

// The null space of r over the field, from its reduced row echelon form,
// each free unknown 1 in turn.
std::vector<FieldVector> nullSpaceOver(FieldMatrix r, const QPoly& f, const StopToken* stop)
{
    const size_t n = r.empty() ? 0 : r[0].size();
    const std::vector<size_t> pivots = reduce(r, f, stop);
    std::vector<FieldVector> basis;
    for (size_t free = 0; free < n; ++free) {
        if (std::find(pivots.begin(), pivots.end(), free) != pivots.end())
            continue;
        FieldVector v(n);
        fmpq_poly_one(v[free].p);
        for (size_t i = 0; i < pivots.size(); ++i)
            fmpq_poly_neg(v[pivots[i]].p, r[i][free].p);
        basis.push_back(std::move(v));
    }
    return basis;
}

// The null space of m − xI.
std::vector<FieldVector> fieldNullSpace(const Matrix& m, const QPoly& f, const StopToken* stop)
{
    return nullSpaceOver(shiftedByRoot(m, f), f, stop);
}

FieldVector apply(const FieldMatrix& a, const FieldVector& v, const QPoly& f)
{
    FieldVector out(a.size());
    QPoly t;
    for (size_t i = 0; i < a.size(); ++i) {
        for (size_t j = 0; j < v.size(); ++j) {
            fmpq_poly_mul(t.p, a[i][j].p, v[j].p);
            fmpq_poly_add(out[i].p, out[i].p, t.p);
        }
        fmpq_poly_rem(out[i].p, out[i].p, f.p);
    }
    return out;
}

FieldMatrix multiply(const FieldMatrix& a, const FieldMatrix& b, const QPoly& f,
                     const StopToken* stop)
{
    const size_t n = a.size();
    FieldMatrix out(n, FieldVector(n));
    QPoly t;
    for (size_t i = 0; i < n; ++i, stop ? stop->check() : void())
        for (size_t j = 0; j < n; ++j) {
            for (size_t k = 0; k < n; ++k) {
                fmpq_poly_mul(t.p, a[i][k].p, b[k][j].p);
                fmpq_poly_add(out[i][j].p, out[i][j].p, t.p);
            }
            fmpq_poly_rem(out[i][j].p, out[i][j].p, f.p);
        }
    return out;
}

// How many of the vectors are independent over the field.
size_t rankOver(FieldMatrix vectors, const QPoly& f, const StopToken* stop)
{
    return reduce(vectors, f, stop).size();
}

// The Jordan chains of x for m, the longest first: each as its vectors
// N^(L−1) t, ..., N t, t for N = m − xI and a top t in the kernel of N^L
// but not of N^(L−1) (nor in the span of the longer chains' vectors there),
// the tops taken in the order of the kernels' bases. m is A − shift I times
// 10^e: N's vectors are scaled back by scale = 10^-e, for (A − λI) vk = v(k−1).
std::vector<std::vector<FieldVector>> jordanChains(const Matrix& m, const QPoly& f,
                                                   int multiplicity, const mpq_class& scale,
                                                   const StopToken* stop)
{
    const FieldMatrix n = shiftedByRoot(m, f);
    std::vector<std::vector<FieldVector>> kernels{{}};
    FieldMatrix power = n;
    kernels.push_back(nullSpaceOver(power, f, stop));
    while (int(kernels.back().size()) < multiplicity && kernels.size() <= m.size()) {
        power = multiply(power, n, f, stop);
        kernels.push_back(nullSpaceOver(power, f, stop));
    }
    struct Top
    {
        FieldVector t;
        size_t length;
    };
    std::vector<Top> tops;
    for (size_t level = kernels.size() - 1; level >= 1; --level) {
        // What level's new tops must stand apart from: the kernel below and
        // the longer chains' vectors at this level.
        FieldMatrix apart = kernels[level - 1];
        for (const Top& top : tops) {
            FieldVector v = top.t;
            for (size_t k = level; k < top.length; ++k)
                v = apply(n, v, f);
            apart.push_back(std::move(v));
        }
        size_t rank = rankOver(apart, f, stop);
        const size_t wanted = kernels[level].size() - kernels[level - 1].size() -
                              (apart.size() - kernels[level - 1].size());
        size_t found = 0;
        for (const FieldVector& u : kernels[level]) {
            if (found == wanted)
                break;
            apart.push_back(u);
            const size_t grown = rankOver(apart, f, stop);
            if (grown > rank) {
                tops.push_back({u, level});
                rank = grown;
                ++found;
            } else {
                apart.pop_back();
            }
        }
    }
    std::vector<std::vector<FieldVector>> chains;
    for (const Top& top : tops) {
        std::vector<FieldVector> chain(top.length);
        chain.back() = top.t;
        for (size_t k = top.length - 1; k > 0; --k) {
            chain[k - 1] = apply(n, chain[k], f);
            for (QPoly& g : chain[k - 1])
                fmpq_poly_scalar_mul_mpq(g.p, g.p, scale.get_mpq_t());
        }
        chains.push_back(std::move(chain));
    }
    return chains;
}

// The nearest doubles to g(x)'s parts for root k of roots.
std::pair<double, double> nearestValue(const QPoly& g, const Roots& roots, long k,
                                       const StopToken* stop)
{
    if (fmpq_poly_degree(g.p) < 1) { // rational
        mpq_class c;
        fmpq_poly_get_coeff_mpq(c.get_mpq_t(), g.p, 0);
        return {Nearest(c), 0.0};
    }
    auto part = [&](bool imaginary) {
        return nearestOf(
            [&](arb_t out, long prec) {
                acb_t z, v;
                acb_poly_t q;
                acb_init(z);
                acb_init(v);
                acb_poly_init(q);
                kelvo_root_enclosure(z, roots.r, k, prec + 64);
                acb_poly_set_fmpq_poly(q, g.p, prec + 64);
                acb_poly_evaluate(v, q, z, prec + 64);
                arb_set(out, imaginary ? acb_imagref(v) : acb_realref(v));
                acb_poly_clear(q);
                acb_clear(v);
                acb_clear(z);
            },
            [&](const mpq_class& t) {
                fmpq_t q;
                fmpq_init(q);
                fmpq_set_mpq(q, t.get_mpq_t());
                const bool same = kelvo_value_part_is(roots.r, k, g.p, imaginary, q) != 0;
                fmpq_clear(q);
                return same;
            },
            stop);
    };
    // A real root's field is real: g(x) then has no imaginary part.
    return {part(false), kelvo_root_is_real(roots.r, k) ? 0.0 : part(true)};
}

// c1 λ^(d−1) + ... in LaTeX, coefficients highest power first.
std::string latexPolynomial(const std::vector<mpq_class>& c, const char* variable)
{
    std::string out;
    const size_t d = c.size() - 1;
    for (size_t j = 0; j <= d; ++j) {
        if (c[j] == 0)
            continue;
        const size_t power = d - j;
        const mpq_class size = abs(c[j]);
        if (!out.empty())
            out += c[j] < 0 ? " - " : " + ";
        else if (c[j] < 0)
            out += "-";
        if (size != 1 || power == 0)
            out += LatexNumber(size);
        if (power > 0)
            out += variable + (power > 1 ? "^{" + std::to_string(power) + "}" : std::string());
    }
    return out.empty() ? "0" : out;
}

// How a root's value is written without radicals: as the root of its
// polynomial nearest its double, the way one reads it off a graph.
std::string rootNearest(const std::vector<mpq_class>& factor, double re, double im,
                        const char* variable)
{
    char approx[64];
    if (im == 0)
        std::snprintf(approx, sizeof approx, "%.6g", re);
    else
        std::snprintf(approx, sizeof approx, "%.6g %c %.6gi", re, im < 0 ? '-' : '+',
                      std::fabs(im));
    return "\\left(\\text{Root }\\, " + std::string(variable) + " \\approx {" +
           std::string(approx) + "} \\;\\text{ of } \\;{" + latexPolynomial(factor, variable) +
           "}\\right)";
}

// g(x) exactly in LaTeX for root k (value: its doubles): rational; where
// its field has degree 4 at most, in radicals where Calcium writes them,
// else as the root of its minimal polynomial nearest its double; in a
// larger field, as a polynomial in λ, the eigenvalue, through
// x = (λ − shift) 10^e (its minimal polynomial would take Calcium long).
std::string latexOf(const QPoly& g, const Roots& roots, long k, const Analysis& s, size_t factor,
                    std::pair<double, double> value)
{
    if (fmpq_poly_degree(g.p) < 1) {
        mpq_class c;
        fmpq_poly_get_coeff_mpq(c.get_mpq_t(), g.p, 0);
        return LatexNumber(c);
    }
    if (s.scaled[factor].coefficients.size() <= 5) {
        IntPoly minimal;
        if (char* text = kelvo_value_latex(roots.r, k, g.p, minimal.p)) {
            std::string out(text);
            flint_free(text);
            return out;
        }
        std::vector<mpq_class> c(size_t(fmpz_poly_degree(minimal.p) + 1));
        for (size_t j = 0; j < c.size(); ++j)
            fmpz_poly_get_coeff_mpz(c[c.size() - 1 - j].get_num_mpz_t(), minimal.p, slong(j));
        return rootNearest(c, value.first, value.second, "x");
    }
    QPoly lambda, inLambda;
    const mpq_class up = powerOfTen(s.e), from = -up * s.shift;
    fmpq_poly_set_coeff_mpq(lambda.p, 1, up.get_mpq_t());
    fmpq_poly_set_coeff_mpq(lambda.p, 0, from.get_mpq_t());
    fmpq_poly_compose(inLambda.p, g.p, lambda.p);
    return latexPolynomial(toCoefficients(inLambda), "\\lambda");
}

} // namespace

namespace {

// The matrix in x: (A − shift I) 10^e, whose eigenvectors for x are A's for λ.
Matrix inX(const Matrix& a, const Analysis& s)
{
    Matrix m = a;
    const mpq_class up = powerOfTen(s.e);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < a.size(); ++j)
            m[i][j] = (m[i][j] - (i == j ? s.shift : mpq_class(0))) * up;
    return m;
}

// A vector's components exactly, as doubles and as LaTeX, at root k.
void describe(const FieldVector& vec, const Analysis& s, size_t f, long k,
              std::vector<std::vector<mpq_class>>& exact,
              std::vector<std::pair<double, double>>& doubles, std::vector<std::string>& latex,
              const StopToken* stop)
{
    const std::vector<mpq_class>& factor = s.scaled[f].coefficients;
    for (const QPoly& g : vec) {
        if (stop)
            stop->check();
        exact.push_back(toCoefficients(g));
        if (factor.size() == 2) {
            mpq_class q;
            fmpq_poly_get_coeff_mpq(q.get_mpq_t(), g.p, 0);
            doubles.push_back({Nearest(q), 0.0});
            latex.push_back(LatexNumber(q));
        } else {
            doubles.push_back(nearestValue(g, *s.roots[f], k, stop));
            latex.push_back(latexOf(g, *s.roots[f], k, s, f, doubles.back()));
        }
    }
}

Eigenvectors eigenvectorsFrom(const Analysis& s, const Matrix& m, const StopToken* stop)
{
    Eigenvectors out;
    const size_t n = m.size();
    std::vector<std::optional<std::vector<std::vector<QPoly>>>> bases(s.scaled.size());
    const std::vector<Eigenvalue>& values = s.spectrum.values;
    for (size_t v = 0; v < values.size(); ++v) {
        const Eigenvalue& e = values[v];
        bool seen = false;
        for (const Eigenspace& done : out.spaces)
            seen = seen || (done.factor == e.factor && done.root == e.root);
        if (seen || e.imaginarySign < 0)
            continue; // listed already, or the conjugate of a + bi, b > 0
        Eigenspace space;
        space.value = v;
        space.factor = e.factor;
        space.root = e.root;
        space.algebraic = s.scaled[e.factor].multiplicity;
        space.real = e.imaginarySign == 0;
        const std::vector<mpq_class>& c = s.scaled[e.factor].coefficients;
        std::vector<std::vector<QPoly>> basis;
        if (c.size() == 2) { // a rational x = −c1
            Matrix shifted = m;
            for (size_t i = 0; i < n; ++i)
                shifted[i][i] += c[1];
            const Matrix b = NullSpace(shifted);
            for (size_t col = 0; col < (b.empty() ? 0 : b[0].size()); ++col) {
                std::vector<QPoly> vec(n);
                for (size_t i = 0; i < n; ++i)
                    fmpq_poly_set_coeff_mpq(vec[i].p, 0, b[i][col].get_mpq_t());
                basis.push_back(std::move(vec));
            }
        } else {
            if (!bases[e.factor])
                bases[e.factor] = fieldNullSpace(m, fromCoefficients(c), stop);
            basis = *bases[e.factor];
        }
        for (const std::vector<QPoly>& vec : basis) {
            std::vector<std::vector<mpq_class>> exact;
            std::vector<std::pair<double, double>> doubles;
            std::vector<std::string> latex;
            describe(vec, s, e.factor, long(e.root), exact, doubles, latex, stop);
            space.exact.push_back(std::move(exact));
            space.values.push_back(std::move(doubles));
            space.latex.push_back(std::move(latex));
        }
        out.valueLatex.push_back(e.latex);
        out.spaces.push_back(std::move(space));
    }
    out.spectrum = s.spectrum;
    out.shift = s.shift;
    out.exponent = s.e;
    out.scaled = s.scaled;
    return out;
}

} // namespace

Eigenvectors EigenvectorsOf(const Matrix& a, const StopToken* stop)
{
    const Analysis s = analyse(a, stop);
    return eigenvectorsFrom(s, inX(a, s), stop);
}

Jordan JordanOf(const Matrix& a, const StopToken* stop)
{
    const Analysis s = analyse(a, stop);
    const Matrix m = inX(a, s);
    Jordan out;
    out.vectors = eigenvectorsFrom(s, m, stop);
    for (size_t v = 0; v < out.vectors.spaces.size(); ++v) {
        const Eigenspace& space = out.vectors.spaces[v];
        const std::vector<mpq_class>& c = s.scaled[space.factor].coefficients;
        for (const std::vector<FieldVector>& chain :
             jordanChains(m, fromCoefficients(c), space.algebraic, powerOfTen(-s.e), stop)) {
            JordanChain j;
            j.space = v;
            for (const FieldVector& vec : chain) {
                j.exact.emplace_back();
                j.values.emplace_back();
                j.latex.emplace_back();
                describe(vec, s, space.factor, long(space.root), j.exact.back(), j.values.back(),
                         j.latex.back(), stop);
            }
            out.chains.push_back(std::move(j));
        }
    }
    return out;
}

namespace {

// An eigenvalue of the analysis as an enclosure at prec bits: its own
// roots' for an irrational one, the rational's otherwise.
void eigenvalueBall(arb_t out, const Analysis& s, const Eigenvalue& e, long prec)
{
    if (e.exact) {
        ballOf(out, *e.exact, prec + 64);
        return;
    }
    partOf(out, *s.roots[e.factor], long(e.root), false, s.shift, s.e, prec);
}

// Whether the real eigenvalue e equals t, exactly.
bool eigenvalueIs(const Analysis& s, const Eigenvalue& e, const mpq_class& t)
{
    if (e.exact)
        return *e.exact == t;
    return partIs(*s.roots[e.factor], long(e.root), false, (t - s.shift) * powerOfTen(s.e));
}

// Whether the real eigenvalue x equals c y, exactly, for a rational c > 0.
bool eigenvalueIsMultiple(const Analysis& s, const Eigenvalue& x, const Eigenvalue& y,
                          const mpq_class& c, const StopToken* stop)
{
    if (y.exact)
        return eigenvalueIs(s, x, c * *y.exact);
    if (x.exact)
        return false; // c y is irrational
    // c y is a root of x's factor f exactly where y's factor divides f(c λ);
    // then which of f's roots it is, by enclosures until one alone meets it.
    const Factor& f = s.spectrum.factors[x.factor];
    const QPoly fx = fromCoefficients(f.coefficients),
                fy = fromCoefficients(s.spectrum.factors[y.factor].coefficients);
    QPoly scaled, rest;
    Rational factor(c);
    fmpq_poly_rescale(scaled.p, fx.p, factor.q); // f(c λ)
    fmpq_poly_rem(rest.p, scaled.p, fy.p);
    if (!fmpq_poly_is_zero(rest.p))
        return false;
    const Roots& roots = *s.roots[x.factor];
    const long degree = long(f.coefficients.size()) - 1;
    Ball cy, other, cq;
    for (long prec = 64;; prec *= 2) {
        if (stop)
            stop->check();
        eigenvalueBall(cy.x, s, y, prec);
        ballOf(cq.x, c, prec + 64);
        arb_mul(cy.x, cy.x, cq.x, prec + 64);
        long meets = 0, which = -1;
        for (long k = 0; k < degree; ++k) {
            if (!kelvo_root_is_real(roots.r, k))
                continue;
            partOf(other.x, roots, k, false, s.shift, s.e, prec);
            if (arb_overlaps(other.x, cy.x)) {
                ++meets;
                which = k;
            }
        }
        if (meets == 1)
            return which == long(x.root);
    }
}

} // namespace

SingularValues SingularValuesOf(const Matrix& a, const StopToken* stop)
{
    SingularValues out;
    const Matrix t = Transpose(a);
    FlintMatrix x(a), y(t);
    const bool tall = a.size() >= a[0].size();
    FlintMatrix g(long(std::min(a.size(), a[0].size())), long(std::min(a.size(), a[0].size())));
    fmpq_mat_mul(g.m, tall ? y.m : x.m, tall ? x.m : y.m);
    out.gram = g.get();
    const Analysis s = analyse(out.gram, stop);
    // The eigenvalues of a symmetric matrix, all real and (of this one) not
    // negative, largest first.
    std::vector<Eigenvalue> values(s.spectrum.values.rbegin(), s.spectrum.values.rend());
    for (const Eigenvalue& e : values) {
        if (stop)
            stop->check();
        out.squares.push_back(e.re);
        out.squareLatex.push_back(e.latex);
        if (e.exact) {
            out.values.push_back(NearestRoot(*e.exact));
            out.latex.push_back(*e.exact == 0 ? "0" : SurdLatex({1, *e.exact}));
            continue;
        }
        out.values.push_back(nearestOf(
            [&](arb_t ball, long prec) {
                eigenvalueBall(ball, s, e, prec);
                arb_sqrtpos(ball, ball, prec + 64);
            },
            [&](const mpq_class& r) { return r >= 0 && eigenvalueIs(s, e, r * r); }, stop));
        out.latex.push_back("\\sqrt{" + e.latex + "}");
    }
    const Eigenvalue &first = values.front(), &last = values.back();
    if (last.exact && *last.exact == 0)
        return out;
    if (first.exact && last.exact) {
        const mpq_class ratio = *first.exact / *last.exact;
        out.condition = NearestRoot(ratio);
        out.conditionLatex = SurdLatex({1, ratio});
        return out;
    }
    // σ1 / σn = √(λ1 / λn).
    out.condition = nearestOf(
        [&](arb_t ball, long prec) {
            Ball below;
            eigenvalueBall(ball, s, first, prec);
            eigenvalueBall(below.x, s, last, prec);
            arb_div(ball, ball, below.x, prec + 64);
            arb_sqrtpos(ball, ball, prec + 64);
        },
        [&](const mpq_class& r) {
            return r > 0 && eigenvalueIsMultiple(s, first, last, r * r, stop);
        },
        stop);
    out.conditionLatex = "\\frac{" + out.latex.front() + "}{" + out.latex.back() + "}";
    return out;
}

namespace {

using Powers = std::vector<std::unique_ptr<FlintMatrix>>;

// c(A) = Σ c_k A^k, the A^k from powers (as many as c has coefficients).
void polynomialAt(fmpq_mat_t out, const QPoly& c, const Powers& power)
{
    fmpq_mat_zero(out);
    FlintMatrix term(fmpq_mat_nrows(out), fmpq_mat_ncols(out));
    fmpq_t coefficient;
    fmpq_init(coefficient);
    for (long k = 0; k < fmpq_poly_length(c.p); ++k) {
        fmpq_poly_get_coeff_fmpq(coefficient, c.p, k);
        fmpq_mat_scalar_mul_fmpq(term.m, power[size_t(k)]->m, coefficient);
        fmpq_mat_add(out, out, term.m);
    }
    fmpq_clear(coefficient);
}

// δ with δ(A) the semisimple part D of A (A = D + N, N nilpotent, the two
// commuting polynomials in A), for A's characteristic polynomial χ: Newton's
// method on g(δ) ≡ 0 modulo χ from δ = x, g the squarefree part of χ. Each
// step doubles the power of g that δ − x is divisible by, so it ends after
// about log2 of the largest multiplicity; δ = x where χ is squarefree.
QPoly semisimple(const QPoly& chi)
{
    QPoly derivative, common, g, dg, delta, t, u, inverse, unused;
    fmpq_poly_derivative(derivative.p, chi.p);
    fmpq_poly_gcd(common.p, chi.p, derivative.p);
    fmpq_poly_div(g.p, chi.p, common.p);
    fmpq_poly_derivative(dg.p, g.p);
    fmpq_poly_set_coeff_si(delta.p, 1, 1);
    fmpq_poly_rem(delta.p, delta.p, chi.p); // of a degree below n, for n = 1 too
    for (;;) {
        fmpq_poly_compose(t.p, g.p, delta.p);
        fmpq_poly_rem(t.p, t.p, chi.p);
        if (fmpq_poly_is_zero(t.p))
            return delta;
        // g'(δ) ≡ g'(x) modulo g, prime to g and so to χ: invertible.
        fmpq_poly_compose(u.p, dg.p, delta.p);
        fmpq_poly_rem(u.p, u.p, chi.p);
        fmpq_poly_xgcd(common.p, inverse.p, unused.p, u.p, chi.p);
        fmpq_poly_mul(t.p, t.p, inverse.p);
        fmpq_poly_sub(delta.p, delta.p, t.p);
        fmpq_poly_rem(delta.p, delta.p, chi.p);
    }
}

// Which cells of e^A are rational. e^A = Σ_λ e^λ C_λ with C_λ = e^N P_λ
// (P_λ the projection on λ's generalised eigenspace, N = A − D nilpotent),
// the C_λ algebraic; by Lindemann–Weierstrass a cell is rational exactly
// where (C_λ)_ij = 0 for every λ ≠ 0, and then it is (C_0)_ij. Those are
// zero together exactly where (D^s e^N (I − P0))_ij = Σ_{λ≠0} λ^s (C_λ)_ij
// is zero for s < n (Vandermonde): rational matrices only. (A^k (I − P0)
// alone misses cells where the terms of e^N cancel: [[0, 1], [−1, 2]] has
// e^A = e A, whose corner is 0.)
std::vector<std::vector<bool>> rationalCells(const fmpq_mat_t a, const QPoly& chi,
                                             const Powers& power, const fmpq_mat_t p0,
                                             const StopToken* stop)
{
    const long n = fmpq_mat_nrows(a);
    FlintMatrix d(n, n), nilpotent(n, n), f(n, n), term(n, n), next(n, n);
    polynomialAt(d.m, semisimple(chi), power);
    fmpq_mat_sub(nilpotent.m, a, d.m);
    // F = e^N (I − P0) = Σ_{k<n} N^k (I − P0) / k!.
    fmpq_mat_one(term.m);
    fmpq_mat_sub(term.m, term.m, p0);
    fmpq_mat_set(f.m, term.m);
    Integer k;
    for (fmpz_one(k.z); fmpz_cmp_si(k.z, n) < 0 && !fmpq_mat_is_zero(term.m);
         fmpz_add_ui(k.z, k.z, 1)) {
        fmpq_mat_mul(next.m, nilpotent.m, term.m);
        fmpq_mat_scalar_div_fmpz(term.m, next.m, k.z);
        fmpq_mat_add(f.m, f.m, term.m);
    }
    std::vector<std::vector<bool>> rational(size_t(n), std::vector<bool>(size_t(n), true));
    bool any = true;
    for (long s = 0; s < n && any; ++s) {
        if (stop)
            stop->check();
        if (s > 0) {
            fmpq_mat_mul(next.m, d.m, f.m);
            fmpq_mat_swap(next.m, f.m);
        }
        any = false;
        for (long i = 0; i < n; ++i)
            for (long j = 0; j < n; ++j) {
                if (!fmpq_is_zero(fmpq_mat_entry(f.m, i, j)))
                    rational[size_t(i)][size_t(j)] = false;
                any = any || rational[size_t(i)][size_t(j)];
            }
    }
    return rational;
}

// The transcendental cells of e^A from Arb's enclosures, the precision
// doubled until each is decided. None is a double or a halfway point, so
// the loop ends; out.precision is the last precision.
void enclosedCells(Exponential& out, const fmpq_mat_t a, std::vector<std::vector<bool>> decided,
                   const StopToken* stop)
{
    const long n = fmpq_mat_nrows(a);
    size_t open = 0;
    for (const auto& row : decided)
        open += size_t(std::count(row.begin(), row.end(), false));
    struct BallMatrix
    {
        explicit BallMatrix(long n) { arb_mat_init(m, n, n); }
        BallMatrix(const BallMatrix&) = delete;
        BallMatrix& operator=(const BallMatrix&) = delete;
        ~BallMatrix() { arb_mat_clear(m); }
        arb_mat_t m;
    } x(n), e(n);
    for (long prec = 64; open > 0; prec *= 2) {
        if (stop)
            stop->check();
        arb_mat_set_fmpq_mat(x.m, a, prec);
        arb_mat_exp(e.m, x.m, prec);
        out.precision = prec;
        for (size_t i = 0; i < size_t(n); ++i)
            for (size_t j = 0; j < size_t(n); ++j) {
                if (decided[i][j])
                    continue;
                const Reading r = read(arb_mat_entry(e.m, long(i), long(j)));
                if (r.value) {
                    out.values[i][j] = *r.value;
                    decided[i][j] = true;
                    --open;
                }
            }
    }
}

} // namespace

Exponential ExponentialOf(const Matrix& a, const StopToken* stop)
{
    const long n = long(a.size());
    Exponential out;
    const std::vector<mpq_class> chi = CharacteristicPolynomial(a);
    size_t m = 0; // the multiplicity of 0
    while (m < chi.size() - 1 && chi[chi.size() - 1 - m] == 0)
        ++m;
    out.zeroMultiplicity = m;
    // A^0 .. A^(n-1).
    Powers power;
    power.push_back(std::make_unique<FlintMatrix>(n, n));
    fmpq_mat_one(power[0]->m);
    const FlintMatrix am(a);
    for (long k = 1; k < n; ++k) {
        if (stop)
            stop->check();
        power.push_back(std::make_unique<FlintMatrix>(n, n));
        fmpq_mat_mul(power[size_t(k)]->m, power[size_t(k) - 1]->m, am.m);
    }
    // P0 = h(A), h = q (q^-1 mod x^m) mod χ for χ = x^m q; C0 = e^A P0 =
    // Σ_{k<m} A^k P0 / k!.
    const QPoly c = fromCoefficients(chi);
    FlintMatrix p0(n, n), c0(n, n), term(n, n);
    if (m > 0) {
        QPoly q, u, h;
        fmpq_poly_shift_right(q.p, c.p, slong(m));
        fmpq_poly_inv_series(u.p, q.p, slong(m));
        fmpq_poly_mul(h.p, u.p, q.p);
        fmpq_poly_rem(h.p, h.p, c.p);
        polynomialAt(p0.m, h, power);
        fmpz_t factorial;
        fmpz_init_set_ui(factorial, 1);
        for (long k = 0; k < long(m); ++k) {
            if (k > 0)
                fmpz_mul_ui(factorial, factorial, static_cast<ulong>(k));
            fmpq_mat_mul(term.m, power[size_t(k)]->m, p0.m);
            fmpq_mat_scalar_div_fmpz(term.m, term.m, factorial);
            fmpq_mat_add(c0.m, c0.m, term.m);
        }
        fmpz_clear(factorial);
    }
    const std::vector<std::vector<bool>> rational = rationalCells(am.m, c, power, p0.m, stop);
    const Matrix exact = c0.get();
    out.values.assign(size_t(n), std::vector<double>(size_t(n)));
    out.exact.assign(size_t(n), std::vector<std::optional<mpq_class>>(size_t(n)));
    for (size_t i = 0; i < size_t(n); ++i)
        for (size_t j = 0; j < size_t(n); ++j)
            if (rational[i][j]) {
                out.exact[i][j] = exact[i][j];
                out.values[i][j] = Nearest(exact[i][j]);
            }
    enclosedCells(out, am.m, rational, stop);
    return out;
}

} // namespace kelvo::exact
