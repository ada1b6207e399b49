#pragma once

// What a command showed, in the program's texts: enough to work the result
// out exactly beside it, and to show how it comes about.

#include "numbertext.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvo {

namespace exact {
struct Outcome; // the result exactly: the algebra's, beside the texts
}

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
    Eigenvectors,
    Diagonalize,
    JordanForm,
    Lu,
    Qr,
    Cholesky,
    SingularValues,
    Exponential,
};

using TextGrid = std::vector<std::vector<std::string>>; // rows of cell texts

struct ResultRecord
{
    ResultCommand command = ResultCommand::Transpose;
    std::vector<TextGrid> operands; // as the command read them
    TextGrid shown;                 // the result's doubles in full (ShortestText)
    std::string determinant;        // the determinant's double in full, for 代数和
    std::string parameter;          // 参数 as written, for 数乘 and 矩阵的幂
    // What the result is exactly and how it comes about, worked out once
    // with it; none where it was not (a result of 历史 read from its file).
    std::shared_ptr<const exact::Outcome> outcome;
};

// Every cell of the grid as the exact decimal it is written as; false when a
// cell's exponent or digits pass limit or, with finiteDouble, the cell reads
// as no finite double (the doubles of the form's commands saw something
// else there); bad, where given, then names the cell.
struct CellPlace
{
    size_t row = 0;
    size_t column = 0;
};
bool ReadDecimals(const TextGrid& grid, std::vector<std::vector<DecimalNumber>>& out,
                  long limit = 400, bool finiteDouble = true, CellPlace* bad = nullptr);

} // namespace kelvo
