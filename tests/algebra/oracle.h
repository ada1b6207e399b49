/*
 * Checks CMatrix against the functions in literal. compare draws matrices from make, computes the
 * expected values once per matrix, and runs them through one engine for each entry of
 * allConfigurations, with agrees judging each number. All random values come from the one
 * generator in compare, so an added or reordered draw in make changes every matrix after it for
 * the same seed.
 */
#pragma once

// Engine against the literal expansion: seeded random matrices of many kinds,
// every engine configuration, bits compared.

#include "buffer.h"
#include "literal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace oracle {

enum class Kind { Integers, Decimals, Sparse, ZeroRow, Huge, Tiny, Mixed, Singular, NonFinite };

// The table is indexed by the enumerator's value, so it must keep the order of Kind.
inline const char* kindName(Kind k)
{
    static const char* names[] = {"integers", "decimals", "sparse",   "zeroRow",  "huge",
                                  "tiny",     "mixed",    "singular", "nonFinite"};
    return names[static_cast<int>(k)];
}

// Fills the cells one by one first; ZeroRow, NonFinite and Singular then overwrite rows or cells
// of the filled matrix. It needs n of at least 1, since the row distribution runs from 0 to n - 1.
inline literal::Matrix make(Kind kind, int n, std::mt19937_64& rng)
{
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> digit(-9, 9), pick(0, 9);
    literal::Matrix m(n, std::vector<double>(n));
    for (auto& row : m)
        for (double& x : row) {
            switch (kind) {
            case Kind::Integers:
                x = digit(rng);
                break;
            case Kind::Decimals:
                // Two decimals between -10 and 10: 0.12345 becomes 123.45, rounds to 123 and gives
                // 1.23.
                x = std::round(unit(rng) * 1000.0) / 100.0;
                break;
            case Kind::Sparse:
                // About six cells in ten are zero, half of them negative zero, so that the sign of
                // a zero result is put to the test too.
                x = pick(rng) < 6 ? (pick(rng) < 5 ? 0.0 : -0.0) : digit(rng) * 0.7;
                break;
            case Kind::ZeroRow:
            case Kind::Singular:
                x = unit(rng) * 10.0;
                break;
            case Kind::Huge:
                // Scaled so that products come near or past the top of the double range. For n = 4
                // the exponent is 1023 / 3 = 341 plus 0 to 36, so three factors can already reach
                // about 2^1023.
                x = unit(rng) * std::ldexp(1.0, 1023 / (n > 1 ? n - 1 : 1) + pick(rng) * 4);
                break;
            case Kind::Tiny:
                // The counterpart at the bottom: for n = 4 the exponents run from -358 down to
                // -430, so products become subnormal or vanish.
                x = unit(rng) * std::ldexp(1.0, -1074 / (n > 1 ? n - 1 : 1) - pick(rng) * 8);
                break;
            case Kind::Mixed:
                x = unit(rng) * std::ldexp(1.0, (pick(rng) - 5) * 60);
                if (pick(rng) == 0)
                    x = 0.0;
                break;
            case Kind::NonFinite:
                x = pick(rng) < 5 ? 0.0 : digit(rng);
                break;
            }
        }
    std::uniform_int_distribution<int> row(0, n - 1);
    if (kind == Kind::ZeroRow)
        for (double& x : m[row(rng)])
            x = pick(rng) < 5 ? 0.0 : -0.0;
    if (kind == Kind::NonFinite) {
        // One or two specials among zeros: 0 * inf must still give NaN.
        const double specials[] = {INFINITY, -INFINITY, NAN};
        const int count = 1 + pick(rng) % 2;
        // Two specials may fall on the same cell, in which case only the later one remains.
        for (int s = 0; s < count; ++s)
            m[row(rng)][row(rng)] = specials[pick(rng) % 3];
    }
    if (kind == Kind::Singular && n > 1) {
        // The next row, wrapping round, becomes a copy: with n = 3 and a = 2, row 0 is
        // overwritten. The exact determinant is then zero, but the rounded sum need not be.
        const int a = row(rng), b = (a + 1) % n;
        m[b] = m[a];
    }
    return m;
}

inline std::vector<kelvo::EngineOptions> allConfigurations()
{
    std::vector<kelvo::EngineOptions> configs;
    const kelvo::Simd widest = kelvo::PermutationEngine::widestSupported();
    for (kelvo::Simd s :
         {kelvo::Simd::Scalar, kelvo::Simd::Sse2, kelvo::Simd::Avx2, kelvo::Simd::Avx512})
        if (s <= widest)
            for (int threads : {1, 2})
                for (bool skip : {true, false})
                    configs.push_back({s, threads, skip});
    return configs;
}

