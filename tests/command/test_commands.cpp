// Each command's description against what the command does: the result's
// shape, the refusals it names, 参数's reading, and 历史's check of a record
// made from a real result.

#include "commands.h"
#include "exactmatrix.h"
#include "outcome.h"
#include "work.h"

#include <gtest/gtest.h>

namespace {

using kelvo::ResultCommand;
using kelvo::TextGrid;

TextGrid grid(size_t rows, size_t cols, int seed = 1)
{
    TextGrid g(rows, std::vector<std::string>(cols));
    for (size_t i = 0; i < rows; ++i)
        for (size_t j = 0; j < cols; ++j) // regular, symmetric and positive definite when square
            g[i][j] = std::to_string(i == j ? 4 * int(rows) + seed : int((i + j) % 3));
    return g;
}

WorkResult run(ResultCommand c, std::vector<TextGrid> operands, const std::string& parameter = "")
{
    WorkOrder o;
    o.command = c;
    o.operands = std::move(operands);
    for (size_t k = 0; k < o.operands.size(); ++k)
        o.names.push_back(int(k) + 1);
    o.parameter = parameter;
    const kelvo::exact::StopToken stop;
    return Work(o, stop);
}

// The record the form or the panel makes of a result.
kelvo::ResultRecord record(ResultCommand c, const std::vector<TextGrid>& operands,
                           const WorkResult& w, const std::string& parameter)
{
    kelvo::ResultRecord r;
    r.command = c;
    r.operands = operands;
    r.parameter = parameter;
    // The form's six show the form's own doubles: here the exact texts.
    if (kelvo::IsMoreCommand(c))
        for (const auto& row : w.values) {
            r.shown.emplace_back();
            for (double x : row)
                r.shown.back().push_back(kelvo::ShortestText(x));
        }
    else
        r.shown = w.exact;
    if (kelvo::Describe(c).number)
        r.determinant = kelvo::ShortestText(w.number);
    return r;
}

// One table: every command on a 3 × 3 (and 3 × 2 where it takes any shape),
// its result the size its description gives, a record of it plausible and
// one with a row short not.
TEST(Commands, DescriptionsAgreeWithTheWork)
{
    ASSERT_EQ(kelvo::Commands().size(), size_t(ResultCommand::Exponential) + 1);
    for (const kelvo::CommandDescription& d : kelvo::Commands()) {
        SCOPED_TRACE(d.key);
        EXPECT_EQ(&kelvo::Describe(d.command), &d);
        ResultCommand back;
        ASSERT_TRUE(kelvo::CommandFromKey(d.key, back));
        EXPECT_EQ(back, d.command);
        const std::string parameter = *kelvo::ParameterName(d.command) ? "2" : "";
        for (const kelvo::GridSize a : {kelvo::GridSize{3, 3}, kelvo::GridSize{3, 2}}) {
            if (d.square && a.rows != a.cols)
                continue;
            const kelvo::GridSize b = d.pairing == kelvo::CommandDescription::Pairing::Chained
                                          ? kelvo::GridSize{a.cols, 2}
                                      : d.pairing == kelvo::CommandDescription::Pairing::SameRows
                                          ? kelvo::GridSize{a.rows, 1}
                                          : a;
            std::vector<TextGrid> operands = {grid(a.rows, a.cols)};
            if (d.command == ResultCommand::NullSpace) // a column twice: a null space
                for (auto& row : operands[0])
                    row.back() = row.front();
            if (d.pairing == kelvo::CommandDescription::Pairing::SameRows) {
                TextGrid column; // A's first column: the system has a solution
                for (const auto& row : operands[0])
                    column.push_back({row[0]});
                operands.push_back(column);
            } else if (d.operands == 2) {
                operands.push_back(grid(b.rows, b.cols, 2));
            }
            const WorkResult w = run(d.command, operands, parameter);
            if (d.number) {
                EXPECT_EQ(w.status, WorkResult::Status::Number);
            } else if (const auto size = d.result(a, b)) {
                ASSERT_EQ(w.status, WorkResult::Status::Matrix);
                ASSERT_EQ(w.exact.size(), size->rows);
                if (d.columnsAtMost)
                    EXPECT_LE(w.exact[0].size(), size->cols);
                else
                    EXPECT_EQ(w.exact[0].size(), size->cols);
            } else {
                EXPECT_NE(w.status, WorkResult::Status::Matrix);
                continue;
            }
            kelvo::ResultRecord r = record(d.command, operands, w, parameter);
            EXPECT_TRUE(kelvo::RecordIsPlausible(r));
            if (!r.shown.empty()) {
                r.shown.pop_back();
                EXPECT_FALSE(kelvo::RecordIsPlausible(r));
            }
        }
    }
}

// The refusals a description names are the ones the work gives, 参数's
// first, then the shape's, then the pairing's; the form's six give none
// (the form refuses before the work).
TEST(Commands, RefusalsAsDescribed)
{
    const TextGrid wide = grid(2, 3);
    EXPECT_EQ(run(ResultCommand::Power, {wide}, "x").message, "参数应为 -99 到 99 之间的整数（n）");
    EXPECT_EQ(run(ResultCommand::Power, {wide}, "2").message, "矩阵不是方阵，不能计算矩阵的幂");
    EXPECT_EQ(run(ResultCommand::Scale, {wide}, "1/0").message,
              "参数应为一个数（k），例如 2 或 -0.5");
    EXPECT_EQ(run(ResultCommand::Exponential, {wide}).message, "矩阵不是方阵，不能计算矩阵指数");
    EXPECT_EQ(run(ResultCommand::Subtract, {wide, grid(3, 2)}).message, "两个矩阵的行列数不一致");
    EXPECT_EQ(run(ResultCommand::Solve, {wide, grid(3, 1)}).message,
              "两个矩阵的行数不一致，不能解方程组");
    EXPECT_EQ(run(ResultCommand::Rank, {grid(11, 2)}).message,
              "矩阵1的行列数应在1到10之间（现为 11 × 2），不能计算秩");
    EXPECT_EQ(kelvo::NotSquare(ResultCommand::Determinant), "矩阵不是方阵，不能计算代数和");
    EXPECT_EQ(kelvo::NotSquare(ResultCommand::Inverse), "矩阵不是方阵，不能作求逆运算");
    EXPECT_EQ(kelvo::PairingRefusal(ResultCommand::Product), "矩阵1的列数与矩阵2的行数不一致");
    for (ResultCommand c :
         {ResultCommand::Determinant, ResultCommand::Adjugate, ResultCommand::Inverse}) {
        const WorkResult w = run(c, {wide});
        EXPECT_EQ(w.status, WorkResult::Status::Nothing);
        EXPECT_EQ(w.outcome, nullptr);
    }
    EXPECT_EQ(run(ResultCommand::Determinant, {grid(1, 1)}).outcome, nullptr); // 2 × 2 at least
}

// 参数 read once for the work and for 历史's check alike.
TEST(Commands, ParameterReading)
{
    const struct
    {
        ResultCommand command;
        const char* text;
        const char* value; // "" where it does not read
    } cases[] = {
        {ResultCommand::Scale, " 1/3 ", "1/3"}, {ResultCommand::Scale, "0.1", "1/10"},
        {ResultCommand::Scale, "-2/7", "-2/7"}, {ResultCommand::Scale, "1e-3", "1/1000"},
        {ResultCommand::Scale, "2.5x", ""},     {ResultCommand::Scale, "1/0", ""},
        {ResultCommand::Power, "4/2", "2"},     {ResultCommand::Power, "-99", "-99"},
        {ResultCommand::Power, "99", "99"},     {ResultCommand::Power, "100", ""},
        {ResultCommand::Power, "-100", ""},     {ResultCommand::Power, "2.5", ""},
        {ResultCommand::Power, "1/3", ""},      {ResultCommand::Power, "1d1", "10"},
        {ResultCommand::Power, "0.99e2", "99"}, {ResultCommand::Power, "1e4001", ""},
        {ResultCommand::Transpose, "2", ""},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> v = kelvo::ReadParameter(c.command, c.text);
        EXPECT_EQ(v.value_or(""), c.value) << c.text;
        kelvo::ResultRecord r;
        r.command = c.command;
        r.operands = {grid(2, 2)};
        r.parameter = c.text;
        r.shown = {{"1", "2"}, {"3", "4"}};
        EXPECT_EQ(kelvo::RecordIsPlausible(r), *c.value != '\0') << c.text;
    }
}

} // namespace
