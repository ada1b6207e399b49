// The decompositions by their defining identities, exactly; their doubles
// against MPFR's values at high precision; e^A against closed forms and a
// power series summed here.

#include "decompositions.h"
#include "moreops.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <mpfr.h>
#include <random>
#include <tuple>

namespace {

// The eigenvalues alone, sorted.
std::vector<kelvo::exact::Eigenvalue> spectrumOf(const kelvo::exact::Matrix& a)
{
    return kelvo::exact::Eigen(a).values;
}

using kelvo::exact::Matrix;
using kelvo::exact::Surd;

// Compares representations rather than values: 0.0 and -0.0 count as different, and a NaN equals a
// NaN of the same bits. The tests rely on this to pin signs of zero and the last bit of a
// rounding.
bool sameBits(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Turns integer literals into exact rationals, so the expected matrices below carry no rounding of
// their own.
Matrix ints(std::initializer_list<std::initializer_list<long>> rows)
{
    Matrix m;
    for (const auto& row : rows) {
        m.emplace_back();
        for (long x : row)
            m.back().emplace_back(x);
    }
    return m;
}

// The plain triple loop over rationals. The cells of c start at 0 because mpq_class is zero by
// default. b needs at least one row, since its width is read from b[0], and the width of a must
// equal the height of b.
Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix c(a.size(), std::vector<mpq_class>(b[0].size()));
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < c[i].size(); ++j)
            for (size_t k = 0; k < b.size(); ++k)
                c[i][j] += a[i][k] * b[k][j];
    return c;
}

Matrix transpose(const Matrix& a)
{
    Matrix t(a[0].size(), std::vector<mpq_class>(a.size()));
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < a[0].size(); ++j)
            t[j][i] = a[i][j];
    return t;
}

// About a quarter of the cells are 0, which makes zero pivots and dependent columns likelier. The
// others are integers from -9 to 9 or, with decimals, thousandths from -999.999 to 999.999.
Matrix randomMatrix(size_t rows, size_t cols, bool decimals, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> integer(-9, 9), micro(-999999, 999999), zero(0, 3);
    Matrix m(rows, std::vector<mpq_class>(cols));
    for (auto& row : m)
        for (mpq_class& x : row) {
            x = zero(rng) == 0 ? mpq_class(0)
                : decimals     ? mpq_class(micro(rng), 1000)
                               : mpq_class(integer(rng));
            // The two-argument constructor leaves a fraction such as 500/1000 unreduced, while
            // GMP's comparisons and arithmetic expect lowest terms.
            x.canonicalize();
        }
    return m;
}

// The product of two surds of the same radicand, exactly rational.
mpq_class times(const Surd& a, const Surd& b)
{
    // c√d · c'√d = c·c'·d, for example 3√2 · 5√2 = 30, is rational because the radicands agree. A
    // zero coefficient makes the product 0 whatever the radicands are, so that case is let
    // through.
    EXPECT_TRUE(a.c == 0 || b.c == 0 || a.d == b.d);
    return a.c * b.c * a.d;
}

// c √d by MPFR at 1000 bits, rounded once more to a double.
double surdByMpfr(const Surd& s)
{
    mpfr_t x, c;
    // The intermediate steps round at 1000 bits, far below the last place of a double, so the
    // conversion at the end is the rounding that counts. MPFR's wide exponent range also keeps
    // values like 10^-1000 nonzero until then.
    mpfr_init2(x, 1000);
    mpfr_init2(c, 1000);
    mpfr_set_q(x, s.d.get_mpq_t(), MPFR_RNDN);
    mpfr_sqrt(x, x, MPFR_RNDN);
    mpfr_set_q(c, s.c.get_mpq_t(), MPFR_RNDN);
    mpfr_mul(x, x, c, MPFR_RNDN);
    const double out = mpfr_get_d(x, MPFR_RNDN);
    mpfr_clear(x);
    mpfr_clear(c);
    return out;
}

// Shapes and ranks shared by the LU, QR and singular value tests: square, wide and tall, singular
// and regular, and the zero matrix. Each matrix has at least one row and one column, which the
// tests need to read a[0].
std::vector<Matrix> table()
{
    std::vector<Matrix> out = {
        ints({{0, 1}, {1, 0}}),
        ints({{0, 0, 2}, {0, 3, 1}, {4, 1, 1}}),
        ints({{1, 2, 3}, {2, 4, 7}, {1, 1, 1}}), // the second pivot 0
        ints({{1, 2, 3, 4, 5}, {2, 4, 6, 8, 11}, {0, 0, 1, 0, 1}}),
        ints({{1, 2}, {3, 4}, {5, 6}, {7, 9}}),
        ints({{0, 0}, {0, 0}}),
        ints({{7}}),
        ints({{1, 1, 1}, {1, 1, 1}, {1, 1, 2}}), // a column with nothing below
    };
    // The seeds give 3x8, 4x5, 5x2, 6x9, 7x6, 8x3, 9x10 and 10x7, with decimals for the even seeds
    // and integers for the odd ones. The tall ones matter to the QR test, which skips wide
    // matrices.
    for (unsigned seed = 1; seed <= 8; ++seed)
        out.push_back(randomMatrix(2 + seed % 9, 1 + (seed * 7) % 10, seed % 2 == 0, seed));
    out.push_back(randomMatrix(10, 10, true, 99));
    return out;
}

