// The exact commands against computations of the tests' own: products by
// hand, Gaussian elimination written here, the Faddeev-LeVerrier recurrence;
// every double against the rational value, as the nearest one, by bits.

#include "moreops.h"
#include "steps.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <flint/fmpq_poly.h>
#include <map>
#include <mpfr.h>
#include <random>
#include <sstream>

namespace {

// The eigenvalues alone, sorted.
std::vector<kelvo::exact::Eigenvalue> spectrumOf(const kelvo::exact::Matrix& a)
{
    return kelvo::exact::Eigen(a).values;
}

using kelvo::exact::Matrix;

const kelvo::exact::Deadline kNoHurry(std::chrono::milliseconds(60000));

bool sameBits(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Integers -99..99 or six-digit decimals; every third one of rank n - 1 or
// less.
Matrix randomMatrix(size_t rows, size_t cols, bool decimals, int seed)
{
    std::mt19937_64 rng(static_cast<uint64_t>(seed));
    std::uniform_int_distribution<int> integer(-99, 99), micro(-999999, 999999), zero(0, 4);
    Matrix m(rows, std::vector<mpq_class>(cols));
    for (auto& row : m)
        for (mpq_class& x : row) {
            x = zero(rng) == 0 ? mpq_class(0)
                : decimals     ? mpq_class(micro(rng), 1000)
                               : mpq_class(integer(rng));
            x.canonicalize();
        }
    if (rows > 1 && seed % 3 == 0)
        for (size_t j = 0; j < cols; ++j)
            m[rows - 1][j] = m[0][j] * 2 - m[rows > 2 ? 1 : 0][j];
    return m;
}

Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix c(a.size(), std::vector<mpq_class>(b.empty() ? 0 : b[0].size()));
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < c[i].size(); ++j)
            for (size_t k = 0; k < b.size(); ++k)
                c[i][j] += a[i][k] * b[k][j];
    return c;
}

// Rank by plain elimination, written here.
long rankByHand(Matrix m)
{
    long rank = 0;
    const size_t cols = m.empty() ? 0 : m[0].size();
    for (size_t c = 0; c < cols && size_t(rank) < m.size(); ++c) {
        size_t p = size_t(rank);
        while (p < m.size() && m[p][c] == 0)
            ++p;
        if (p == m.size())
            continue;
        std::swap(m[p], m[size_t(rank)]);
        for (size_t i = size_t(rank) + 1; i < m.size(); ++i) {
            const mpq_class f = m[i][c] / m[size_t(rank)][c];
            for (size_t j = c; j < cols; ++j)
                m[i][j] -= f * m[size_t(rank)][j];
        }
        ++rank;
    }
    return rank;
}

// det(λI − A) by Faddeev-LeVerrier: M_k = A M_{k-1} + c_{k-1} I,
// c_k = -tr(A M_k) / k.
std::vector<mpq_class> faddeevLeVerrier(const Matrix& a)
{
    const size_t n = a.size();
    std::vector<mpq_class> c{1};
    Matrix m(n, std::vector<mpq_class>(n));
    for (size_t k = 1; k <= n; ++k) {
        Matrix next = multiply(a, m);
        for (size_t i = 0; i < n; ++i)
            next[i][i] += c.back();
        m = next;
        const Matrix am = multiply(a, m);
        mpq_class trace = 0;
        for (size_t i = 0; i < n; ++i)
            trace += am[i][i];
        c.push_back(-trace / long(k));
    }
    return c;
}

mpq_class evaluate(const std::vector<mpq_class>& p, const mpq_class& x)
{
    mpq_class v = 0;
    for (const mpq_class& c : p)
        v = v * x + c;
    return v;
}

// How many distinct real roots p (highest coefficient first, squarefree)
// has in (a, b]: Sturm's theorem, exactly.
int rootsBetween(const std::vector<mpq_class>& p, const mpq_class& a, const mpq_class& b)
{
    std::vector<fmpq_poly_struct> chain(2);
    fmpq_poly_init(&chain[0]);
    fmpq_poly_init(&chain[1]);
    fmpq_t c;
    fmpq_init(c);
    for (size_t i = 0; i < p.size(); ++i) {
        fmpq_set_mpq(c, p[i].get_mpq_t());
        fmpq_poly_set_coeff_fmpq(&chain[0], slong(p.size() - 1 - i), c);
    }
    fmpq_poly_derivative(&chain[1], &chain[0]);
    while (!fmpq_poly_is_zero(&chain.back())) {
        chain.emplace_back();
        fmpq_poly_init(&chain.back());
        fmpq_poly_rem(&chain.back(), &chain[chain.size() - 3], &chain[chain.size() - 2]);
        fmpq_poly_neg(&chain.back(), &chain.back());
    }
    auto changes = [&](const mpq_class& x) {
        fmpq_t at, v;
        fmpq_init(at);
        fmpq_init(v);
        fmpq_set_mpq(at, x.get_mpq_t());
        int count = 0, last = 0;
        for (auto& f : chain) {
            fmpq_poly_evaluate_fmpq(v, &f, at);
            if (const int s = fmpq_sgn(v); s != 0) {
                count += last != 0 && s != last;
                last = s;
            }
        }
        fmpq_clear(at);
        fmpq_clear(v);
        return count;
    };
    const int n = changes(a) - changes(b);
    for (auto& f : chain)
        fmpq_poly_clear(&f);
    fmpq_clear(c);
    return n;
}

class MoreOps : public ::testing::TestWithParam<int>
{
};

} // namespace

