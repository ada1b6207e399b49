#pragma once

// Exact rational arithmetic on small matrices, beside the doubles and never
// instead of them: what a result is exactly, given the operands as written
// (0.1 is 1/10). Determinants and inverses come from FLINT. Every routine
// gives up, and answers nothing, once its deadline has passed.

#include <gmpxx.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::exact {

using Matrix = std::vector<std::vector<mpq_class>>;

class Deadline
{
public:
    explicit Deadline(std::chrono::milliseconds budget)
        : m_end(std::chrono::steady_clock::now() + budget)
    {
    }
    bool passed() const { return std::chrono::steady_clock::now() > m_end; }

private:
    std::chrono::steady_clock::time_point m_end;
};

// Thrown by long exact work that was asked to stop.
struct Stopped
{
};

// Asks long exact work to give up, from another thread (取消, a newer
// command, the window closing): the loops that can run long look at it
// between their steps.
class StopToken
{
public:
    void request() { m_stop.store(true, std::memory_order_relaxed); }
    bool requested() const { return m_stop.load(std::memory_order_relaxed); }
    void check() const
    {
        if (requested())
            throw Stopped{};
    }

private:
    std::atomic<bool> m_stop{false};
};

// (negative ? -1 : 1) * digits * 10^exponent, divided by the decimal digits
// of denominator where there are any (a typed fraction).
mpq_class FromDecimal(bool negative, std::string_view digits, long exponent,
                      std::string_view denominator = {});
// Rows of decimals as the cell texts are read (anything with negative,
// digits, exponent and denominator), as exact values.
template <class Rows> Matrix FromDecimals(const Rows& rows)
{
    Matrix m;
    for (const auto& row : rows) {
        m.emplace_back();
        for (const auto& d : row)
            m.back().push_back(FromDecimal(d.negative, d.digits, d.exponent, d.denominator));
    }
    return m;
}
// "3/5", "-7", "1/10": lowest terms, the sign on the numerator.
std::string Text(const mpq_class& q);

Matrix Transpose(const Matrix& m);
std::optional<Matrix> Sum(const Matrix& a, const Matrix& b, const Deadline& deadline);
std::optional<Matrix> Product(const Matrix& a, const Matrix& b, const Deadline& deadline);
std::optional<mpq_class> Determinant(const Matrix& m, const Deadline& deadline);
// No answer for a singular matrix either.
std::optional<Matrix> Inverse(const Matrix& m, const Deadline& deadline);
std::optional<Matrix> Adjugate(const Matrix& m, const Deadline& deadline);

} // namespace kelvo::exact
