/*
 * Runs one matrix command on cell texts and packs the outcome for display. ComputeMore turns each
 * operand it needs into an exact rational matrix, checks the shape the command requires, calls the
 * exact routine and only then rounds to doubles. Small helpers build the result, so the status
 * tells the caller which fields are filled. Input errors come back as results with a message, or
 * as an empty result when an operand's size is out of range.
 */
#include "moreresult.h"

#include "moreops.h"
#include "numbertext.h"
#include "resultrecord.h"

#include <optional>
#include <regex>

namespace {

using kelvo::exact::Matrix;
using Texts = std::vector<std::vector<std::string>>;

constexpr int kMaxOrder = 10;

bool inOrder(size_t n)
{
    return n >= 1 && n <= kMaxOrder;
}

// Converts the texts to decimals and then to rationals without passing through double, so "0.1"
// stays 1/10. One unreadable cell makes the whole matrix nullopt.
std::optional<Matrix> read(const Texts& grid)
{
    std::vector<std::vector<kelvo::DecimalNumber>> numbers;
    if (!kelvo::ReadDecimals(grid, numbers))
        return std::nullopt;
    return kelvo::exact::FromDecimals(numbers);
}

MoreResult refused(const std::string& text)
{
    MoreResult r;
    r.status = MoreResult::Status::Refused;
    r.message = text;
    return r;
}

MoreResult notice(const std::string& text)
{
    MoreResult r;
    r.status = MoreResult::Status::Notice;
    r.message = text;
    return r;
}

// Fills two grids of the same shape in step: an entry of 1/3 gives the nearest double in values
// and its text in exact.
MoreResult matrix(const Matrix& m)
{
    MoreResult r;
    r.status = MoreResult::Status::Matrix;
    for (const auto& row : m) {
        r.values.emplace_back();
        r.exact.emplace_back();
        for (const mpq_class& q : row) {
            r.values.back().push_back(kelvo::exact::Nearest(q));
            r.exact.back().push_back(kelvo::exact::Text(q));
        }
    }
    return r;
}

// A number written out in full: "2", "-0.5", "1e3".
std::optional<mpq_class> readNumber(const std::string& text)
{
    // The whole text must match, so "1/2" and "2x" are refused before the cell reader sees them.
    // Being static, the pattern is compiled once.
    static const std::regex number(R"(\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*)");
    kelvo::DecimalNumber d;
    if (!std::regex_match(text, number) || !kelvo::ReadCellDecimal(text, d))
        return std::nullopt;
    return kelvo::exact::FromDecimal(d.negative, d.digits, d.exponent);
}

std::optional<long> readPower(const std::string& text)
{
    // At most two digits keeps the power within -99 to 99 and stol clear of overflow; "007" is
    // refused for its length.
    static const std::regex integer(R"(\s*[+-]?\d{1,2}\s*)");
    if (!std::regex_match(text, integer))
        return std::nullopt;
    return std::stol(text);
}

std::string notSquare(const char* what)
{
    return std::string("矩阵不是方阵，不能") + what;
}

} // namespace

const char* ParameterName(MoreCommand command)
{
    return command == MoreCommand::Scale ? "k" : command == MoreCommand::Power ? "n" : "";
}

MoreResult ComputeMore(MoreCommand command, const std::vector<Texts>& operands, int selected,
                       const std::string& parameter, bool decimal)
{
    const bool two = kelvo::TwoOperands(command);
    std::vector<Matrix> m;
    for (size_t k = 0; k < operands.size(); ++k) {
        if (!two && int(k) != selected)
            continue;
        const Texts& g = operands[k];
        // The row count is tested first, because g[0] exists only when there is at least one row.
        if (!inOrder(g.size()) || !inOrder(g[0].size()))
            return {};
        std::optional<Matrix> exact = read(g);
        if (!exact)
            return refused("矩阵中有不是有限数的单元格，不能作精确运算");
        m.push_back(std::move(*exact));
    }
    // A selected index that matches no operand leaves m empty and ends here. Subtract and Solve
    // read m[1], so TwoOperands must hold for both.
    if (m.size() != (two ? 2u : 1u))
        return {};
    const Matrix& a = m[0];
    const bool square = a.size() == a[0].size();
    switch (command) {
    case MoreCommand::Subtract:
        if (a.size() != m[1].size() || a[0].size() != m[1][0].size())
            return refused("两个矩阵的行列数不一致");
        return matrix(kelvo::exact::Difference(a, m[1]));
    case MoreCommand::Scale: {
        const std::optional<mpq_class> k = readNumber(parameter);
        if (!k)
            return refused("参数应为一个数（k），例如 2 或 -0.5");
        return matrix(kelvo::exact::Scaled(*k, a));
    }
    case MoreCommand::Power: {
        const std::optional<long> n = readPower(parameter);
        if (!n)
            return refused("参数应为 -99 到 99 之间的整数（n）");
        if (!square)
            return refused(notSquare("计算矩阵的幂"));
        const std::optional<Matrix> p = kelvo::exact::Power(a, *n);
        if (!p)
            return refused("矩阵代数和为0，不能作求逆运算");
        return matrix(*p);
    }
    case MoreCommand::Trace: {
        if (!square)
            return refused(notSquare("计算迹"));
        MoreResult r;
        r.status = MoreResult::Status::Number;
        // The sum is rounded once, at the end: a diagonal of 0.1 and 0.2 adds up to exactly 3/10.
        r.number = kelvo::exact::Nearest(kelvo::exact::Trace(a));
        r.message = "矩阵的迹：" +
                    (decimal ? kelvo::DecimalText(r.number, 2) : kelvo::IntegerText(r.number));
        return r;
    }
    case MoreCommand::Rank: {
        MoreResult r;
        r.status = MoreResult::Status::Number;
        r.number = double(kelvo::exact::Rank(a));
        r.message = "矩阵的秩：" + std::to_string(kelvo::exact::Rank(a));
        return r;
    }
    case MoreCommand::Rref:
        return matrix(kelvo::exact::ReducedRowEchelon(a).form);
    case MoreCommand::Solve: {
        if (a.size() != m[1].size())
            return refused("两个矩阵的行数不一致，不能解方程组");
        const kelvo::exact::Solution s = kelvo::exact::Solve(a, m[1]);
        // Only the None kind is singled out; otherwise the particular solution alone is shown,
        // even if others exist.
        if (s.kind == kelvo::exact::Solution::Kind::None)
            return notice("方程组无解");
        return matrix(s.particular);
    }
    case MoreCommand::NullSpace: {
        const Matrix n = kelvo::exact::NullSpace(a);
        // No columns in the first row means no basis vectors, so there is no grid to show.
        if (n[0].empty())
            return notice("零空间只含零向量");
        return matrix(n);
    }
    case MoreCommand::CharPoly:
        if (!square)
            return refused(notSquare("计算特征多项式"));
        return matrix({kelvo::exact::CharacteristicPolynomial(a)});
    case MoreCommand::Eigenvalues: {
        if (!square)
            return refused(notSquare("计算特征值"));
        MoreResult r;
        r.status = MoreResult::Status::Matrix;
        for (const kelvo::exact::Eigenvalue& e : kelvo::exact::Eigenvalues(a)) {
            // One row per eigenvalue, real part then imaginary part. A real irrational one has the
            // exact texts "" and "0".
            r.values.push_back({e.re, e.im});
            r.exact.push_back({e.exact ? kelvo::exact::Text(*e.exact) : std::string(),
                               e.im == 0 ? std::string("0") : std::string()});
        }
        return r;
    }
    default: // not a command of 更多运算
        break;
    }
    return {};
}