// The nearest double, ties to even, subnormals and overflow included.
TEST(Nearest, Table)
{
    const mpq_class two53 = mpq_class(mpz_class(1) << 53);
    struct Case
    {
        mpq_class q;
        double expected;
    } cases[] = {
        {mpq_class(1, 10), 0.1},
        {mpq_class(-1, 3), -1.0 / 3},
        {1 + 1 / two53, 1.0},                                    // a tie: to even
        {1 + 3 / two53, 1 + std::ldexp(1.0, -51)},               // a tie: to even, upward
        {1 + mpq_class(3, 2) / two53, 1 + std::ldexp(1.0, -52)}, // above the tie
        {mpq_class(1, mpz_class(1) << 1075), 0.0},               // half the least subnormal
        {mpq_class(3, mpz_class(1) << 1076), std::ldexp(1.0, -1074)},
        {mpq_class(mpz_class(1) << 1024), INFINITY},
        {-mpq_class(mpz_class(1) << 1024), -INFINITY},
        {0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(sameBits(kelvo::exact::Nearest(c.q), c.expected))
            << c.q.get_str() << " gave " << kelvo::exact::Nearest(c.q);
}

// For random fractions: no double is nearer, and a tie went to the even one.
TEST(Nearest, NoDoubleIsNearer)
{
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<long> num(-(1L << 62), 1L << 62), den(1, 1L << 40);
    for (int i = 0; i < 2000; ++i) {
        const mpq_class q(num(rng), den(rng));
        const double d = kelvo::exact::Nearest(q);
        const mpq_class error = abs(q - mpq_class(d));
        for (double other : {std::nextafter(d, -INFINITY), std::nextafter(d, INFINITY)}) {
            const mpq_class e = abs(q - mpq_class(other));
            ASSERT_LE(error, e) << q.get_str();
            if (error == e) {
                ASSERT_EQ(std::bit_cast<uint64_t>(d) & 1, 0u) << q.get_str();
            }
        }
    }
}

TEST_P(MoreOps, PowerAgainstRepeatedProducts)
{
    const size_t n = size_t(GetParam());
    for (int seed = 0; seed < 3; ++seed) {
        const Matrix a = randomMatrix(n, n, seed == 1, seed * 13 + GetParam());
        Matrix p(n, std::vector<mpq_class>(n));
        for (size_t i = 0; i < n; ++i)
            p[i][i] = 1;
        for (long k = 0; k <= 9; ++k) {
            EXPECT_EQ(*kelvo::exact::Power(a, k), p) << "n " << n << " k " << k;
            p = multiply(p, a);
        }
        const std::optional<Matrix> inverse = kelvo::exact::Inverse(a, kNoHurry);
        const std::optional<Matrix> minus3 = kelvo::exact::Power(a, -3);
        ASSERT_EQ(minus3.has_value(), inverse.has_value());
        if (inverse) {
            EXPECT_EQ(*minus3, multiply(multiply(*inverse, *inverse), *inverse));
        }
    }
}

// The echelon form by its definition, of A's row space (same rank, and A's
// rows add nothing to it).
TEST_P(MoreOps, ReducedRowEchelonForm)
{
    const size_t n = size_t(GetParam());
    for (int seed = 0; seed < 4; ++seed) {
        const size_t cols = n + size_t(seed % 2);
        const Matrix a = randomMatrix(n, cols, seed >= 2, seed * 7 + GetParam());
        const kelvo::exact::Echelon e = kelvo::exact::ReducedRowEchelon(a);
        const long rank = rankByHand(a);
        ASSERT_EQ(long(e.pivots.size()), rank);
        EXPECT_EQ(long(kelvo::exact::ReducedRowEchelon(a).pivots.size()), rank);
        for (size_t i = 0; i < e.form.size(); ++i)
            for (size_t j = 0; j < cols; ++j) {
                if (i >= size_t(rank)) {
                    EXPECT_EQ(e.form[i][j], 0);
                    continue;
                }
                if (j < e.pivots[i]) {
                    EXPECT_EQ(e.form[i][j], 0);
                }
                for (size_t k = 0; k < e.pivots.size(); ++k)
                    if (j == e.pivots[k]) {
                        EXPECT_EQ(e.form[i][j], i == k ? 1 : 0);
                    }
            }
        for (size_t i = 1; i < e.pivots.size(); ++i)
            EXPECT_LT(e.pivots[i - 1], e.pivots[i]);
        Matrix both = a;
        both.insert(both.end(), e.form.begin(), e.form.end());
        EXPECT_EQ(rankByHand(both), rank);
    }
}

// The recorded Gauss-Jordan steps replay to FLINT's echelon form.
TEST_P(MoreOps, RecordedStepsReachFlintsEchelonForm)
{
    const size_t n = size_t(GetParam());
    for (int seed = 0; seed < 4; ++seed) {
        const Matrix a =
            randomMatrix(n, n + size_t(seed % 3), seed % 2 == 1, seed * 3 + GetParam());
        const kelvo::exact::EchelonWorking w = kelvo::exact::RrefSteps(a);
        Matrix m = a;
        for (const kelvo::exact::Step& s : w.steps) {
            kelvo::exact::Apply(s.operation, m);
            ASSERT_EQ(m, s.after);
        }
        const kelvo::exact::Echelon e = kelvo::exact::ReducedRowEchelon(a);
        EXPECT_EQ(m, e.form);
        EXPECT_EQ(w.form, e.form);
        EXPECT_EQ(w.pivots, e.pivots);
    }
}

// A X = B exactly; A N = 0 with N of rank n − r; no solution exactly when
// [A | B] has the greater rank.
TEST_P(MoreOps, SolveAndNullSpace)
{
    const size_t n = size_t(GetParam());
    for (int seed = 0; seed < 6; ++seed) {
        const Matrix a = randomMatrix(n, n, seed % 2 == 1, seed * 11 + GetParam());
        Matrix b = randomMatrix(n, 2, false, seed + 100);
        if (seed >= 3) // in A's column space
            b = multiply(a, randomMatrix(n, 2, true, seed + 200));
        const kelvo::exact::Solution s = kelvo::exact::Solve(a, b);
        Matrix ab = a;
        for (size_t i = 0; i < n; ++i)
            ab[i].insert(ab[i].end(), b[i].begin(), b[i].end());
        const long r = rankByHand(a);
        if (rankByHand(ab) > r) {
            EXPECT_EQ(s.kind, kelvo::exact::Solution::Kind::None);
            continue;
        }
        ASSERT_NE(s.kind, kelvo::exact::Solution::Kind::None);
        EXPECT_EQ(multiply(a, s.particular), b);
        EXPECT_EQ(s.kind == kelvo::exact::Solution::Kind::One, r == long(n));
        const Matrix null = kelvo::exact::NullSpace(a);
        ASSERT_EQ(null.size(), n);
        EXPECT_EQ(long(null[0].size()), long(n) - r);
        if (!null[0].empty()) {
            for (const auto& row : multiply(a, null))
                for (const mpq_class& x : row)
                    EXPECT_EQ(x, 0);
            EXPECT_EQ(rankByHand(null), long(n) - r);
            EXPECT_EQ(s.nullSpace, null);
        }
    }
}

// The characteristic polynomial against Faddeev-LeVerrier; its factors
// multiply back to it; the eigenvalues: n of them, sorted, rational ones
// roots exactly, real ones the nearest double (the factor changes sign
// between the halfway points to the neighbouring doubles).
TEST_P(MoreOps, CharacteristicPolynomialAndEigenvalues)
{
    const size_t n = size_t(GetParam());
    for (int seed = 0; seed < 3; ++seed) {
        const Matrix a = randomMatrix(n, n, seed == 2, seed * 5 + GetParam());
        const std::vector<mpq_class> p = kelvo::exact::CharacteristicPolynomial(a);
        ASSERT_EQ(p, faddeevLeVerrier(a)) << "seed " << seed;
        const std::vector<kelvo::exact::Factor> factors = kelvo::exact::Factorise(p);
        std::vector<mpq_class> product{1};
        int degrees = 0;
        for (const kelvo::exact::Factor& f : factors)
            for (int m = 0; m < f.multiplicity; ++m) {
                std::vector<mpq_class> next(product.size() + f.coefficients.size() - 1);
                for (size_t i = 0; i < product.size(); ++i)
                    for (size_t j = 0; j < f.coefficients.size(); ++j)
                        next[i + j] += product[i] * f.coefficients[j];
                product = next;
                degrees += int(f.coefficients.size()) - 1;
            }
        EXPECT_EQ(product, p);
        const std::vector<kelvo::exact::Eigenvalue> values = spectrumOf(a);
        ASSERT_EQ(values.size(), n);
        EXPECT_EQ(degrees, int(n));
        for (size_t i = 0; i < values.size(); ++i) {
            const kelvo::exact::Eigenvalue& v = values[i];
            if (i > 0) {
                EXPECT_TRUE(values[i - 1].re < v.re ||
                            (values[i - 1].re == v.re && values[i - 1].im <= v.im));
            }
            if (v.exact) {
                EXPECT_EQ(evaluate(p, *v.exact), 0);
                EXPECT_TRUE(sameBits(v.re, kelvo::exact::Nearest(*v.exact)));
            } else if (v.im == 0) {
                const std::vector<mpq_class>& f = factors[v.factor].coefficients;
                const mpq_class below =
                    (mpq_class(v.re) + mpq_class(std::nextafter(v.re, -INFINITY))) / 2;
                const mpq_class above =
                    (mpq_class(v.re) + mpq_class(std::nextafter(v.re, INFINITY))) / 2;
                EXPECT_LT(sgn(evaluate(f, below)) * sgn(evaluate(f, above)), 0)
                    << "root near " << v.re;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Exact, MoreOps, ::testing::Range(1, 11));

// Known eigenvalues: ±i; 1 and 3; 5 and 1 ± √2, each part the nearest double.
TEST(Eigenvalues, Known)
{
    auto values = spectrumOf({{0, -1}, {1, 0}});
    ASSERT_EQ(values.size(), 2u);
    EXPECT_TRUE(sameBits(values[0].re, 0.0) && values[0].im == -1);
    EXPECT_TRUE(sameBits(values[1].re, 0.0) && values[1].im == 1);
    values = spectrumOf({{2, 1}, {1, 2}});
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(*values[0].exact, 1);
    EXPECT_EQ(*values[1].exact, 3);
    // [[1, 2, 0], [1, 1, 0], [0, 0, 5]]: (λ − 5)(λ² − 2λ − 1).
    values = spectrumOf({{1, 2, 0}, {1, 1, 0}, {0, 0, 5}});
    ASSERT_EQ(values.size(), 3u);
    mpfr_t root2;
    mpfr_init2(root2, 400);
    mpfr_sqrt_ui(root2, 2, MPFR_RNDN);
    mpfr_t x;
    mpfr_init2(x, 400);
    mpfr_ui_sub(x, 1, root2, MPFR_RNDN);
    const double low = mpfr_get_d(x, MPFR_RNDN);
    mpfr_add_ui(x, root2, 1, MPFR_RNDN);
    const double high = mpfr_get_d(x, MPFR_RNDN);
    mpfr_clear(x);
    mpfr_clear(root2);
    EXPECT_TRUE(sameBits(values[0].re, low));
    EXPECT_TRUE(sameBits(values[1].re, high));
    EXPECT_EQ(values[2].re, 5);
    // A repeated eigenvalue, listed as often as it counts.
    values = spectrumOf({{2, 0, 0}, {0, 2, 0}, {0, 0, 7}});
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].re, 2);
    EXPECT_EQ(values[1].re, 2);
    EXPECT_EQ(values[2].re, 7);
}

// The companion matrix of a monic polynomial (highest power first): its
// characteristic polynomial is that polynomial.
Matrix companion(const std::vector<mpq_class>& c)
{
    const size_t n = c.size() - 1;
    Matrix m(n, std::vector<mpq_class>(n));
    for (size_t i = 1; i < n; ++i)
        m[i][i - 1] = 1;
    for (size_t i = 0; i < n; ++i)
        m[i][n - 1] = -c[n - i];
    return m;
}

// (x - a)^k expanded, highest power first.
std::vector<mpq_class> shiftedPower(const mpq_class& a, int k)
{
    std::vector<mpq_class> p{1};
    for (int i = 0; i < k; ++i) {
        std::vector<mpq_class> next(p.size() + 1);
        for (size_t j = 0; j < p.size(); ++j) {
            next[j] += p[j];
            next[j + 1] -= a * p[j];
        }
        p = next;
    }
    return p;
}

std::vector<mpq_class> add(std::vector<mpq_class> p, const std::vector<mpq_class>& q, int times)
{
    for (size_t j = 0; j < q.size(); ++j)
        p[p.size() - q.size() + j] += times * q[j];
    return p;
}

mpq_class tenTo(int e)
{
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, unsigned(std::abs(e)));
    return e < 0 ? mpq_class(1, p) : mpq_class(p);
}

// Eigenvalues far closer together than to their mean, away from it: three
// about 1, 1e-k apart, beside 4 ± √10 (a tridiagonal block coupled to a 7),
// and 1 ± 1e-300 i beside 7. Each is the nearest double of its exact value:
// the 1e-k moves no double of the first, so they are those of the matrix
// without them; the second's parts are 1 and ±1e-300.
TEST(Eigenvalues, ClustersAwayFromTheMean)
{
    for (int k : {20, 150, 300, 1000}) {
        const mpq_class t = tenTo(-k);
        const Matrix m = {
            {1, t, 0, 0, 0}, {t, 1, t, 0, 0}, {0, t, 1, t, 0}, {0, 0, t, 1, 1}, {0, 0, 0, 1, 7}};
        Matrix plain = m;
        for (size_t i = 0; i + 1 < 4; ++i)
            plain[i][i + 1] = plain[i + 1][i] = 0;
        const auto got = spectrumOf(m);
        const auto want = spectrumOf(plain);
        ASSERT_EQ(got.size(), want.size()) << k;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(sameBits(got[i].re, want[i].re)) << k << " " << got[i].re;
            EXPECT_TRUE(sameBits(got[i].im, 0.0)) << k << " " << got[i].im;
        }
    }
    const mpq_class tiny = tenTo(-300);
    const auto values = spectrumOf({{1, tiny, 0}, {-tiny, 1, 0}, {0, 0, 7}});
    ASSERT_EQ(values.size(), 3u);
    EXPECT_TRUE(sameBits(values[0].re, 1.0) && sameBits(values[1].re, 1.0));
    EXPECT_TRUE(sameBits(values[0].im, -kelvo::exact::Nearest(tiny)));
    EXPECT_TRUE(sameBits(values[1].im, kelvo::exact::Nearest(tiny)));
    EXPECT_TRUE(sameBits(values[2].re, 7.0) && sameBits(values[2].im, 0.0));
}

// A matrix written "d1e-300 0 ... ; ..." (whole numbers times powers of ten).
Matrix cells(const std::string& text)
{
    Matrix m(1);
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        if (token == ";") {
            m.emplace_back();
            continue;
        }
        const size_t e = token.find('e');
        const mpq_class whole(token.substr(0, e));
        m.back().push_back(e == std::string::npos ? whole
                                                  : whole * tenTo(std::stoi(token.substr(e + 1))));
    }
    return m;
}

