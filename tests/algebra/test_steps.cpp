// Recorded steps checked by replaying them: each operation applied to the
// matrix before it gives the matrix recorded after it, the pivots give the
// determinant, and Gauss-Jordan ends in [I | A^-1]. The results agree with
// the exact routines that the form uses.

#include "steps.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using kelvo::exact::Matrix;

const kelvo::exact::Deadline kNoHurry(std::chrono::milliseconds(60000));

// Integers -9..9 or decimals of three places, often with zeros; every third
// matrix has a row that is a multiple of another (singular).
Matrix randomMatrix(size_t n, bool decimals, int seed)
{
    std::mt19937_64 rng(static_cast<uint64_t>(seed));
    std::uniform_int_distribution<int> value(-9, 9), thousandths(-9999, 9999), zero(0, 3);
    Matrix m(n, std::vector<mpq_class>(n));
    for (auto& row : m)
        for (mpq_class& x : row)
            x = zero(rng) == 0 ? mpq_class(0)
                : decimals     ? mpq_class(thousandths(rng), 1000)
                               : mpq_class(value(rng));
    for (auto& row : m)
        for (mpq_class& x : row)
            x.canonicalize();
    if (n > 1 && seed % 3 == 0)
        for (size_t j = 0; j < n; ++j)
            m[n - 1][j] = m[0][j] * 3;
    return m;
}

// Each step's operation, applied to the matrix before it, gives its matrix.
void expectReplays(Matrix m, const std::vector<kelvo::exact::Step>& steps)
{
    for (size_t s = 0; s < steps.size(); ++s) {
        kelvo::exact::Apply(steps[s].operation, m);
        ASSERT_EQ(m, steps[s].after)
            << "step " << s << ": " << kelvo::exact::Describe(steps[s].operation);
    }
}

class Steps : public ::testing::TestWithParam<int>
{
};

TEST_P(Steps, DeterminantByElimination)
{
    const size_t n = static_cast<size_t>(GetParam());
    for (int seed = 0; seed < 12; ++seed) {
        const Matrix a = randomMatrix(n, seed % 2 == 1, seed * 31 + GetParam());
        const kelvo::exact::DeterminantWorking w = kelvo::exact::DeterminantSteps(a);
        expectReplays(a, w.steps);
        EXPECT_EQ(w.determinant, *kelvo::exact::Determinant(a, kNoHurry)) << "seed " << seed;
        if (w.determinant != 0) {
            mpq_class product = w.sign;
            for (const mpq_class& p : w.pivots)
                product *= p;
            EXPECT_EQ(product, w.determinant);
            // Upper triangular at the end.
            const Matrix& last = w.steps.empty() ? a : w.steps.back().after;
            for (size_t i = 0; i < n; ++i)
                for (size_t j = 0; j < i; ++j)
                    EXPECT_EQ(last[i][j], 0);
        }
    }
}

TEST_P(Steps, InverseByGaussJordan)
{
    const size_t n = static_cast<size_t>(GetParam());
    for (int seed = 0; seed < 12; ++seed) {
        const Matrix a = randomMatrix(n, seed % 2 == 1, seed * 17 + GetParam());
        const kelvo::exact::InverseWorking w = kelvo::exact::InverseSteps(a);
        Matrix augmented = a;
        for (size_t i = 0; i < n; ++i) {
            augmented[i].resize(2 * n, 0);
            augmented[i][n + i] = 1;
        }
        expectReplays(augmented, w.steps);
        const std::optional<Matrix> inverse = kelvo::exact::Inverse(a, kNoHurry);
        ASSERT_EQ(w.inverse.has_value(), inverse.has_value()) << "seed " << seed;
        if (!inverse)
            continue;
        EXPECT_EQ(*w.inverse, *inverse);
        const Matrix& last = w.steps.empty() ? augmented : w.steps.back().after;
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
                EXPECT_EQ(last[i][j], i == j ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Exact, Steps, ::testing::Range(1, 11));

TEST(Steps, Describe)
{
    using Op = kelvo::exact::RowOperation;
    EXPECT_EQ(kelvo::exact::Describe({Op::Kind::Swap, 0, 1, 0}), "交换第 1 行和第 2 行");
    EXPECT_EQ(kelvo::exact::Describe({Op::Kind::AddMultiple, 2, 0, mpq_class(-2)}),
              "第 3 行加上第 1 行的 -2 倍");
    EXPECT_EQ(kelvo::exact::Describe({Op::Kind::Scale, 1, 1, mpq_class(1, 3)}), "第 2 行乘以 1/3");
}

} // namespace
