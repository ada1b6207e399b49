#include "permutationengine.h"

#include "helperthread.h"
#include "kernels.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <numeric>

namespace kelvo {

namespace {

// Skipping the subtree under a zero prefix product keeps the bits only when
// every element is finite: each of its terms is then a signed zero, and
// adding a zero to a sum changes nothing, except that -0.0 + +0.0 is +0.0
// and the sum starts at +0.0, so it can never be -0.0 after a zero term
// either. An infinite or NaN element would turn 0 * x into NaN.
bool allFinite(const double* const* m, int n)
{
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            if (!std::isfinite(m[r][c]))
                return false;
    return true;
}

// The kernels of each Simd value, in the enum's order.
const KernelSet& kernelsFor(Simd simd)
{
    switch (simd) {
#if defined(__x86_64__)
    case Simd::Avx512:
        return avx512::kernels;
    case Simd::Avx2:
        return avx2::kernels;
#endif
    case Simd::Sse2:
        return sse2::kernels;
    default:
        return scalar::kernels;
    }
}

// Below this size a whole adjugate takes less time than waking the helper.
constexpr int kHelpedFromSize = 6;

} // namespace

Simd PermutationEngine::widestSupported()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return Simd::Avx512;
    if (__builtin_cpu_supports("avx2"))
        return Simd::Avx2;
    return Simd::Sse2;
#else
    return Simd::Sse2;
#endif
}

PermutationEngine::PermutationEngine(EngineOptions options) : m_options(options)
{
    const Simd best = widestSupported();
    m_simd = (options.simd == Simd::Auto || options.simd > best) ? best : options.simd;
    m_kernels = &kernelsFor(m_simd);
}

PermutationEngine::~PermutationEngine() = default;

double PermutationEngine::determinant(const double* const* m, int n) const
{
    assert(n >= 1 && n <= kMaxSize);
    return scalar::determinant(m, n, m_options.skipZeros && allFinite(m, n));
}

void PermutationEngine::allMinors(const double* const* m, int n, double** out)
{
    assert(n >= 2 && n - 1 <= kMaxSize);
    const int count = n * n;
    std::vector<double> result(static_cast<std::size_t>(count));
    runUnits(m, n, planUnits(count, false), m_options.skipZeros && allFinite(m, n), result.data(),
             nullptr);
    for (int id = 0; id < count; ++id)
        out[id / n][id % n] = result[id];
}

double PermutationEngine::determinantWithMinors(const double* const* m, int n, double** out)
{
    assert(n >= 2 && n <= kMaxSize);
    const int count = n * n;
    std::vector<double> result(static_cast<std::size_t>(count));
    double det = 0.0;
    if (runUnits(m, n, planUnits(count, true), m_options.skipZeros && allFinite(m, n),
                 result.data(), &det))
        for (int id = 0; id < count; ++id)
            out[id / n][id % n] = result[id];
    return det;
}

// Units are whole vectors of minors; whichever thread is free takes the next.
// Alone, the minors split in two halves. Beside the determinant, the helper
// takes half of them while the calling thread computes the determinant, and
// the rest splits in two for whichever threads are free then. Fewer, larger
// units share the walk over the permutations between more sums.
std::vector<int> PermutationEngine::planUnits(int count, bool withDeterminant) const
{
    const int w = m_kernels->lanes;
    const int vectors = (count + w - 1) / w;
    std::vector<int> ends;
    const auto addUnit = [&](int size) {
        const int begin = ends.empty() ? 0 : ends.back();
        if (size > 0 && begin < count)
            ends.push_back(std::min(count, begin + size * w));
    };
    if (withDeterminant) {
        // The helper's first unit runs as long as the determinant's one
        // chain takes, about three fifths of the vectors, in whole passes of
        // eight (or four); the rest goes in units of four, the last the tail,
        // so that neither thread is left with a long unit at the end.
        const int share = (vectors * 5 + 7) / 8;
        const int first = share >= 8 ? share / 8 * 8 : share >= 4 ? share / 4 * 4 : share;
        addUnit(first);
        for (int left = vectors - first; left > 0; left -= 4)
            addUnit(left < 4 ? left : 4);
    } else {
        addUnit((vectors + 1) / 2);
        addUnit(vectors / 2);
    }
    return ends;
}

bool PermutationEngine::runUnits(const double* const* m, int n, const std::vector<int>& ends,
                                 bool skip, double* result, double* determinant)
{
    std::vector<int> ids(static_cast<std::size_t>(ends.back()));
    std::iota(ids.begin(), ids.end(), 0);
    const int units = static_cast<int>(ends.size());
    std::atomic<int> next{0};
    std::atomic<bool> cancelled{false};
    const auto work = [&] {
        for (int u; !cancelled && (u = next++) < units;) {
            const int first = u == 0 ? 0 : ends[u - 1];
            m_kernels->minors(m, n, ids.data() + first, ends[u] - first, skip, result + first);
        }
    };
    const bool helped = m_options.threads >= 2 && n >= kHelpedFromSize && units >= 2;
    std::unique_lock turn(m_running, std::defer_lock);
    if (helped) {
        turn.lock();
        if (!m_helper)
            m_helper = std::make_unique<HelperThread>();
        m_helper->start(work);
    }
    try {
        if (determinant) {
            *determinant = this->determinant(m, n);
            cancelled = *determinant == 0.0;
        }
        work();
    } catch (...) {
        cancelled = true;
        if (helped)
            m_helper->wait();
        throw;
    }
    if (helped)
        m_helper->wait();
    return !cancelled;
}

} // namespace kelvo
