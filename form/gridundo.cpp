/*
 * Undoes and redoes grid changes by exchange: a step holds what the grid does not show, and each
 * undo or redo trades the two. GridHistory pushes steps on a QUndoStack and mirrors their pointers
 * in m_steps, which must keep the stack's order. After a push, steps beyond the memory budget are
 * emptied and marked obsolete, and undo() discards them on its way.
 */
#include "gridundo.h"

#include <QUndoStack>

ReplaceGridStep::ReplaceGridStep(CListCtrl* grid, CListCtrl::Content previous,
                                 std::function<void()> after, const QString& text)
    : m_grid(grid), m_other(std::move(previous)), m_after(std::move(after))
{
    setText(text);
}

void ReplaceGridStep::redo()
{
    // QUndoStack::push() calls redo() at once; the exchange returns true that one time and clears
    // the flag, so later calls swap.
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
    // A moved-from object has no guaranteed value; this leaves it empty for later bytes() calls.
    m_other = {};
    setObsolete(true);
}

EditCellsStep::EditCellsStep(CListCtrlEdit* grid, QList<CListCtrlEdit::StoredCell> previous)
    : m_grid(grid), m_other(std::move(previous))
{
    setText(QStringLiteral("编辑单元格"));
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
        // Text and value are copied out before the writes below replace them; they become what the
        // opposite step puts back.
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

GridHistory::GridHistory(QObject* parent, size_t budget)
    : m_stack(new QUndoStack(parent)), m_budget(budget)
{
}

// The stack drops the steps that were undone and appends the new one.
void GridHistory::push(GridUndoStep* step)
{
    // Cut first: the stack's push() deletes the undone commands, and their pointers here would
    // dangle.
    m_steps.resize(static_cast<size_t>(m_stack->index()));
    m_stack->push(step);
    m_steps.push_back(step);
    limitMemory();
}

void GridHistory::undo()
{
    // A step that was let go is obsolete: the stack deletes it without
    // undoing anything, and the next one goes with it.
    while (m_stack->canUndo()) {
        const size_t i = static_cast<size_t>(m_stack->index() - 1);
        // Asked before undo(), which deletes an obsolete step.
        const bool released = m_steps[i]->isObsolete();
        m_stack->undo();
        if (!released)
            break;
        m_steps.erase(m_steps.begin() + static_cast<long>(i));
    }
}

void GridHistory::redo()
{
    m_stack->redo();
}

void GridHistory::limitMemory()
{
    size_t kept = 0;
    for (size_t i = static_cast<size_t>(m_stack->index()); i-- > 0;) {
        // Summed from the newest down: with a budget of 64 and sizes 40, 30, 10 the sums are 40,
        // 70, 80, so the last two are released. A newest step over the budget by itself is
        // released too.
        kept += m_steps[i]->bytes();
        if (kept > m_budget)
            m_steps[i]->release();
    }
}
