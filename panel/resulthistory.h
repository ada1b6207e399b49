#pragma once

#include "resultrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <deque>

// The results of this and earlier sessions, newest first, kept in a file of
// the application's data folder that every running kelvo shares. At most
// kMaxEntries of at most kMaxEntryBytes each: bounded in memory and on disk.
//
// Nothing is lost: the file is replaced atomically or not at all, under a
// lock beside it, with what the other windows wrote merged in. Nothing read
// is trusted: a link, device, pipe or folder in its place is neither read nor
// written (the history is then for this session only), a file it cannot read
// is moved aside once before a new one is written, and an entry loads only if
// it is one a command could have made. The file is written beside the
// window's thread.
class ResultHistory : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        kelvo::ResultRecord record;
        QDateTime time;
    };

    static constexpr size_t kMaxEntries = 100;
    static constexpr size_t kMaxEntryBytes = 256 * 1024; // of the entry's JSON

    // The file in the application's data folder.
    static QString defaultFile();

    explicit ResultHistory(QString file, QObject* parent = nullptr);
    ~ResultHistory() override;

    const std::deque<Entry>& entries() const { return m_entries; }
    // False, and nothing kept, for a record larger than kMaxEntryBytes.
    bool add(const kelvo::ResultRecord& record, const QDateTime& time);
    // The outcome of the entry of that time and record, once worked out:
    // kept with it for the session, so that it is not worked out again.
    void keepOutcome(const QDateTime& time, const kelvo::ResultRecord& record);
    // Why the history does not reach its file ("历史无法保存：…"), "" while it does.
    QString problem() const { return m_problem; }

signals:
    // The problem has changed (to "" once a write succeeds again).
    void problemChanged(const QString& problem);

private:
    void save();
    void setProblem(const QString& problem);

    QString m_file;
    std::deque<Entry> m_entries;
    std::deque<QByteArray> m_json; // each entry as the file holds it
    QString m_problem;
    bool m_ownFile = true; // false: a link, device, pipe or folder is in its place
    QThreadPool m_writer;
};
