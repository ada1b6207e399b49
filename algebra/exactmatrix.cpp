#include "exactmatrix.h"

#include <utility>

namespace kelvo::exact {

namespace {

using IntMatrix = std::vector<std::vector<mpz_class>>;

// Each row times the least common multiple of its denominators: an integer
// matrix B = S A, S = diag(scale).
IntMatrix clearDenominators(const Matrix& m, std::vector<mpz_class>& scale)
{
    const size_t n = m.size();
    IntMatrix b(n);
    scale.assign(n, 1);
    for (size_t i = 0; i < n; ++i) {
        for (const mpq_class& x : m[i])
            mpz_lcm(scale[i].get_mpz_t(), scale[i].get_mpz_t(), x.get_den_mpz_t());
        for (const mpq_class& x : m[i])
            b[i].push_back(x.get_num() * (scale[i] / x.get_den()));
    }
    return b;
}

// Brings a row with a non-zero entry in column k to row k, from the rows
// below; false when there is none. swapped tells whether rows moved.
bool pivot(IntMatrix& b, size_t k, bool& swapped)
{
    swapped = false;
    if (b[k][k] != 0)
        return true;
    size_t r = k + 1;
    while (r < b.size() && b[r][k] == 0)
        ++r;
    if (r == b.size())
        return false;
    std::swap(b[k], b[r]);
    swapped = true;
    return true;
}

// Fraction-free Gauss-Jordan on [b | I]: every entry stays an integer (a
// minor of the original), the left side ends as d I and the right side as
// d b^-1. Gives d and the right side; nothing when b is singular.
std::optional<std::pair<mpz_class, IntMatrix>> fractionFreeInverse(IntMatrix b,
                                                                   const Deadline& deadline)
{
    const size_t n = b.size();
    for (size_t i = 0; i < n; ++i) {
        b[i].resize(2 * n, 0);
        b[i][n + i] = 1;
    }
    mpz_class previous = 1, factor;
    for (size_t k = 0; k < n; ++k) {
        bool swapped;
        if (deadline.passed() || !pivot(b, k, swapped))
            return std::nullopt;
        for (size_t i = 0; i < n; ++i) {
            if (i == k)
                continue;
            factor = b[i][k];
            for (size_t j = 0; j < 2 * n; ++j) {
                b[i][j] = b[k][k] * b[i][j] - factor * b[k][j];
                mpz_divexact(b[i][j].get_mpz_t(), b[i][j].get_mpz_t(), previous.get_mpz_t());
            }
        }
        previous = b[k][k];
    }
    IntMatrix right(n);
    for (size_t i = 0; i < n; ++i)
        right[i].assign(b[i].begin() + static_cast<long>(n), b[i].end());
    return std::make_pair(previous, std::move(right));
}

} // namespace

mpq_class FromDecimal(bool negative, std::string_view digits, long exponent)
{
    mpz_class value(std::string(digits), 10);
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10,
                  static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
    mpq_class q = exponent >= 0 ? mpq_class(value * power) : mpq_class(value, power);
    q.canonicalize();
    return negative ? mpq_class(-q) : q;
}

std::string Text(const mpq_class& q)
{
    return q.get_str(10);
}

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

// Bareiss: after step k every entry below and right of the pivot is a
// (k + 2)-rowed minor, so each division is exact.
std::optional<mpq_class> Determinant(const Matrix& m, const Deadline& deadline)
{
    const size_t n = m.size();
    if (n == 0)
        return mpq_class(0);
    std::vector<mpz_class> scale;
    IntMatrix b = clearDenominators(m, scale);
    mpz_class previous = 1;
    int sign = 1;
    for (size_t k = 0; k + 1 < n; ++k) {
        if (deadline.passed())
            return std::nullopt;
        bool swapped;
        if (!pivot(b, k, swapped))
            return mpq_class(0);
        if (swapped)
            sign = -sign;
        for (size_t i = k + 1; i < n; ++i)
            for (size_t j = k + 1; j < n; ++j) {
                b[i][j] = b[k][k] * b[i][j] - b[i][k] * b[k][j];
                mpz_divexact(b[i][j].get_mpz_t(), b[i][j].get_mpz_t(), previous.get_mpz_t());
            }
        previous = b[k][k];
    }
    mpz_class product = 1;
    for (const mpz_class& s : scale)
        product *= s;
    mpq_class det(sign * b[n - 1][n - 1], product);
    det.canonicalize();
    return det;
}

// A = S^-1 B, so A^-1 = B^-1 S.
std::optional<Matrix> Inverse(const Matrix& m, const Deadline& deadline)
{
    const size_t n = m.size();
    std::vector<mpz_class> scale;
    auto solved = fractionFreeInverse(clearDenominators(m, scale), deadline);
    if (!solved)
        return std::nullopt;
    const auto& [d, right] = *solved;
    Matrix inverse(n, std::vector<mpq_class>(n));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            inverse[i][j] = mpq_class(right[i][j] * scale[j], d);
            inverse[i][j].canonicalize();
        }
    return inverse;
}

// det(A) A^-1 when A is invertible; otherwise the signed minors one by one.
std::optional<Matrix> Adjugate(const Matrix& m, const Deadline& deadline)
{
    const size_t n = m.size();
    const auto det = Determinant(m, deadline);
    if (!det)
        return std::nullopt;
    if (*det != 0) {
        auto inverse = Inverse(m, deadline);
        if (!inverse)
            return std::nullopt;
        for (auto& row : *inverse)
            for (mpq_class& x : row)
                x *= *det;
        return inverse;
    }
    Matrix adj(n, std::vector<mpq_class>(n));
    Matrix minor(n - 1, std::vector<mpq_class>(n - 1));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            // adj[i][j]: row j and column i left out.
            for (size_t r = 0, mr = 0; r < n; ++r) {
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
