#define KELVO_KERNEL_NS avx512
#include "expansionkernel.h"
#include "kernels.h"

namespace kelvo::avx512 {

typedef double Vec __attribute__((vector_size(64)));

int lanes()
{
    return static_cast<int>(sizeof(Vec) / sizeof(double));
}

void minors(const double* const* src, int n, const int* ids, int count, bool skipZeros, double* out)
{
    minorsOf<Vec, 4>(src, n, ids, count, skipZeros, out);
}

} // namespace kelvo::avx512
