#include "kernels.h"
#include "oracle.h"

#include <atomic>
#include <latch>
#include <thread>

namespace {

struct OracleRun
{
    const char* name;
    int n;
    int count; // matrices of each of the nine kinds
    uint64_t seed;
    bool adjugates = true;
};

// Test lists show the run's name, not its bytes.
void PrintTo(const OracleRun& r, std::ostream* os)
{
    *os << r.name;
}

class EngineMatchesLiteral : public ::testing::TestWithParam<OracleRun>
{
};

TEST_P(EngineMatchesLiteral, BitForBit)
{
    const OracleRun& r = GetParam();
    EXPECT_GT(oracle::compare(r.n, oracle::scaled(r.count), r.seed, r.adjugates), 0);
}

constexpr uint64_t kSmallSeed = 0x6b656c766fu;
const auto runName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Small, EngineMatchesLiteral,
                         ::testing::Values(OracleRun{"n1", 1, 50, kSmallSeed + 1},
                                           OracleRun{"n2", 2, 300, kSmallSeed + 2},
                                           OracleRun{"n3", 3, 300, kSmallSeed + 3},
                                           OracleRun{"n4", 4, 300, kSmallSeed + 4},
                                           OracleRun{"n5", 5, 200, kSmallSeed + 5},
                                           OracleRun{"n6", 6, 120, kSmallSeed + 6},
                                           OracleRun{"n7", 7, 40, kSmallSeed + 7},
                                           OracleRun{"n8", 8, 12, kSmallSeed + 8}),
                         runName);

// The sizes the calculator uses most and the slowest to check (minutes; the
// test command labels them "slow").
INSTANTIATE_TEST_SUITE_P(Large, EngineMatchesLiteral,
                         ::testing::Values(OracleRun{"n9", 9, 2, 0x39u},
                                           OracleRun{"n10", 10, 1, 0x3130u},
                                           OracleRun{"n10Determinants", 10, 3, 0x313064u, false}),
                         runName);

// Zero skipping must not change a sum whose running value is already
// infinite or whose terms cancel to zero.
TEST(Engine, ZeroSkipKeepsSumsExact)
{
    CMatrix skip({kelvo::Simd::Auto, 1, true}), plain({kelvo::Simd::Auto, 1, false});
    const literal::Matrix m = {{1e308, 1e308, 0}, {1e308, -1e308, 0}, {0, 0, 1}};
    MatrixBuffer a(skip, m), b(plain, m);
    const double want = literal::determinant(m);
    EXPECT_TRUE(sameBits(skip.Determinant(a.get(), 3), want));
    EXPECT_TRUE(sameBits(plain.Determinant(b.get(), 3), want));
    EXPECT_TRUE(std::isinf(want));
}

// Two threads on one CMatrix, each asking for adjugates and inverses large
// enough to use the helper thread, from the very first call (when the helper
// is made) on: every answer keeps its bits, nothing races (the sanitizer
// script runs this under ThreadSanitizer), nothing hangs.
TEST(Engine, OneMatrixSharedBetweenThreads)
{
    std::mt19937_64 rng(0x7468726561647321u);
    std::vector<literal::Matrix> inputs;
    std::vector<literal::Matrix> adjugates;
    for (int n : {6, 7, 6, 7}) {
        inputs.push_back(oracle::make(oracle::Kind::Decimals, n, rng));
        adjugates.push_back(literal::adjugate(inputs.back()));
    }
    std::atomic<int> wrong{0};
    for (int fresh = 0; fresh < 100; ++fresh) {
        CMatrix shared;
        std::latch bothReady(2);
        const auto ask = [&](int first) {
            bothReady.arrive_and_wait();
            for (int round = 0; round < 8; ++round) {
                const size_t k = static_cast<size_t>(first + round) % inputs.size();
                const int n = static_cast<int>(inputs[k].size());
                MatrixBuffer src(shared, inputs[k]), dst(shared, n, n);
                if (round % 2 == 0)
                    shared.Adjugate(src.get(), n, dst.get());
                else
                    shared.DeterminantAndAdjugate(src.get(), n, dst.get());
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j)
                        wrong += !sameBits(dst.get()[i][j], adjugates[k][i][j]);
            }
        };
        std::thread other(ask, 1);
        ask(0);
        other.join();
    }
    EXPECT_EQ(wrong, 0);
}

// The walk over whole rows against the literal minors and determinant in
// every set the processor has, with rows in whole vectors, a vector's lanes
// partly empty and a run that starts past row 0; every kind of matrix, zero
// skipping on and off (the engine's plan picks this walk only for some sizes
// and sets).
TEST(Engine, WholeRowsGiveTheLiteralMinors)
{
    std::vector<const kelvo::KernelSet*> sets = {&kelvo::scalar::kernels, &kelvo::sse2::kernels};
#if defined(__x86_64__)
    const kelvo::Simd widest = kelvo::PermutationEngine::widestSupported();
    if (widest >= kelvo::Simd::Avx2)
        sets.push_back(&kelvo::avx2::kernels);
    if (widest >= kelvo::Simd::Avx512)
        sets.push_back(&kelvo::avx512::kernels);
#endif
    std::mt19937_64 rng(0x726f7773u);
    int compared = 0;
    for (int n = 2; n <= 8; ++n)
        for (int kind = 0; kind <= static_cast<int>(oracle::Kind::NonFinite); ++kind) {
            const literal::Matrix m = oracle::make(static_cast<oracle::Kind>(kind), n, rng);
            std::vector<const double*> rows;
            for (const auto& row : m)
                rows.push_back(row.data());
            const bool finite = static_cast<oracle::Kind>(kind) != oracle::Kind::NonFinite;
            for (const kelvo::KernelSet* set : sets)
                for (bool skip : {false, finite}) {
                    for (const auto& [first, count] : {std::pair{0, n}, {1, 1}, {n - 1, 1}}) {
                        std::vector<double> out(static_cast<size_t>(count * n), 777.0);
                        // Rows that end at n - 1 give the determinant too.
                        double det = 777.0;
                        set->rowMinors(rows.data(), n, first, count, skip, out.data(),
                                       first + count == n ? &det : nullptr);
                        if (first + count == n) {
                            EXPECT_TRUE(oracle::agrees(det, literal::determinant(m), finite))
                                << "det n=" << n << " " << oracle::kindName(oracle::Kind(kind))
                                << " lanes=" << set->lanes << " skip=" << skip << " first=" << first
                                << ": " << det << " vs " << literal::determinant(m);
                        }
                        for (int t = 0; t < count; ++t)
                            for (int j = 0; j < n; ++j) {
                                const double want = literal::minorDeterminant(m, first + t, j);
                                EXPECT_TRUE(oracle::agrees(out[t * n + j], want, finite))
                                    << "n=" << n << " " << oracle::kindName(oracle::Kind(kind))
                                    << " lanes=" << set->lanes << " skip=" << skip << " ("
                                    << first + t << "," << j << "): " << out[t * n + j] << " vs "
                                    << want;
                                ++compared;
                            }
                    }
                }
        }
    EXPECT_GT(compared, 0);
}

TEST(Engine, WidestSimdIsUsedByDefault)
{
    kelvo::PermutationEngine e;
    EXPECT_EQ(e.simd(), kelvo::PermutationEngine::widestSupported());
    kelvo::PermutationEngine s({kelvo::Simd::Scalar, 1, true});
    EXPECT_EQ(s.simd(), kelvo::Simd::Scalar);
}

} // namespace
