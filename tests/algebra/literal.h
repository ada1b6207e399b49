/*
 * Works out determinants and adjugates the slow, direct way. determinant adds up n! signed
 * products, minorDeterminant strikes out a row and a column and passes the rest to it, and
 * adjugate does that for each cell before transposing. The order of the multiplications and
 * additions is part of the result, because rounding depends on it.
 */
#pragma once

// The reference: the plain expansion over all permutations in lexicographic
// order, one term at a time, with nothing shared and the sign recomputed from
// the inversion count of every permutation. Tests compare the engine's bits
// with these.

#include <utility>
#include <vector>

namespace literal {

using Matrix = std::vector<std::vector<double>>;

inline int inversionCount(const int* p, int n)
{
    int count = 0;
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j)
            if (p[j] > p[i])
                ++count;
    return count;
}

inline double determinant(const Matrix& m)
{
    const int n = static_cast<int>(m.size());
    if (n < 1)
        return 0.0;
    std::vector<int> p(n);
    for (int i = 0; i < n; ++i)
        p[i] = i + 1;
    double sum = 0.0;
    for (;;) {
        double term = (inversionCount(p.data(), n) % 2 == 0) ? 1 : -1;
        for (int r = 0; r < n; ++r)
            term *= m[r][p[r] - 1];
        sum = sum + term;
        // Steps to the next permutation: k is the last place where the sequence rises, l the last
        // entry after it that is larger than p[k]. From 1 3 2, k = 0 and l = 2; the swap gives 2 3
        // 1 and reversing the tail gives 2 1 3. With no rise left the order is fully descending,
        // and the sum is complete.
        int k = -1;
        for (int i = 0; i + 1 < n; ++i)
            if (p[i] < p[i + 1])
                k = i;
        if (k < 0)
            break;
        int l = k + 1;
        for (int i = k + 1; i < n; ++i)
            if (p[k] < p[i])
                l = i;
        std::swap(p[k], p[l]);
        for (int a = k + 1, b = n - 1; a < b; ++a, --b)
            std::swap(p[a], p[b]);
    }
    return sum;
}

inline double minorDeterminant(const Matrix& m, int row, int col)
{
    const int n = static_cast<int>(m.size());
    Matrix minor;
    for (int r = 0; r < n; ++r) {
        if (r == row)
            continue;
        std::vector<double> line;
        for (int c = 0; c < n; ++c)
            if (c != col)
                line.push_back(m[r][c]);
        minor.push_back(line);
    }
    return determinant(minor);
}

inline Matrix adjugate(const Matrix& m)
{
    const int n = static_cast<int>(m.size());
    Matrix d(n, std::vector<double>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            d[i][j] = minorDeterminant(m, i, j) * (((i + j) % 2 == 0) ? 1 : -1);
    // Turns the cofactors into the adjugate by transposing in place; visiting only l > k swaps
    // each pair once.
    for (int k = 0; k < n - 1; ++k)
        for (int l = k + 1; l < n; ++l)
            std::swap(d[k][l], d[l][k]);
    return d;
}

} // namespace literal
