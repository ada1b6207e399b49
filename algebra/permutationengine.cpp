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

// A unit of k vectors of minors runs as passes of 8, then 4, then the rest;
// a narrow pass waits on its sums' latency.
double minorsCost(const KernelCosts& costs, int k)
{
    double t = 0.0;
    for (; k >= 8; k -= 8)
        t += costs.pass[4];
    for (; k >= 4; k -= 4)
        t += costs.pass[3];
    return k > 0 ? t + costs.pass[k - 1] : t;
}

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
    runUnits(m, n, plan(n, false), m_options.skipZeros && allFinite(m, n), result.data(), nullptr);
    for (int id = 0; id < count; ++id)
        out[id / n][id % n] = result[id];
}

double PermutationEngine::determinantWithMinors(const double* const* m, int n, double** out)
{
    assert(n >= 2 && n <= kMaxSize);
    const int count = n * n;
    std::vector<double> result(static_cast<std::size_t>(count));
    double det = 0.0;
    if (runUnits(m, n, plan(n, true), m_options.skipZeros && allFinite(m, n), result.data(), &det))
        for (int id = 0; id < count; ++id)
            out[id / n][id % n] = result[id];
    return det;
}

bool PermutationEngine::helped(int n) const
{
    return m_options.threads >= 2 && n >= kHelpedFromSize;
}

// Whichever thread is free takes the next unit. Whole rows cost less per
// minor than minors side by side (their walks share more), but come in
// larger units and only in vectors of whole rows, taken from the last row up
// (the lowest vector may be part empty); the rows left go as minors side by
// side. The plan weighs, with the set's measured costs, how many vectors of
// rows to take and how to cut the minors left, so that the threads end
// together. The determinant, when asked for, comes on the calling thread
// with the vector of rows that ends at row n - 1 (its one chain of additions
// leaves room for that walk's products), or alone before its units.
PermutationEngine::Plan PermutationEngine::plan(int n, bool withDeterminant) const
{
    const int w = m_kernels->lanes;
    const double scale = n / 10.0;
    const KernelCosts& costs = m_kernels->costs;
    const int threads = helped(n) ? 2 : 1;
    const int maxRowVectors = n <= kMaxSize ? (n + w - 1) / w : 0; // columns fit the mask
    struct Candidate
    {
        Plan plan;
        double span, work;
    };
    std::vector<Candidate> candidates;
    for (int rowVectors = 0; rowVectors <= maxRowVectors; ++rowVectors)
        for (int cut : {1, 2, 3, 4, 8})
            for (bool withUnit0 : {false, true}) {
                if (withUnit0 && !(withDeterminant && rowVectors > 0))
                    continue;
                Plan p;
                p.withUnit0 = withUnit0;
                double free[2] = {0.0, 0.0};
                if (withDeterminant)
                    free[0] = (p.withUnit0 ? costs.rowsWithDeterminant : costs.determinant) * scale;
                const auto add = [&](Unit unit, double cost) {
                    if (!(p.withUnit0 && p.units.empty())) {
                        double& thread = threads == 2 && free[1] < free[0] ? free[1] : free[0];
                        thread += cost;
                    }
                    p.units.push_back(unit);
                };
                for (int v = 0; v < rowVectors; ++v)
                    add({std::max(0, n - (v + 1) * w) * n, (n - v * w) * n, true},
                        costs.rowVector * scale);
                const int left = std::max(0, n - rowVectors * w) * n;
                for (int begin = 0; begin < left; begin += cut * w) {
                    const int end = std::min(left, begin + cut * w);
                    add({begin, end, false}, minorsCost(costs, (end - begin + w - 1) / w));
                }
                candidates.push_back({std::move(p), std::max(free[0], free[1]), free[0] + free[1]});
            }
    // The shortest span, but of the plans within 2 % of it the one with the
    // least work: the measured costs are no finer than that, and a thread
    // left idle is free for the window's exact work and for other programs.
    double shortest = candidates.front().span;
    for (const Candidate& c : candidates)
        shortest = std::min(shortest, c.span);
    const Candidate* best = nullptr;
    for (const Candidate& c : candidates)
        if (c.span <= shortest * 1.02 && (!best || c.work < best->work - 1e-9))
            best = &c;
    return best->plan;
}

bool PermutationEngine::runUnits(const double* const* m, int n, const Plan& plan, bool skip,
                                 double* result, double* determinant)
{
    std::vector<int> ids(static_cast<std::size_t>(n * n));
    std::iota(ids.begin(), ids.end(), 0);
    const std::vector<Unit>& units = plan.units;
    const int count = static_cast<int>(units.size());
    const auto run = [&](const Unit& unit, double* det) {
        if (unit.rows)
            m_kernels->rowMinors(m, n, unit.begin / n, (unit.end - unit.begin) / n, skip,
                                 result + unit.begin, det);
        else
            m_kernels->minors(m, n, ids.data() + unit.begin, unit.end - unit.begin, skip,
                              result + unit.begin);
    };
    const bool withUnit0 = determinant && plan.withUnit0;
    std::atomic<int> next{withUnit0 ? 1 : 0};
    std::atomic<bool> cancelled{false};
    const auto work = [&] {
        for (int u; !cancelled && (u = next++) < count;)
            run(units[u], nullptr);
    };
    // The helper only where both threads have work.
    const bool withHelper = helped(n) && count - next + (determinant ? 1 : 0) >= 2;
    std::unique_lock turn(m_running, std::defer_lock);
    if (withHelper) {
        turn.lock();
        if (!m_helper)
            m_helper = std::make_unique<HelperThread>();
        m_helper->start(work);
    }
    try {
        if (determinant) {
            if (withUnit0)
                run(units[0], determinant);
            else
                *determinant = this->determinant(m, n);
            cancelled = *determinant == 0.0;
        }
        work();
    } catch (...) {
        cancelled = true;
        if (withHelper)
            m_helper->wait();
        throw;
    }
    if (withHelper)
        m_helper->wait();
    return !cancelled;
}

} // namespace kelvo
