#include "longwork.h"

#include <QCoreApplication>

namespace {

// The longest the window goes without handling its paint events.
constexpr qint64 kEventsEvery = 25; // ms

} // namespace

LongWork::LongWork(QWidget* window, const QString& title, const QString& label, int delay)
    : m_progress(label, QStringLiteral("取消"), 0, 1000, window)
{
    m_progress.setWindowTitle(title);
    m_progress.setWindowModality(Qt::WindowModal);
    m_progress.setMinimumDuration(delay);
    m_progress.setAutoClose(false);
    m_progress.setAutoReset(false);
    m_progress.setValue(0);
    m_sinceEvents.start();
}

bool LongWork::step(size_t done, size_t total)
{
    // An unknown total shows a busy bar.
    if (total == 0 && m_progress.maximum() != 0)
        m_progress.setRange(0, 0);
    else if (total != 0 && m_progress.maximum() == 0)
        m_progress.setRange(0, 1000);
    // Setting the first value again would put off showing the dialog.
    const int value = total == 0 ? 0 : static_cast<int>(done * 1000 / total);
    if (value != m_progress.value()) {
        // Once shown, the dialog handles the events itself as its value moves.
        m_progress.setValue(value);
    }
    if (m_sinceEvents.elapsed() >= kEventsEvery) {
        // No input until the dialog is up to take it (it blocks the window):
        // nothing may change what the work reads.
        QCoreApplication::processEvents(
            m_progress.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        m_sinceEvents.restart();
    }
    return !m_progress.wasCanceled();
}
