/*
 * Checks CMatrix's arithmetic on doubles against small worked examples, and its argument checks
 * against null pointers and bad sizes. Each test builds its own CMatrix first and then the
 * MatrixBuffers that use it, so the CMatrix outlives them and no test depends on another. The
 * buffers hand raw row pointers to the calls through get(), and results are read back through
 * get() or values(). Where the sign of a zero or the last bit matters the comparison is sameBits;
 * elsewhere plain equality is enough.
 */
#include "buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Rows = std::vector<std::vector<double>>;

// Equal to 0.0 under ==, so only a comparison of bits can tell the two apart.
const double kNegZero = -0.0;

struct DetCase
{
    // Also the suffix of the generated test's name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    Rows m;
    double det;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DetCase.
void PrintTo(const DetCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeterminantExamples : public ::testing::TestWithParam<DetCase>
{
};

TEST_P(DeterminantExamples, GivesExactBits)
{
    CMatrix cm;
    MatrixBuffer b(cm, GetParam().m);
    const double det = cm.Determinant(b.get(), static_cast<int>(GetParam().m.size()));
    EXPECT_TRUE(sameBits(det, GetParam().det)) << det;
}

// "three" is 1 * (0 - 24) - 2 * (0 - 20) + 3 * (0 - 5) = 1. "inexact" expects the double
// expression itself rather than -0.02, so rounding must happen in the same places. The negative
// zero cases must give +0.0.
INSTANTIATE_TEST_SUITE_P(
    Matrix, DeterminantExamples,
    ::testing::Values(DetCase{"two", {{1, 2}, {3, 4}}, -2.0}, DetCase{"one", {{7.5}}, 7.5},
                      DetCase{"oneNegZero", {{kNegZero}}, 0.0},
                      DetCase{"zeroRow", {{1, 2, 3}, {0, 0, 0}, {4, 5, 6}}, 0.0},
                      DetCase{"negZeroRow", {{1, 2}, {kNegZero, kNegZero}}, 0.0},
                      DetCase{"three", {{1, 2, 3}, {0, 1, 4}, {5, 6, 0}}, 1.0},
                      DetCase{"inexact", {{0.1, 0.2}, {0.3, 0.4}}, 0.1 * 0.4 - 0.2 * 0.3}),
    [](const auto& info) { return info.param.name; });

TEST(Matrix, AdjugateExamples)
{
    CMatrix cm;
    struct Case
    {
        Rows m, adj;
    };
    // Entry (0, 1) of the first adjugate is -(2 * 0 - 3 * 6) = 18. For the identity, the
    // off-diagonal minors are 0 and their negative cofactor sign turns them into -0.0.
    const Case cases[] = {
        {{{1, 2, 3}, {0, 1, 4}, {5, 6, 0}}, {{-24, 18, 5}, {20, -15, -4}, {-5, 4, 1}}},
        {{{1, 2}, {3, 4}}, {{4, -2}, {-3, 1}}},
        {{{1, 0}, {0, 1}}, {{1, kNegZero}, {kNegZero, 1}}},
    };
    for (const auto& c : cases) {
        const int n = static_cast<int>(c.m.size());
        MatrixBuffer src(cm, c.m), dst(cm, n, n);
        cm.Adjugate(src.get(), n, dst.get());
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                EXPECT_TRUE(sameBits(dst.get()[i][j], c.adj[i][j]))
                    << "n=" << n << " (" << i << "," << j << ") " << dst.get()[i][j];
    }
}

TEST(Matrix, InversionCount)
{
    CMatrix cm;
    const int id[] = {1, 2, 3}, rot[] = {3, 1, 2}, rev[] = {3, 2, 1}, big[] = {5, 4, 3, 2, 1};
    EXPECT_EQ(cm.InversionCount(id, 3), 0);
    // 3 stands before both 1 and 2, which makes two inversions; a fully reversed list of n has n(n
    // - 1)/2, so 10 for five.
    EXPECT_EQ(cm.InversionCount(rot, 3), 2);
    EXPECT_EQ(cm.InversionCount(rev, 3), 3);
    EXPECT_EQ(cm.InversionCount(big, 5), 10);
    // The length bounds what is read: one element forms no pair.
    EXPECT_EQ(cm.InversionCount(rev, 1), 0);
    EXPECT_EQ(cm.InversionCount(nullptr, 3), 0);
}

TEST(Matrix, MinorDeterminant)
{
    CMatrix cm;
    MatrixBuffer b(cm, Rows{{1, 2, 3}, {0, 1, 4}, {5, 6, 0}});
    EXPECT_EQ(cm.MinorDeterminant(b.get(), 0, 0, 3), -24.0);
    // Without row 2 and column 1, {1, 3} and {0, 4} remain: 1 * 4 - 3 * 0 = 4. No cofactor sign is
    // applied, although 2 + 1 is odd.
    EXPECT_EQ(cm.MinorDeterminant(b.get(), 2, 1, 3), 4.0);
    EXPECT_EQ(cm.MinorDeterminant(b.get(), 1, 2, 3), -4.0);
    // A 1 x 1 matrix has an empty minor, whose determinant is refused as 0.
    EXPECT_TRUE(sameBits(cm.MinorDeterminant(b.get(), 0, 0, 1), 0.0));
}

TEST(Matrix, ProductAndTransposeShapes)
{
    CMatrix cm;
    MatrixBuffer row(cm, Rows{{1, 2, 3}}), col(cm, Rows{{4}, {5}, {6}}), one(cm, 1, 1);
    // 1 * 4 + 2 * 5 + 3 * 6 = 32, a 1 x 3 by a 3 x 1.
    cm.Multiply(row.get(), 1, 3, col.get(), 3, 1, one.get());
    EXPECT_EQ(one.get()[0][0], 32.0);

    MatrixBuffer a(cm, Rows{{1, 2}, {3, 4}}), b(cm, Rows{{5, 6}, {7, 8}}), c(cm, 2, 2);
    cm.Multiply(a.get(), 2, 2, b.get(), 2, 2, c.get());
    // Swapped operands would give {23, 34}, {31, 46}, so this also fixes the order of the factors.
    EXPECT_EQ(c.values(), (Rows{{19, 22}, {43, 50}}));

    MatrixBuffer wide(cm, Rows{{1, 2, 3, 4}}), tall(cm, 4, 1);
    cm.Transpose(wide.get(), 1, 4, tall.get());
    EXPECT_EQ(tall.values(), (Rows{{1}, {2}, {3}, {4}}));

    // The product adds B[k][j] * A[i][k] to a sum that starts at +0.0.
    MatrixBuffer z1(cm, Rows{{kNegZero}}), z2(cm, Rows{{1}}), zc(cm, 1, 1);
    // -0.0 * 1 is -0.0, and +0.0 + -0.0 is +0.0; a sum started from the first product would keep
    // the minus sign.
    cm.Multiply(z1.get(), 1, 1, z2.get(), 1, 1, zc.get());
    EXPECT_TRUE(sameBits(zc.get()[0][0], 0.0));
}

// Every refusal of the argument checks: 0.0, or a destination left as it was.
TEST(Matrix, RefusedArguments)
{
    CMatrix cm;
    MatrixBuffer m(cm, Rows{{1, 2}, {3, 4}});
    // No sum or product of the small inputs here comes to this value, so a stray write shows.
    const double sentinel = 12345.0;
    MatrixBuffer dst(cm, 2, 2);
    auto untouched = [&] {
        for (auto& row : dst.values())
            for (double v : row)
                if (v != sentinel)
                    return false;
        return true;
    };

    EXPECT_EQ(cm.Determinant(nullptr, 2), 0.0);
    EXPECT_EQ(cm.Determinant(m.get(), 0), 0.0);
    EXPECT_EQ(cm.Determinant(m.get(), -3), 0.0);
    // Each index is tried just below 0 and at n, the first value past the end; the last case has
    // order 0.
    for (auto [i, j, n] : {std::tuple{-1, 0, 2}, {0, -1, 2}, {2, 0, 2}, {0, 2, 2}, {0, 0, 0}})
        EXPECT_EQ(cm.MinorDeterminant(m.get(), i, j, n), 0.0) << i << j << n;
    EXPECT_EQ(cm.MinorDeterminant(nullptr, 0, 0, 2), 0.0);

    dst.fill(sentinel);
    // Order 1 is refused as well, not answered with {1}.
    cm.Adjugate(m.get(), 1, dst.get());
    cm.Adjugate(nullptr, 2, dst.get());
    EXPECT_TRUE(untouched());
    cm.Adjugate(m.get(), 2, nullptr); // must not crash

    struct Mul
    {
        int ra, ca, rb, cb;
        bool nullA, nullB;
    };
    // Zero or negative sizes, a null operand on either side, and 2 x 2 by 1 x 2, where the inner
    // sizes differ.
    for (const Mul& c : {Mul{2, 0, 2, 2, false, false}, Mul{2, 2, 0, 2, false, false},
                         Mul{2, 2, 2, 0, false, false}, Mul{2, 2, 1, 2, false, false},
                         Mul{2, 2, 2, 2, true, false}, Mul{2, 2, 2, 2, false, true},
                         Mul{0, 2, 2, 2, false, false}, Mul{-1, 2, 2, 2, false, false}}) {
        // Filled afresh so that a write in one case isn't reported again for the next.
        dst.fill(sentinel);
        cm.Multiply(c.nullA ? nullptr : m.get(), c.ra, c.ca, c.nullB ? nullptr : m.get(), c.rb,
                    c.cb, dst.get());
        EXPECT_TRUE(untouched()) << c.ra << c.ca << c.rb << c.cb;
    }
    cm.Multiply(m.get(), 2, 2, m.get(), 2, 2, nullptr);

    for (auto [r, c] : {std::pair{2, 0}, {0, 2}, {-1, 2}}) {
        dst.fill(sentinel);
        cm.Transpose(m.get(), r, c, dst.get());
        EXPECT_TRUE(untouched()) << r << c;
    }
    // The sentinels from the loop's last pass are still in place for the check after these two
    // calls.
    cm.Transpose(nullptr, 2, 2, dst.get());
    cm.Transpose(m.get(), 2, 2, nullptr);
    EXPECT_TRUE(untouched());
}

TEST(Matrix, AllocAndFree)
{
    CMatrix cm;
    double** m = nullptr;
    cm.AllocMatrix(m, 3, 4);
    ASSERT_NE(m, nullptr);
    // The last element of the last row, so both dimensions must have been allocated in full.
    m[2][3] = 1.0;
    cm.FreeMatrix(m, 3);
    // FreeMatrix must reset the caller's own pointer, not a copy.
    EXPECT_EQ(m, nullptr);
}

} // namespace
