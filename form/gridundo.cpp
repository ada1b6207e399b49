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
    // Moved out and dropped, not assigned over: assigning an empty string
    // keeps the old string's buffer.
    {
        CListCtrl::Content dropped = std::move(m_other);
    }
    m_other = {};
    setObsolete(true);
}

EditCellsStep::EditCellsStep(CListCtrlEdit* grid, QList<CListCtrlEdit::StoredCell> previous)
    : m_grid(grid), m_other(std::move(previous))
{
}

void EditCellsStep::redo()
{
    if (std::exchange(m_done, false))
        return;
    swap();
}

void EditCellsStep::swap()
{
    for (CListCtrlEdit::StoredCell& cell : m_other) {
        QString now = m_grid->GetItemText(cell.row, cell.column);
        const CListCtrl::CellValue* value = m_grid->GetItemValue(cell.row, cell.column);
        CListCtrl::CellValue nowValue = value ? *value : CListCtrl::CellValue{};
        m_grid->SetItemText(cell.row, cell.column, cell.before);
        if (!cell.value.full.isEmpty())
            m_grid->SetItemValue(cell.row, cell.column, cell.value);
        cell.before = std::move(now);
        cell.value = std::move(nowValue);
    }
}

size_t EditCellsStep::bytes() const
{
    size_t bytes = sizeof(*this);
    for (const CListCtrlEdit::StoredCell& cell : m_other)
        bytes += sizeof(cell) +
                 size_t(cell.before.size() + cell.value.full.size() + cell.value.exact.size()) * 2;
    return bytes;
}

void EditCellsStep::release()
{
    m_other.clear();
    setObsolete(true);
}