// Names a configuration in failure messages, for example avx2/threads=2/noskip; the array follows
// the numeric order of Simd.
inline std::string describe(const kelvo::EngineOptions& o)
{
    static const char* simd[] = {"auto", "scalar", "sse2", "avx2", "avx512"};
    return std::string(simd[static_cast<int>(o.simd)]) + "/threads=" + std::to_string(o.threads) +
           (o.skipZeros ? "/skip" : "/noskip");
}

// Where the expansion gives NaN (non-finite input, or inf - inf after an
// overflow) only NaN-ness is promised: the compiler may turn x * -1.0 into a
// negation, so not even the plain expansion has a fixed NaN sign.
inline bool agrees(double got, double want, bool /*finiteInput*/)
{
    if (std::isnan(want))
        return std::isnan(got);
    // Stricter than ==, which would let 0.0 pass for -0.0.
    return sameBits(got, want);
}

// Compares determinant and adjugate of `count` matrices of each kind with the
// literal results, under every configuration. Returns the number compared.
inline int compare(int n, int count, uint64_t seed, bool withAdjugate = true)
{
    // Each engine is kept for the whole run, so anything it wrongly carried over from one matrix
    // could show up in the next.
    std::vector<std::unique_ptr<CMatrix>> engines;
    const auto configs = allConfigurations();
    for (const auto& o : configs)
        engines.push_back(std::make_unique<CMatrix>(o));
    std::mt19937_64 rng(seed);
    int compared = 0;
    // NonFinite must stay the last enumerator, or kinds after it would not be run.
    for (int kind = 0; kind <= static_cast<int>(Kind::NonFinite); ++kind) {
        for (int t = 0; t < count; ++t) {
            const auto m = make(static_cast<Kind>(kind), n, rng);
            const bool finite = static_cast<Kind>(kind) != Kind::NonFinite;
            const double det = literal::determinant(m);
            const auto adj = (withAdjugate && n >= 2) ? literal::adjugate(m) : literal::Matrix{};
            for (size_t e = 0; e < engines.size(); ++e) {
                CMatrix& cm = *engines[e];
                MatrixBuffer src(cm, m), dst(cm, n, n);
                const double got = cm.Determinant(src.get(), n);
                EXPECT_TRUE(agrees(got, det, finite))
                    << "det n=" << n << " " << kindName(static_cast<Kind>(kind)) << " #" << t << " "
                    << describe(configs[e]) << ": " << got << " vs " << det;
                // Empty when adjugates were not asked for or n is 1; only the determinant is
                // compared then.
                if (adj.empty())
                    continue;
                cm.Adjugate(src.get(), n, dst.get());
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j)
                        EXPECT_TRUE(agrees(dst.get()[i][j], adj[i][j], finite))
                            << "adj n=" << n << " " << kindName(static_cast<Kind>(kind)) << " #"
                            << t << " " << describe(configs[e]) << " (" << i << "," << j
                            << "): " << dst.get()[i][j] << " vs " << adj[i][j];
                // Both at once, as the inverse asks for them.
                MatrixBuffer both(cm, n, n);
                // A marker value: when the determinant is zero, of either sign, the combined call
                // must leave the output untouched, so each cell must still read 777. Otherwise, a
                // NaN determinant included, the cells must agree with the literal adjugate.
                both.fill(777.0);
                const double det2 = cm.DeterminantAndAdjugate(src.get(), n, both.get());
                EXPECT_TRUE(agrees(det2, det, finite)) << "det2 " << describe(configs[e]);
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j)
                        EXPECT_TRUE(det == 0.0 ? both.get()[i][j] == 777.0
                                               : agrees(both.get()[i][j], adj[i][j], finite))
                            << "both n=" << n << " " << describe(configs[e]);
                // Stops after the first configuration that fails, before its matrix is counted; a
                // failure recorded earlier in the same test stops it as well.
                if (::testing::Test::HasFailure())
                    return compared;
            }
            ++compared;
        }
    }
    return compared;
}

// KELVO_ORACLE_SCALE shrinks or grows the counts (sanitizer builds use less).
inline int scaled(int count)
{
    const char* s = std::getenv("KELVO_ORACLE_SCALE");
    const double f = s ? std::atof(s) : 1.0;
    // The product is truncated, then raised to at least 1: a count of 3 at scale 0.25 gives 0.75,
    // so 0, so 1. Text that is not a number reads as 0 and also gives 1.
    const int c = static_cast<int>(count * f);
    return c < 1 ? 1 : c;
}

} // namespace oracle
