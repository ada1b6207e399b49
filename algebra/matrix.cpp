/*
 * Checks arguments and passes determinants and minors on to the engine, while products, transposes
 * and cofactor signs are worked out here. Both adjugate paths let the engine write the minors into
 * the destination, then turn them into the adjugate in place with CofactorsInPlace.
 */
#include "matrix.h"

CMatrix::CMatrix(kelvo::EngineOptions options) : m_engine(options) {}

CMatrix::~CMatrix() = default;

// The entries are left uninitialised, so the caller must write them before reading.
void CMatrix::AllocMatrix(double**& matrix, int rows, int cols)
{
    matrix = new double*[static_cast<std::size_t>(rows)];
    for (int i = 0; i < rows; ++i)
        matrix[i] = new double[static_cast<std::size_t>(cols)];
}

// rows must be the number given to AllocMatrix, as each row is its own allocation.
void CMatrix::FreeMatrix(double**& matrix, int rows)
{
    for (int i = 0; i < rows; ++i)
        delete[] matrix[i];
    delete[] matrix;
    matrix = nullptr;
}

// Counts the pairs that stand in the wrong order: {2, 0, 1} has (2, 0) and (2, 1), so 2. Equal
// entries don't count.
int CMatrix::InversionCount(const int* permutation, int n)
{
    if (permutation == nullptr || n <= 1)
        return 0;
    int count = 0;
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j)
            if (permutation[j] > permutation[i])
                ++count;
    return count;
}

double CMatrix::Determinant(double** matrix, int n)
{
    if (matrix == nullptr || n < 1)
        return 0.0;
    return m_engine.determinant(matrix, n);
}

double CMatrix::MinorDeterminant(double** matrix, int row, int col, int n)
{
    if (matrix == nullptr || row < 0 || col < 0 || row >= n || col >= n || n < 1)
        return 0.0;
    double** minor = nullptr;
    AllocMatrix(minor, n - 1, n - 1);
    // k and m advance for kept rows and columns alone: with n = 3 and row = 1, source rows 0 and 2
    // become minor rows 0 and 1.
    for (int r = 0, k = 0; r < n; ++r) {
        if (r == row)
            continue;
        for (int c = 0, m = 0; c < n; ++c)
            if (c != col)
                minor[k][m++] = matrix[r][c];
        ++k;
    }
    // For n = 1 the minor is 0 x 0, and Determinant gives 0.0 for it.
    const double det = Determinant(minor, n - 1);
    FreeMatrix(minor, n - 1);
    return det;
}

void CMatrix::Adjugate(double** source, int n, double** destination)
{
    if (source == nullptr || destination == nullptr || n < 2)
        return;
    // All n * n minors at once; the engine gives each the bits that
    // MinorDeterminant would. Cofactor signs come by multiplying with -1, as
    // the cofactor rule does, so a zero minor at an odd place gives -0.0.
    m_engine.allMinors(source, n, destination);
    CofactorsInPlace(destination, n);
}

double CMatrix::DeterminantAndAdjugate(double** source, int n, double** destination)
{
    if (source == nullptr || n < 1)
        return 0.0;
    if (destination == nullptr || n < 2)
        return Determinant(source, n);
    const double det = m_engine.determinantWithMinors(source, n, destination);
    // A determinant of -0.0 counts as zero here, while a NaN counts as non-zero and the signs are
    // applied.
    if (det != 0.0)
        CofactorsInPlace(destination, n);
    return det;
}

// Turns minors into the adjugate by signs, then a transpose. For {{1, 2}, {3, 4}} the minors {{4,
// 3}, {2, 1}} become {{4, -3}, {-2, 1}}, then {{4, -2}, {-3, 1}}.
void CMatrix::CofactorsInPlace(double** destination, int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            destination[i][j] = destination[i][j] * (((i + j) % 2 == 0) ? 1.0 : -1.0);
    // m starts above the diagonal so that each pair is swapped once; a full pass would swap it
    // back.
    for (int k = 0; k < n - 1; ++k)
        for (int m = k + 1; m < n; ++m) {
            const double t = destination[k][m];
            destination[k][m] = destination[m][k];
            destination[m][k] = t;
        }
}

// c must not share rows with a or b: c[i][0] is written before a[i][0] is read again for the next
// column.
void CMatrix::Multiply(double** a, int rowsA, int colsA, double** b, int rowsB, int colsB,
                       double** c)
{
    if (colsA < 1 || rowsB < 1 || colsB < 1 || a == nullptr || b == nullptr || c == nullptr ||
        colsA != rowsB)
        return;
    for (int i = 0; i < rowsA; ++i)
        for (int j = 0; j < colsB; ++j) {
            double sum = 0.0;
            for (int k = 0; k < colsA; ++k)
                sum += b[k][j] * a[i][k];
            c[i][j] = sum;
        }
}

// destination needs cols rows of length rows, in a buffer apart from source, whose entries would
// otherwise be overwritten before they are read.
void CMatrix::Transpose(double** source, int rows, int cols, double** destination)
{
    if (cols < 1 || source == nullptr || destination == nullptr)
        return;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            destination[j][i] = source[i][j];
}