TEST(Surds, NearestDoubleAndLatex)
{
    struct Case
    {
        Surd s;
        const char* latex;
    };
    // The LaTeX is expected in simplest form: square factors leave the root and no root stays in a
    // denominator. For -3/5 · √8, √8 = 2√2 gives -6√2/5; for 1/7 · √(49/2), 7/√2 / 7 gives √2/2.
    const Case cases[] = {
        {{3, 2}, "3\\sqrt{2}"},
        {{mpq_class(-3, 5), 8}, "-\\frac{6\\sqrt{2}}{5}"},
        {{1, mpq_class(1, 3)}, "\\frac{\\sqrt{3}}{3}"},
        {{2, mpq_class(9, 4)}, "3"},
        {{1, 1}, "1"},
        {{mpq_class(1, 7), mpq_class(49, 2)}, "\\frac{\\sqrt{2}}{2}"},
        {{1, mpq_class("1000000000000000000000000000000000000000000000000000000000001")},
         "\\sqrt{1000000000000000000000000000000000000000000000000000000000001}"},
        {{1, mpq_class(1, 10) * mpq_class(1, 10)}, "\\frac{1}{10}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kelvo::exact::SurdLatex(c.s), c.latex);
        EXPECT_TRUE(sameBits(kelvo::exact::NearestSurd(c.s), surdByMpfr(c.s)))
            << c.latex << ": " << kelvo::exact::NearestSurd(c.s);
    }
    // A rational square root that is a midpoint between two doubles rounds
    // to even: (1 + 2^-53)^2 has the root 1 + 2^-53, halfway from 1 up.
    mpq_class half = 1 + mpq_class(1, mpz_class(1) << 53);
    EXPECT_TRUE(sameBits(kelvo::exact::NearestRoot(half * half), 1.0));
    // 1 + 3·2^-53 is halfway between 1 + 2^-52, whose last bit is odd, and 1 + 2^-51, whose last
    // bit is even, so this tie goes up where the one before went down. Rounding every tie in one
    // direction would fail one of the two.
    mpq_class above = 1 + mpq_class(3, mpz_class(1) << 53);
    EXPECT_TRUE(sameBits(kelvo::exact::NearestRoot(above * above), 1 + 0x1p-51));
    // Far outside the doubles.
    EXPECT_EQ(kelvo::exact::NearestRoot(mpq_class(mpz_class(1) << 3000)), HUGE_VAL);
    // The root is 2^-1500, far below the least subnormal 2^-1074. Comparing bits asks for +0 in
    // particular.
    EXPECT_TRUE(sameBits(kelvo::exact::NearestRoot(mpq_class(1, mpz_class(1) << 3000)), 0.0));
    EXPECT_TRUE(sameBits(kelvo::exact::NearestSurd({-1, 2}), -surdByMpfr({1, 2})));
}

// Checks P A = L U exactly, then the shapes: L is m by m with a unit diagonal and zeros above it,
// U has the width of A and zeros below its diagonal. The sizes are asserted first because the
// loops index by them.
TEST(Lu, PermutedProductAndShapes)
{
    for (const Matrix& a : table()) {
        const kelvo::exact::Lu d = kelvo::exact::LuOf(a);
        const size_t m = a.size(), n = a[0].size();
        ASSERT_EQ(d.l.size(), m);
        ASSERT_EQ(d.u[0].size(), n);
        EXPECT_EQ(multiply(d.p, a), multiply(d.l, d.u)) << m << " x " << n;
        for (size_t i = 0; i < m; ++i) {
            EXPECT_EQ(d.l[i][i], 1);
            for (size_t j = i + 1; j < m; ++j)
                EXPECT_EQ(d.l[i][j], 0);
            // The second bound matters for tall matrices, where row i of U has fewer than i cells
            // to the left of the diagonal once i exceeds n.
            for (size_t j = 0; j < i && j < n; ++j)
                EXPECT_EQ(d.u[i][j], 0);
            int ones = 0;
            for (size_t j = 0; j < m; ++j)
                ones += d.p[i][j] == 1 && d.p[j][i] != 0 ? 1 : 0;
            EXPECT_GE(ones, 1);
        }
        // A row swap only where the pivot was exactly 0, with the first row
        // below that is not.
        for (const kelvo::exact::LuStep& s : d.steps)
            if (s.kind == kelvo::exact::LuStep::Kind::Swap) {
                EXPECT_GT(s.source, s.target);
            }
    }
    EXPECT_EQ(kelvo::exact::LuOf(ints({{0, 1}, {1, 0}})).p, ints({{0, 1}, {1, 0}}));
    // The pivot 2 is not 0, so no rows are exchanged although 4 stands below it, and P stays the
    // identity.
    EXPECT_EQ(kelvo::exact::LuOf(ints({{2, 1}, {4, 1}})).p, ints({{1, 0}, {0, 1}}));
    // Not the row with the largest entry (partial pivoting), the first one.
    EXPECT_EQ(kelvo::exact::LuOf(ints({{0, 1, 1}, {1, 2, 3}, {9, 0, 1}})).p,
              ints({{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}));
}

TEST(Qr, OrthonormalUpperAndProduct)
{
    int decomposed = 0;
    for (const Matrix& a : table()) {
        const kelvo::exact::Qr d = kelvo::exact::QrOf(a);
        const size_t m = a.size(), n = a[0].size();
        // QR is expected to succeed exactly when the columns are linearly independent. That is
        // decided separately here, by counting the pivots of the reduced row echelon form; a wide
        // matrix cannot qualify.
        const bool independent =
            m >= n && long(kelvo::exact::ReducedRowEchelon(a).pivots.size()) == long(n);
        ASSERT_EQ(!d.dependent, independent) << m << " x " << n;
        if (!independent)
            continue;
        ++decomposed;
        for (size_t j = 0; j < n; ++j)
            for (size_t k = 0; k < n; ++k) {
                // The unnormalised columns are used, so the check needs no surds: two different
                // columns must have dot product 0, and a column with itself must give norm[j],
                // which is therefore its squared length.
                mpq_class dot = 0; // (QᵀQ)[j][k], exactly
                for (size_t i = 0; i < m; ++i)
                    dot += d.orthogonal[i][j] * d.orthogonal[i][k];
                EXPECT_EQ(j == k ? dot / d.norm[j] : dot, j == k ? 1 : 0);
                // times() requires column l of Q and row l of R to share a radicand, so each term
                // is rational and the sum can equal a cell of A exactly. The index j stays within
                // the rows of A because n <= m here.
                mpq_class qr = 0; // (QR)[j][k] for j < m
                for (size_t l = 0; l < n; ++l)
                    qr += times(d.q(j, l), d.r(l, k));
                EXPECT_EQ(qr, a[j][k]);
                if (k < j) {
                    EXPECT_EQ(d.r(j, k).c, 0);
                }
            }
        for (size_t j = 0; j < n; ++j) {
            // A positive diagonal in R makes the factorisation of a matrix with independent
            // columns unique; without it the sign of a column of Q and its row of R could be
            // flipped together.
            EXPECT_GT(d.r(j, j).c, 0);
            EXPECT_GT(d.norm[j], 0);
            for (size_t i = 0; i < m; ++i)
                EXPECT_TRUE(sameBits(kelvo::exact::NearestSurd(d.q(i, j)), surdByMpfr(d.q(i, j))));
        }
    }
    // Dependent matrices are skipped above, so this makes sure the identities were really checked
    // on several matrices.
    EXPECT_GE(decomposed, 4);
    // The first column (3, 4) has length 5, hence 3/5 at the top of Q and 5 in the corner of R.
    const kelvo::exact::Qr pair = kelvo::exact::QrOf(ints({{3, 1}, {4, 2}}));
    EXPECT_EQ(kelvo::exact::SurdLatex(pair.q(0, 0)), "\\frac{3}{5}");
    EXPECT_EQ(kelvo::exact::SurdLatex(pair.r(0, 0)), "5");
    // The second column is twice the first, so the factorisation stops at the zero-based index 1.
    EXPECT_EQ(kelvo::exact::QrOf(ints({{1, 2}, {2, 4}, {3, 6}})).dependent, 1u);
}

TEST(Cholesky, FactorOfDefiniteMatricesAndRefusals)
{
    for (unsigned seed = 1; seed <= 10; ++seed) {
        const size_t n = 1 + seed % 10;
        const Matrix b = randomMatrix(n, n, seed % 2 == 1, seed);
        // For any x, xᵀ(BᵀB + I)x = |Bx|² + |x|², which is positive for x ≠ 0. So each matrix is
        // definite however singular the random B is, and a refusal would be an error.
        Matrix a = multiply(transpose(b), b); // semidefinite; + I: definite
        for (size_t i = 0; i < n; ++i)
            a[i][i] += 1;
        const kelvo::exact::Cholesky c = kelvo::exact::CholeskyOf(a);
        ASSERT_TRUE(c.definite()) << seed;
        for (size_t i = 0; i < n; ++i)
            for (size_t k = 0; k < n; ++k) {
                // Cell (i, k) of L Lᵀ. Both factors come from column j of L, and times() needs the
                // nonzero entries of one column to share a radicand for the sum to be rational.
                mpq_class llt = 0;
                for (size_t j = 0; j < n; ++j)
                    llt += times(c.l(i, j), c.l(k, j));
                EXPECT_EQ(llt, a[i][k]);
                if (k > i) {
                    EXPECT_EQ(c.l(i, k).c, 0);
                }
            }
        // The last row is the one that reaches across all n columns of L, so it samples each
        // column's radicand once.
        for (size_t j = 0; j < n; ++j)
            EXPECT_TRUE(
                sameBits(kelvo::exact::NearestSurd(c.l(n - 1, j)), surdByMpfr(c.l(n - 1, j))));
    }
    // Worked by hand: l(0,0) = √4 = 2, l(1,0) = 2/2 = 1, and l(1,1) = √(3 - 1²) = √2.
    EXPECT_EQ(kelvo::exact::SurdLatex(kelvo::exact::CholeskyOf(ints({{4, 2}, {2, 3}})).l(1, 1)),
              "\\sqrt{2}");
    EXPECT_FALSE(kelvo::exact::CholeskyOf(ints({{2, 1}, {0, 2}})).symmetric);
    // After the first column the second pivot is 1 - 2² = -3 here and 1 - 1² = 0 in the next line.
    // Both are refused at index 1, so a zero pivot counts as not definite; the two after that
    // already fail at index 0.
    EXPECT_EQ(kelvo::exact::CholeskyOf(ints({{1, 2}, {2, 1}})).failedAt, 1u); // indefinite
    EXPECT_EQ(kelvo::exact::CholeskyOf(ints({{1, 1}, {1, 1}})).failedAt, 1u); // semidefinite
    EXPECT_EQ(kelvo::exact::CholeskyOf(ints({{0, 0}, {0, 1}})).failedAt, 0u);
    EXPECT_EQ(kelvo::exact::CholeskyOf(ints({{-1}})).failedAt, 0u);
}

TEST(SingularValues, SquaresAreTheGramEigenvalues)
{
    for (const Matrix& a : table()) {
        const kelvo::exact::SingularValues s = kelvo::exact::SingularValuesOf(a);
        const size_t k = std::min(a.size(), a[0].size());
        ASSERT_EQ(s.values.size(), k);
        // The smaller of the two Gram matrices is expected, AᵀA for tall or square input and A Aᵀ
        // for wide input. It is k by k, so its eigenvalues are the k squared singular values
        // without the extra zeros the larger product would add.
        const Matrix gram =
            a.size() >= a[0].size() ? multiply(transpose(a), a) : multiply(a, transpose(a));
        EXPECT_EQ(s.gram, gram);
        std::vector<kelvo::exact::Eigenvalue> e = spectrumOf(gram);
        for (size_t i = 0; i < k; ++i) {
            // The eigenvalues come in ascending order and the singular values in descending order,
            // so entry i is matched with entry k - 1 - i from the other end.
            EXPECT_TRUE(sameBits(s.squares[i], e[k - 1 - i].re));
            EXPECT_EQ(e[k - 1 - i].im, 0);
            EXPECT_GE(s.values[i], 0);
            if (i > 0) {
                EXPECT_LE(s.values[i], s.values[i - 1]);
            }
            // σ within half an ulp of √(σ²) where σ² was rounded once.
            EXPECT_NEAR(s.values[i], std::sqrt(s.squares[i]), 1e-15 * s.values[0] + 1e-300);
        }
    }
}

TEST(SingularValues, KnownValuesAndConditionNumbers)
{
    // [[1, 1], [0, 1]]: σ = (√5 ± 1) / 2, κ = (3 + √5) / 2.
    const kelvo::exact::SingularValues golden =
        kelvo::exact::SingularValuesOf(ints({{1, 1}, {0, 1}}));
    EXPECT_TRUE(sameBits(golden.values[0], 1.618033988749895));
    EXPECT_TRUE(sameBits(golden.values[1], 0.6180339887498949));
    ASSERT_TRUE(golden.condition);
    EXPECT_TRUE(sameBits(*golden.condition, 2.618033988749895));
    // Rational ratios: diag(3, −4) gives 4, 3 and 4/3; a rank-deficient one no κ.
    const kelvo::exact::SingularValues d = kelvo::exact::SingularValuesOf(ints({{3, 0}, {0, -4}}));
    EXPECT_EQ(d.values, (std::vector<double>{4, 3}));
    EXPECT_TRUE(sameBits(*d.condition, 4.0 / 3.0));
    EXPECT_EQ(d.conditionLatex, "\\frac{4}{3}");
    // The second row is twice the first, so the smallest singular value is 0 and there is no ratio
    // to give.
    EXPECT_FALSE(kelvo::exact::SingularValuesOf(ints({{1, 2}, {2, 4}})).condition);
    // A wide one: the singular values of its rows, √2 twice.
    const kelvo::exact::SingularValues wide =
        kelvo::exact::SingularValuesOf(ints({{1, 1, 0}, {0, 0, 1}}));
    // A Aᵀ is diag(2, 1), so the values are √2 and 1, and their ratio is √2 again.
    EXPECT_TRUE(sameBits(wide.values[0], std::sqrt(2.0)));
    EXPECT_TRUE(sameBits(wide.values[1], 1.0));
    EXPECT_EQ(wide.latex[0], "\\sqrt{2}");
    EXPECT_TRUE(sameBits(*wide.condition, std::sqrt(2.0)));
}

// An exact power of ten, with negative exponents as a denominator: tenTo(-3) is 1/1000. Being
// rational it can hold 10^±1000, which no double can.
mpq_class tenTo(int e)
{
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(e)));
    return e < 0 ? mpq_class(1, p) : mpq_class(p);
}

