#include "resultrecord.h"

#include <algorithm>
#include <cmath>

namespace kelvo {

bool ReadDecimals(const TextGrid& grid, std::vector<std::vector<DecimalNumber>>& out, long limit,
                  bool finiteDouble, CellPlace* bad)
{
    out.assign(grid.size(), {});
    for (size_t i = 0; i < grid.size(); ++i)
        for (size_t j = 0; j < grid[i].size(); ++j) {
            DecimalNumber number;
            if ((finiteDouble && !std::isfinite(ReadCell(grid[i][j]))) ||
                !ReadCellDecimal(grid[i][j], number, limit)) {
                if (bad)
                    *bad = {i, j};
                return false;
            }
            out[i].push_back(std::move(number));
        }
    return true;
}

const char* CommandName(ResultCommand c)
{
    switch (c) {
    case ResultCommand::Transpose:
        return "转置矩阵";
    case ResultCommand::Determinant:
        return "代数和";
    case ResultCommand::Adjugate:
        return "伴随矩阵";
    case ResultCommand::Inverse:
        return "逆矩阵";
    case ResultCommand::Sum:
        return "矩阵相加";
    case ResultCommand::Product:
        return "矩阵相乘";
    case ResultCommand::Subtract:
        return "矩阵相减";
    case ResultCommand::Scale:
        return "数乘";
    case ResultCommand::Power:
        return "矩阵的幂";
    case ResultCommand::Trace:
        return "迹";
    case ResultCommand::Rank:
        return "秩";
    case ResultCommand::Rref:
        return "行最简形";
    case ResultCommand::Solve:
        return "解方程组";
    case ResultCommand::NullSpace:
        return "零空间";
    case ResultCommand::CharPoly:
        return "特征多项式";
    case ResultCommand::Eigenvalues:
        return "特征值";
    case ResultCommand::Eigenvectors:
        return "特征向量";
    case ResultCommand::Diagonalize:
        return "对角化";
    case ResultCommand::JordanForm:
        return "若尔当标准形";
    case ResultCommand::Lu:
        return "LU分解";
    case ResultCommand::Qr:
        return "QR分解";
    case ResultCommand::Cholesky:
        return "Cholesky分解";
    case ResultCommand::SingularValues:
        return "奇异值";
    case ResultCommand::Exponential:
        return "矩阵指数";
    }
    return "";
}

namespace {

constexpr const char* kKeys[] = {
    "transpose",
    "determinant",
    "adjugate",
    "inverse",
    "sum",
    "product",
    "subtract",
    "scale",
    "power",
    "trace",
    "rank",
    "rref",
    "solve",
    "null-space",
    "characteristic-polynomial",
    "eigenvalues",
    "eigenvectors",
    "diagonalization",
    "jordan-form",
    "lu",
    "qr",
    "cholesky",
    "singular-values",
    "matrix-exponential",
};
constexpr size_t kCommands = sizeof kKeys / sizeof kKeys[0];
static_assert(kCommands == size_t(ResultCommand::Exponential) + 1);

constexpr size_t kMaxOrder = 10;
// The longest text of a double the result grid shows (ShortestText).
constexpr size_t kMaxDoubleText = 32;

size_t rowsOf(const TextGrid& g)
{
    return g.size();
}

size_t colsOf(const TextGrid& g)
{
    return g.empty() ? 0 : g[0].size();
}

// Rows of one length, 1 to 10 of each.
bool operand(const TextGrid& g)
{
    if (g.empty() || g.size() > kMaxOrder || g[0].empty() || g[0].size() > kMaxOrder)
        return false;
    for (const auto& row : g)
        if (row.size() != g[0].size())
            return false;
    return true;
}

bool shownIs(const TextGrid& shown, size_t rows, size_t cols)
{
    if (shown.size() != rows)
        return false;
    for (const auto& row : shown) {
        if (row.size() != cols)
            return false;
        for (const std::string& cell : row)
            if (cell.empty() || cell.size() > kMaxDoubleText)
                return false;
    }
    return true;
}

// 参数 of 矩阵的幂: a whole number from -99 to 99, written as a cell is.
bool powerParameter(const std::string& text)
{
    DecimalNumber d;
    if (!ReadWholeDecimal(text, d, 4000))
        return false;
    if (!d.denominator.empty()) { // p/q: a whole number of at most two digits
        const auto value = [](const std::string& digits) {
            const size_t first = std::min(digits.find_first_not_of('0'), digits.size());
            return digits.size() - first > 18 ? -1LL : std::stoll("0" + digits.substr(first));
        };
        const long long p = value(d.digits), q = value(d.denominator);
        return p >= 0 && q > 0 && p % q == 0 && p / q <= 99;
    }
    std::string digits = d.digits;
    long exponent = d.exponent;
    while (exponent < 0 && !digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty())
        return true; // 0
    if (exponent < 0 || digits.size() + size_t(exponent) > 2)
        return false;
    return true; // at most two digits: at most 99
}

} // namespace

const char* CommandKey(ResultCommand c)
{
    return kKeys[size_t(c)];
}

bool CommandFromKey(std::string_view key, ResultCommand& c)
{
    for (size_t k = 0; k < kCommands; ++k)
        if (key == kKeys[k]) {
            c = ResultCommand(k);
            return true;
        }
    return false;
}

bool RecordIsPlausible(const ResultRecord& r)
{
    if (size_t(r.command) >= kCommands)
        return false;
    const size_t count = TwoOperands(r.command) ? 2 : 1;
    if (r.operands.size() != count)
        return false;
    for (const TextGrid& g : r.operands)
        if (!operand(g))
            return false;
    const TextGrid& a = r.operands[0];
    const size_t rows = rowsOf(a), cols = colsOf(a);
    const bool square = rows == cols;
    const size_t rows2 = count == 2 ? rowsOf(r.operands[1]) : 0;
    const size_t cols2 = count == 2 ? colsOf(r.operands[1]) : 0;
    const bool number = r.determinant.size() <= kMaxDoubleText;
    const bool parameterUnused = r.parameter.empty();
    switch (r.command) {
    case ResultCommand::Transpose:
        return parameterUnused && shownIs(r.shown, cols, rows);
    case ResultCommand::Determinant:
        return parameterUnused && square && rows >= 2 && number && r.shown.empty();
    case ResultCommand::Adjugate:
        return parameterUnused && square && rows >= 2 && shownIs(r.shown, rows, rows);
    case ResultCommand::Inverse:
        return parameterUnused && square && number && shownIs(r.shown, rows, rows);
    case ResultCommand::Sum:
    case ResultCommand::Subtract:
        return parameterUnused && rows == rows2 && cols == cols2 && shownIs(r.shown, rows, cols);
    case ResultCommand::Product:
        return parameterUnused && cols == rows2 && shownIs(r.shown, rows, cols2);
    case ResultCommand::Scale: {
        DecimalNumber k;
        return ReadWholeDecimal(r.parameter, k, 4000) && shownIs(r.shown, rows, cols);
    }
    case ResultCommand::Power:
        return powerParameter(r.parameter) && square && shownIs(r.shown, rows, rows);
    case ResultCommand::Trace:
        return parameterUnused && square && number && r.shown.empty();
    case ResultCommand::Rank:
        return parameterUnused && number && r.shown.empty();
    case ResultCommand::Rref:
        return parameterUnused && shownIs(r.shown, rows, cols);
    case ResultCommand::Solve:
        return parameterUnused && rows == rows2 && shownIs(r.shown, cols, cols2);
    case ResultCommand::NullSpace:
        return parameterUnused && !r.shown.empty() && !r.shown[0].empty() &&
               r.shown[0].size() <= cols && shownIs(r.shown, cols, r.shown[0].size());
    case ResultCommand::CharPoly:
        return parameterUnused && square && shownIs(r.shown, 1, rows + 1);
    case ResultCommand::Eigenvalues:
        return parameterUnused && square && shownIs(r.shown, rows, 2);
    case ResultCommand::Eigenvectors: // a column for each vector, two for a complex one
        return parameterUnused && square && !r.shown.empty() && !r.shown[0].empty() &&
               r.shown[0].size() <= rows && shownIs(r.shown, rows, r.shown[0].size());
    case ResultCommand::Diagonalize: // P and D side by side
    case ResultCommand::JordanForm:  // P and J
        return parameterUnused && square && shownIs(r.shown, rows, 2 * rows);
    case ResultCommand::Lu: // P, L and U side by side
        return parameterUnused && shownIs(r.shown, rows, 2 * rows + cols);
    case ResultCommand::Qr: // Q above R
        return parameterUnused && rows >= cols && shownIs(r.shown, rows + cols, cols);
    case ResultCommand::Cholesky:
    case ResultCommand::Exponential:
        return parameterUnused && square && shownIs(r.shown, rows, rows);
    case ResultCommand::SingularValues: // a column
        return parameterUnused && shownIs(r.shown, std::min(rows, cols), 1);
    }
    return false;
}

} // namespace kelvo
