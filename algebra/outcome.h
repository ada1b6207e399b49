#pragma once

// Everything a result is exactly, worked out once beside the window: the
// operands as written, the exact result and the data of how it comes about
// (recorded steps, pivots, polynomials, roots). The result grid's exact
// values, the 计算过程 page, 历史 and every copy show this one outcome; the
// page only words it.

#include "decompositions.h"
#include "moreops.h"
#include "steps.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvo::exact {

struct Outcome
{
    bool exact = true;            // false: an operand cell is no plain finite decimal
    bool stopped = false;         // the work was stopped first: no exact value either
    std::vector<Matrix> operands; // exact, as written
    std::optional<Matrix> result; // the result matrix, where there is one
    std::vector<std::vector<std::string>> resultLatex; // its cells as LaTeX, written once
    std::optional<mpq_class> value; // a number's result: the determinant, the trace
    std::optional<mpq_class> k;     // 数乘's factor
    long n = 0;                     // 矩阵的幂's exponent

    std::vector<Step> steps;                        // determinant, inverse, row echelon form
    int sign = 1;                                   // the determinant's row swaps
    std::vector<ExpansionTerm> expansion;           // the determinant up to 3 x 3
    std::vector<Cofactor> cofactors;                // the adjugate
    std::vector<size_t> pivots;                     // rank, row echelon form
    Matrix echelon;                                 // rank: the form the pivots are read from
    std::optional<Solution> solution;               // 解方程组
    std::vector<mpq_class> polynomial;              // det(λI − A), highest power first
    std::vector<Factor> factors;                    // its factors over the rationals
    std::optional<Spectrum> spectrum;               // eigenvalues
    std::vector<std::optional<Matrix>> eigenspaces; // per factor: a basis, for a rational root
    std::optional<Eigenvectors> vectors;            // 特征向量, 对角化
    std::optional<Jordan> jordan;                   // 若尔当标准形
    std::string refusedAt; // 对角化: the first eigenvalue short of vectors, as LaTeX
    std::optional<Lu> lu;
    std::optional<Qr> qr;
    std::optional<Cholesky> cholesky;
    std::optional<SingularValues> singular;
    std::optional<Exponential> exponential;
};

} // namespace kelvo::exact
