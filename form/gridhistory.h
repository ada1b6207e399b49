#pragma once

#include "gridsteps.h"

#include <QObject>

class QAction;
class QUndoStack;

// The grids' history: Qt's undo stack of grid steps, kept within a memory
// budget. The oldest steps beyond it let go of what they keep and become
// obsolete; an undo that reaches them drops them, so that undo ends at the
// oldest step that can still be taken back.
class GridHistory : public QObject
{
public:
    GridHistory(QObject* parent, size_t budget);
    QUndoStack* stack() const { return m_stack; }

    // Pushed, and so made (its first redo).
    void push(GridUndoStep* step);
    // Runs before the action's own work whenever its keys trigger it: an open
    // cell edit is stored first, so that it is what the next undo takes back.
    void beforeKeys(QAction* action, std::function<void()> first);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void limitMemory();
    void dropReleased();

    QUndoStack* m_stack;
    size_t m_budget;
    std::vector<std::pair<QAction*, std::function<void()>>> m_before;
    bool m_dropping = false;
};
