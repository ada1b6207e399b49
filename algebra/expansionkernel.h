// The permutation expansion, written once over a value type V that is either
// double or a GCC vector of doubles (one independent expansion per lane).
//
// This header is included by one translation unit per instruction set, each
// inside a namespace of its own (KELVO_KERNEL_NS), so that code compiled for a
// wider set is never picked by the linker for a narrower caller.
//
// Why the bits match the plain expansion: permutations are visited depth
// first with columns in increasing order, which is lexicographic order. A
// term is ((sign * a0) * a1) * ...; multiplying by +-1 is exact and rounding
// is symmetric, so it equals ((a0 * a1) * ...) with the sign put on the last
// factor (a negated copy of the last row), or, the same bits, an odd term
// subtracted rather than added (x - y is x + -y). Prefixes are shared between
// the terms that start alike, and each lane adds its terms to its own sum, in
// order, starting from +0.0.

#ifndef KELVO_KERNEL_NS
#error "define KELVO_KERNEL_NS before including expansionkernel.h"
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace kelvo::KELVO_KERNEL_NS {
namespace {

constexpr int fact(int k)
{
    int f = 1;
    for (int i = 2; i <= k; ++i)
        f *= i;
    return f;
}

// The permutations of 0 .. L-1 in lexicographic order, with their parity.
template <int L> struct Perms
{
    static constexpr int F = fact(L);
    int elem[F][L];
    unsigned char odd[F];

    constexpr Perms() : elem{}, odd{}
    {
        int p[L] = {};
        for (int i = 0; i < L; ++i)
            p[i] = i;
        for (int k = 0; k < F; ++k, std::next_permutation(p, p + L)) {
            int inversions = 0;
            for (int i = 0; i < L; ++i) {
                elem[k][i] = p[i];
                for (int j = i + 1; j < L; ++j)
                    inversions += p[i] > p[j];
            }
            odd[k] = static_cast<unsigned char>(inversions & 1);
        }
    }
};

template <int L> constexpr Perms<L> kPerms{};

inline bool allZero(double x)
{
    return x == 0.0;
}

template <typename V> inline bool allZero(const V& x)
{
    for (unsigned i = 0; i < sizeof(V) / sizeof(double); ++i)
        if (x[i] != 0.0)
            return false;
    return true;
}

// Lane i of v, where V is a vector; v itself where V is a double.
template <typename V> inline double getLane(const V& v, int i)
{
    if constexpr (sizeof(V) == sizeof(double))
        return v;
    else
        return v[i];
}

template <typename V> inline void setLane(V& v, int i, double x)
{
    if constexpr (sizeof(V) == sizeof(double))
        v = x;
    else
        v[i] = x;
}

// neg[c * K + k] = minus element (rows - 1, c) of data's K vectors, laid out
// as data[(r * cols + c) * K + k]: the last row as an odd term needs it.
template <typename V, int K>
void negateLastRow(const std::vector<V>& data, int rows, int cols, std::vector<V>& neg)
{
    for (int c = 0; c < cols; ++c)
        for (int k = 0; k < K; ++k)
            neg[c * K + k] = -data[((rows - 1) * cols + c) * K + k];
}

// One expansion of K * (lanes of V) matrices that share the order of their
// permutations. data[(r * n + c) * K + k] holds element (r, c) of the
// matrices in vector k; neg holds the last row negated.
//
// Square (WholeRows false): n x n matrices, one sum each.
//
// WholeRows: the minors of whole rows at once. A minor leaving out row i and
// column j is a sum over the paths that map the other rows, in order, to the
// columns other than j. Walking the n - 1 rows other than i over all n
// columns visits the paths of the n minors of row i together, each minor's in
// its own lexicographic order, and a path's prefixes are shared between the
// minors whose left-out column it has not used yet: a term costs about e - 1
// multiplications instead of e. The sum of a path goes to the column it
// leaves out. A column's rank among the columns left is one more than among
// the minor's own wherever the left-out column j is below it, which is
// n - 1 - j times on every path: the sums are taken with the parity of the
// walk over all columns, and a sum whose minor has the other parity is
// negated at the end as 0.0 - s (rounding is symmetric, and a sum from +0.0
// is never -0.0).
template <typename V, int K, bool WholeRows = false> struct Expansion
{
    int n = 0; // columns
    const V* data = nullptr;
    const V* neg = nullptr;
    bool skipZeros = false;
    V sum[WholeRows ? 32 : 1][K] = {}; // whole rows: by the column the path leaves out
    // Whole rows, K = 1, with row n - 1 left out in one lane: that lane's
    // paths are the determinant's paths but for their last row, which takes
    // the column the path leaves out. detRow holds row n - 1 in every lane;
    // detSum's lane gets the determinant's terms, in its order.
    const V* detRow = nullptr;
    V detSum = {};

    int rows() const { return n - (WholeRows ? 1 : 0); }
    const V* at(int r, int c) const { return data + (r * n + c) * K; }

    // Levels M .. Top - 1 of the prefixes of a block's rows over its P
    // columns, level M from level M - 1.
    template <int P, int Top, int M, int B, int R>
    static inline void levels(V (&buf)[2][B], const V (&v)[R][P])
    {
        if constexpr (M < Top) {
            constexpr int size = Perms<P>::F / fact(P - M);
            constexpr int step = fact(P - M);
#pragma GCC unroll 128
            for (int e = 0; e < size; ++e) {
                const int parent = e / (P - M + 1);
                const int idx = kPerms<P>.elem[e * step][M - 1];
                buf[M & 1][e] = buf[(M - 1) & 1][parent] * v[M - 1][idx];
            }
            levels<P, Top, M + 1>(buf, v);
        }
    }

    // The columns of a block's mask in increasing order, and their byte
    // offsets in a row, by which a vector takes each element in one load from
    // a row's address (the index arithmetic per element was a third of the
    // whole-row block's instructions). The scalar determinant's block is
    // quicker indexing by column.
    template <int C>
    static void blockColumns(uint32_t mask, int (&col)[C], std::ptrdiff_t (&off)[C])
    {
        for (int i = 0; i < C; ++i) {
            col[i] = __builtin_ctz(mask);
            off[i] =
                static_cast<std::ptrdiff_t>(col[i]) * K * static_cast<std::ptrdiff_t>(sizeof(V));
            mask &= mask - 1;
        }
    }

    // The last L rows, below a prefix product P, over the columns of mask (L
    // of them, or L + 1 for whole rows). The K vectors go one after the
    // other: each keeps its working set in registers, and their sums are
    // independent chains that overlap.
    //
    // Why unrolled: the last rows are where nearly all the work is (every
    // term passes through them, and the walk above them is shared). Fully
    // unrolled over a table of their permutations, the prefix products of
    // the block are formed once each, in registers, with no branching per
    // term, and the sums are the only dependent chains. Five rows (120 terms)
    // for the single determinant sum; four for the minors, whose K vectors
    // would not keep five rows' products in registers, and for whole rows
    // (120 paths over five columns, a table too long to unroll at five).
    template <int L, bool WithDeterminant> void block(int d, const V* P, uint32_t mask, int parity)
    {
        constexpr int C = WholeRows ? L + 1 : L;
        constexpr int F = Perms<C>::F;
        int col[C];
        std::ptrdiff_t off[C];
        blockColumns(mask, col, off);
        const auto element = [&](const V* row, int i, int k) {
            if constexpr (sizeof(V) == sizeof(double))
                return row[col[i] * K + k];
            else
                return *reinterpret_cast<const V*>(reinterpret_cast<const char*>(row + k) + off[i]);
        };
        for (int k = 0; k < K; ++k) {
            V v[L > 1 ? L - 1 : 1][C];
            for (int r = 0; r < L - 1; ++r)
                for (int i = 0; i < C; ++i)
                    v[r][i] = element(at(d + r, 0), i, k);
            if constexpr (pairsInRegisters<L, WithDeterminant>() ||
                          (!WholeRows && (K >= 2 || sizeof(V) >= 64))) {
                blockWithLastRow<L, WithDeterminant>(P[k], v, element, col, k, parity);
                continue;
            }
            // last[s]: the last row as the term of parity s needs it. (Written
            // out here, not in a function of its own: the scalar determinant's
            // block, the one that runs most, is quicker so.)
            V last[2][C];
            for (int i = 0; i < C; ++i) {
                last[parity][i] = element(at(rows() - 1, 0), i, k);
                last[parity ^ 1][i] = element(neg, i, k);
            }
            if constexpr (WholeRows)
                wholeRowsBlock<L, WithDeterminant>(P[k], v, last, col, k, parity);
            else {
                V buf[2][F];
                buf[0][0] = P[k];
                levels<L, L, 1>(buf, v);
                V s = sum[0][k];
#pragma GCC unroll 128
                for (int e = 0; e < F; ++e)
                    s += buf[(L - 1) & 1][e] * last[kPerms<L>.odd[e]][kPerms<L>.elem[e][L - 1]];
                sum[0][k] = s;
            }
        }
    }

    // Vector k of a block below the prefix product p, whose rows but the last
    // are v, with the last row as it stands and odd terms subtracted (see
    // rowPairs): whole rows written out, and minors side by side in two
    // vectors or more, or in AVX-512, where it is quicker by up to a quarter.
    // One narrower vector, whose sum's latency is the limit, is quicker with
    // the negated row.
    template <int L, bool WithDeterminant, int C, typename Element>
    void blockWithLastRow(V p, const V (&v)[L > 1 ? L - 1 : 1][C], const Element& element,
                          const int (&col)[C], int k, int parity)
    {
        constexpr int F = Perms<C>::F;
        V row[C];
        for (int i = 0; i < C; ++i)
            row[i] = element(at(rows() - 1, 0), i, k);
        if constexpr (WholeRows)
            wholeRowsBlock<L, WithDeterminant>(p, v, &row, col, k, parity);
        else {
            V buf[2][F];
            buf[0][0] = p;
            levels<L, L, 1>(buf, v);
            sum[0][k] = parity ? leaves<L, 1>(buf[(L - 1) & 1], row, sum[0][k])
                               : leaves<L, 0>(buf[(L - 1) & 1], row, sum[0][k]);
        }
    }

    // A square block's terms, in order, added to s; Parity is the walk's
    // above the block.
    template <int L, int Parity> static inline V leaves(const V* prefix, const V (&row)[L], V s)
    {
#pragma GCC unroll 128
        for (int e = 0; e < Perms<L>::F; ++e) {
            const V t = prefix[e] * row[kPerms<L>.elem[e][L - 1]];
            if (kPerms<L>.odd[e] ^ Parity)
                s -= t;
            else
                s += t;
        }
        return s;
    }

    // Whole-row blocks in vectors (SSE2, AVX2, AVX-512) and without the
    // determinant take their pairs of paths written out (rowPairs).
    template <int L, bool WithDeterminant> static constexpr bool pairsInRegisters()
    {
#if defined(__AVX2__)
        return WholeRows && !WithDeterminant && sizeof(V) >= 32 && L >= 2;
#elif defined(__SSE2__)
        return WholeRows && !WithDeterminant && sizeof(V) == 16 && L >= 2;
#else
        return false;
#endif
    }

    // Every path of the block leaves out one of its L + 1 columns, so their
    // sums stay in registers as independent chains. The prefixes of all but
    // the last row leave two columns a < b: the path through a (its sum b's)
    // comes just before the one through b, with the other parity, and both
    // take the one prefix product. With the determinant, a path's term times
    // row n - 1's element in the column it leaves out is the determinant's
    // term (its parity is the walk's: the last column has rank 0). last is
    // the last row as the terms of each parity need it, or, written out, the
    // row as it stands.
    template <int L, bool WithDeterminant>
    inline void wholeRowsBlock(V p0, const V (&v)[L > 1 ? L - 1 : 1][L + 1], const V (*last)[L + 1],
                               const int (&col)[L + 1], int k, int parity)
    {
        constexpr int C = L + 1;
        constexpr auto& perm = kPerms<C>;
        V dr[C] = {};
        V ds = detSum;
        if constexpr (WithDeterminant)
            for (int i = 0; i < C; ++i)
                dr[i] = detRow[col[i]];
        V buf[2][Perms<C>::F / 6 > 0 ? Perms<C>::F / 6 : 1];
        buf[0][0] = p0;
        levels<C, L - 1, 1>(buf, v);
        V s[C];
        for (int i = 0; i < C; ++i)
            s[i] = sum[col[i]][k];
        if constexpr (pairsInRegisters<L, WithDeterminant>()) {
            if (parity)
                rowPairs<L, 1>(buf[L & 1], v[L - 2], last[0], s);
            else
                rowPairs<L, 0>(buf[L & 1], v[L - 2], last[0], s);
        } else {
#pragma GCC unroll 64
            for (int q = 0; q < Perms<C>::F / 2; ++q) {
                V p;
                if constexpr (L == 1)
                    p = buf[0][0];
                else
                    p = buf[L & 1][q / 3] * v[L - 2][perm.elem[2 * q][L - 2]];
                const int a = perm.elem[2 * q][L - 1], b = perm.elem[2 * q][L];
                const int odd = perm.odd[2 * q];
                const V ta = p * last[odd][a], tb = p * last[odd ^ 1][b];
                s[b] += ta;
                s[a] += tb;
                if constexpr (WithDeterminant) {
                    ds += ta * dr[b];
                    ds += tb * dr[a];
                }
            }
        }
        for (int i = 0; i < C; ++i)
            sum[col[i]][k] = s[i];
        if constexpr (WithDeterminant)
            detSum = ds;
    }

    // The pairs of a whole-row block over the level of prefixes above the
    // last two rows; Parity is the walk's above the block. Left to itself, the
    // compiler keeps the sums in memory, or the last row in memory, where two
    // loads a cycle are the limit. Written out, the sums and the last row stay
    // in registers, with an odd term subtracted rather than added negated (x -
    // y is x + -y, and p * -l is -(p * l), bit for bit), and the next row's
    // element is taken from memory where registers run out: the same products
    // and sums, in the same order.
    template <int L, int Parity>
    static inline void rowPairs(const V* prefix, const V (&next)[L + 1], const V (&row)[L + 1],
                                V (&s)[L + 1])
    {
        constexpr auto& perm = kPerms<L + 1>;
#pragma GCC unroll 64
        for (int q = 0; q < Perms<L + 1>::F / 2; ++q) {
            const int a = perm.elem[2 * q][L - 1], b = perm.elem[2 * q][L];
            // The path through a adds p * row[a] to b's sum, the one through
            // b p * row[b] to a's, with opposite parities; the odd one is
            // subtracted. The two sums differ, so their order is free.
            const bool oddA = perm.odd[2 * q] ^ Parity;
            const int plus = oddA ? a : b, minus = oddA ? b : a; // whose sums
#if defined(__AVX2__)
            V p, tp, tm;
            asm("vmulpd %[x], %[e], %[p]\n\t"
                "vmulpd %[lp], %[p], %[tp]\n\t"
                "vmulpd %[lm], %[p], %[tm]\n\t"
                "vaddpd %[tp], %[sp], %[sp]\n\t"
                "vsubpd %[tm], %[sm], %[sm]"
                : [sp] "+v"(s[plus]), [sm] "+v"(s[minus]), [p] "=&v"(p), [tp] "=&v"(tp),
                  [tm] "=&v"(tm)
                : [e] "v"(prefix[q / 3]), [x] "vm"(next[perm.elem[2 * q][L - 2]]),
                  [lp] "v"(row[minus]), [lm] "v"(row[plus]));
#elif defined(__SSE2__)
            // SSE2 has two operands: the product is copied before its second
            // factor (products commute, bit for bit).
            V p, tp;
            asm("movapd %[e], %[p]\n\t"
                "mulpd %[x], %[p]\n\t"
                "movapd %[p], %[tp]\n\t"
                "mulpd %[lp], %[tp]\n\t"
                "mulpd %[lm], %[p]\n\t"
                "addpd %[tp], %[sp]\n\t"
                "subpd %[p], %[sm]"
                : [sp] "+x"(s[plus]), [sm] "+x"(s[minus]), [p] "=&x"(p), [tp] "=&x"(tp)
                : [e] "x"(prefix[q / 3]), [x] "xm"(next[perm.elem[2 * q][L - 2]]),
                  [lp] "x"(row[minus]), [lm] "x"(row[plus]));
#else
            const V p = prefix[q / 3] * next[perm.elem[2 * q][L - 2]];
            s[plus] += p * row[minus];
            s[minus] -= p * row[plus];
#endif
        }
    }

    // Choosing the j-th smallest remaining column adds j inversions.
    template <int L, bool WithDeterminant>
    void descend(int d, const V* P, uint32_t mask, int parity)
    {
        if (rows() - d == L) {
            block<L, WithDeterminant>(d, P, mask, parity);
            return;
        }
        int j = 0;
        for (uint32_t m = mask; m != 0; m &= m - 1, ++j) {
            const int c = __builtin_ctz(m);
            const V* a = at(d, c);
            V Q[K];
            bool zero = true;
            for (int k = 0; k < K; ++k) {
                Q[k] = P[k] * a[k];
                zero = zero && allZero(Q[k]);
            }
            if (skipZeros && zero)
                continue;
            descend<L, WithDeterminant>(d + 1, Q, mask & ~(uint32_t(1) << c), parity ^ (j & 1));
        }
    }

    template <int L> void run()
    {
        V one[K];
        for (int k = 0; k < K; ++k)
            one[k] = V{} + 1.0;
        const uint32_t all = (uint32_t(1) << n) - 1; // n <= 31
        if (WholeRows && detRow)
            descend<L, true>(0, one, all, 0);
        else
            descend<L, false>(0, one, all, 0);
    }
};

// Calls f.template operator()<k>() with k == value, for 1 <= value <= Max.
template <int Max, typename F> void withConstant(int value, F&& f)
{
    [&]<int... I>(std::integer_sequence<int, I...>)
    {
        ((value == I + 1 ? (f.template operator()<I + 1>(), 0) : 0), ...);
    }
    (std::make_integer_sequence<int, Max>{});
}

template <typename V, int K, int LMax> void runExpansion(Expansion<V, K>& e)
{
    static_assert(LMax >= 1 && LMax <= 5);
    const int L = e.n < LMax ? e.n : LMax;
    withConstant<LMax>(L, [&]<int l>() { e.template run<l>(); });
}

// The minors of one pass laid out for an expansion of K vectors: lane `lane`
// of vector k holds minor t = k * W + lane, src without row ids[t] / n and
// column ids[t] % n (zeros past count); neg holds the last row negated.
template <typename V, int K>
void gatherMinors(const double* const* src, int n, const int* ids, int count, std::vector<V>& data,
                  std::vector<V>& neg)
{
    constexpr int W = static_cast<int>(sizeof(V) / sizeof(double));
    const int m = n - 1;
    data.assign(static_cast<std::size_t>(m * m * K), V{});
    neg.assign(static_cast<std::size_t>(m * K), V{});
    for (int k = 0; k < K; ++k)
        for (int lane = 0; lane < W; ++lane) {
            const int t = k * W + lane;
            const int id = t < count ? ids[t] : -1;
            for (int r = 0; r < m; ++r)
                for (int c = 0; c < m; ++c) {
                    double x = 0.0;
                    if (id >= 0) {
                        const int i = id / n, j = id % n;
                        x = src[r < i ? r : r + 1][c < j ? c : c + 1];
                    }
                    setLane(data[(r * m + c) * K + k], lane, x);
                }
        }
    negateLastRow<V, K>(data, m, m, neg);
}

// One pass: up to K * W minors expanded side by side.
template <typename V, int K, int LMax>
void minorsPass(const double* const* src, int n, const int* ids, int count, bool skipZeros,
                double* out)
{
    constexpr int W = static_cast<int>(sizeof(V) / sizeof(double));
    std::vector<V> data, neg;
    gatherMinors<V, K>(src, n, ids, count, data, neg);
    Expansion<V, K> e;
    e.n = n - 1;
    e.data = data.data();
    e.neg = neg.data();
    e.skipZeros = skipZeros;
    if constexpr (K == 1)
        runExpansion<V, 1, LMax>(e);
    else
        e.template run<LMax>(); // n - 1 >= LMax: see minorsOf
    for (int t = 0; t < count; ++t) {
        out[t] = getLane(e.sum[0][t / W], t % W);
    }
}

// Minors of src (n x n): out[t] = determinant of src without row ids[t] / n
// and column ids[t] % n, for t < count. V has W lanes; up to eight vectors go
// through one expansion, so that their sums grow side by side. Passes take 8,
// 4, 2 or 1 vectors: a pass of 7 runs as 4 + 2 + 1 at the same speed (the
// blocks, not the shared walk, hold the work), and the kernels compile in
// half the time.
template <typename V, int LMax>
void minorsOf(const double* const* src, int n, const int* ids, int count, bool skipZeros,
              double* out)
{
    constexpr int W = static_cast<int>(sizeof(V) / sizeof(double));
    // Minors smaller than the unrolled block (n <= LMax) are few and quick:
    // they go one vector at a time, so that the blocks of fewer rows are
    // compiled for one vector only.
    const int maxK = n - 1 < LMax ? 1 : 8;
    for (int done = 0; done < count;) {
        const int vectors = (count - done + W - 1) / W;
        int K = vectors < maxK ? vectors : maxK;
        K = K >= 8 ? 8 : K >= 4 ? 4 : K;
        const int passCount = (count - done) < K * W ? (count - done) : K * W;
        const int* passIds = ids + done;
        double* passOut = out + done;
        switch (K) {
        case 8:
            minorsPass<V, 8, LMax>(src, n, passIds, passCount, skipZeros, passOut);
            break;
        case 4:
            minorsPass<V, 4, LMax>(src, n, passIds, passCount, skipZeros, passOut);
            break;
        case 3:
            minorsPass<V, 3, LMax>(src, n, passIds, passCount, skipZeros, passOut);
            break;
        case 2:
            minorsPass<V, 2, LMax>(src, n, passIds, passCount, skipZeros, passOut);
            break;
        default:
            minorsPass<V, 1, LMax>(src, n, passIds, passCount, skipZeros, passOut);
        }
        done += passCount;
    }
}

// One pass of the whole-row walk: rows first .. first + count - 1, at most
// K * W of them; out[t * n + j] = the minor without row first + t and column j.
// With determinant set (the rows then include n - 1), the determinant too.
template <typename V, int K, int LMax>
void rowMinorsPass(const double* const* src, int n, int first, int count, bool skipZeros,
                   double* out, double* determinant)
{
    constexpr int W = static_cast<int>(sizeof(V) / sizeof(double));
    const int m = n - 1;
    std::vector<V> data(static_cast<std::size_t>(m * n * K), V{});
    std::vector<V> neg(static_cast<std::size_t>(n * K), V{});
    for (int k = 0; k < K; ++k)
        for (int lane = 0; lane < W; ++lane) {
            const int t = k * W + lane;
            if (t >= count)
                continue;
            const int i = first + t;
            for (int r = 0; r < m; ++r)
                for (int c = 0; c < n; ++c) {
                    const double x = src[r < i ? r : r + 1][c];
                    setLane(data[(r * n + c) * K + k], lane, x);
                }
        }
    negateLastRow<V, K>(data, m, n, neg);
    auto e = std::make_unique<Expansion<V, K, true>>();
    e->n = n;
    e->data = data.data();
    e->neg = neg.data();
    e->skipZeros = skipZeros;
    std::vector<V> detRow;
    if (determinant) {
        static_assert(K == 1);
        for (int c = 0; c < n; ++c)
            detRow.push_back(V{} + src[n - 1][c]);
        e->detRow = detRow.data();
    }
    const int L = m < LMax ? m : LMax;
    withConstant<LMax>(L, [&]<int l>() { e->template run<l>(); });
    if (determinant) {
        const int t = n - 1 - first;
        *determinant = getLane(e->detSum, t);
    }
    for (int t = 0; t < count; ++t)
        for (int j = 0; j < n; ++j) {
            const double s = getLane(e->sum[j][t / W], t % W);
            out[t * n + j] = ((n - 1 - j) & 1) ? 0.0 - s : s;
        }
}

// All minors of rows first .. first + count - 1 (2 <= n <= 31), one vector
// of rows at a time (two vectors in one walk gain nothing: the blocks hold
// the work): out[t * n + j] leaves out row first + t and column j. With
// determinant set, the rows end at n - 1 and the determinant comes with them.
template <typename V, int LMax>
void rowMinorsOf(const double* const* src, int n, int first, int count, bool skipZeros, double* out,
                 double* determinant)
{
    constexpr int W = static_cast<int>(sizeof(V) / sizeof(double));
    for (int done = 0; done < count; done += W) {
        const int pass = std::min(count - done, W);
        rowMinorsPass<V, 1, LMax>(src, n, first + done, pass, skipZeros, out + done * n,
                                  done + pass == count ? determinant : nullptr);
    }
}

} // namespace
} // namespace kelvo::KELVO_KERNEL_NS
