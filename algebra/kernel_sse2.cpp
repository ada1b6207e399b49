#define KELVO_KERNEL_NS sse2
#include "expansionkernel.h"
#include "kernels.h"

namespace kelvo::sse2 {

typedef double Vec __attribute__((vector_size(16)));

namespace {

void minors(const double* const* src, int n, const int* ids, int count, bool skipZeros, double* out)
{
    minorsOf<Vec, 4>(src, n, ids, count, skipZeros, out);
}

void rowMinors(const double* const* src, int n, int first, int count, bool skipZeros, double* out,
               double* determinant)
{
    rowMinorsOf<Vec, 4>(src, n, first, count, skipZeros, out, determinant);
}

} // namespace

const KernelSet kernels{static_cast<int>(sizeof(Vec) / sizeof(double)),
                        &minors,
                        &rowMinors,
                        {6.59, 14.4, 14.5, {1.55, 2.37, 3.36, 4.22, 8.0}}};

} // namespace kelvo::sse2
