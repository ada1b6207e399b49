#pragma once

// Entry points of the expansion, one set per instruction set. Each set is
// compiled in its own translation unit with its own flags; callers choose a
// set at run time from what the processor offers.

namespace kelvo {

// The number of doubles one vector of the set holds.
#define KELVO_KERNEL_API(ns)                                                                       \
    namespace ns {                                                                                 \
    int lanes();                                                                                   \
    void minors(const double* const* src, int n, const int* ids, int count, bool skipZeros,        \
                double* out);                                                                      \
    }

KELVO_KERNEL_API(scalar)
KELVO_KERNEL_API(sse2)
#if defined(__x86_64__)
KELVO_KERNEL_API(avx2)
KELVO_KERNEL_API(avx512)
#endif
#undef KELVO_KERNEL_API

namespace scalar {
// The determinant: one sum, so one scalar chain.
double determinant(const double* const* m, int n, bool skipZeros);
} // namespace scalar

} // namespace kelvo
