#include "oracle.h"

namespace {

class EngineMatchesLiteral : public ::testing::TestWithParam<std::pair<int, int>>
{
};

TEST_P(EngineMatchesLiteral, BitForBit)
{
    const auto [n, count] = GetParam();
    EXPECT_GT(oracle::compare(n, oracle::scaled(count), 0x6b656c766fu + n), 0);
}

// Counts per kind; nine kinds of matrices each.
INSTANTIATE_TEST_SUITE_P(Small, EngineMatchesLiteral,
                         ::testing::Values(std::pair{1, 50}, std::pair{2, 300}, std::pair{3, 300},
                                           std::pair{4, 300}, std::pair{5, 200}, std::pair{6, 120},
                                           std::pair{7, 40}, std::pair{8, 12}),
                         [](const auto& info) { return "n" + std::to_string(info.param.first); });

// Zero skipping must not change a sum whose running value is already
// infinite or whose terms cancel to zero.
TEST(Engine, ZeroSkipKeepsSumsExact)
{
    CMatrix skip({kelvo::Simd::Auto, 1, true}), plain({kelvo::Simd::Auto, 1, false});
    const literal::Matrix m = {{1e308, 1e308, 0}, {1e308, -1e308, 0}, {0, 0, 1}};
    Buffer a(skip, m), b(plain, m);
    const double want = literal::determinant(m);
    EXPECT_TRUE(sameBits(skip.Determinant(a.get(), 3), want));
    EXPECT_TRUE(sameBits(plain.Determinant(b.get(), 3), want));
    EXPECT_TRUE(std::isinf(want));
}

TEST(Engine, WidestSimdIsUsedByDefault)
{
    kelvo::PermutationEngine e;
    EXPECT_EQ(e.simd(), kelvo::PermutationEngine::widestSupported());
    kelvo::PermutationEngine s({kelvo::Simd::Scalar, 1, true});
    EXPECT_EQ(s.simd(), kelvo::Simd::Scalar);
}

} // namespace
