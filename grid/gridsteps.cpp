/*
 * Changes grids so that an undo stack can take the change back and repeat it. One step trades
 * whole contents with the grid, so the same swap serves both directions; the other writes single
 * cells from their before or after side. Releasing a step marks it obsolete, and the stack then
 * discards it without running it.
 */
#include "gridsteps.h"

ReplaceGridStep::ReplaceGridStep(CListCtrl* grid, CListCtrl::Content next,
                                 std::function<void(bool)> after, const QString& text,
                                 std::optional<CListCtrl::Content> previous)
    : m_grid(grid), m_other(std::move(next)), m_previous(std::move(previous)),
      m_after(std::move(after))
{
    setText(text);
}

void ReplaceGridStep::swap()
{
    m_grid->SwapContent(m_other);
    if (m_previous) { // the first redo: the grid held a cleared copy
        m_other = std::move(*m_previous);
        m_previous.reset();
    }
    if (m_after)
        m_after(m_first);
    m_first = false;
}

void ReplaceGridStep::release()
{
    // Moved out and dropped, not assigned over: assigning an empty string
    // keeps the old string's buffer.
    {
        CListCtrl::Content dropped = std::move(m_other);
    }
    // Moving leaves plain numbers such as the row count behind; this resets them too.
    m_other = {};
    setObsolete(true);
}

EditCellsStep::EditCellsStep(CListCtrl* grid, QList<CellChange> cells)
    : m_grid(grid), m_cells(std::move(cells))
{
    setText(QStringLiteral("编辑单元格"));
}

void EditCellsStep::apply(bool after)
{
    // Text goes before value, because storing a changed text drops the value the cell had.
    for (const CellChange& cell : m_cells) {
        m_grid->SetItemText(cell.row, cell.column, after ? cell.after : cell.before);
        const CListCtrl::CellValue& value = after ? cell.afterValue : cell.beforeValue;
        if (!value.full.isEmpty())
            m_grid->SetItemValue(cell.row, cell.column, value);
    }
}

size_t EditCellsStep::bytes() const
{
    // QString holds UTF-16, hence two bytes per unit of length.
    size_t bytes = sizeof(*this);
    for (const CellChange& cell : m_cells)
        bytes += sizeof(cell) +
                 size_t(cell.before.size() + cell.after.size() + cell.beforeValue.full.size() +
                        cell.beforeValue.exact.size() + cell.afterValue.full.size()) *
                     2;
    return bytes;
}

void EditCellsStep::release()
{
    m_cells.clear();
    setObsolete(true);
}