// e^A by its power series at 2000 bits, each cell rounded once.
std::vector<std::vector<double>> seriesExp(const Matrix& a)
{
    // Keeps the running term A^k / k! and adds it to the sum, so no factorial or power is formed
    // on its own: for A = [[1]] the terms go 1, 1, 1/2, 1/6.
    const size_t n = a.size();
    // mpfr_t is an array type and cannot be a vector element, so the plain structs are stored.
    // They own memory the vector knows nothing about: each is initialised and cleared by hand, and
    // the vectors keep their size in between.
    std::vector<__mpfr_struct> sum(n * n), term(n * n), next(n * n);
    for (auto* m : {&sum, &term, &next})
        for (__mpfr_struct& x : *m) {
            mpfr_init2(&x, 2000);
            // mpfr_init2 leaves a variable as NaN, which would spread through every sum, so the
            // cells are set to zero before use.
            mpfr_set_zero(&x, 1);
        }
    for (size_t i = 0; i < n; ++i) {
        // The k = 0 term is the identity, and the sum starts with it; the loop below begins at k =
        // 1.
        mpfr_set_ui(&term[i * n + i], 1, MPFR_RNDN);
        mpfr_set_ui(&sum[i * n + i], 1, MPFR_RNDN);
    }
    mpfr_t t;
    mpfr_init2(t, 2000);
    for (unsigned long k = 1; k < 400; ++k) {
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j) {
                // Each product cell reads a whole row of the old term, so the new term is built in
                // next and copied over once complete. Writing into term directly would mix the two
                // powers.
                mpfr_set_zero(&next[i * n + j], 1);
                for (size_t l = 0; l < n; ++l) {
                    mpfr_mul_q(t, &term[i * n + l], a[l][j].get_mpq_t(), MPFR_RNDN);
                    mpfr_add(&next[i * n + j], &next[i * n + j], t, MPFR_RNDN);
                }
                mpfr_div_ui(&next[i * n + j], &next[i * n + j], k, MPFR_RNDN);
            }
        for (size_t c = 0; c < n * n; ++c) {
            mpfr_set(&term[c], &next[c], MPFR_RNDN);
            mpfr_add(&sum[c], &sum[c], &term[c], MPFR_RNDN);
        }
    }
    std::vector<std::vector<double>> out(n, std::vector<double>(n));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            out[i][j] = mpfr_get_d(&sum[i * n + j], MPFR_RNDN);
    for (auto* m : {&sum, &term, &next})
        for (__mpfr_struct& x : *m)
            mpfr_clear(&x);
    mpfr_clear(t);
    return out;
}

