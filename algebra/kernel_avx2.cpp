// Instantiates the shared expansion templates for vectors of 32 bytes and publishes them, with
// their measured costs, as one KernelSet.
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

// 32 / 8 gives 4 lanes. By these costs three vectors take 3.17 in one pass, against 3 * 1.52 =
// 4.56 in three single ones.
const KernelSet kernels{static_cast<int>(sizeof(Vec) / sizeof(double)),
                        &minors,
                        &rowMinors,
                        {6.33, 14.1, 13.7, {1.52, 2.29, 3.17, 4.11, 8.0}}};

} // namespace kelvo::avx2
