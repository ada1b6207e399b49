#pragma once

#include "matrix.h"

#include <vector>

// A matrix buffer made and released through CMatrix, filled from rows.
class Buffer
{
public:
    Buffer(CMatrix& m, int rows, int cols) : m_matrix(m), m_rows(rows), m_cols(cols)
    {
        m_matrix.AllocMatrix(m_data, rows, cols);
    }
    Buffer(CMatrix& m, const std::vector<std::vector<double>>& values)
        : Buffer(m, static_cast<int>(values.size()),
                 values.empty() ? 0 : static_cast<int>(values[0].size()))
    {
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_cols; ++c)
                m_data[r][c] = values[r][c];
    }
    ~Buffer() { m_matrix.FreeMatrix(m_data, m_rows); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    double** get() { return m_data; }
    void fill(double v)
    {
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_cols; ++c)
                m_data[r][c] = v;
    }
    std::vector<std::vector<double>> values() const
    {
        std::vector<std::vector<double>> v(m_rows, std::vector<double>(m_cols));
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_cols; ++c)
                v[r][c] = m_data[r][c];
        return v;
    }

private:
    CMatrix& m_matrix;
    int m_rows, m_cols;
    double** m_data = nullptr;
};

inline bool sameBits(double a, double b)
{
    return __builtin_memcmp(&a, &b, sizeof a) == 0;
}