// The parts that only an exact decision gets right: a real part exactly
// halfway between two doubles (ties to even), an exact zero (+0, never -0),
// and entries near the ends of the double range (scaled, in moments), in
// clusters and clusters inside them.
TEST(Eigenvalues, TiesZerosAndExtremeMagnitudes)
{
    // (λ − a)^4 + 4(λ − a)^2 + 2 with a = 3 + 2^-52: every root has real part
    // a, halfway between 3 and 3 + 2^-51; ties to even gives 3.
    const mpq_class a = 3 + mpq_class(1, mpz_class(1) << 52);
    const std::vector<mpq_class> tie =
        add(add(shiftedPower(a, 4), shiftedPower(a, 2), 4), {mpq_class(1)}, 2);
    for (const kelvo::exact::Eigenvalue& v : spectrumOf(companion(tie))) {
        EXPECT_TRUE(sameBits(v.re, 3.0)) << v.re;
        EXPECT_NE(v.im, 0);
    }
    // (λ − 1)^2 + h^2 with h = 1 + 2^-53: imaginary parts ±h, halfway
    // between 1 and 1 + 2^-52 (ties to even: ±1).
    const mpq_class halfway = 1 + mpq_class(1, mpz_class(1) << 53);
    const auto pair = spectrumOf(companion({1, -2, 1 + halfway * halfway}));
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_TRUE(sameBits(pair[0].re, 1.0) && sameBits(pair[1].re, 1.0));
    EXPECT_TRUE(sameBits(pair[0].im, -1.0) && sameBits(pair[1].im, 1.0)) << pair[1].im;
    // λ^4 + λ^2 − 1: two real roots and two purely imaginary ones, whose
    // real part is +0.
    int imaginary = 0;
    for (const kelvo::exact::Eigenvalue& v : spectrumOf(companion({1, 0, 1, 0, -1})))
        if (v.im != 0) {
            EXPECT_TRUE(sameBits(v.re, 0.0)) << v.re;
            ++imaginary;
        }
    EXPECT_EQ(imaginary, 2);
    // [[1, 1e-300], [-1e-300, 1]]: 1 ± 1e-300 i, the real part exactly 1.
    const mpq_class tiny = tenTo(-300);
    auto values = spectrumOf({{1, tiny}, {-tiny, 1}});
    ASSERT_EQ(values.size(), 2u);
    EXPECT_TRUE(sameBits(values[0].re, 1.0) && sameBits(values[1].re, 1.0));
    EXPECT_TRUE(sameBits(values[0].im, -kelvo::exact::Nearest(tiny)));
    EXPECT_TRUE(sameBits(values[1].im, kelvo::exact::Nearest(tiny)));
    // The same matrix at 1e-300, 1e300 and 1e-320, one whose entries span
    // 600 orders and a 10 x 10 of 17-digit entries anywhere in the doubles'
    // range: each real eigenvalue stands for the roots of its factor between the
    // halfway points to its neighbours.
    const Matrix b = {{1, 2, 0}, {3, 1, 1}, {0, 1, 5}};
    Matrix mixed = b; // 1e300 beside 1 beside 1e-300: neither scaled nor centred
    mixed[0][0] = tenTo(300);
    mixed[2][2] = tenTo(-300);
    std::mt19937_64 rng(7); // 17 digits, exponents anywhere in the doubles' range
    Matrix wide(10, std::vector<mpq_class>(10));
    for (auto& row : wide)
        for (mpq_class& x : row)
            x = mpq_class(long(rng() % 99999999999999999ULL)) * tenTo(int(rng() % 617) - 324);
    // Diagonals of 0, 1 and 2 with a few entries of 1e-300 about them:
    // clusters inside a cluster about 1 (the first took minutes), two roots
    // about 0 beside roots about 1 and 2; then entries of ±1e±300 and ±1.
    const Matrix nested = cells("0 0 0 0 0 0 0 ; 0 0 1e-300 0 0 4e-300 4e-300 ; "
                                "0 7e-300 1 0 7e-300 9e-300 0 ; 3e-300 0 0 1 0 0 6e-300 ; "
                                "0 0 0 8e-300 2 0 1e-300 ; 1e-300 0 0 0 5e-300 1 0 ; "
                                "0 5e-300 0 8e-300 0 0 1");
    const Matrix aboutZero = cells("2 0 0 0 0 0 0 6e-300 ; 0 0 0 0 0 0 6e-300 0 ; "
                                   "0 2e-300 1 0 0 0 0 0 ; 0 0 6e-300 2 3e-300 0 5e-300 0 ; "
                                   "5e-300 0 1e-300 8e-300 0 4e-300 0 0 ; 0 0 0 0 0 0 0 0 ; "
                                   "0 0 0 0 7e-300 0 1 0 ; 0 0 0 0 2e-300 6e-300 2e-300 2");
    const Matrix extremes = cells("-1e-300 -1e-300 1e-300 -1 1 -1e-300 ; 0 -1e300 1 1e-300 -1 1 ; "
                                  "1e300 -1e300 -1e300 1e300 1e-300 1 ; -1e-300 1 0 -1e300 0 1 ; "
                                  "0 1e300 1e300 1 1e300 -1e-300 ; -1 -1 1e-300 -1e-300 0 -1");
    // Five roots within 1e-30 of each other (a near five-fold root) beside
    // a sixth 2e-12 away, about 2: Durand-Kerner never got them apart.
    const Matrix fiveFold = cells(
        "2 -2e-198 0 6e-298 -2e-132 7e-77 0 9e-201 9e-162 5e-70 ; "
        "0 2 0 5e-127 -7e-181 4e-86 -6e-89 0 3e-198 0 ; "
        "9e-145 -1e-84 2 1e-261 0 -4e-218 6e-89 0 -4e-255 0 ; "
        "0 0 -3e-11 0 0 -8e-150 -1e-157 4e-90 -3e-107 0 ; "
        "0 -8e-22 -8e-251 -8e-13 2 0 -2e-272 0 -7e-189 -7e-268 ; "
        "0 0 0 0 0 2 0 0 -5e-282 6e-133 ; 4e-83 -8e-117 -9e-16 0 6e-156 0 1 6e-102 -3e-70 -4e-170 "
        "; "
        "-6e-208 -1e-138 0 0 0 0 0 0 0 0 ; -1e-117 0 7e-56 1e-156 0 -5e-18 -7e-12 -2e-127 4 7e-1 ; "
        "0 8e-187 0 5e-24 0 5e-191 -7e-223 0 6e-12 2");
    const std::vector<Matrix> cases{kelvo::exact::Scaled(tenTo(-300), b),
                                    kelvo::exact::Scaled(tenTo(300), b),
                                    kelvo::exact::Scaled(tenTo(-320), b),
                                    mixed,
                                    wide,
                                    nested,
                                    aboutZero,
                                    extremes,
                                    fiveFold};
    for (size_t e = 0; e < cases.size(); ++e) {
        const Matrix& m = cases[e];
        const kelvo::exact::Spectrum s = kelvo::exact::Eigen(m);
        ASSERT_EQ(s.values.size(), m.size()) << e;
        // Each real double stands for as many roots of its factor as lie
        // closer to it than to its neighbours (-0 and +0: below and above 0).
        std::map<std::pair<size_t, uint64_t>, int> shown;
        for (const kelvo::exact::Eigenvalue& v : s.values)
            if (v.im == 0 && !v.exact)
                ++shown[{v.factor, std::bit_cast<uint64_t>(v.re)}];
        const mpq_class least(1, mpz_class(1) << 1075);
        for (const auto& [key, count] : shown) {
            const double d = std::bit_cast<double>(key.second);
            const mpq_class lo = d == 0
                                     ? (std::signbit(d) ? mpq_class(-least) : mpq_class(0))
                                     : (mpq_class(d) + mpq_class(std::nextafter(d, -INFINITY))) / 2;
            const mpq_class hi = d == 0
                                     ? (std::signbit(d) ? mpq_class(0) : least)
                                     : (mpq_class(d) + mpq_class(std::nextafter(d, INFINITY))) / 2;
            EXPECT_EQ(rootsBetween(s.factors[key.first].coefficients, lo, hi), count)
                << e << " " << d;
        }
    }
}

