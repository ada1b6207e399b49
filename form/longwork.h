#pragma once

#include <QElapsedTimer>
#include <QProgressDialog>

// Long work on the window's own thread that keeps the window answering: it
// lets the window repaint every few tens of milliseconds, and once the work
// has taken `delay` milliseconds shows a window-modal progress dialog whose
// 取消 stops it.
class LongWork
{
public:
    LongWork(QWidget* window, const QString& title, const QString& label, int delay);

    // done of total units; false once the user has cancelled.
    bool step(size_t done, size_t total);

private:
    QProgressDialog m_progress;
    QElapsedTimer m_sinceEvents;
};
