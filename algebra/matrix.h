#pragma once

#include "permutationengine.h"

// Arithmetic on matrix buffers: an array of row pointers, each to a row of
// doubles, with the dimensions travelling beside the handle. CMatrix never
// reports an error: bad arguments give 0.0 or leave the destination alone.
//
// Determinants are always the full permutation expansion, summed in
// lexicographic order of the permutations; the engine behind it computes the
// same products and sums in the same order, so every result has the bits of
// the plain expansion. Sizes go up to PermutationEngine::kMaxSize. One
// CMatrix may be called from several threads at once.
class CMatrix
{
public:
    explicit CMatrix(kelvo::EngineOptions options = {});
    virtual ~CMatrix();
    CMatrix(const CMatrix&) = delete;
    CMatrix& operator=(const CMatrix&) = delete;

    void AllocMatrix(double**& matrix, int rows, int cols);
    void FreeMatrix(double**& matrix, int rows);

    int InversionCount(const int* permutation, int n);
    double Determinant(double** matrix, int n);
    double MinorDeterminant(double** matrix, int row, int col, int n);
    void Adjugate(double** source, int n, double** destination);
    // Determinant(source, n) and, when that is not zero, Adjugate(source, n,
    // destination), with the same bits; the two run side by side. For n < 2
    // or a zero determinant the destination is left as it was.
    double DeterminantAndAdjugate(double** source, int n, double** destination);
    void Multiply(double** a, int rowsA, int colsA, double** b, int rowsB, int colsB, double** c);
    void Transpose(double** source, int rows, int cols, double** destination);

private:
    void CofactorsInPlace(double** destination, int n);

    kelvo::PermutationEngine m_engine;
};
