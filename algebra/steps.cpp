/*
 * Runs Gaussian elimination on exact rationals and keeps each row operation together with the
 * matrix it leaves. DeterminantSteps, InverseSteps and RrefSteps work on copies: pivotRow picks
 * the row, and record applies the operation through Apply and appends the step, so replaying the
 * operations on the starting matrix reproduces each stored one. The cofactor functions cut minors
 * with MinorMatrix and hand them to Determinant instead, and ProductRow pairs up the factors of a
 * product.
 */
#include "steps.h"

#include <utility>

namespace kelvo::exact {

// Neither index is checked: target must be a row of m, source too for Swap and AddMultiple, and
// AddMultiple needs a source row at least as long as the target.
void Apply(const RowOperation& op, Matrix& m)
{
    auto& target = m[static_cast<size_t>(op.target)];
    switch (op.kind) {
    case RowOperation::Kind::Swap:
        std::swap(target, m[static_cast<size_t>(op.source)]);
        break;
    case RowOperation::Kind::AddMultiple: {
        const auto& source = m[static_cast<size_t>(op.source)];
        for (size_t j = 0; j < target.size(); ++j)
            target[j] += op.factor * source[j];
        break;
    }
    case RowOperation::Kind::Scale:
        for (mpq_class& x : target)
            x *= op.factor;
        break;
    }
}

namespace {

// Does op to m and records it with the matrix after it.
void record(std::vector<Step>& steps, Matrix& m, RowOperation op)
{
    // Apply comes first because the step must copy m after the change, and the next line moves op
    // away. op arrives by value, so a factor computed from m[i][k] stays as it was while Apply
    // clears that entry.
    Apply(op, m);
    steps.push_back({std::move(op), m});
}

// The first row from `from` down with a non-zero entry in column k, or -1.
int pivotRow(const Matrix& m, size_t from, size_t k)
{
    // Exact entries need no tolerance and no search for the largest pivot: the first non-zero one
    // will do.
    for (size_t r = from; r < m.size(); ++r)
        if (m[r][k] != 0)
            return static_cast<int>(r);
    return -1;
}

} // namespace

DeterminantWorking DeterminantSteps(const Matrix& a)
{
    DeterminantWorking w;
    Matrix m = a;
    const size_t n = m.size();
    for (size_t k = 0; k < n; ++k) {
        // Searching from row k leaves the finished rows above alone. For [[0, 2], [3, 4]] it finds
        // row 1, the swap turns the sign to -1, the pivots are 3 and 2, and the determinant is -6.
        const int r = pivotRow(m, k, k);
        if (r < 0) {
            w.determinant = 0;
            return w;
        }
        const int row = static_cast<int>(k);
        if (r != row) {
            record(w.steps, m, {RowOperation::Kind::Swap, row, r, 0});
            w.sign = -w.sign;
        }
        // This value is final: the operations that follow change only rows below k.
        w.pivots.push_back(m[k][k]);
        for (size_t i = k + 1; i < n; ++i)
            if (m[i][k] != 0)
                record(w.steps, m,
                       {RowOperation::Kind::AddMultiple, static_cast<int>(i), row,
                        -m[i][k] / m[k][k]});
    }
    // Starting from the sign gives 1 for a 0 x 0 matrix, which has no pivots.
    w.determinant = w.sign;
    for (const mpq_class& p : w.pivots)
        w.determinant *= p;
    return w;
}

InverseWorking InverseSteps(const Matrix& a)
{
    InverseWorking w;
    const size_t n = a.size();
    Matrix m = a;
    for (size_t i = 0; i < n; ++i) {
        m[i].resize(2 * n, 0);
        m[i][n + i] = 1;
    }
    for (size_t k = 0; k < n; ++k) {
        const int r = pivotRow(m, k, k);
        if (r < 0)
            return w;
        const int row = static_cast<int>(k);
        if (r != row)
            record(w.steps, m, {RowOperation::Kind::Swap, row, r, 0});
        // Scaling comes before clearing: with the pivot at 1, the factor that clears row i is just
        // -m[i][k].
        if (m[k][k] != 1)
            record(w.steps, m, {RowOperation::Kind::Scale, row, row, 1 / m[k][k]});
        for (size_t i = 0; i < n; ++i)
            if (i != k && m[i][k] != 0)
                record(w.steps, m,
                       {RowOperation::Kind::AddMultiple, static_cast<int>(i), row, -m[i][k]});
    }
    // The left half is now the identity and the right half the inverse: [2 | 1] scaled by 1/2
    // became [1 | 1/2].
    Matrix inverse(n);
    for (size_t i = 0; i < n; ++i)
        inverse[i].assign(m[i].begin() + static_cast<long>(n), m[i].end());
    w.inverse = std::move(inverse);
    return w;
}

EchelonWorking RrefSteps(const Matrix& a)
{
    EchelonWorking w;
    Matrix m = a;
    const size_t cols = m.empty() ? 0 : m[0].size();
    size_t row = 0;
    for (size_t k = 0; k < cols && row < m.size(); ++k) {
        const int r = pivotRow(m, row, k);
        // A column without a pivot moves k on but not row. [[0, 2], [0, 4]] skips column 0, then
        // scales row 0 by 1/2 and adds -4 times it to row 1, ending with pivots {1} and a zero
        // row.
        if (r < 0)
            continue;
        const int target = static_cast<int>(row);
        if (r != target)
            record(w.steps, m, {RowOperation::Kind::Swap, target, r, 0});
        if (m[row][k] != 1)
            record(w.steps, m, {RowOperation::Kind::Scale, target, target, 1 / m[row][k]});
        for (size_t i = 0; i < m.size(); ++i)
            if (i != row && m[i][k] != 0)
                record(w.steps, m,
                       {RowOperation::Kind::AddMultiple, static_cast<int>(i), target, -m[i][k]});
        w.pivots.push_back(k);
        ++row;
    }
    w.form = std::move(m);
    return w;
}

Matrix MinorMatrix(const Matrix& a, size_t i, size_t j)
{
    Matrix m;
    for (size_t r = 0; r < a.size(); ++r) {
        // A matrix of one row loses it and comes back empty, which FirstRowExpansion counts as
        // determinant 1.
        if (r == i)
            continue;
        m.emplace_back();
        for (size_t c = 0; c < a[r].size(); ++c)
            if (c != j)
                m.back().push_back(a[r][c]);
    }
    return m;
}

std::optional<std::vector<Cofactor>> CofactorSteps(const Matrix& a, const Deadline& deadline)
{
    std::vector<Cofactor> out;
    const size_t n = a.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            // A 1 x 1 matrix's only minor is empty, of determinant 1.
            std::optional<mpq_class> minor =
                n == 1 ? mpq_class(1) : Determinant(MinorMatrix(a, i, j), deadline);
            if (!minor)
                return std::nullopt;
            // For [[1, 2], [3, 4]], cell (0, 1) has minor 3 and an odd index sum, so its cofactor
            // is -3.
            const mpq_class cofactor = (i + j) % 2 == 0 ? *minor : mpq_class(-*minor);
            out.push_back({i, j, *minor, cofactor});
        }
    return out;
}