// A^n over the integers agrees with repeated products of reduced fractions,
// at both signs of n and on entries of both extremes (long enough that the
// products are shared by two threads), and where the common denominator
// cancels many times over.
TEST(Power, LargeAndNegativeExponents)
{
    const Matrix a = {{mpq_class(12345678901234567, 10), tenTo(-300)}, {tenTo(300), 3}};
    Matrix p = {{1, 0}, {0, 1}};
    for (int k = 1; k <= 30; ++k) {
        p = multiply(p, a);
        if (k <= 12 || k % 6 == 0) {
            EXPECT_EQ(*kelvo::exact::Power(a, k), p) << k;
        }
    }
    const Matrix halves = {
        {mpq_class(1, 2), 0, mpq_class(1, 6)}, {0, mpq_class(1, 3), 0}, {mpq_class(-5, 6), 0, 1}};
    Matrix q = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 1; k <= 40; ++k) {
        q = multiply(q, halves);
        EXPECT_EQ(*kelvo::exact::Power(halves, k), q) << k;
    }
    p = {{1, 0}, {0, 1}};
    for (int k = 1; k <= 12; ++k)
        p = multiply(p, a);
    const Matrix inverse = *kelvo::exact::Power(a, -1);
    EXPECT_EQ(multiply(inverse, a), (Matrix{{1, 0}, {0, 1}}));
    EXPECT_EQ(multiply(*kelvo::exact::Power(a, -12), p), (Matrix{{1, 0}, {0, 1}}));
    EXPECT_FALSE(kelvo::exact::Power({{1, 2}, {2, 4}}, -3));
}

