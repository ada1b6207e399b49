#include "gridundo.h"

ReplaceGridStep::ReplaceGridStep(CListCtrl* grid, CListCtrl::Content previous,
                                 std::function<void()> after)
    : m_grid(grid), m_other(std::move(previous)), m_after(std::move(after))
{
}

void ReplaceGridStep::redo()
{
    if (std::exchange(m_done, false))
        return;
    swap();
}

void ReplaceGridStep::swap()
{
    m_grid->SwapContent(m_other);
    if (m_after)
        m_after();
}

void ReplaceGridStep::release()
{
    m_other = {};
    setObsolete(true);
}

EditCellStep::EditCellStep(CListCtrl* grid, int row, int column, QString previous)
    : m_grid(grid), m_row(row), m_column(column), m_other(std::move(previous))
{
}

void EditCellStep::redo()
{
    if (std::exchange(m_done, false))
        return;
    swap();
}

void EditCellStep::swap()
{
    const QString now = m_grid->GetItemText(m_row, m_column);
    m_grid->SetItemText(m_row, m_column, m_other);
    m_other = now;
}

void EditCellStep::release()
{
    m_other.clear();
    setObsolete(true);
}
