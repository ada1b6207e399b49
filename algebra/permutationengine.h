#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace kelvo {

class HelperThread;
struct KernelSet;

enum class Simd { Auto, Scalar, Sse2, Avx2, Avx512 };

struct EngineOptions
{
    Simd simd = Simd::Auto; // widest the processor offers, or at most this one
    int threads = 2;        // 1: everything on the calling thread
    bool skipZeros = true;  // skip subtrees whose prefix product is 0 (finite input only)
};

// Computes the permutation expansion with the bits of the plain algorithm:
// the same products, multiplied in the same order, summed in the same order.
// One engine may be shared between threads: runs that use the helper thread
// take turns; determinants share nothing and run side by side.
// Sizes n go up to kMaxSize: a permutation's remaining columns are a 32-bit
// mask (and 32! terms would never finish anyway).
class PermutationEngine
{
public:
    static constexpr int kMaxSize = 31;

    explicit PermutationEngine(EngineOptions options = {});
    ~PermutationEngine();
    PermutationEngine(const PermutationEngine&) = delete;
    PermutationEngine& operator=(const PermutationEngine&) = delete;

    // 1 <= n <= kMaxSize.
    double determinant(const double* const* m, int n) const;
    // out[i][j] = the determinant of m without row i and column j; 2 <= n <= kMaxSize + 1.
    void allMinors(const double* const* m, int n, double** out);
    // The determinant, and all minors as allMinors gives them, computed side
    // by side. When the determinant is zero, out is left as it was.
    double determinantWithMinors(const double* const* m, int n, double** out);

    Simd simd() const { return m_simd; }
    static Simd widestSupported();

private:
    // Work goes out in units of consecutive minors (id = row * n + column):
    // whole rows walked together, or any minors side by side in the lanes.
    struct Unit
    {
        int begin, end; // ids
        bool rows;      // begin and end on rows' bounds, through rowMinors
    };
    struct Plan
    {
        std::vector<Unit> units;
        // The determinant comes with units[0], whole rows that end at row
        // n - 1, which the calling thread runs first.
        bool withUnit0 = false;
    };
    bool helped(int n) const;
    Plan plan(int n, bool withDeterminant) const;
    // Runs the units on this thread and, for large n, the helper; with
    // determinant set, this thread computes the determinant first and a zero
    // cancels what is left. False when cancelled.
    bool runUnits(const double* const* m, int n, const Plan& plan, bool skip, double* result,
                  double* determinant);

    EngineOptions m_options;
    Simd m_simd;
    const KernelSet* m_kernels;
    std::mutex m_running; // one run of units at a time owns the helper
    std::unique_ptr<HelperThread> m_helper;
};

} // namespace kelvo
