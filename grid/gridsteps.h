#pragma once

#include "listctrl.h"

#include <QList>
#include <QUndoCommand>

#include <functional>
#include <optional>

// Undo steps of the grids, in Qt's manner: each makes its change in redo(),
// the first push included, and takes it back in undo().
class GridUndoStep : public QUndoCommand
{
public:
    // The memory the step keeps, roughly.
    virtual size_t bytes() const = 0;
    // Lets go of what the step keeps; it can no longer be undone.
    virtual void release() = 0;
};

// A whole grid replaced: a blank grid, a result, a paste, emptied rows. The
// step keeps whichever content is not on show. after(first) runs after every
// change, first at the first redo (the size fields follow their grid on an
// undo and a redo; the command that made the change set them itself).
class ReplaceGridStep : public GridUndoStep
{
public:
    // next goes in at the first redo; what the grid then holds goes back at
    // undo, or previous where given (what it held before it was cleared).
    ReplaceGridStep(CListCtrl* grid, CListCtrl::Content next, std::function<void(bool)> after,
                    const QString& text, std::optional<CListCtrl::Content> previous = {});
    void undo() override { swap(); }
    void redo() override { swap(); }
    size_t bytes() const override { return m_other.bytes(); }
    void release() override;

private:
    void swap();

    CListCtrl* m_grid;
    CListCtrl::Content m_other;
    std::optional<CListCtrl::Content> m_previous; // until the first redo
    std::function<void(bool)> m_after;
    bool m_first = true;
};

// A cell's text and kept value, before and after a change.
struct CellChange
{
    int row;
    int column;
    QString before;
    CListCtrl::CellValue beforeValue;
    QString after;
    CListCtrl::CellValue afterValue;
};

// Cell texts stored by the editor or emptied by Delete.
class EditCellsStep : public GridUndoStep
{
public:
    EditCellsStep(CListCtrl* grid, QList<CellChange> cells);
    void undo() override { apply(false); }
    void redo() override { apply(true); }
    size_t bytes() const override;
    void release() override;

private:
    void apply(bool after);

    CListCtrl* m_grid;
    QList<CellChange> m_cells;
};
