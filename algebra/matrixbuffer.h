/*
 * Ties a matrix buffer to a scope: the constructor has CMatrix allocate the rows and the
 * destructor gives them back with the same row count. Callers work on the rows through get(), or
 * copy them in and out as nested vectors.
 */
#pragma once

#include "matrix.h"

#include <vector>

// A matrix buffer that CMatrix allocates and releases, on every path out of
// the scope that made it.
class MatrixBuffer
{
public:
    // The entries hold no defined values until fill() or the caller writes them.
    MatrixBuffer(CMatrix& m, int rows, int cols) : m_matrix(m), m_rows(rows), m_cols(cols)
    {
        m_matrix.AllocMatrix(m_data, rows, cols);
    }
    // Filled from rows of equal length.
    MatrixBuffer(CMatrix& m, const std::vector<std::vector<double>>& values)
        : MatrixBuffer(m, static_cast<int>(values.size()),
                       values.empty() ? 0 : static_cast<int>(values[0].size()))
    {
        // The delegated constructor has finished by now, so the destructor would release the rows
        // if anything here threw.
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_cols; ++c)
                m_data[r][c] = values[r][c];
    }
    ~MatrixBuffer() { m_matrix.FreeMatrix(m_data, m_rows); }
    // A copy would hold the same row pointers and free them a second time.
    MatrixBuffer(const MatrixBuffer&) = delete;
    MatrixBuffer& operator=(const MatrixBuffer&) = delete;

    // The buffer keeps ownership: the pointer is good for the buffer's lifetime and must not be
    // freed by the caller.
    double** get() const { return m_data; }
    int rows() const { return m_rows; }
    int cols() const { return m_cols; }

    void fill(double v)
    {
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_cols; ++c)
                m_data[r][c] = v;
    }
    std::vector<std::vector<double>> values() const
    {
        std::vector<std::vector<double>> v(static_cast<std::size_t>(m_rows),
                                           std::vector<double>(static_cast<std::size_t>(m_cols)));
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_cols; ++c)
                v[r][c] = m_data[r][c];
        return v;
    }

private:
    // Held by reference for the release, so the CMatrix must outlive the buffer.
    CMatrix& m_matrix;
    int m_rows, m_cols;
    double** m_data = nullptr;
};