// Runs f on a 1000-bit variable and rounds the result to a double. An mpfr_t parameter decays to a
// pointer, so f writes into x itself; the int it returns is MPFR's rounding indicator and is
// ignored.
double mpfrOf(const std::function<int(mpfr_t)>& f)
{
    mpfr_t x;
    mpfr_init2(x, 1000);
    f(x);
    const double out = mpfr_get_d(x, MPFR_RNDN);
    mpfr_clear(x);
    return out;
}

// Where σ² leaves the doubles (below the least subnormal, above the largest
// double, or 1e±400) the order and σ1/σn come from the exact values: largest
// first, the condition number of the matrix scaled to 1.
TEST(SingularValues, OrderAndConditionBeyondTheDoubles)
{
    const auto scaled = [](const Matrix& a, int e) {
        Matrix m = a;
        for (auto& row : m)
            for (mpq_class& x : row)
                x *= tenTo(e);
        return m;
    };
    const double condition = 2.618033988749895;
    for (int e : {-200, -170, 160, 200, -1000, 1000}) {
        const std::string name = "1e" + std::to_string(e);
        // diag(1, 3) and diag(1, 1e-3, 3e-3)-like: rational σ.
        const kelvo::exact::SingularValues two =
            kelvo::exact::SingularValuesOf(scaled(ints({{1, 0}, {0, 3}}), e));
        // The expected σ are 3·10^e and 10^e, each rounded once. At e = -1000 both become 0 and at
        // e = 1000 both become infinite, yet the ratio must still be 3, which the rounded values
        // could not give.
        EXPECT_TRUE(sameBits(two.values[0], surdByMpfr({3 * tenTo(e), 1})) &&
                    sameBits(two.values[1], surdByMpfr({tenTo(e), 1})))
            << name << ": " << two.values[0] << " " << two.values[1];
        ASSERT_TRUE(two.condition) << name;
        EXPECT_TRUE(sameBits(*two.condition, 3.0)) << name << ": " << *two.condition;
        Matrix three = ints({{0, 0, 0}, {0, 1, 0}, {0, 0, 3}});
        three = scaled(three, e);
        // Set after the scaling, so the matrix is diag(1, 10^e, 3·10^e) and mixes an ordinary
        // value with extreme ones.
        three[0][0] = 1;
        const kelvo::exact::SingularValues t = kelvo::exact::SingularValuesOf(three);
        // For negative e the largest value is 1 and the smallest 10^e, so κ = 10^-e; for positive
        // e they are 3·10^e and 1, so κ = 3·10^e. At e = ±1000 the expected double is infinite.
        const mpq_class k = e < 0 ? mpq_class(1 / tenTo(e)) : mpq_class(3 * tenTo(e));
        ASSERT_TRUE(t.condition) << name;
        EXPECT_TRUE(sameBits(*t.condition, surdByMpfr({k, 1}))) << name << ": " << *t.condition;
        EXPECT_TRUE(sameBits(t.values[0], e < 0 ? 1.0 : surdByMpfr({3 * tenTo(e), 1}))) << name;
        // 10^e [[1, 1], [0, 1]]: σ = 10^e (√5 ± 1)/2, κ = (3 + √5)/2.
        const kelvo::exact::SingularValues g =
            kelvo::exact::SingularValuesOf(scaled(ints({{1, 1}, {0, 1}}), e));
        const double first = mpfrOf([&](mpfr_t x) {
            mpfr_sqrt_ui(x, 5, MPFR_RNDN);
            mpfr_add_ui(x, x, 1, MPFR_RNDN);
            mpfr_div_ui(x, x, 2, MPFR_RNDN);
            return mpfr_mul_q(x, x, tenTo(e).get_mpq_t(), MPFR_RNDN);
        });
        EXPECT_TRUE(sameBits(g.values[0], first)) << name << ": " << g.values[0];
        // Equality must be allowed, since at e = ±1000 both values round to the same 0 or
        // infinity; a NaN would still fail.
        EXPECT_TRUE(g.values[0] >= g.values[1]) << name;
        ASSERT_TRUE(g.condition) << name;
        EXPECT_TRUE(sameBits(*g.condition, condition)) << name << ": " << *g.condition;
    }
}

