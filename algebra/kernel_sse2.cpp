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

} // namespace

const KernelSet kernels{static_cast<int>(sizeof(Vec) / sizeof(double)), &minors};

} // namespace kelvo::sse2
