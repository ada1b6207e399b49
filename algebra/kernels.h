#pragma once

// Entry points of the expansion, one set per instruction set. Each set is
// compiled in its own translation unit with its own flags; the engine picks
// one set once, from what the processor offers.

namespace kelvo {

// out[t] = the minor of src (n x n) without row ids[t] / n and column
// ids[t] % n, for t < count, with the bits of the plain expansion.
using MinorsKernel = void (*)(const double* const* src, int n, const int* ids, int count,
                              bool skipZeros, double* out);

struct KernelSet
{
    int lanes; // doubles in one vector of the set
    MinorsKernel minors;
};

namespace scalar {
extern const KernelSet kernels;
// The determinant is one sum, so one scalar chain.
double determinant(const double* const* m, int n, bool skipZeros);
} // namespace scalar
namespace sse2 {
extern const KernelSet kernels;
}
#if defined(__x86_64__)
namespace avx2 {
extern const KernelSet kernels;
}
namespace avx512 {
extern const KernelSet kernels;
}
#endif

} // namespace kelvo
