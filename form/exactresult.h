#pragma once

// A command's result exactly, from its operands' texts as written (0.1 is
// 1/10): the form's side of the exact arithmetic, which keeps GMP out of
// every header of the form.

#include <chrono>
#include <string>
#include <vector>

enum class ExactCommand { Transpose, Adjugate, Inverse, Sum, Product };

struct ExactResult
{
    enum class Status {
        Values,    // texts holds the result, row by row, as "3/5", "-7", "1/10"
        None,      // an operand cell is no plain finite decimal, or no result exists
        OutOfTime, // the budget ran out first
    };
    Status status = Status::None;
    std::vector<std::vector<std::string>> texts;
};

// A block of result cells as a LaTeX bmatrix: a cell's exact value ("3/5")
// as \frac{3}{5}, and where it has none its text as it stands.
std::string LatexBlock(const std::vector<std::vector<std::string>>& exactOrFull);

// operands: each operand's cell texts row after row, in UTF-8; columns: each
// operand's number of columns.
ExactResult ComputeExact(ExactCommand command,
                         const std::vector<std::vector<std::string>>& operands,
                         const std::vector<int>& columns, std::chrono::milliseconds budget);