TEST(Exponential, ClosedForms)
{
    const double e = mpfrOf([](mpfr_t x) {
        mpfr_set_ui(x, 1, MPFR_RNDN);
        return mpfr_exp(x, x, MPFR_RNDN);
    });
    // Diagonal: e, 1, 1/e; the zeros off it exactly.
    kelvo::exact::Exponential d =
        kelvo::exact::ExponentialOf(ints({{1, 0, 0}, {0, 0, 0}, {0, 0, -1}}));
    EXPECT_TRUE(sameBits(d.values[0][0], e));
    EXPECT_TRUE(sameBits(d.values[2][2], mpfrOf([](mpfr_t x) {
                             mpfr_set_si(x, -1, MPFR_RNDN);
                             return mpfr_exp(x, x, MPFR_RNDN);
                         })));
    // A cell has an exact value where it is rational, and the zero eigenvalue gives e^0 = 1 here.
    // The cell holding e itself must have none.
    EXPECT_EQ(d.exact[1][1], 1);
    EXPECT_EQ(d.exact[0][1], 0);
    EXPECT_FALSE(d.exact[0][0]);
    // Nilpotent: I + N + N²/2, all exact.
    const kelvo::exact::Exponential n =
        kelvo::exact::ExponentialOf(ints({{0, 1, 2}, {0, 0, 3}, {0, 0, 0}}));
    EXPECT_EQ(n.precision, 0);
    // N² has the single nonzero cell 1·3 = 3 in the corner, so that corner is 2 + 3/2 = 7/2.
    const Matrix expected = {{1, 1, mpq_class(7, 2)}, {0, 1, 3}, {0, 0, 1}};
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j)
            EXPECT_EQ(n.exact[i][j], expected[i][j]);
    // [[0, 1], [0, 1]] = [[1, e − 1], [0, e]]: the 1 exact though A is not
    // nilpotent; [[1, 1], [0, 0]] = [[e, e − 1], [0, 1]].
    const kelvo::exact::Exponential p = kelvo::exact::ExponentialOf(ints({{0, 1}, {0, 1}}));
    // Both matrices here satisfy A² = A, so the series collapses to e^A = I + (e - 1)A. Cells
    // where A is 0 are therefore rational, and the others contain e.
    EXPECT_EQ(p.exact[0][0], 1);
    EXPECT_EQ(p.exact[1][0], 0);
    EXPECT_FALSE(p.exact[0][1]);
    EXPECT_TRUE(sameBits(p.values[1][1], e));
    EXPECT_TRUE(sameBits(p.values[0][1], mpfrOf([](mpfr_t x) {
                             mpfr_set_ui(x, 1, MPFR_RNDN);
                             mpfr_exp(x, x, MPFR_RNDN);
                             return mpfr_sub_ui(x, x, 1, MPFR_RNDN);
                         })));
    const kelvo::exact::Exponential q = kelvo::exact::ExponentialOf(ints({{1, 1}, {0, 0}}));
    EXPECT_EQ(q.exact[1][1], 1);
    EXPECT_FALSE(q.exact[0][1]);
    // The rotation by t: cos t and sin t.
    for (const mpq_class& t : {mpq_class(1, 2), mpq_class(3), mpq_class(-7, 10)}) {
        const kelvo::exact::Exponential r = kelvo::exact::ExponentialOf({{0, -t}, {t, 0}});
        const double c = mpfrOf([&](mpfr_t x) {
            mpfr_set_q(x, t.get_mpq_t(), MPFR_RNDN);
            return mpfr_cos(x, x, MPFR_RNDN);
        });
        const double s = mpfrOf([&](mpfr_t x) {
            mpfr_set_q(x, t.get_mpq_t(), MPFR_RNDN);
            return mpfr_sin(x, x, MPFR_RNDN);
        });
        EXPECT_TRUE(sameBits(r.values[0][0], c));
        EXPECT_TRUE(sameBits(r.values[1][1], c));
        EXPECT_TRUE(sameBits(r.values[1][0], s));
        EXPECT_TRUE(sameBits(r.values[0][1], -s));
    }
    // Beyond the doubles: ±inf and +0.
    EXPECT_EQ(kelvo::exact::ExponentialOf(ints({{1000}})).values[0][0], HUGE_VAL);
    EXPECT_TRUE(sameBits(kelvo::exact::ExponentialOf(ints({{-1000}})).values[0][0], 0.0));
    // A² = 1000A, so e^A = I + (e^1000 - 1)/1000 · A. The cell below the diagonal is a huge
    // negative number that overflows to -inf, while the last cell stays exactly 1 beside it.
    const kelvo::exact::Exponential big = kelvo::exact::ExponentialOf(ints({{1000, 0}, {-1, 0}}));
    EXPECT_EQ(big.values[1][0], -HUGE_VAL);
    EXPECT_EQ(big.exact[1][1], 1);
}

