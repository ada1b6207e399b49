/*
 * Does exact arithmetic on rational matrices held as vectors of rows, from parsing decimals to
 * determinants, inverses and adjugates. Sums and products are worked out here cell by cell, while
 * determinants and inverses pass through a FLINT copy of the matrix and come back as GMP
 * rationals. The adjugate is built on those two. A routine that takes a deadline returns an empty
 * optional once it finds the time gone, so a partial result is dropped.
 */
#include "exactmatrix.h"

#include "flintmatrix.h"

#include <utility>

namespace kelvo::exact {

// The digits are read unsigned and the sign goes on last. For digits 125, exponent -2 and
// denominator 5: 125/100, then 125/500, reduced to 1/4.
mpq_class FromDecimal(bool negative, std::string_view digits, long exponent,
                      std::string_view denominator)
{
    mpz_class value(std::string(digits), 10);
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10,
                  static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
    mpq_class q = exponent >= 0 ? mpq_class(value * power) : mpq_class(value, power);
    if (!denominator.empty())
        q.get_den() *= mpz_class(std::string(denominator), 10);
    // Neither the quotient by a power of ten nor the direct write to the denominator reduces the
    // fraction, and GMP's rational arithmetic and comparison expect lowest terms.
    q.canonicalize();
    return negative ? mpq_class(-q) : q;
}

std::string Text(const mpq_class& q)
{
    return q.get_str(10);
}

// The width is taken from the first row, so the rows must be equally long.
Matrix Transpose(const Matrix& m)
{
    if (m.empty())
        return {};
    Matrix t(m[0].size(), std::vector<mpq_class>(m.size()));
    for (size_t i = 0; i < m.size(); ++i)
        for (size_t j = 0; j < m[i].size(); ++j)
            t[j][i] = m[i][j];
    return t;
}

std::optional<Matrix> Sum(const Matrix& a, const Matrix& b, const Deadline& deadline)
{
    Matrix s = a;
    for (size_t i = 0; i < s.size(); ++i) {
        if (deadline.passed())
            return std::nullopt;
        for (size_t j = 0; j < s[i].size(); ++j)
            s[i][j] += b[i][j];
    }
    return s;
}

// Each row of a needs as many entries as b has rows. Cells accumulate from the zero that mpq_class
// starts with.
std::optional<Matrix> Product(const Matrix& a, const Matrix& b, const Deadline& deadline)
{
    const size_t columns = b.empty() ? 0 : b[0].size();
    Matrix c(a.size(), std::vector<mpq_class>(columns));
    for (size_t i = 0; i < a.size(); ++i) {
        if (deadline.passed())
            return std::nullopt;
        for (size_t j = 0; j < columns; ++j)
            for (size_t k = 0; k < b.size(); ++k)
                c[i][j] += a[i][k] * b[k][j];
    }
    return c;
}

// Through FLINT, which takes little time at these sizes: the deadline is
// looked at before.
std::optional<mpq_class> Determinant(const Matrix& m, const Deadline& deadline)
{
    if (m.empty())
        return mpq_class(0);
    if (deadline.passed())
        return std::nullopt;
    const FlintMatrix a(m);
    fmpq_t det;
    fmpq_init(det);
    fmpq_mat_det(det, a.m);
    mpq_class out;
    fmpq_get_mpq(out.get_mpq_t(), det);
    fmpq_clear(det);
    return out;
}

std::optional<Matrix> Inverse(const Matrix& m, const Deadline& deadline)
{
    if (deadline.passed())
        return std::nullopt;
    const FlintMatrix a(m);
    FlintMatrix b(long(m.size()), long(m.size()));
    // FLINT returns zero for a singular matrix, so callers can't tell that from a passed deadline.
    if (!fmpq_mat_inv(b.m, a.m))
        return std::nullopt;
    return b.get();
}

// det(A) A^-1 when A is invertible; otherwise the signed minors one by one.
std::optional<Matrix> Adjugate(const Matrix& m, const Deadline& deadline)
{
    const size_t n = m.size();
    const auto det = Determinant(m, deadline);
    if (!det)
        return std::nullopt;
    if (*det != 0) {
        // The determinant is known to be nonzero here, so an empty answer can only mean the
        // deadline.
        auto inverse = Inverse(m, deadline);
        if (!inverse)
            return std::nullopt;
        for (auto& row : *inverse)
            for (mpq_class& x : row)
                x *= *det;
        return inverse;
    }
    Matrix adj(n, std::vector<mpq_class>(n));
    // One buffer serves every cell: each pass overwrites all its entries.
    Matrix minor(n - 1, std::vector<mpq_class>(n - 1));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            // adj[i][j]: row j and column i left out.
            for (size_t r = 0, mr = 0; r < n; ++r) {
                // Row j goes, not row i, because the adjugate is the transposed cofactor matrix.
                // With n = 3, i = 0, j = 1, rows 0 and 2 and columns 1 and 2 remain, and the sign
                // is minus.
                if (r == j)
                    continue;
                for (size_t c = 0, mc = 0; c < n; ++c)
                    if (c != i)
                        minor[mr][mc++] = m[r][c];
                ++mr;
            }
            const auto value = Determinant(minor, deadline);
            if (!value)
                return std::nullopt;
            adj[i][j] = (i + j) % 2 == 0 ? *value : mpq_class(-*value);
        }
    return adj;
}

} // namespace kelvo::exact
