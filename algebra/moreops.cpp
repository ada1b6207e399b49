#include "moreops.h"

#include "flintmatrix.h"

#include <acb.h>
#include <arb_fmpz_poly.h>
#include <flint/flint.h>
#include <flint/fmpq.h>
#include <flint/fmpq_mat.h>
#include <flint/fmpq_poly.h>
#include <flint/fmpz_poly.h>
#include <flint/fmpz_poly_factor.h>
#include <mpfr.h>

#include <algorithm>

namespace kelvo::exact {

namespace {

Matrix identity(size_t n)
{
    Matrix m(n, std::vector<mpq_class>(n));
    for (size_t i = 0; i < n; ++i)
        m[i][i] = 1;
    return m;
}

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

// x rounded to nearest, or nothing where the enclosure's ends round apart.
std::optional<double> decided(const arb_t x)
{
    if (arb_is_exact(x))
        return arf_get_d(arb_midref(x), ARF_RND_NEAR);
    arf_t lo, hi;
    arf_init(lo);
    arf_init(hi);
    arb_get_lbound_arf(lo, x, 2 * 53 + 64);
    arb_get_ubound_arf(hi, x, 2 * 53 + 64);
    const double a = arf_get_d(lo, ARF_RND_NEAR), b = arf_get_d(hi, ARF_RND_NEAR);
    arf_clear(lo);
    arf_clear(hi);
    if (a != b)
        return std::nullopt;
    return a;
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

std::optional<Matrix> Power(const Matrix& a, long n)
{
    const long size = long(a.size());
    FlintMatrix base(a), result(identity(a.size())), scratch(size, size);
    if (n < 0) {
        if (!fmpq_mat_inv(scratch.m, base.m))
            return std::nullopt;
        fmpq_mat_swap(base.m, scratch.m);
        n = -n;
    }
    // By squaring: about 2 log2(n) products.
    for (; n > 0; n >>= 1) {
        if (n & 1) {
            fmpq_mat_mul(scratch.m, result.m, base.m);
            fmpq_mat_swap(result.m, scratch.m);
        }
        if (n > 1) {
            fmpq_mat_mul(scratch.m, base.m, base.m);
            fmpq_mat_swap(base.m, scratch.m);
        }
    }
    return result.get();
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

long Rank(const Matrix& a)
{
    return long(ReducedRowEchelon(a).pivots.size());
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

std::vector<Eigenvalue> Eigenvalues(const Matrix& a)
{
    const std::vector<Factor> factors = Factorise(CharacteristicPolynomial(a));
    std::vector<Eigenvalue> out;
    for (size_t f = 0; f < factors.size(); ++f) {
        const std::vector<mpq_class>& c = factors[f].coefficients;
        const long degree = long(c.size()) - 1;
        std::vector<Eigenvalue> roots;
        if (degree == 1) {
            const mpq_class root = -c[1]; // monic
            roots.push_back({Nearest(root), 0, f, root});
        } else if (degree > 1) {
            // Integer coefficients of the same roots; irreducible, so
            // squarefree, as root isolation needs.
            mpz_class scale = 1;
            for (const mpq_class& q : c)
                mpz_lcm(scale.get_mpz_t(), scale.get_mpz_t(), q.get_den_mpz_t());
            fmpz_poly_t z;
            fmpz_poly_init(z);
            for (long k = 0; k <= degree; ++k) {
                const mpq_class v = c[size_t(degree - k)] * scale;
                fmpz_t e;
                fmpz_init(e);
                fmpz_set_mpz(e, v.get_num_mpz_t());
                fmpz_poly_set_coeff_fmpz(z, k, e);
                fmpz_clear(e);
            }
            acb_ptr r = _acb_vec_init(degree);
            // Refined until every part's enclosure rounds to one double.
            for (long prec = 128;; prec *= 2) {
                arb_fmpz_poly_complex_roots(r, z, 0, prec);
                std::vector<Eigenvalue> got;
                bool all = true;
                for (long k = 0; k < degree && all; ++k) {
                    const std::optional<double> re = decided(acb_realref(r + k));
                    const std::optional<double> im = decided(acb_imagref(r + k));
                    all = re && im;
                    if (all)
                        got.push_back({*re, *im, f, std::nullopt});
                }
                if (all || prec >= 1 << 16) {
                    if (!all) { // never seen: the midpoints, within an ulp
                        got.clear();
                        for (long k = 0; k < degree; ++k)
                            got.push_back({arf_get_d(arb_midref(acb_realref(r + k)), ARF_RND_NEAR),
                                           arf_get_d(arb_midref(acb_imagref(r + k)), ARF_RND_NEAR),
                                           f, std::nullopt});
                    }
                    roots = std::move(got);
                    break;
                }
            }
            _acb_vec_clear(r, degree);
            fmpz_poly_clear(z);
        }
        for (int m = 0; m < factors[f].multiplicity; ++m)
            out.insert(out.end(), roots.begin(), roots.end());
    }
    std::sort(out.begin(), out.end(), [](const Eigenvalue& x, const Eigenvalue& y) {
        return x.re != y.re ? x.re < y.re : x.im < y.im;
    });
    return out;
}

} // namespace kelvo::exact
