// Instantiates the shared expansion templates for plain doubles, one minor per lane, and adds a
// determinant that runs as a single chain.
#define KELVO_KERNEL_NS scalar
#include "expansionkernel.h"
#include "kernels.h"

namespace kelvo::scalar {

namespace {

void minors(const double* const* src, int n, const int* ids, int count, bool skipZeros, double* out)
{
    minorsOf<double, 4>(src, n, ids, count, skipZeros, out);
}

void rowMinors(const double* const* src, int n, int first, int count, bool skipZeros, double* out,
               double* determinant)
{
    rowMinorsOf<double, 4>(src, n, first, count, skipZeros, out, determinant);
}

} // namespace

const KernelSet kernels{1, &minors, &rowMinors, {7.75, 14.4, 14.2, {1.55, 2.31, 3.18, 4.08, 8.0}}};

double determinant(const double* const* m, int n, bool skipZeros)
{
    // The rows are copied into one block, row after row: for n = 3, entry (2, 1) lands at index 7.
    std::vector<double> data(static_cast<std::size_t>(n * n));
    std::vector<double> neg(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            data[r * n + c] = m[r][c];
    for (int c = 0; c < n; ++c)
        neg[c] = -m[n - 1][c];
    // The expansion gets bare pointers into data and neg, so both vectors must live until
    // runExpansion returns.
    Expansion<double, 1> e;
    e.n = n;
    e.data = data.data();
    e.neg = neg.data();
    e.skipZeros = skipZeros;
    runExpansion<double, 1, 5>(e);
    return e.sum[0][0];
}

} // namespace kelvo::scalar
