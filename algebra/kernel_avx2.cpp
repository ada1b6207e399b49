#define KELVO_KERNEL_NS avx2
#include "expansionkernel.h"
#include "kernels.h"

namespace kelvo::avx2 {

typedef double Vec __attribute__((vector_size(32)));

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
                        {8.07, 14.4, 14.5, {1.58, 2.6, 3.47, 4.57, 8.0}}};

} // namespace kelvo::avx2