// Row i of (A' − xI) v − 10^e w modulo x's factor f, where A' = (A − shift I)
// 10^e and v, w hold polynomials in x (highest power first; w may be
// empty): 0 exactly when (A − λI) v = w there.
bool residueIsZero(const Matrix& a, const kelvo::exact::Eigenvectors& e,
                   const std::vector<mpq_class>& f, const std::vector<std::vector<mpq_class>>& v,
                   const std::vector<std::vector<mpq_class>>& w, size_t i)
{
    fmpq_poly_t field, sum, term, g;
    fmpq_poly_init(field);
    fmpq_poly_init(sum);
    fmpq_poly_init(term);
    fmpq_poly_init(g);
    const auto set = [](fmpq_poly_t out, const std::vector<mpq_class>& coefficients) {
        fmpq_poly_zero(out);
        for (size_t j = 0; j < coefficients.size(); ++j)
            fmpq_poly_set_coeff_mpq(out, slong(coefficients.size() - 1 - j),
                                    coefficients[j].get_mpq_t());
    };
    set(field, f);
    const mpq_class up = tenTo(int(e.exponent));
    for (size_t j = 0; j < a.size(); ++j) {
        set(g, v[j]);
        const mpq_class entry = (a[i][j] - (i == j ? e.shift : 0)) * up;
        fmpq_poly_scalar_mul_mpq(term, g, entry.get_mpq_t());
        fmpq_poly_add(sum, sum, term);
        if (i == j) {
            fmpq_poly_shift_left(term, g, 1);
            fmpq_poly_sub(sum, sum, term);
        }
    }
    if (!w.empty()) {
        set(g, w[i]);
        fmpq_poly_scalar_mul_mpq(term, g, up.get_mpq_t());
        fmpq_poly_sub(sum, sum, term);
    }
    fmpq_poly_rem(sum, sum, field);
    const bool zero = fmpq_poly_is_zero(sum);
    fmpq_poly_clear(field);
    fmpq_poly_clear(sum);
    fmpq_poly_clear(term);
    fmpq_poly_clear(g);
    return zero;
}

