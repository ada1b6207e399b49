#pragma once

#include <memory>

namespace kelvo {

class HelperThread;

enum class Simd { Auto, Scalar, Sse2, Avx2, Avx512 };

struct EngineOptions
{
    Simd simd = Simd::Auto; // widest the processor offers, or at most this one
    int threads = 2;        // 1: everything on the calling thread
    bool skipZeros = true;  // skip subtrees whose prefix product is 0 (finite input only)
};

// Computes the permutation expansion with the bits of the plain algorithm:
// the same products, multiplied in the same order, summed in the same order.
class PermutationEngine
{
public:
    explicit PermutationEngine(EngineOptions options = {});
    ~PermutationEngine();
    PermutationEngine(const PermutationEngine&) = delete;
    PermutationEngine& operator=(const PermutationEngine&) = delete;

    double determinant(const double* const* m, int n) const;
    // out[i][j] = the determinant of m without row i and column j.
    void allMinors(const double* const* m, int n, double** out);
    // The determinant, and all minors as allMinors gives them, computed side
    // by side. When the determinant is zero, out is left as it was.
    double determinantWithMinors(const double* const* m, int n, double** out)
    {
        return determinantAndMinors(m, n, out, true);
    }

    Simd simd() const { return m_simd; }
    static Simd widestSupported();

private:
    double determinantAndMinors(const double* const* m, int n, double** out, bool withDeterminant);
    void minors(const double* const* m, int n, const int* ids, int count, bool skip,
                double* out) const;
    int lanes() const;

    EngineOptions m_options;
    Simd m_simd;
    std::unique_ptr<HelperThread> m_helper;
};

// Plain expansion over all permutations, for sizes the engine does not take.
double literalDeterminant(const double* const* m, int n);

} // namespace kelvo
