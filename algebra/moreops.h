#pragma once

// More of linear algebra on exact rational matrices, through FLINT (exact
// matrices and polynomials) and Arb (certified complex roots), and the one
// rounding of an exact value to a double: to nearest, ties to even, through
// MPFR. Nothing here is a floating-point computation until that rounding.

#include "exactmatrix.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvo::exact {

// FLINT keeps caches for each thread that uses it, which are lost when the
// thread ends: a thread that ends, or a pool's thread between tasks, calls
// this once its exact work is done.
void ReleaseThreadCaches();

// q rounded to the nearest double, ties to even; subnormals rounded once,
// ±inf beyond the largest double.
double Nearest(const mpq_class& q);

Matrix Difference(const Matrix& a, const Matrix& b);
Matrix Scaled(const mpq_class& k, const Matrix& a);
// A^n for a square A; n = 0 gives I, n < 0 the inverse's power; nothing for
// a singular A with n < 0. Worked over the integers with one common
// denominator; stop is looked at between the products.
std::optional<Matrix> Power(const Matrix& a, long n, const StopToken* stop = nullptr);
mpq_class Trace(const Matrix& a);

// The reduced row echelon form and its pivot columns (from 0).
struct Echelon
{
    Matrix form;
    std::vector<size_t> pivots;
};
Echelon ReducedRowEchelon(const Matrix& a);

// A basis of { x : A x = 0 } as the columns of an n x k matrix, the
// standard one from the echelon form's free columns; k = 0 for only 0.
Matrix NullSpace(const Matrix& a);

// A X = B: none, one, or infinitely many (a particular one with the free
// unknowns 0, and the null space of A for the general one X0 + N T).
struct Solution
{
    enum class Kind { None, One, Many };
    Kind kind = Kind::None;
    Matrix particular;
    Matrix nullSpace;
};
Solution Solve(const Matrix& a, const Matrix& b);

// det(λI − A) as [1, c1, ..., cn], highest power first.
std::vector<mpq_class> CharacteristicPolynomial(const Matrix& a);

// An irreducible factor over the rationals of a monic polynomial, with its
// multiplicity; coefficients highest power first, made monic.
struct Factor
{
    std::vector<mpq_class> coefficients;
    int multiplicity;
};
std::vector<Factor> Factorise(const std::vector<mpq_class>& monic);

// The n eigenvalues, repeated by multiplicity, sorted by their exact real
// parts and then their exact imaginary parts (never by the doubles, which
// may be equal, 0 or inf for distinct values), each part the nearest double
// to its exact value, ties to even, +0 for an exact zero: a part is refined
// from a certified enclosure until its double is decided, and decided
// exactly where it turns out to be rational (a tie or a zero can be no
// other way). The matrix is scaled by a power of ten first where its
// entries are far from 1, so that the roots are isolated on a polynomial of
// ordinary size.
struct Eigenvalue
{
    double re = 0;
    double im = 0;
    // The sign of the exact imaginary part: 0 for a real eigenvalue, ±1 for
    // a member of a pair, whatever im rounds to.
    int imaginarySign = 0;
    size_t factor = 0; // which of Factorise()'s factors it is a root of
    size_t root = 0;   // which of that factor's roots (each listed once per multiplicity)
    std::optional<mpq_class> exact; // where it is rational
    std::string latex;     // exactly: a fraction, radicals, or the root of its factor nearest it
    bool radicals = false; // latex is in radicals (not a fraction, not the root of its factor)
};
struct Spectrum
{
    std::vector<Factor> factors;    // of det(λI − A), as Eigenvalue::factor counts them
    std::vector<Eigenvalue> values; // sorted
};
Spectrum Eigen(const Matrix& a, const StopToken* stop = nullptr);

// A basis of one eigenvalue's eigenspace: the null space of A − λI in
// NullSpace's manner (each free unknown 1 in turn), over the field of λ.
// Its components are numbers of that field, kept exactly as polynomials in
// x, where λ = shift + x 10^-exponent (Eigenvectors' scale) and x is root
// `root` of factor `factor` in x; for a pair a ± bi only the eigenvalue with
// b > 0 has a basis (the other's vectors are its conjugates).
struct Eigenspace
{
    size_t value = 0;  // the eigenvalue: its first place in Spectrum::values
    size_t factor = 0; // as Eigenvalue::factor
    size_t root = 0;   // as Eigenvalue::root
    int algebraic = 1; // its multiplicity as a root
    bool real = true;  // the eigenvalue is real
    // [vector][component]: a polynomial in x, highest power first, of a
    // degree below the factor's.
    std::vector<std::vector<std::vector<mpq_class>>> exact;
    // [vector][component]: the nearest doubles to the real and imaginary part.
    std::vector<std::vector<std::pair<double, double>>> values;
    // [vector][component]: LaTeX, in radicals where the component has them.
    std::vector<std::vector<std::string>> latex;
};
struct Eigenvectors
{
    Spectrum spectrum;
    mpq_class shift; // λ = shift + x 10^-exponent
    long exponent = 0;
    std::vector<Factor> scaled;          // the factors in x, as Spectrum::factors in λ
    std::vector<Eigenspace> spaces;      // in the order of Spectrum::values
    std::vector<std::string> valueLatex; // each space's eigenvalue in LaTeX
};
Eigenvectors EigenvectorsOf(const Matrix& a, const StopToken* stop = nullptr);

// A = P J P^-1 in the Jordan form: for each eigenvalue (as Eigenvectors
// lists them) its Jordan chains, the longest first, each of vectors
// v1 ... vL with (A − λI) v1 = 0 and (A − λI) vk = v(k−1); components as
// Eigenspace keeps them. For a pair a ± bi, the chains of a + bi.
struct JordanChain
{
    size_t space = 0; // which of Eigenvectors::spaces
    std::vector<std::vector<std::vector<mpq_class>>> exact;
    std::vector<std::vector<std::pair<double, double>>> values;
    std::vector<std::vector<std::string>> latex;
};
struct Jordan
{
    Eigenvectors vectors;
    std::vector<JordanChain> chains;
};
Jordan JordanOf(const Matrix& a, const StopToken* stop = nullptr);

} // namespace kelvo::exact