// (a + b√c)/d to the nearest double, through 256 bits of MPFR: an oracle
// apart from the roots' enclosures.
double surd(long a, long b, long c, long d)
{
    mpfr_t x, y;
    mpfr_init2(x, 256);
    mpfr_init2(y, 256);
    mpfr_set_si(x, c, MPFR_RNDN);
    mpfr_sqrt(x, x, MPFR_RNDN);
    mpfr_mul_si(x, x, b, MPFR_RNDN);
    mpfr_set_si(y, a, MPFR_RNDN);
    mpfr_add(x, x, y, MPFR_RNDN);
    mpfr_div_si(x, x, d, MPFR_RNDN);
    const double out = mpfr_get_d(x, MPFR_RNDN);
    mpfr_clear(x);
    mpfr_clear(y);
    return out;
}

// √c t to the nearest double, through MPFR.
double mpfrNearest(const mpq_class& t, long c)
{
    mpfr_t x, y;
    mpfr_init2(x, 512);
    mpfr_init2(y, 512);
    mpfr_sqrt_ui(x, static_cast<unsigned long>(c), MPFR_RNDN);
    mpfr_set_q(y, t.get_mpq_t(), MPFR_RNDN);
    mpfr_mul(x, x, y, MPFR_RNDN);
    const double out = mpfr_get_d(x, MPFR_RNDN);
    mpfr_clear(x);
    mpfr_clear(y);
    return out;
}

// Each eigenvalue's vectors, a column each, as the textbook's null space of
// A − λI gives them; the doubles' bits, and every vector exactly an
// eigenvector: (A − λI) v = 0 in the field of λ.
TEST(Eigenvectors, KnownMatrices)
{
    using Vector = std::vector<std::pair<double, double>>;
    struct Space
    {
        double re, im;
        int algebraic;
        std::vector<Vector> vectors;
        std::string latex;
    };
    const double r33 = surd(-3, 1, 33, 6), s33 = surd(-3, -1, 33, 6);
    const double r2 = surd(0, 1, 2, 1);
    const struct
    {
        const char* name;
        Matrix a;
        std::vector<Space> spaces;
    } cases[] = {
        {"symmetric",
         {{2, 1}, {1, 2}},
         {{1, 0, 1, {{{-1, 0}, {1, 0}}}, "1"}, {3, 0, 1, {{{1, 0}, {1, 0}}}, "3"}}},
        {"rotation: i with (i, 1)", {{0, -1}, {1, 0}}, {{0, 1, 1, {{{0, 1}, {1, 0}}}, "i"}}},
        {"√33",
         {{1, 2}, {3, 4}},
         {{surd(5, -1, 33, 2), 0, 1, {{{s33, 0}, {1, 0}}}, "\\frac{5 - \\sqrt{33}}{2}"},
          {surd(5, 1, 33, 2), 0, 1, {{{r33, 0}, {1, 0}}}, "\\frac{5 + \\sqrt{33}}{2}"}}},
        {"1 ± √2",
         {{1, 2}, {1, 1}},
         {{surd(1, -1, 2, 1), 0, 1, {{{-r2, 0}, {1, 0}}}, "1 - \\sqrt{2}"},
          {surd(1, 1, 2, 1), 0, 1, {{{r2, 0}, {1, 0}}}, "1 + \\sqrt{2}"}}},
        {"2 ± i", {{1, -2}, {1, 3}}, {{2, 1, 1, {{{-1, 1}, {1, 0}}}, "2 + i"}}},
        {"defective", {{1, 1}, {0, 1}}, {{1, 0, 2, {{{1, 0}, {0, 0}}}, "1"}}},
        {"nilpotent",
         {{0, 1, 0}, {0, 0, 1}, {0, 0, 0}},
         {{0, 0, 3, {{{1, 0}, {0, 0}, {0, 0}}}, "0"}}},
        {"repeated",
         {{2, 0, 0}, {0, 2, 0}, {0, 0, 3}},
         {{2, 0, 2, {{{1, 0}, {0, 0}, {0, 0}}, {{0, 0}, {1, 0}, {0, 0}}}, "2"},
          {3, 0, 1, {{{0, 0}, {0, 0}, {1, 0}}}, "3"}}},
        {"1 x 1", {{5}}, {{5, 0, 1, {{{1, 0}}}, "5"}}},
        {"zero", {{0, 0}, {0, 0}}, {{0, 0, 2, {{{1, 0}, {0, 0}}, {{0, 0}, {1, 0}}}, "0"}}},
    };
    for (const auto& c : cases) {
        const kelvo::exact::Eigenvectors got = kelvo::exact::EigenvectorsOf(c.a);
        ASSERT_EQ(got.spaces.size(), c.spaces.size()) << c.name;
        for (size_t s = 0; s < c.spaces.size(); ++s) {
            const kelvo::exact::Eigenspace& space = got.spaces[s];
            const Space& want = c.spaces[s];
            const kelvo::exact::Eigenvalue& value = got.spectrum.values[space.value];
            EXPECT_TRUE(sameBits(value.re, want.re) && sameBits(value.im, want.im)) << c.name;
            EXPECT_EQ(space.algebraic, want.algebraic) << c.name;
            EXPECT_EQ(got.valueLatex[s], want.latex) << c.name;
            ASSERT_EQ(space.values.size(), want.vectors.size()) << c.name;
            for (size_t v = 0; v < want.vectors.size(); ++v)
                for (size_t i = 0; i < want.vectors[v].size(); ++i)
                    EXPECT_TRUE(sameBits(space.values[v][i].first, want.vectors[v][i].first) &&
                                sameBits(space.values[v][i].second, want.vectors[v][i].second))
                        << c.name << " vector " << v << " component " << i << ": "
                        << space.values[v][i].first << " " << space.values[v][i].second;
            const std::vector<mpq_class>& f = got.scaled[space.factor].coefficients;
            for (const auto& vec : space.exact)
                for (size_t i = 0; i < c.a.size(); ++i)
                    EXPECT_TRUE(residueIsZero(c.a, got, f, vec, {}, i)) << c.name << " row " << i;
        }
    }
}

