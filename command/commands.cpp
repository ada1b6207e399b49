/*
 * Holds one table of matrix commands and answers questions from it: how a command is found by key,
 * which operands and parameter it accepts, what a refusal says, and what size its result has.
 * Lookups go through Describe, which uses the command's numeric value as an index, so table order
 * matters. ReadParameter and SizesPair test single inputs, and RecordIsPlausible combines them
 * with the grid checks to judge a whole record. The table is constant, so no call changes shared
 * state.
 */
#include "commands.h"

#include "exactmatrix.h"

#include <algorithm>

namespace kelvo {

namespace {

using D = CommandDescription;
using P = D::Pairing;
using Q = D::Parameter;
using R = ResultCommand;
using Size = std::optional<GridSize>;

// The exponents and digits 参数 may have, as an operand of 更多运算.
constexpr long kExactLimit = 4000;
// The longest text of a double the result grid shows (ShortestText).
constexpr size_t kMaxDoubleText = 32;

// For commands whose answer is a single number. shownFits returns on the number flag before it
// would call this.
Size none(GridSize, GridSize)
{
    return std::nullopt;
}
Size same(GridSize a, GridSize)
{
    return a;
}
// Reads only the rows, so it is right only for entries that also demand a square operand.
Size square(GridSize a, GridSize)
{
    return GridSize{a.rows, a.rows};
}
// An upper bound, not an exact width: a 3 × 5 operand allows up to five vectors of length 5. It
// therefore goes with columnsAtMost, the last field of an entry.
Size column(GridSize a, GridSize) // one number a column: a basis of vectors
{
    return GridSize{a.cols, a.cols};
}

// Entries must stand in the order of the ResultCommand values, because Describe indexes by value.
// An entry inserted elsewhere would silently give other commands the wrong rules.
const std::vector<D> kCommands = {
    {R::Transpose, "transpose", "转置矩阵", "转置", "", 1, false, 1, P::None, Q::None, false,
     [](GridSize a, GridSize) -> Size {
         return GridSize{a.cols, a.rows};
     },
     false},
    {R::Determinant, "determinant", "代数和", "计算代数和", "", 1, true, 2, P::None, Q::None, true,
     none, false},
    {R::Adjugate, "adjugate", "伴随矩阵", "计算伴随矩阵", "", 1, true, 2, P::None, Q::None, false,
     square, false},
    {R::Inverse, "inverse", "逆矩阵", "作求逆运算", "", 1, true, 1, P::None, Q::None, false, square,
     false},
    {R::Sum, "sum", "矩阵相加", "作矩阵相加", "", 2, false, 1, P::SameSize, Q::None, false, same,
     false},
    {R::Product, "product", "矩阵相乘", "作矩阵相乘", "", 2, false, 1, P::Chained, Q::None, false,
     [](GridSize a, GridSize b) -> Size {
         return GridSize{a.rows, b.cols};
     },
     false},
    {R::Subtract, "subtract", "矩阵相减", "作矩阵相减", "运算", 2, false, 1, P::SameSize, Q::None,
     false, same, false},
    {R::Scale, "scale", "数乘", "作数乘", "运算", 1, false, 1, P::None, Q::Number, false, same,
     false},
    {R::Power, "power", "矩阵的幂", "计算矩阵的幂", "运算", 1, true, 1, P::None, Q::Power, false,
     square, false},
    {R::Trace, "trace", "迹", "计算迹", "运算", 1, true, 1, P::None, Q::None, true, none, false},
    {R::Rank, "rank", "秩", "计算秩", "运算", 1, false, 1, P::None, Q::None, true, none, false},
    {R::Rref, "rref", "行最简形", "计算行最简形", "方程组", 1, false, 1, P::None, Q::None, false,
     same, false},
    {R::Solve, "solve", "解方程组", "解方程组", "方程组", 2, false, 1, P::SameRows, Q::None, false,
     [](GridSize a, GridSize b) -> Size {
         // The unknowns of AX = B: one row for each column of A, one column for each column of B.
         return GridSize{a.cols, b.cols};
     },
     false},
    {R::NullSpace, "null-space", "零空间", "计算零空间", "方程组", 1, false, 1, P::None, Q::None,
     false, column, true},
    {R::CharPoly, "characteristic-polynomial", "特征多项式", "计算特征多项式", "特征", 1, true, 1,
     P::None, Q::None, false,
     [](GridSize a, GridSize) -> Size {
         // A polynomial of degree n has n + 1 coefficients, so a 3 × 3 operand gives 1 × 4.
         return GridSize{1, a.rows + 1};
     },
     false},
    {R::Eigenvalues, "eigenvalues", "特征值", "计算特征值", "特征", 1, true, 1, P::None, Q::None,
     false,
     [](GridSize a, GridSize) -> Size {
         return GridSize{a.rows, 2};
     },
     false},
    // A column for each vector, two for a complex one.
    {R::Eigenvectors, "eigenvectors", "特征向量", "计算特征向量", "特征", 1, true, 1, P::None,
     Q::None, false, square, true},
    // P beside D; P beside J.
    {R::Diagonalize, "diagonalization", "对角化", "对角化", "特征", 1, true, 1, P::None, Q::None,
     false,
     [](GridSize a, GridSize) -> Size {
         return GridSize{a.rows, 2 * a.rows};
     },
     false},
    {R::JordanForm, "jordan-form", "若尔当标准形", "计算若尔当标准形", "特征", 1, true, 1, P::None,
     Q::None, false,
     [](GridSize a, GridSize) -> Size {
         return GridSize{a.rows, 2 * a.rows};
     },
     false},
    // P, L and U side by side.
    {R::Lu, "lu", "LU分解", "作LU分解", "分解", 1, false, 1, P::None, Q::None, false,
     [](GridSize a, GridSize) -> Size {
         // P and L are each rows × rows and U has the operand's shape, so a 2 × 3 operand gives 2
         // × 7.
         return GridSize{a.rows, 2 * a.rows + a.cols};
     },
     false},
    // Q above R: only where the columns are independent, so no more than the rows.
    {R::Qr, "qr", "QR分解", "作QR分解", "分解", 1, false, 1, P::None, Q::None, false,
     [](GridSize a, GridSize) -> Size {
         // A 3 × 2 operand gives 5 × 2, three rows of Q above two of R. A 2 × 3 operand gives no
         // size, and shownFits then refuses any grid.
         return a.rows >= a.cols ? Size(GridSize{a.rows + a.cols, a.cols}) : std::nullopt;
     },
     false},
    {R::Cholesky, "cholesky", "Cholesky分解", "作Cholesky分解", "分解", 1, true, 1, P::None,
     Q::None, false, square, false},
    {R::SingularValues, "singular-values", "奇异值", "计算奇异值", "分解", 1, false, 1, P::None,
     Q::None, false,
     [](GridSize a, GridSize) -> Size { return GridSize{std::min(a.rows, a.cols), 1}; }, false},
    {R::Exponential, "matrix-exponential", "矩阵指数", "计算矩阵指数", "分解", 1, true, 1, P::None,
     Q::None, false, square, false},
};

// Rows of one length, 1 to 10 of each.
bool operand(const TextGrid& g)
{
    // The emptiness test must come first, since g[0] is read right after it. Only the first row is
    // held to the limit here; the others are bound by having to match its length.
    if (g.empty() || g.size() > kMaxOrder || g[0].empty() || g[0].size() > kMaxOrder)
        return false;
    return std::all_of(g.begin(), g.end(), [&](const std::vector<std::string>& row) {
        return row.size() == g[0].size();
    });
}

GridSize sizeOf(const TextGrid& g)
{
    // Takes the width from the first row, so it describes the grid truly only once operand has
    // accepted it.
    return {g.size(), g.empty() ? 0 : g[0].size()};
}

bool shownFits(const TextGrid& shown, const D& d, GridSize a, GridSize b)
{
    if (d.number)
        return shown.empty();
    const Size size = d.result(a, b);
    // Testing size first keeps the dereference valid, and the emptiness test protects shown[0]
    // below.
    if (!size || shown.size() != size->rows || shown.empty())
        return false;
    const size_t cols = shown[0].size();
    // With columnsAtMost, a 3 × 5 operand accepts 1 to 5 columns; otherwise the width must match
    // exactly.
    if (d.columnsAtMost ? cols == 0 || cols > size->cols : cols != size->cols)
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

} // namespace

const std::vector<CommandDescription>& Commands()
{
    return kCommands;
}

const CommandDescription& Describe(ResultCommand c)
{
    // A value beyond the table makes at() throw std::out_of_range, so unchecked values must be
    // tested first, as RecordIsPlausible does.
    return kCommands.at(size_t(c));
}

bool CommandFromKey(std::string_view key, ResultCommand& c)
{
    // The match is exact, case included, and c keeps its old value when no key matches.
    for (const D& d : kCommands)
        if (key == d.key) {
            c = d.command;
            return true;
        }
    return false;
}

const char* ParameterName(ResultCommand c)
{
    switch (Describe(c).parameter) {
    case Q::Number:
        return "k";
    case Q::Power:
        return "n";
    case Q::None:
        break;
    }
    return "";
}

std::optional<std::string> ReadParameter(ResultCommand c, const std::string& text)
{
    const Q kind = Describe(c).parameter;
    DecimalNumber d;
    if (kind == Q::None || !ReadWholeDecimal(text, d, kExactLimit))
        return std::nullopt;
    const mpq_class q = exact::FromDecimal(d.negative, d.digits, d.exponent, d.denominator);
    // Both ends are allowed: -99 and 99 pass, 100 and 1/2 do not. The denominator test relies on
    // the fraction being in lowest terms.
    if (kind == Q::Power && (q.get_den() != 1 || q < -99 || q > 99))
        return std::nullopt;
    // The text is exact: a fraction comes out as numerator/denominator, such as 1/2, not as a
    // decimal.
    return q.get_str();
}

std::string ParameterRefusal(ResultCommand c)
{
    return Describe(c).parameter == Q::Power ? "参数应为 -99 到 99 之间的整数（n）"
                                             : "参数应为一个数（k），例如 2 或 -0.5";
}

// An empty string means no objection to the size limits. Squareness, the smallest order and
// pairing are not examined here.
std::string OperandRefusal(ResultCommand c, int name, size_t rows, size_t cols)
{
    const std::string which = "矩阵" + std::to_string(name);
    const char* doing = Describe(c).doing;
    if (rows == 0 || cols == 0)
        return which + "为空，不能" + doing;
    if (rows > kMaxOrder || cols > kMaxOrder)
        return which + "的行列数应在1到10之间（现为 " + std::to_string(rows) + " × " +
               std::to_string(cols) + "），不能" + doing;
    return {};
}

std::string NotSquare(ResultCommand c)
{
    return std::string("矩阵不是方阵，不能") + Describe(c).doing;
}

// Does not compare sizes itself; the caller must already know that SizesPair failed. The cases
// here and there must stay in step.
std::string PairingRefusal(ResultCommand c)
{
    switch (Describe(c).pairing) {
    case P::SameSize:
        return "两个矩阵的行列数不一致";
    case P::Chained:
        return "矩阵1的列数与矩阵2的行数不一致";
    case P::SameRows:
        return std::string("两个矩阵的行数不一致，不能") + Describe(c).doing;
    case P::None:
        break;
    }
    return {};
}

bool SizesPair(ResultCommand c, GridSize a, GridSize b)
{
    switch (Describe(c).pairing) {
    case P::SameSize:
        return a.rows == b.rows && a.cols == b.cols;
    case P::Chained:
        return a.cols == b.rows;
    case P::SameRows:
        return a.rows == b.rows;
    case P::None:
        break;
    }
    // Commands without a pairing rule accept any b, including the 0 × 0 that RecordIsPlausible
    // passes for a single operand.
    return true;
}

bool RecordIsPlausible(const ResultRecord& r)
{
    // Must precede Describe, which would throw instead of letting the record be refused.
    if (size_t(r.command) >= kCommands.size())
        return false;
    const D& d = Describe(r.command);
    // The count is settled before operands[0] and operands[1] are read, and each grid's shape
    // before sizeOf measures it.
    if (r.operands.size() != size_t(d.operands) ||
        !std::all_of(r.operands.begin(), r.operands.end(), operand))
        return false;
    const GridSize a = sizeOf(r.operands[0]);
    const GridSize b = d.operands == 2 ? sizeOf(r.operands[1]) : GridSize{};
    // The smallest order matters for the determinant and adjugate, where a 1 × 1 operand is
    // refused.
    if ((d.square && a.rows != a.cols) || a.rows < d.smallest || !SizesPair(r.command, a, b))
        return false;
    // A command without a parameter must have an empty one; otherwise the text must pass the same
    // reading as fresh input.
    if (d.parameter == Q::None ? !r.parameter.empty() : !ReadParameter(r.command, r.parameter))
        return false;
    // The determinant is checked for length alone, whatever the command, so an empty one passes.
    return r.determinant.size() <= kMaxDoubleText && shownFits(r.shown, d, a, b);
}

} // namespace kelvo