std::vector<ExpansionTerm> FirstRowExpansion(const Matrix& a)
{
    std::vector<ExpansionTerm> out;
    const Deadline never(std::chrono::hours(1));
    for (size_t j = 0; !a.empty() && j < a[0].size(); ++j) {
        Matrix minor = MinorMatrix(a, 0, j);
        const mpq_class m = minor.empty() ? mpq_class(1) : *Determinant(minor, never);
        out.push_back({j, a[0][j], std::move(minor), j % 2 == 0 ? m : mpq_class(-m)});
    }
    return out;
}

std::vector<ProductCell> ProductRow(const Matrix& a, const Matrix& b, size_t i)
{
    std::vector<ProductCell> out;
    if (i >= a.size() || b.empty())
        return out;
    for (size_t j = 0; j < b[0].size(); ++j) {
        ProductCell cell{j, {}, 0};
        // Stops at the shorter of a's row and b's column. Row (1, 2) against column (3, 4) gives
        // the terms (1, 3) and (2, 4) and the value 11.
        for (size_t k = 0; k < a[i].size() && k < b.size(); ++k) {
            cell.terms.emplace_back(a[i][k], b[k][j]);
            cell.value += a[i][k] * b[k][j];
        }
        out.push_back(std::move(cell));
    }
    return out;
}

} // namespace kelvo::exact
