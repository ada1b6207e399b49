/*
 * Wraps one fmpq_mat_t so that its init and clear follow the object's scope. Entries are copied in
 * from a Matrix on construction and copied out by get(), while FLINT calls work on the public
 * member m in between.
 */
#pragma once

// FLINT's rational matrices with their lifetime, converted from and to the
// exact matrices of exactmatrix.h. Inside the algebra only.

#include "exactmatrix.h"

#include <flint/fmpq.h>
#include <flint/fmpq_mat.h>

namespace kelvo::exact {

class FlintMatrix
{
public:
    FlintMatrix(long rows, long cols) { fmpq_mat_init(m, rows, cols); }
    // The column count comes from row 0, so no row may be longer; an empty matrix becomes 0 x 0.
    explicit FlintMatrix(const Matrix& a)
        : FlintMatrix(long(a.size()), a.empty() ? 0 : long(a[0].size()))
    {
        for (size_t i = 0; i < a.size(); ++i)
            for (size_t j = 0; j < a[i].size(); ++j)
                fmpq_set_mpq(fmpq_mat_entry(m, long(i), long(j)), a[i][j].get_mpq_t());
    }
    FlintMatrix(const FlintMatrix&) = delete;
    // A copied m would share its entries and be cleared twice.
    FlintMatrix& operator=(const FlintMatrix&) = delete;
    ~FlintMatrix() { fmpq_mat_clear(m); }
    Matrix get() const
    {
        Matrix out(size_t(fmpq_mat_nrows(m)), std::vector<mpq_class>(size_t(fmpq_mat_ncols(m))));
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t j = 0; j < out[i].size(); ++j)
                fmpq_get_mpq(out[i][j].get_mpq_t(), fmpq_mat_entry(m, long(i), long(j)));
        return out;
    }
    fmpq_mat_t m;
};

} // namespace kelvo::exact
