#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT, SIGHUP and SIGQUIT (a session ending, Ctrl+C or Ctrl+\ in
// a terminal, the terminal closing) become an ordinary close of the window:
// state saved, destructors run, status 0.
// The handler only writes a byte to a pipe; the event loop reads it.
class TerminationWatcher : public QObject
{
    Q_OBJECT
public:
    // Every signal disposition of the program, in one place: before the
    // application exists, so that an early signal is kept; again is harmless.
    // SIGXFSZ is ignored.
    static void installHandlers();

    explicit TerminationWatcher(QObject* parent = nullptr);

signals:
    void terminationRequested();

private:
    QSocketNotifier* m_notifier = nullptr;
};