TEST(Exponential, AgainstThePowerSeries)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const size_t n = 1 + seed % 5;
        Matrix a = randomMatrix(n, n, seed % 2 == 0, seed);
        for (auto& row : a)
            for (mpq_class& x : row)
                while (abs(x) > 3)
                    x /= 10; // a series of 400 terms converges to far past 2000 bits
        const kelvo::exact::Exponential x = kelvo::exact::ExponentialOf(a);
        const std::vector<std::vector<double>> s = seriesExp(a);
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
                EXPECT_TRUE(sameBits(x.values[i][j], s[i][j]))
                    << seed << " (" << i << ", " << j << "): " << x.values[i][j] << " vs "
                    << s[i][j];
    }
}

// The inverse by Gauss–Jordan elimination, written here.
Matrix inverse(Matrix m)
{
    // Works on its own copy of m, widened to [m | I]; once the left half has become the identity,
    // the right half is the inverse.
    const size_t n = m.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            m[i].push_back(i == j ? 1 : 0);
    for (size_t c = 0; c < n; ++c) {
        size_t p = c;
        // The first nonzero cell at or below the diagonal serves as pivot, since exact arithmetic
        // gains nothing from a larger one. The search has no bound, so m must be invertible: that
        // guarantees such a cell in each column.
        while (m[p][c] == 0)
            ++p;
        std::swap(m[p], m[c]);
        // A copy, because the loop below divides the pivot cell as well; a reference would turn
        // into 1 partway and leave the rest of the row undivided. The factor f below is copied for
        // the same reason.
        const mpq_class pivot = m[c][c];
        for (mpq_class& x : m[c])
            x /= pivot;
        for (size_t r = 0; r < n; ++r)
            if (r != c && m[r][c] != 0) {
                const mpq_class f = m[r][c];
                for (size_t j = 0; j < 2 * n; ++j)
                    m[r][j] -= f * m[c][j];
            }
    }
    for (auto& row : m)
        row.erase(row.begin(), row.begin() + long(n));
    return m;
}

// e^A as Σ e^λ M_λ with rational M_λ: an exact oracle where A's eigenvalues
// are rational. A cell is rational exactly where every M_λ, λ ≠ 0, is 0
// there; the others by MPFR at 2000 bits, rounded once.
struct Spectral
{
    std::string name;
    Matrix a;
    // Pairs of λ and M_λ. Each λ may appear once: expectOracle assigns the λ = 0 term instead of
    // adding it, and judges a cell by each matrix separately.
    std::vector<std::pair<mpq_class, Matrix>> terms;
};

