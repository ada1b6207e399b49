// Instantiates the shared expansion templates for vectors of 64 bytes and publishes them, with
// their measured costs, as one KernelSet.
#define KELVO_KERNEL_NS avx512
#include "expansionkernel.h"
#include "kernels.h"

namespace kelvo::avx512 {

typedef double Vec __attribute__((vector_size(64)));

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

// 64 / 8 gives 8 lanes. Rows with the determinant cost 14.9 in one walk, against 6.82 + 14.7 =
// 21.52 for the two apart.
const KernelSet kernels{static_cast<int>(sizeof(Vec) / sizeof(double)),
                        &minors,
                        &rowMinors,
                        {6.82, 14.7, 14.9, {1.66, 2.32, 3.27, 4.27, 8.0}}};

} // namespace kelvo::avx512
