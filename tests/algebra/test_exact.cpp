// Exact results checked against independent facts: A A^-1 = I, adj(A) =
// det(A) A^-1, det(A^T) = det(A), and the permutation expansion done in
// rationals.

#include "exactmatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

using kelvo::exact::Matrix;

// Inverse comes back empty both for a singular matrix and at a passed deadline, so the generous
// 60000 ms keeps the two apart.
const kelvo::exact::Deadline kNoHurry(std::chrono::milliseconds(60000));

Matrix identity(size_t n)
{
    // A new mpq_class is 0, so only the diagonal has to be set.
    Matrix m(n, std::vector<mpq_class>(n));
    for (size_t i = 0; i < n; ++i)
        m[i][i] = 1;
    return m;
}

// Integers -99..99, or decimals of up to six significant digits (such as
// -123.456 or 0.0012), some rows repeated to make singular ones.
Matrix randomMatrix(size_t n, bool decimals, std::mt19937_64& rng)
{
    std::uniform_int_distribution<int> integer(-99, 99), mantissa(-999999, 999999), shift(0, 6);
    Matrix m(n, std::vector<mpq_class>(n));
    // Digits, exponent and sign are separate draws: 123456, shift 3 and a negative last draw give
    // -123.456.
    for (auto& row : m)
        for (mpq_class& x : row)
            x = decimals ? kelvo::exact::FromDecimal(false, std::to_string(std::abs(mantissa(rng))),
                                                     -shift(rng)) *
                               (mantissa(rng) < 0 ? -1 : 1)
                         : mpq_class(integer(rng));
    return m;
}

// Sums over all n! permutations one signed product with an entry from each row and column. It
// never divides, so singular matrices need no special path and the result owes nothing to
// elimination.
mpq_class expansion(const Matrix& m)
{
    const size_t n = m.size();
    std::vector<size_t> p(n);
    // next_permutation returns false after the last ordering, so only a sorted start visits them
    // all.
    std::iota(p.begin(), p.end(), 0);
    mpq_class sum = 0;
    do {
        int inversions = 0;
        // The sign is the parity of the pairs out of order: {2, 0, 1} has (2, 0) and (2, 1), two
        // inversions, so its term counts as +1.
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                inversions += p[i] > p[j];
        mpq_class term = inversions % 2 ? -1 : 1;
        for (size_t r = 0; r < n; ++r)
            term *= m[r][p[r]];
        sum += term;
    } while (std::next_permutation(p.begin(), p.end()));
    return sum;
}

TEST(Exact, DecimalsAndTexts)
{
    using kelvo::exact::FromDecimal;
    using kelvo::exact::Text;
    EXPECT_EQ(Text(FromDecimal(false, "1", -1)), "1/10");
    EXPECT_EQ(Text(FromDecimal(false, "1", 2)), "100");
    EXPECT_EQ(Text(FromDecimal(true, "7", 0)), "-7");
    // 60 * 10^-2 must come back reduced from 60/100 to 3/5.
    EXPECT_EQ(Text(FromDecimal(false, "60", -2)), "3/5");
    // A rational has no negative zero, so the sign flag must vanish, and the exponent has nothing
    // to scale.
    EXPECT_EQ(Text(FromDecimal(true, "0", 5)), "0");
}

// The parameter chooses the entries: false for integers, true for decimals.
class ExactInverse : public ::testing::TestWithParam<bool>
{
};

TEST_P(ExactInverse, AgreesWithIndependentFacts)
{
    std::mt19937_64 rng(GetParam() ? 0x646563u : 0x696e74u);
    for (size_t n = 1; n <= 10; ++n)
        for (int trial = 0; trial < 4; ++trial) {
            Matrix a = randomMatrix(n, GetParam(), rng);
            // randomMatrix draws every entry independently, so the last trial copies row 0 over
            // the last row to force a determinant of 0. At n = 1 that would copy the row onto
            // itself, hence n >= 2.
            if (trial == 3 && n >= 2)
                a[n - 1] = a[0]; // singular
            const auto det = kelvo::exact::Determinant(a, kNoHurry);
            ASSERT_TRUE(det);
            EXPECT_EQ(*det, *kelvo::exact::Determinant(kelvo::exact::Transpose(a), kNoHurry));
            // 6! is 720 products, but 10! would be 3628800 for each matrix.
            if (n <= 6) {
                EXPECT_EQ(*det, expansion(a)) << "n=" << n;
            }
            // Unlike the inverse, the adjugate exists for a singular matrix too, so it is required
            // before the cases part.
            const auto adj = kelvo::exact::Adjugate(a, kNoHurry);
            ASSERT_TRUE(adj);
            const auto inverse = kelvo::exact::Inverse(a, kNoHurry);
            if (*det == 0) {
                EXPECT_FALSE(inverse);
                // A adj(A) = det(A) I = 0.
                EXPECT_EQ(*kelvo::exact::Product(a, *adj, kNoHurry),
                          Matrix(n, std::vector<mpq_class>(n)));
                // The checks below dereference the inverse, which is empty here.
                continue;
            }
            ASSERT_TRUE(inverse) << "n=" << n;
            EXPECT_EQ(*kelvo::exact::Product(a, *inverse, kNoHurry), identity(n)) << "n=" << n;
            Matrix scaled = *inverse;
            for (auto& row : scaled)
                for (mpq_class& x : row)
                    x *= *det;
            EXPECT_EQ(*adj, scaled) << "n=" << n;
        }
}

INSTANTIATE_TEST_SUITE_P(Exact, ExactInverse, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "decimals" : "integers"; });

// The adjugate of a singular matrix comes from its minors.
TEST(Exact, SingularAdjugateFromMinors)
{
    // Row 1 is twice row 0, so the determinant is 0, but the rank is 2 and the adjugate is not all
    // zeros: entry (0, 1) is -(2 * 1 - 3 * 0) = -2.
    const Matrix a = {{1, 2, 3}, {2, 4, 6}, {1, 0, 1}};
    const auto adj = kelvo::exact::Adjugate(a, kNoHurry);
    ASSERT_TRUE(adj);
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j) {
            Matrix minor;
            for (size_t r = 0; r < 3; ++r) {
                // The adjugate is the transposed cofactor matrix, so entry (i, j) leaves out row j
                // and column i, not row i and column j.
                if (r == j)
                    continue;
                minor.emplace_back();
                for (size_t c = 0; c < 3; ++c)
                    if (c != i)
                        minor.back().push_back(a[r][c]);
            }
            EXPECT_EQ((*adj)[i][j], ((i + j) % 2 ? -1 : 1) * expansion(minor));
        }
}

TEST(Exact, GivesUpAtTheDeadline)
{
    std::mt19937_64 rng(7);
    const Matrix a = randomMatrix(10, true, rng);
    // A negative duration makes a deadline that has already gone, and each call must then answer
    // with an empty optional.
    const kelvo::exact::Deadline passed(std::chrono::milliseconds(-1));
    EXPECT_FALSE(kelvo::exact::Determinant(a, passed));
    EXPECT_FALSE(kelvo::exact::Inverse(a, passed));
    EXPECT_FALSE(kelvo::exact::Adjugate(a, passed));
}

} // namespace
