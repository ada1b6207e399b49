#pragma once

#include "listctrledit.h"

#include <QUndoCommand>

#include <functional>
#include <utility>
#include <vector>

class QUndoStack;

// Undo steps of the grids. Each is pushed after its change has been made, so
// its first redo does nothing; undo and redo then swap what the step keeps
// with what the grid holds. after() runs after every swap (the size fields
// follow their grid).
class GridUndoStep : public QUndoCommand
{
public:
    // The memory the step keeps, roughly.
    virtual size_t bytes() const = 0;
    // Lets go of what the step keeps; it can no longer be undone.
    virtual void release() = 0;
};

// A whole grid replaced: a blank grid, a result, a paste. text names the
// step for its undo and redo actions.
class ReplaceGridStep : public GridUndoStep
{
public:
    ReplaceGridStep(CListCtrl* grid, CListCtrl::Content previous, std::function<void()> after,
                    const QString& text = {});
    void undo() override { swap(); }
    void redo() override;
    size_t bytes() const override { return m_other.bytes(); }
    void release() override;

private:
    void swap();

    CListCtrl* m_grid;
    CListCtrl::Content m_other;
    std::function<void()> m_after;
    bool m_done = true;
};

// Cell texts stored by the editor or emptied by Delete.
class EditCellsStep : public GridUndoStep
{
public:
    EditCellsStep(CListCtrlEdit* grid, QList<CListCtrlEdit::StoredCell> previous);
    void undo() override { swap(); }
    void redo() override;
    size_t bytes() const override;
    void release() override;

private:
    void swap();

    CListCtrlEdit* m_grid;
    QList<CListCtrlEdit::StoredCell> m_other;
    bool m_done = true;
};

// The grids' history: Qt's undo stack holding grid steps, kept within a
// memory budget. The oldest steps beyond it let go of what they keep; an undo
// passes over them to the newest step that still holds its change.
class GridHistory
{
public:
    GridHistory(QObject* parent, size_t budget);
    QUndoStack* stack() const { return m_stack; }

    void push(GridUndoStep* step);
    void undo();
    void redo();

private:
    void limitMemory();

    QUndoStack* m_stack;
    size_t m_budget;
    std::vector<GridUndoStep*> m_steps; // the stack's commands, in its order
};
