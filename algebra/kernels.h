#pragma once

// Entry points of the expansion, one set per instruction set. Each set is
// compiled in its own translation unit with its own flags; the engine picks
// one set once, from what the processor offers.

namespace kelvo {

// out[t] = the minor of src (n x n) without row ids[t] / n and column
// ids[t] % n, for t < count, with the bits of the plain expansion.
using MinorsKernel = void (*)(const double* const* src, int n, const int* ids, int count,
                              bool skipZeros, double* out);

// out[t * n + j] = the minor of src (n x n) without row first + t and column
// j, for t < count: the minors of whole rows, each row's walked together.
// With determinant set, first + count == n, and the walk that leaves out row
// n - 1 gives src's determinant too, with the bits of the plain expansion.
using RowMinorsKernel = void (*)(const double* const* src, int n, int first, int count,
                                 bool skipZeros, double* out, double* determinant);

// What the engine's plan weighs, measured per set: times in units of one
// vector of minors in a full pass of `minors`. The walks' costs are measured
// at n = 10 and scaled by n / 10 (a walk is n vectors of minors' work); the
// passes' are in the unit itself at any n.
struct KernelCosts
{
    double rowVector;           // one vector of rows through rowMinors (n vectors of minors)
    double determinant;         // the determinant's one chain
    double rowsWithDeterminant; // the vector of rows that ends at n - 1, with the determinant
    double pass[5]; // passes of 1, 2, 3, 4 and 8 vectors of minors (the last 8 by definition)
};

struct KernelSet
{
    int lanes; // doubles in one vector of the set
    MinorsKernel minors;
    RowMinorsKernel rowMinors;
    KernelCosts costs;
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
