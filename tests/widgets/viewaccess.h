/*
 * Binds references to a view's members, so that what a test writes through the returned object
 * lands in the view itself, which must therefore outlive it.
 */
#pragma once

#include "kelvoview.h"

// The view's private state, for tests: state(view).m_nDataType = 2.
class CkelvoViewAccess
{
public:
    explicit CkelvoViewAccess(CkelvoView* v)
        : m_matrix(v->m_matrix), m_nSelMatrix(v->m_nSelMatrix), m_nDataType(v->m_nDataType),
          m_nCols1(v->m_nCols1), m_nCols2(v->m_nCols2), m_nRows2(v->m_nRows2),
          m_nRows1(v->m_nRows1), m_nColWidth(v->m_nColWidth), m_list1(v->m_list1),
          m_list2(v->m_list2), m_listResult(v->m_listResult)
    {
    }

    CMatrix& m_matrix;
    int& m_nSelMatrix;
    int& m_nDataType;
    int& m_nCols1;
    int& m_nCols2;
    int& m_nRows2;
    int& m_nRows1;
    int& m_nColWidth;
    // The pointers are copied once and can't be reseated; the grids they point to stay editable.
    CListCtrlEdit* const m_list1;
    CListCtrlEdit* const m_list2;
    CListCtrlEdit* const m_listResult;
};

inline CkelvoViewAccess state(CkelvoView* view)
{
    return CkelvoViewAccess(view);
}
