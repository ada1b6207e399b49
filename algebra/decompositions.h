#pragma once

// Decompositions of exact rational matrices, and the functions of a matrix
// that need more than the rationals: LU over the rationals; QR and Cholesky,
// whose entries are each a rational times the square root of a rational;
// the singular values, algebraic; the exponential, transcendental but for
// the cells that are rational, known by certified enclosures.

#include "exactmatrix.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvo::exact {

// c √d for a rational d > 0: an entry of Q, R or the Cholesky factor.
struct Surd
{
    mpq_class c;
    mpq_class d = 1;
};
// The nearest double to c √d, ties to even (c √d is a midpoint only where
// it is rational); ±inf beyond the largest double.
double NearestSurd(const Surd& s);
// The nearest double to √q, q ≥ 0.
double NearestRoot(const mpq_class& q);
// c √d in LaTeX with the square factors of d that trial division finds
// taken out: \frac{3\sqrt{2}}{5}, -\sqrt{6}, \frac{1}{2}.
std::string SurdLatex(const Surd& s);

// P A = L U: L unit lower triangular (m x m), U upper triangular (m x n), P
// the rows swapped where a pivot is exactly 0 (with the first row below
// whose entry is not). The steps as they were made.
struct LuStep
{
    enum class Kind { Swap, Eliminate };
    Kind kind = Kind::Eliminate;
    size_t target = 0; // Swap: rows target and source; Eliminate: row target
    size_t source = 0; //   minus factor times row source
    mpq_class factor;
};
struct Lu
{
    Matrix p, l, u;
    std::vector<LuStep> steps;
};
Lu LuOf(const Matrix& a, const StopToken* stop = nullptr);

// A = Q R by Gram–Schmidt, exactly: u_j = a_j − Σ_{k<j} coefficient[k][j] u_k
// with coefficient[k][j] = (a_j · u_k) / (u_k · u_k), the u_j orthogonal and
// rational; Q's column j is u_j / √norm[j], R[k][j] = coefficient[k][j]
// √norm[k] (1 on the diagonal: R[j][j] = √norm[j]). Nothing where the
// columns are dependent (dependent: the first column that is a combination
// of those before it), or where there are fewer rows than columns.
struct Qr
{
    Matrix orthogonal;           // the u_j as columns, m x n
    Matrix coefficient;          // n x n, 1 on the diagonal, 0 below it
    std::vector<mpq_class> norm; // u_j · u_j
    std::optional<size_t> dependent;
    Surd q(size_t i, size_t j) const { return {orthogonal[i][j] / norm[j], norm[j]}; }
    Surd r(size_t k, size_t j) const { return {coefficient[k][j], norm[k]}; }
};
Qr QrOf(const Matrix& a, const StopToken* stop = nullptr);

// A = L Lᵀ for a symmetric positive definite A, from A = L' D L'ᵀ (L' unit
// lower triangular, D diagonal, by symmetric elimination): L[i][j] =
// L'[i][j] √D_j. Not definite: the first pivot that is not positive (its
// column in failedAt), or a symmetric = false.
struct Cholesky
{
    bool symmetric = true;
    std::optional<size_t> failedAt;
    Matrix unit;                  // L'
    std::vector<mpq_class> pivot; // D, as far as elimination went
    Surd l(size_t i, size_t j) const { return {unit[i][j], pivot[j]}; }
    bool definite() const { return symmetric && !failedAt; }
};
Cholesky CholeskyOf(const Matrix& a, const StopToken* stop = nullptr);

// The min(m, n) singular values, largest first: the square roots of the
// eigenvalues of Aᵀ A (m ≥ n) or A Aᵀ, each the nearest double, with its
// exact value in LaTeX; and σ1 / σn, the condition number (none where
// σn = 0).
struct SingularValues
{
    Matrix gram;                    // Aᵀ A or A Aᵀ
    std::vector<double> values;     // σ
    std::vector<double> squares;    // σ², the eigenvalues of gram
    std::vector<std::string> latex; // σ
    std::vector<std::string> squareLatex;
    std::optional<double> condition; // σ1 / σn
    std::string conditionLatex;
};
SingularValues SingularValuesOf(const Matrix& a, const StopToken* stop = nullptr);

// e^A for a square A, each cell the nearest double to its value. With
// A = D + N (D semisimple, N nilpotent, both polynomials in A) and P0 the
// projection on the generalised eigenspace of 0 along the others, a cell is
// rational exactly where (D^s e^N (I − P0))_ij = 0 for s < n (the
// coefficient of every e^λ, λ ≠ 0, is 0 there; by Lindemann–Weierstrass
// every other cell is transcendental), and then it is (Σ_{k<m} A^k P0 /
// k!)_ij, m the multiplicity of 0; the others come from Arb's arb_mat_exp,
// its precision doubled until every double is decided, which a
// transcendental number always is.
struct Exponential
{
    std::vector<std::vector<double>> values;
    std::vector<std::vector<std::optional<mpq_class>>> exact; // the rational cells
    size_t zeroMultiplicity = 0;                              // m
    long precision = 0; // bits of the last enclosure; 0 where none was needed
};
Exponential ExponentialOf(const Matrix& a, const StopToken* stop = nullptr);

} // namespace kelvo::exact
