#include "gridhistory.h"

#include <QAction>
#include <QEvent>
#include <QUndoStack>

GridHistory::GridHistory(QObject* parent, size_t budget)
    : QObject(parent), m_stack(new QUndoStack(this)), m_budget(budget)
{
    connect(m_stack, &QUndoStack::indexChanged, this, &GridHistory::dropReleased);
}

void GridHistory::push(GridUndoStep* step)
{
    m_stack->push(step);
    limitMemory();
}

void GridHistory::beforeKeys(QAction* action, std::function<void()> first)
{
    m_before.emplace_back(action, std::move(first));
    action->installEventFilter(this);
}

bool GridHistory::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Shortcut)
        for (const auto& [action, first] : m_before)
            if (watched == action)
                first();
    return QObject::eventFilter(watched, event);
}

// The newest steps are kept; older ones, past the budget, let go.
void GridHistory::limitMemory()
{
    size_t kept = 0;
    for (int i = m_stack->index(); i-- > 0;) {
        auto* step = static_cast<GridUndoStep*>(const_cast<QUndoCommand*>(m_stack->command(i)));
        if (step->isObsolete())
            break; // and all below it
        kept += step->bytes();
        if (kept > m_budget)
            step->release();
    }
}

// An undo that uncovers a step that was let go drops it and the ones under
// it (the stack deletes an obsolete step without undoing it).
void GridHistory::dropReleased()
{
    if (m_dropping)
        return;
    m_dropping = true;
    while (m_stack->index() > 0 && m_stack->command(m_stack->index() - 1)->isObsolete())
        m_stack->undo();
    m_dropping = false;
}
