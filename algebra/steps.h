#pragma once

// How an exact result comes about, step by step: the row operations of an
// elimination and the matrix after each, as data. They are the exact
// mathematics of the result; the doubles still come from the expansion.

#include "exactmatrix.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvo::exact {

struct RowOperation
{
    enum class Kind {
        Swap,        // rows target and source change places
        AddMultiple, // row target += factor * row source
        Scale,       // row target *= factor
    };
    Kind kind;
    int target;
    int source;
    mpq_class factor;
};

void Apply(const RowOperation& op, Matrix& m);

struct Step
{
    RowOperation operation;
    Matrix after; // the matrix once the operation is done
};

// A determinant by elimination: row swaps and additions of multiples bring
// the matrix to upper triangular form; the determinant is the sign of the
// swaps times the product of the pivots. A zero column below the diagonal
// makes it 0, with the pivots found so far.
struct DeterminantWorking
{
    std::vector<Step> steps;
    std::vector<mpq_class> pivots;
    int sign = 1;
    mpq_class determinant;
};
DeterminantWorking DeterminantSteps(const Matrix& a);

// An inverse by Gauss-Jordan on [A | I]: each step's matrix is the n x 2n
// augmented one; for a singular A, the steps up to the column without a
// pivot and no inverse.
struct InverseWorking
{
    std::vector<Step> steps;
    std::optional<Matrix> inverse;
};
InverseWorking InverseSteps(const Matrix& a);

// The reduced row echelon form by Gauss-Jordan, column by column: a row
// swap brings a pivot up, scaling makes it 1, additions clear its column.
struct EchelonWorking
{
    std::vector<Step> steps;
    std::vector<size_t> pivots; // the pivot columns, from 0
    Matrix form;
};
EchelonWorking RrefSteps(const Matrix& a);

// The minor of a without row i and column j.
Matrix MinorMatrix(const Matrix& a, size_t i, size_t j);

// An adjugate by cofactors: C_ij = (-1)^(i+j) M_ij for each cell, M_ij the
// determinant of the minor; the adjugate is C transposed. Nothing once the
// deadline has passed.
struct Cofactor
{
    size_t row;
    size_t column;
    mpq_class minor;    // M_ij
    mpq_class cofactor; // C_ij
};
std::optional<std::vector<Cofactor>> CofactorSteps(const Matrix& a, const Deadline& deadline);

// A determinant by cofactor expansion along the first row:
// det A = sum over j of a_1j * C_1j.
struct ExpansionTerm
{
    size_t column;
    mpq_class entry;    // a_1j
    Matrix minor;       // A without row 1 and column j
    mpq_class cofactor; // C_1j
};
std::vector<ExpansionTerm> FirstRowExpansion(const Matrix& a);

// Row i of a product A B, cell by cell: c_ij = sum over k of a_ik * b_kj.
struct ProductCell
{
    size_t column;
    std::vector<std::pair<mpq_class, mpq_class>> terms; // (a_ik, b_kj)
    mpq_class value;
};
std::vector<ProductCell> ProductRow(const Matrix& a, const Matrix& b, size_t i);

} // namespace kelvo::exact