// Without radicals (λ³ − λ² + 1 has none that Calcium writes): the eigenvalue
// as the root of its factor nearest its double, a component as the root of
// its own minimal polynomial nearest its double; still exactly eigenvectors.
TEST(Eigenvectors, RootsWithoutRadicals)
{
    const Matrix a = companion({1, -1, 0, 1});
    const kelvo::exact::Eigenvectors got = kelvo::exact::EigenvectorsOf(a);
    ASSERT_EQ(got.spaces.size(), 2u); // the real root, and the pair's b > 0 member
    EXPECT_EQ(got.valueLatex[0],
              "\\left(\\text{Root }\\, \\lambda \\approx {-0.754878} \\;\\text{ of "
              "} \\;{\\lambda^{3} - \\lambda^{2} + 1}\\right)");
    bool rootForm = false;
    for (const kelvo::exact::Eigenspace& space : got.spaces)
        for (size_t v = 0; v < space.exact.size(); ++v)
            for (size_t i = 0; i < a.size(); ++i) {
                rootForm = rootForm || space.latex[v][i].rfind("\\left(\\text{Root }\\, x", 0) == 0;
                EXPECT_TRUE(residueIsZero(a, got, got.scaled[space.factor].coefficients,
                                          space.exact[v], {}, i));
            }
    EXPECT_TRUE(rootForm);
}

