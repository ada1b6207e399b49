#pragma once

#include "resultrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <deque>
#include <memory>

// The results of this and earlier sessions, newest first, kept in a file of
// the application's data folder. At most kMaxEntries, each of at most
// kMaxEntryBytes of text: bounded in memory and on disk. A file that cannot
// be read or makes no sense means an empty history; one that cannot be
// written leaves the history working in memory. The file is written beside
// the window's thread.
class ResultHistory
{
public:
    struct Entry
    {
        kelvo::ResultRecord record;
        QDateTime time;
    };

    static constexpr size_t kMaxEntries = 100;
    static constexpr size_t kMaxEntryBytes = 256 * 1024;

    // The file in the application's data folder.
    static QString defaultFile();

    explicit ResultHistory(QString file);
    ~ResultHistory();
    ResultHistory(const ResultHistory&) = delete;
    ResultHistory& operator=(const ResultHistory&) = delete;

    const std::deque<Entry>& entries() const { return m_entries; }
    // False, and nothing kept, for a record larger than kMaxEntryBytes.
    bool add(const kelvo::ResultRecord& record, const QDateTime& time);
    // Whether the last write reached the file (once it has ended).
    bool saved() const;

private:
    void load();
    void save();

    QString m_file;
    std::deque<Entry> m_entries;
    std::deque<QByteArray> m_json; // each entry as the file holds it
    mutable QThreadPool m_writer;
    // Whether the last write reached the file.
    std::shared_ptr<std::atomic<bool>> m_saved = std::make_shared<std::atomic<bool>>(true);
};
