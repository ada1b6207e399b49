// Instantiates the shared expansion templates for vectors of 16 bytes and publishes them, with
// their measured costs, as one KernelSet.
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

// 16 / 8 gives 2 lanes. Four vectors cost 4.17 in one pass, against 2 * 2.34 = 4.68 in two passes
// of two.
const KernelSet kernels{static_cast<int>(sizeof(Vec) / sizeof(double)),
                        &minors,
                        &rowMinors,
                        {6.57, 14.3, 14.4, {1.54, 2.34, 3.27, 4.17, 8.0}}};

} // namespace kelvo::sse2