// D A D^-1 for the diagonal D = diag(d): e^A's cells scaled by d_i / d_j.
Spectral conjugated(const Spectral& s, const std::vector<mpq_class>& d)
{
    // Applied to A and to each M_λ alike, since D e^A D^-1 is the exponential of D A D^-1. The
    // entries of d must be nonzero. Zero cells stay zero, so the same cells remain rational.
    const auto scale = [&](Matrix m) {
        for (size_t i = 0; i < m.size(); ++i)
            for (size_t j = 0; j < m.size(); ++j)
                m[i][j] *= d[i] / d[j];
        return m;
    };
    Spectral out{s.name + " conjugated", scale(s.a), {}};
    for (const auto& [lambda, m] : s.terms)
        out.terms.emplace_back(lambda, scale(m));
    return out;
}

// S J S^-1 for J of Jordan blocks (eigenvalue, size, the entries above the
// diagonal): M_λ = S E_λ S^-1, E_λ the blocks' e^N at λ's places.
Spectral similar(const std::string& name, const Matrix& s,
                 const std::vector<std::tuple<mpq_class, size_t, mpq_class>>& blocks)
{
    const size_t n = s.size();
    Matrix j(n, std::vector<mpq_class>(n));
    std::vector<std::pair<mpq_class, Matrix>> e;
    // The row and column where the current block starts. The block sizes must add up to n, or part
    // of J is left zero or written out of range.
    size_t at = 0;
    for (const auto& [value, size, above] : blocks) {
        const mpq_class lambda = value; // a binding is not captured by clang 14
        // Blocks with the same eigenvalue share one matrix, which keeps each λ unique in the
        // result.
        auto it =
            std::find_if(e.begin(), e.end(), [&](const auto& t) { return t.first == lambda; });
        if (it == e.end())
            it = e.insert(e.end(), {lambda, Matrix(n, std::vector<mpq_class>(n))});
        for (size_t r = 0; r < size; ++r) {
            j[at + r][at + r] = lambda;
            if (r + 1 < size)
                j[at + r][at + r + 1] = above;
            // e^N of the block: above^k / k! on the k-th diagonal.
            mpq_class term = 1;
            for (size_t k = 0; r + k < size; ++k) {
                // For a block of size 3 with 1 above the diagonal the first row is 1, 1, 1/2; for
                // size 2 with -1/4 it is 1, -1/4.
                it->second[at + r][at + r + k] = term;
                term = term * above / long(k + 1);
            }
        }
        at += size;
    }
    const Matrix si = inverse(s);
    Spectral out{name, multiply(multiply(s, j), si), {}};
    for (const auto& [lambda, m] : e)
        out.terms.emplace_back(lambda, multiply(multiply(s, m), si));
    return out;
}

void expectOracle(const Spectral& s)
{
    const kelvo::exact::Exponential x = kelvo::exact::ExponentialOf(s.a);
    const size_t n = s.a.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            // Exponentials of distinct rational numbers are linearly independent over the
            // rationals, so terms with λ ≠ 0 cannot cancel each other: the cell is rational
            // exactly when each of their coefficients is 0. Its value is then the λ = 0
            // coefficient, or 0 if there is no such term.
            bool rational = true;
            mpq_class value = 0;
            for (const auto& [lambda, m] : s.terms) {
                if (lambda == 0)
                    value = m[i][j];
                else
                    rational = rational && m[i][j] == 0;
            }
            double expected;
            if (rational) {
                EXPECT_EQ(x.exact[i][j], value) << s.name << " (" << i << ", " << j << ")";
                mpfr_t r;
                // Rounding to 53 bits in MPFR gives the nearest double with ties to even, whereas
                // GMP's own conversion to double truncates and would give the wrong answer for the
                // halfway cases.
                mpfr_init2(r, 53);
                mpfr_set_q(r, value.get_mpq_t(), MPFR_RNDN);
                expected = mpfr_get_d(r, MPFR_RNDN);
                mpfr_clear(r);
            } else {
                EXPECT_FALSE(x.exact[i][j]) << s.name << " (" << i << ", " << j << ")";
                // The exponentials are taken at 2000 bits and added up in the 1000-bit variable of
                // mpfrOf. That leaves ample room for terms that cancel in their leading digits.
                expected = mpfrOf([&](mpfr_t sum) {
                    mpfr_t t;
                    mpfr_init2(t, 2000);
                    mpfr_set_zero(sum, 1);
                    for (const auto& [lambda, m] : s.terms) {
                        mpfr_set_q(t, lambda.get_mpq_t(), MPFR_RNDN);
                        mpfr_exp(t, t, MPFR_RNDN);
                        mpfr_mul_q(t, t, m[i][j].get_mpq_t(), MPFR_RNDN);
                        mpfr_add(sum, sum, t, MPFR_RNDN);
                    }
                    mpfr_clear(t);
                    return 0;
                });
            }
            EXPECT_TRUE(sameBits(x.values[i][j], expected))
                << s.name << " (" << i << ", " << j << "): " << x.values[i][j] << " vs "
                << expected;
        }
}