// Jordan chains: their lengths, largest first for each eigenvalue, and
// exactly (A − λI) v1 = 0, (A − λI) vk = v(k−1) in the field of λ; a chain's
// doubles where they are known.
TEST(Jordan, ChainsOfKnownMatrices)
{
    using Vector = std::vector<double>; // real parts; imaginary parts checked where given
    const struct
    {
        const char* name;
        Matrix a;
        std::vector<size_t> lengths;
        std::vector<std::vector<Vector>> real; // the chains' real parts, where checked
    } cases[] = {
        {"defective 2 x 2", {{1, 1}, {0, 1}}, {2}, {{{1, 0}, {0, 1}}}},
        {"nilpotent", {{0, 1, 0}, {0, 0, 1}, {0, 0, 0}}, {3}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        {"1, 2 and a block for 4",
         {{5, 4, 2, 1}, {0, 1, -1, -1}, {-1, -1, 3, 0}, {1, 1, -1, 2}},
         {1, 1, 2},
         {{{-1, 1, 0, 0}}, {{1, -1, 0, 1}}, {{1, 0, -1, 1}, {1, 0, 0, 0}}}},
        {"±i twice, one chain",
         {{0, -1, 1, 0}, {1, 0, 0, 1}, {0, 0, 0, -1}, {0, 0, 1, 0}},
         {2},
         {}},
        {"two blocks of 2 for one eigenvalue",
         {{2, 1, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 1}, {0, 0, 0, 2}},
         {2, 2},
         {}},
        {"diagonal", {{2, 0, 0}, {0, 2, 0}, {0, 0, 3}}, {1, 1, 1}, {}},
        {"√2, diagonalisable", {{1, 2}, {1, 1}}, {1, 1}, {}},
        {"1 x 1", {{7}}, {1}, {{{1}}}},
    };
    for (const auto& c : cases) {
        const kelvo::exact::Jordan got = kelvo::exact::JordanOf(c.a);
        ASSERT_EQ(got.chains.size(), c.lengths.size()) << c.name;
        size_t columns = 0;
        for (size_t k = 0; k < got.chains.size(); ++k) {
            const kelvo::exact::JordanChain& chain = got.chains[k];
            const kelvo::exact::Eigenspace& space = got.vectors.spaces[chain.space];
            EXPECT_EQ(chain.exact.size(), c.lengths[k]) << c.name;
            columns += chain.exact.size() * (space.real ? 1 : 2);
            for (size_t v = 0; k < c.real.size() && v < c.real[k].size(); ++v) {
                for (size_t i = 0; i < c.real[k][v].size(); ++i) {
                    EXPECT_TRUE(sameBits(chain.values[v][i].first, c.real[k][v][i]))
                        << c.name << " chain " << k << " vector " << v << " component " << i;
                }
            }
            const std::vector<mpq_class>& f = got.vectors.scaled[space.factor].coefficients;
            for (size_t v = 0; v < chain.exact.size(); ++v)
                for (size_t i = 0; i < c.a.size(); ++i)
                    EXPECT_TRUE(residueIsZero(
                        c.a, got.vectors, f, chain.exact[v],
                        v ? chain.exact[v - 1] : std::vector<std::vector<mpq_class>>{}, i))
                        << c.name << " chain " << k << " row " << i;
        }
        EXPECT_EQ(columns, c.a.size()) << c.name;
    }
}

// A pair a ± bi whose b is far below the doubles (its double ±0) is still a
// pair: ordered by the exact imaginary part (−b first), its eigenvector's
// real and imaginary parts as P's columns, one chain of length 1.
TEST(Eigenvectors, PairsWhoseImaginaryPartRoundsToZero)
{
    const double root3 = surd(0, 1, 3, 1);
    for (int k : {300, 320, 330, 400, 1000, 4000})
        for (int three : {1, 3}) {
            // [[2, 3t], [−t, 2]] for three = 3: 2 ± √3 t i with (−√3 i, 1);
            // [[1, t], [−t, 1]]: 1 ± t i with (−i, 1).
            const mpq_class t = tenTo(-k), centre = three == 3 ? 2 : 1;
            const Matrix a = {{centre, three * t}, {-t, centre}};
            const std::string name = std::to_string(three) + "e-" + std::to_string(k);
            const kelvo::exact::Spectrum s = kelvo::exact::Eigen(a);
            ASSERT_EQ(s.values.size(), 2u) << name;
            const double im = three == 3 ? mpfrNearest(t, 3) : kelvo::exact::Nearest(t);
            for (size_t v = 0; v < 2; ++v) {
                const int sign = v == 0 ? -1 : 1;
                EXPECT_EQ(s.values[v].imaginarySign, sign) << name;
                EXPECT_TRUE(sameBits(s.values[v].re, double(centre.get_d()))) << name;
                EXPECT_TRUE(sameBits(s.values[v].im, sign * im)) << name << " " << v;
            }
            const kelvo::exact::Eigenvectors e = kelvo::exact::EigenvectorsOf(a);
            ASSERT_EQ(e.spaces.size(), 1u) << name;
            const kelvo::exact::Eigenspace& space = e.spaces[0];
            EXPECT_FALSE(space.real) << name;
            ASSERT_EQ(space.values.size(), 1u) << name;
            const double re0 = 0, im0 = three == 3 ? -root3 : -1;
            EXPECT_TRUE(sameBits(space.values[0][0].first, re0) &&
                        sameBits(space.values[0][0].second, im0) &&
                        sameBits(space.values[0][1].first, 1) &&
                        sameBits(space.values[0][1].second, 0))
                << name << ": (" << space.values[0][0].first << ", " << space.values[0][0].second
                << ")";
            for (size_t i = 0; i < 2; ++i)
                EXPECT_TRUE(
                    residueIsZero(a, e, e.scaled[space.factor].coefficients, space.exact[0], {}, i))
                    << name;
            const kelvo::exact::Jordan j = kelvo::exact::JordanOf(a);
            ASSERT_EQ(j.chains.size(), 1u) << name;
            EXPECT_EQ(j.chains[0].values.size(), 1u) << name;
            EXPECT_FALSE(j.vectors.spaces[j.chains[0].space].real) << name;
        }
}

// Distinct eigenvalues whose doubles are the same (1 ± √2 1e-300 beside 1 ±
// √3 1e-300 beside 1; 1 and 1 + 1e-300; inf twice) or ±0 come in their exact
// order, and so do their eigenvectors.
TEST(Eigenvectors, OrderOfEigenvaluesWithTheSameDouble)
{
    const mpq_class e = tenTo(-300);
    // Blocks [[1, 2ε], [ε, 1]] (vectors (±√2, 1)), [[1, 3ε], [ε, 1]] ((±√3, 1))
    // and [1]: 1 − √3ε, 1 − √2ε, 1, 1 + √2ε, 1 + √3ε.
    Matrix a(5, std::vector<mpq_class>(5));
    for (size_t i = 0; i < 5; ++i)
        a[i][i] = 1;
    a[0][1] = 2 * e;
    a[1][0] = e;
    a[2][3] = 3 * e;
    a[3][2] = e;
    const kelvo::exact::Eigenvectors got = kelvo::exact::EigenvectorsOf(a);
    ASSERT_EQ(got.spaces.size(), 5u);
    const double r2 = surd(0, 1, 2, 1), r3 = surd(0, 1, 3, 1);
    const std::pair<size_t, double> expected[] = {{2, -r3}, {0, -r2}, {4, 1}, {0, r2}, {2, r3}};
    for (size_t k = 0; k < 5; ++k) {
        const kelvo::exact::Eigenspace& space = got.spaces[k];
        EXPECT_TRUE(sameBits(got.spectrum.values[space.value].re, 1.0));
        EXPECT_TRUE(sameBits(space.values[0][expected[k].first].first, expected[k].second))
            << k << ": " << space.values[0][expected[k].first].first;
        for (size_t i = 0; i < 5; ++i)
            EXPECT_TRUE(residueIsZero(a, got, got.scaled[space.factor].coefficients, space.exact[0],
                                      {}, i));
    }
    // 1 before 1 + 1e-300: the vector of 1 first.
    const kelvo::exact::Eigenvectors two = kelvo::exact::EigenvectorsOf({{1, 1}, {0, 1 + e}});
    ASSERT_EQ(two.spaces.size(), 2u);
    EXPECT_EQ(two.spectrum.values[two.spaces[0].value].exact, 1);
    EXPECT_EQ(two.spectrum.values[two.spaces[1].value].exact, 1 + e);
    // 1 ± i beside 1: by the imaginary part, 1 − i, 1, 1 + i.
    const std::vector<kelvo::exact::Eigenvalue> v = spectrumOf({{1, 0, 0}, {0, 1, -1}, {0, 1, 1}});
    ASSERT_EQ(v.size(), 3u);
    EXPECT_TRUE(v[0].im == -1 && v[1].im == 0 && v[2].im == 1);
    EXPECT_TRUE(v[0].imaginarySign == -1 && v[1].imaginarySign == 0 && v[2].imaginarySign == 1);
    // 1e400 [[1, 1], [1, 2]]: (3 ∓ √5)/2 1e400, both inf; vectors ((∓√5 − 1)/2, 1).
    const Matrix huge = kelvo::exact::Scaled(tenTo(400), {{1, 1}, {1, 2}});
    const kelvo::exact::Eigenvectors big = kelvo::exact::EigenvectorsOf(huge);
    ASSERT_EQ(big.spaces.size(), 2u);
    EXPECT_EQ(big.spectrum.values[0].re, HUGE_VAL);
    EXPECT_TRUE(sameBits(big.spaces[0].values[0][0].first, surd(-1, -1, 5, 2)));
    EXPECT_TRUE(sameBits(big.spaces[1].values[0][0].first, surd(-1, 1, 5, 2)));
}

// Asked to stop, the long loops give up by throwing.
TEST(Power, StopsWhenAsked)
{
    kelvo::exact::StopToken stop;
    stop.request();
    EXPECT_THROW(kelvo::exact::Power({{1, 1}, {1, 0}}, 99, &stop), kelvo::exact::Stopped);
    EXPECT_THROW(kelvo::exact::Eigen({{0, 2}, {1, 0}}, &stop), kelvo::exact::Stopped);
}
