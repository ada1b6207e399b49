#include "permutationengine.h"

#include "helperthread.h"
#include "kernels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace kelvo {

namespace {

// Sizes whose columns fit the engine's 32-bit column masks.
constexpr int kMaxEngineSize = 31;

bool allFinite(const double* const* m, int rows, int cols)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (!std::isfinite(m[r][c]))
                return false;
    return true;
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
}

PermutationEngine::~PermutationEngine() = default;

int PermutationEngine::lanes() const
{
    switch (m_simd) {
#if defined(__x86_64__)
    case Simd::Avx512:
        return avx512::lanes();
    case Simd::Avx2:
        return avx2::lanes();
#endif
    case Simd::Sse2:
        return sse2::lanes();
    default:
        return scalar::lanes();
    }
}

void PermutationEngine::minors(const double* const* m, int n, const int* ids, int count, bool skip,
                               double* out) const
{
    switch (m_simd) {
#if defined(__x86_64__)
    case Simd::Avx512:
        return avx512::minors(m, n, ids, count, skip, out);
    case Simd::Avx2:
        return avx2::minors(m, n, ids, count, skip, out);
#endif
    case Simd::Sse2:
        return sse2::minors(m, n, ids, count, skip, out);
    default:
        return scalar::minors(m, n, ids, count, skip, out);
    }
}

double PermutationEngine::determinant(const double* const* m, int n) const
{
    if (n > kMaxEngineSize)
        return literalDeterminant(m, n);
    const bool skip = m_options.skipZeros && allFinite(m, n, n);
    return scalar::determinant(m, n, skip);
}

void PermutationEngine::allMinors(const double* const* m, int n, double** out)
{
    determinantAndMinors(m, n, out, false);
}

double PermutationEngine::determinantAndMinors(const double* const* m, int n, double** out,
                                               bool withDeterminant)
{
    const int count = n * n;
    std::vector<double> result(static_cast<std::size_t>(count));
    double det = 0.0;
    if (n - 1 > kMaxEngineSize) {
        det = withDeterminant ? literalDeterminant(m, n) : 0.0;
        if (withDeterminant && det == 0.0)
            return det;
        std::vector<double> minor(static_cast<std::size_t>((n - 1) * (n - 1)));
        std::vector<const double*> rows(static_cast<std::size_t>(n - 1));
        for (int id = 0; id < count; ++id) {
            const int i = id / n, j = id % n;
            for (int r = 0; r < n - 1; ++r) {
                for (int c = 0; c < n - 1; ++c)
                    minor[r * (n - 1) + c] = m[r < i ? r : r + 1][c < j ? c : c + 1];
                rows[r] = &minor[r * (n - 1)];
            }
            result[id] = literalDeterminant(rows.data(), n - 1);
        }
    } else {
        std::vector<int> ids(static_cast<std::size_t>(count));
        for (int id = 0; id < count; ++id)
            ids[id] = id;
        const bool skip = m_options.skipZeros && allFinite(m, n, n);
        // Work goes out in units of whole vectors of minors; whichever thread
        // is free takes the next. Alone, the minors split in two halves.
        // Beside the determinant, the helper takes half of them while the
        // calling thread computes the determinant, and the rest splits in two
        // for whichever threads are free then. Fewer, larger units share the
        // walk over the permutations between more sums.
        const int w = lanes();
        const int vectors = (count + w - 1) / w;
        std::vector<int> ends; // in minors
        const auto addUnit = [&](int size) {
            const int begin = ends.empty() ? 0 : ends.back();
            if (size > 0 && begin < count)
                ends.push_back(std::min(count, begin + size * w));
        };
        if (withDeterminant) {
            const int first = vectors / 2, rest = vectors - first;
            addUnit(first);
            addUnit((rest + 1) / 2);
            addUnit(rest / 2);
        } else {
            addUnit((vectors + 1) / 2);
            addUnit(vectors / 2);
        }
        const int units = static_cast<int>(ends.size());
        std::atomic<int> next{0};
        std::atomic<bool> cancelled{false};
        auto work = [&] {
            for (int u; !cancelled && (u = next++) < units;) {
                const int first = u == 0 ? 0 : ends[u - 1];
                minors(m, n, ids.data() + first, ends[u] - first, skip, result.data() + first);
            }
        };
        const bool helped = m_options.threads >= 2 && n >= 6 && units >= 2;
        if (helped) {
            if (!m_helper)
                m_helper = std::make_unique<HelperThread>();
            m_helper->start(work);
        }
        try {
            if (withDeterminant) {
                det = determinant(m, n);
                cancelled = det == 0.0;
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
        if (cancelled)
            return det;
    }
    for (int id = 0; id < count; ++id)
        out[id / n][id % n] = result[id];
    return det;
}

double literalDeterminant(const double* const* m, int n)
{
    std::vector<int> p(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        p[i] = i + 1;
    double sum = 0.0;
    for (;;) {
        int inversions = 0;
        for (int i = 1; i < n; ++i)
            for (int j = 0; j < i; ++j)
                inversions += p[j] > p[i];
        double term = (inversions % 2 == 0) ? 1.0 : -1.0;
        for (int r = 0; r < n; ++r)
            term = term * m[r][p[r] - 1];
        sum = sum + term;
        int k = n - 2;
        while (k >= 0 && p[k] >= p[k + 1])
            --k;
        if (k < 0)
            break;
        int l = n - 1;
        while (p[k] >= p[l])
            --l;
        std::swap(p[k], p[l]);
        for (int a = k + 1, b = n - 1; a < b; ++a, --b)
            std::swap(p[a], p[b]);
    }
    return sum;
}

} // namespace kelvo
