#pragma once

// Each command once: its names, the operands it reads and the shapes it
// takes, its 参数 and how that reads, the shape of its result and its work.
// The form, the panel, the grids' menus, 历史's check of what it reads and
// the benchmarks all read it here. Qt-free.

#include "resultrecord.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

struct GridSize
{
    size_t rows = 0;
    size_t cols = 0;
};

// The most rows and columns an operand may have.
constexpr size_t kMaxOrder = 10;

struct CommandDescription
{
    ResultCommand command;
    const char* key;   // its name in 历史's file, fixed for good: "eigenvalues"
    const char* name;  // its label: "特征值"
    const char* doing; // after "不能" in its refusals: "计算特征值"
    const char* group; // its heading in 更多运算 ("特征"); "" for the form's six
    int operands;      // 1, or 2: 矩阵1 and 矩阵2
    bool square;       // the (first) operand is square
    size_t smallest;   // the least order of the first operand (2: 代数和, 伴随矩阵)
    // The second operand against the first.
    enum class Pairing { None, SameSize, Chained, SameRows } pairing;
    // 参数: none, k (any number) or n (a whole number from −99 to 99).
    enum class Parameter { None, Number, Power } parameter;
    bool number; // the result is a number in a box (代数和, 迹, 秩), not a grid
    // The result grid's size for operands of these sizes; none where no
    // grid can come (a QR分解 of more columns than rows). columnsAtMost: it
    // has at most that many columns (a basis).
    std::optional<GridSize> (*result)(GridSize a, GridSize b);
    bool columnsAtMost;
};

// Every command, in ResultCommand's order (the form's six, then 更多运算's).
const std::vector<CommandDescription>& Commands();
const CommandDescription& Describe(ResultCommand c);

// The command's label: "逆矩阵", "特征值".
inline const char* CommandName(ResultCommand c)
{
    return Describe(c).name;
}
// The command's name in a file, fixed for good: "transpose", "eigenvalues".
inline const char* CommandKey(ResultCommand c)
{
    return Describe(c).key;
}
// The command of a name in a file; false for none.
bool CommandFromKey(std::string_view key, ResultCommand& c);
// Whether the command reads both operands.
inline bool TwoOperands(ResultCommand c)
{
    return Describe(c).operands == 2;
}
// Whether it is one of 更多运算's.
inline bool IsMoreCommand(ResultCommand c)
{
    return *Describe(c).group != '\0';
}
// 参数's meaning for the command: "k", "n" or "" (not used).
const char* ParameterName(ResultCommand c);

// 参数 read for the command, as a cell reads but the whole field one number:
// k any number (0.1 is 1/10, 1/3 is a third), n a whole number from −99 to
// 99. Written as "p/q" (or "-p/q"), or nothing where it does not read.
std::optional<std::string> ReadParameter(ResultCommand c, const std::string& text);
// The refusal of 参数 that does not read: "参数应为一个数（k），例如 2 或 -0.5".
std::string ParameterRefusal(ResultCommand c);

// The refusal of an operand that is empty or larger than 10 × 10 (name: 1
// for 矩阵1, 2 for 矩阵2); "" for one of a size the command takes.
std::string OperandRefusal(ResultCommand c, int name, size_t rows, size_t cols);
// "矩阵不是方阵，不能计算代数和".
std::string NotSquare(ResultCommand c);
// The refusal of a second operand that does not pair with the first:
// "两个矩阵的行列数不一致".
std::string PairingRefusal(ResultCommand c);
// Whether the operands' sizes pair as the command needs.
bool SizesPair(ResultCommand c, GridSize a, GridSize b);

// Whether a record is one a command could have made: the operands of sizes
// the command takes (1 to 10 rows and columns, square or alike where it
// needs that), a result of the size it gives, 参数 as its field takes it,
// the doubles' texts of their length. A record read from a file is trusted
// only then.
bool RecordIsPlausible(const ResultRecord& r);

} // namespace kelvo
