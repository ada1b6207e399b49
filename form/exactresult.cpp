/*
 * Computes a matrix command on decimal texts in rational arithmetic, and sets a grid of texts as a
 * LaTeX matrix. ComputeExact reads the operands one by one, hands the matrices to run and writes
 * the answer as exact texts; a single deadline, started on entry, covers reading and computing.
 * LatexBlock stands apart and works from texts alone.
 */
#include "exactresult.h"

#include "exactmatrix.h"
#include "resultrecord.h"
#include "stepformat.h"

#include <cmath>
#include <optional>

namespace {

using kelvo::exact::Matrix;

// m must hold two matrices for Sum and Product, and one for the other commands.
std::optional<Matrix> run(ExactCommand command, const std::vector<Matrix>& m,
                          const kelvo::exact::Deadline& deadline)
{
    switch (command) {
    case ExactCommand::Transpose:
        return kelvo::exact::Transpose(m[0]);
    case ExactCommand::Adjugate:
        return kelvo::exact::Adjugate(m[0], deadline);
    case ExactCommand::Inverse:
        return kelvo::exact::Inverse(m[0], deadline);
    case ExactCommand::Sum:
        return kelvo::exact::Sum(m[0], m[1], deadline);
    case ExactCommand::Product:
        return kelvo::exact::Product(m[0], m[1], deadline);
    }
    return std::nullopt;
}

// An operand read as written, or none when a cell is no plain finite decimal.
std::optional<Matrix> read(const std::vector<std::string>& texts, int columns)
{
    kelvo::TextGrid grid;
    for (size_t cell = 0; cell < texts.size(); ++cell) {
        // Cuts the flat list into rows: with 3 columns, cells 0, 3 and 6 each open one. columns is
        // the divisor, so it must not be 0 when there are cells.
        if (cell % static_cast<size_t>(columns) == 0)
            grid.emplace_back();
        grid.back().push_back(texts[cell]);
    }
    std::vector<std::vector<kelvo::DecimalNumber>> numbers;
    if (!kelvo::ReadDecimals(grid, numbers))
        return std::nullopt;
    return kelvo::exact::FromDecimals(numbers);
}

} // namespace

ExactResult ComputeExact(ExactCommand command,
                         const std::vector<std::vector<std::string>>& operands,
                         const std::vector<int>& columns, std::chrono::milliseconds budget)
{
    const kelvo::exact::Deadline deadline(budget);
    ExactResult result;
    std::vector<Matrix> values;
    for (size_t k = 0; k < operands.size(); ++k) {
        std::optional<Matrix> m = read(operands[k], columns[k]);
        // An unreadable operand ends the work with the status still None.
        if (!m)
            return result;
        if (deadline.passed()) {
            result.status = ExactResult::Status::OutOfTime;
            return result;
        }
        values.push_back(std::move(*m));
    }
    const std::optional<Matrix> exact = run(command, values, deadline);
    if (!exact) {
        // An empty answer may mean that no result exists or that time ran out; the clock decides
        // which is reported.
        if (deadline.passed())
            result.status = ExactResult::Status::OutOfTime;
        return result;
    }
    result.status = ExactResult::Status::Values;
    for (const auto& row : *exact) {
        result.texts.emplace_back();
        for (const mpq_class& q : row)
            result.texts.back().push_back(kelvo::exact::Text(q));
    }
    return result;
}

std::string LatexBlock(const std::vector<std::vector<std::string>>& exactOrFull)
{
    std::string out = "\\begin{bmatrix} ";
    for (size_t i = 0; i < exactOrFull.size(); ++i) {
        if (i > 0)
            out += " \\\\ ";
        for (size_t j = 0; j < exactOrFull[i].size(); ++j) {
            if (j > 0)
                out += " & ";
            const std::string& cell = exactOrFull[i][j];
            mpq_class q;
            // Only a cell with a slash, or made of digits and minus signs alone, is tried as a
            // rational; "0.5" goes out as it stands.
            const bool fraction = cell.find('/') != std::string::npos ||
                                  cell.find_first_not_of("-0123456789") == std::string::npos;
            if (fraction && !cell.empty() && q.set_str(cell, 10) == 0) {
                // set_str keeps 6/4 as written; this reduces it to 3/2, the form GMP's rational
                // functions expect.
                q.canonicalize();
                out += kelvo::exact::LatexNumber(q);
            } else {
                out += cell;
            }
        }
    }
    return out + " \\end{bmatrix}";
}