// Cells where the terms of e^N cancel: exactly 0 ([[0, 1], [−1, 2]] has
// e^A = e A), exactly −4, or a rational halfway between two doubles, each
// with its exact value; then S J S^-1 for Jordan blocks about 0 and other
// rational eigenvalues under a few S.
TEST(Exponential, CellsWhereTheTermsCancel)
{
    const auto sub = [](Matrix a, const mpq_class& l) {
        for (size_t i = 0; i < a.size(); ++i)
            a[i][i] -= l;
        return a;
    };
    const Matrix three = ints({{2, 0, -1}, {2, 3, -1}, {6, 4, -3}}); // λ = 0, and 1 twice
    // (x - 1)² is 1 at the eigenvalue 0 and has a double root at 1, so this is the projection onto
    // the λ = 0 part. Its cell (0, 1) is the -4. On the complement (A - I)² = 0, so e^A there is
    // e·A, which gives the term A(I - P0).
    const Matrix p0 = multiply(sub(three, 1), sub(three, 1));        // (A − I)²
    Matrix rest = sub(p0, 1);
    for (auto& row : rest)
        for (mpq_class& x : row)
            x = -x; // I − P0
    // The first two have the double eigenvalue 1, so (A - I)² = 0 and e^A = e(I + (A - I)) = e A.
    // The third has 2 twice, so its M is I + (A - 2I) = A - I.
    std::vector<Spectral> cases = {
        {"[[0, 1], [-1, 2]]", ints({{0, 1}, {-1, 2}}), {{1, ints({{0, 1}, {-1, 2}})}}},
        {"[[2, 1], [-1, 0]]", ints({{2, 1}, {-1, 0}}), {{1, ints({{2, 1}, {-1, 0}})}}},
        {"[[1, 1], [-1, 3]]", ints({{1, 1}, {-1, 3}}), {{2, ints({{0, 1}, {-1, 2}})}}},
        {"the 3 x 3 with a cell of -4", three, {{0, p0}, {1, multiply(three, rest)}}},
    };
    // (0, 1) is −1 exactly beside a Jordan block of 1; scaled to 1 + 2^-53
    // (ties to even: 1) and 1 + 3 2^-53 (1 + 2^-51).
    const Spectral half =
        similar("a rational cell beside a block", ints({{-1, -1, -1}, {-1, -1, 0}, {-1, 0, 1}}),
                {{0, 1, 1}, {1, 2, 1}});
    const mpq_class ulp(1, mpz_class(1) << 53);
    // Conjugating multiplies cell (0, 1) by d_0 / d_1, and the second entry -1 turns its -1 into 1
    // + 2^-53 or 1 + 3·2^-53. Both lie halfway between two doubles.
    const Spectral down = conjugated(half, {1 + ulp, -1, 1}),
                   up = conjugated(half, {1 + 3 * ulp, -1, 1});
    // The size is read once up front, because the loop appends to the vector it walks. Entry 3 is
    // the 3 x 3 case and needs three scale factors; the others are 2 x 2.
    for (size_t k = 0, size = cases.size(); k < size; ++k)
        cases.push_back(conjugated(cases[k], k == 3
                                                 ? std::vector<mpq_class>{mpq_class(1, 10), 2, -5}
                                                 : std::vector<mpq_class>{3, -7}));
    cases.insert(cases.end(), {half, down, up});
    // Each of these has determinant 1, so inverse() finds its pivots and the inverses are integer
    // matrices.
    const std::vector<Matrix> s3 = {
        ints({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), ints({{1, 1, 0}, {0, 1, 1}, {1, 1, 1}}),
        ints({{2, -1, 0}, {1, 0, 1}, {0, 1, 3}}), ints({{1, 2, 3}, {0, 1, 4}, {5, 6, 0}})};
    const std::vector<std::vector<std::tuple<mpq_class, size_t, mpq_class>>> blocks = {
        {{1, 3, 1}},
        {{0, 1, 1}, {1, 2, 1}},
        {{0, 2, 1}, {-2, 1, 1}},
        {{mpq_class(1, 2), 2, 3}, {-1, 1, 1}},
        {{2, 1, 1}, {-3, 2, mpq_class(-1, 4)}},
    };
    for (size_t i = 0; i < s3.size(); ++i)
        for (size_t b = 0; b < blocks.size(); ++b)
            cases.push_back(
                similar("S" + std::to_string(i) + " J" + std::to_string(b), s3[i], blocks[b]));
    for (const Spectral& s : cases)
        expectOracle(s);
    // The named ones' cells as the closed forms say, and the ties.
    const kelvo::exact::Exponential named = kelvo::exact::ExponentialOf(cases[0].a);
    // The diagonal 0 of e·A must come out as +0 with an exact value of 0, not as a tiny remainder
    // of cancelled terms. Later cases were appended, so index 0 is still the first one.
    EXPECT_TRUE(sameBits(named.values[0][0], 0.0));
    EXPECT_EQ(named.exact[0][0], 0);
    EXPECT_EQ(kelvo::exact::ExponentialOf(three).exact[0][1], -4);
    // The exact value keeps the 2^-53 that the double loses, so the two outputs of one cell are
    // checked separately.
    EXPECT_EQ(kelvo::exact::ExponentialOf(down.a).exact[0][1], 1 + ulp);
    EXPECT_TRUE(sameBits(kelvo::exact::ExponentialOf(down.a).values[0][1], 1.0));
    EXPECT_TRUE(sameBits(kelvo::exact::ExponentialOf(up.a).values[0][1], 1 + 0x1p-51));
}

TEST(Decompositions, StopWhenAsked)
{
    // The stop is requested before any call, so each decomposition has to look at the token at
    // least once during its work and leave by the exception instead of returning a result.
    kelvo::exact::StopToken stop;
    stop.request();
    const Matrix a = randomMatrix(6, 6, true, 5);
    EXPECT_THROW(kelvo::exact::LuOf(a, &stop), kelvo::exact::Stopped);
    EXPECT_THROW(kelvo::exact::QrOf(a, &stop), kelvo::exact::Stopped);
    EXPECT_THROW(kelvo::exact::SingularValuesOf(a, &stop), kelvo::exact::Stopped);
    EXPECT_THROW(kelvo::exact::ExponentialOf(a, &stop), kelvo::exact::Stopped);
}

} // namespace
