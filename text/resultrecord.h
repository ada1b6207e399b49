#pragma once

// What a command showed, in the program's texts: enough to work the result
// out exactly beside it, and to show how it comes about.

#include "numbertext.h"

#include <string>
#include <vector>

namespace kelvo {

enum class ResultCommand {
    Transpose,
    Determinant,
    Adjugate,
    Inverse,
    Sum,
    Product,
    // 更多运算, in their order there
    Subtract,
    Scale,
    Power,
    Trace,
    Rank,
    Rref,
    Solve,
    NullSpace,
    CharPoly,
    Eigenvalues,
};

// The command's name as its button shows it: "逆矩阵", "特征值".
const char* CommandName(ResultCommand c);

// Whether the command reads both operands.
inline bool TwoOperands(ResultCommand c)
{
    return c == ResultCommand::Sum || c == ResultCommand::Product || c == ResultCommand::Subtract ||
           c == ResultCommand::Solve;
}

using TextGrid = std::vector<std::vector<std::string>>; // rows of cell texts

struct ResultRecord
{
    ResultCommand command = ResultCommand::Transpose;
    std::vector<TextGrid> operands; // as the command read them
    TextGrid shown;                 // the result's doubles in full (ShortestText)
    std::string determinant;        // the determinant's double in full, for 代数和
    std::string parameter;          // 参数 as written, for 数乘 and 矩阵的幂
};

// Every cell of the grid as the exact decimal it is written as; false when
// a cell is no plain finite decimal (such a grid has no exact value).
bool ReadDecimals(const TextGrid& grid, std::vector<std::vector<DecimalNumber>>& out);

} // namespace kelvo
