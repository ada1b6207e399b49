#include "resulthistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>

namespace {

constexpr int kVersion = 1;

size_t bytes(const kelvo::TextGrid& grid)
{
    size_t n = 0;
    for (const auto& row : grid)
        for (const std::string& cell : row)
            n += cell.size() + 1;
    return n;
}

size_t bytes(const kelvo::ResultRecord& r)
{
    size_t n = bytes(r.shown) + r.determinant.size();
    for (const kelvo::TextGrid& g : r.operands)
        n += bytes(g);
    return n;
}

QJsonArray toJson(const kelvo::TextGrid& grid)
{
    QJsonArray rows;
    for (const auto& row : grid) {
        QJsonArray cells;
        for (const std::string& cell : row)
            cells.append(QString::fromStdString(cell));
        rows.append(cells);
    }
    return rows;
}

// A grid of strings with rows of one length; false for anything else.
bool fromJson(const QJsonValue& value, kelvo::TextGrid& grid)
{
    if (!value.isArray())
        return false;
    grid.clear();
    for (const QJsonValue& row : value.toArray()) {
        if (!row.isArray())
            return false;
        grid.emplace_back();
        for (const QJsonValue& cell : row.toArray()) {
            if (!cell.isString())
                return false;
            grid.back().push_back(cell.toString().toStdString());
        }
        if (grid.back().size() != grid.front().size())
            return false;
    }
    return true;
}

// An entry as it was written, or nothing for one that makes no sense.
std::optional<ResultHistory::Entry> entryFromJson(const QJsonValue& value)
{
    const QJsonObject o = value.toObject();
    const int command = o.value("command").toInt(-1);
    if (command < int(kelvo::ResultCommand::Transpose) ||
        command > int(kelvo::ResultCommand::Eigenvalues))
        return std::nullopt;
    ResultHistory::Entry e;
    e.record.command = static_cast<kelvo::ResultCommand>(command);
    e.time = QDateTime::fromString(o.value("time").toString(), Qt::ISODateWithMs);
    if (!e.time.isValid() || !fromJson(o.value("shown"), e.record.shown))
        return std::nullopt;
    const QJsonArray operands = o.value("operands").toArray();
    const size_t expected = kelvo::TwoOperands(e.record.command) ? 2 : 1;
    if (size_t(operands.size()) != expected)
        return std::nullopt;
    for (const QJsonValue& g : operands) {
        e.record.operands.emplace_back();
        if (!fromJson(g, e.record.operands.back()))
            return std::nullopt;
    }
    e.record.determinant = o.value("determinant").toString().toStdString();
    e.record.parameter = o.value("parameter").toString().toStdString();
    if (bytes(e.record) > ResultHistory::kMaxEntryBytes)
        return std::nullopt;
    return e;
}

// An entry as the file holds it: compact JSON, written once.
QByteArray entryJson(const ResultHistory::Entry& e)
{
    QJsonArray operands;
    for (const kelvo::TextGrid& g : e.record.operands)
        operands.append(toJson(g));
    const QJsonObject o{
        {"command", int(e.record.command)},
        {"time", e.time.toString(Qt::ISODateWithMs)},
        {"operands", operands},
        {"shown", toJson(e.record.shown)},
        {"determinant", QString::fromStdString(e.record.determinant)},
        {"parameter", QString::fromStdString(e.record.parameter)},
    };
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The whole file from its entries' JSON, as QJsonDocument would write it.
bool write(const QString& path, const std::deque<QByteArray>& entries)
{
    QByteArray text = "{\"entries\":[";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            text += ',';
        text += entries[i];
    }
    text += "],\"version\":" + QByteArray::number(kVersion) + "}";
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

} // namespace

QString ResultHistory::defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/history.json");
}

ResultHistory::ResultHistory(QString file) : m_file(std::move(file))
{
    m_writer.setMaxThreadCount(1); // one write after another, in order
    load();
}

// Nothing of this session is lost: the last write ends first.
ResultHistory::~ResultHistory()
{
    m_writer.waitForDone();
}

void ResultHistory::load()
{
    QFile file(m_file);
    // Larger than the most the history writes: not ours.
    constexpr qint64 kLargest = qint64(kMaxEntries) * kMaxEntryBytes * 4;
    if (file.size() > kLargest || !file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    const QJsonObject root = doc.object();
    if (root.value("version").toInt() != kVersion)
        return;
    for (const QJsonValue& v : root.value("entries").toArray()) {
        if (m_entries.size() == kMaxEntries)
            break;
        if (std::optional<Entry> e = entryFromJson(v)) {
            m_json.push_back(entryJson(*e));
            m_entries.push_back(std::move(*e));
        }
    }
}

// Written beside the window: the entries' JSON is shared, not copied, and
// the file is put together and written on the history's own thread, one
// write after another (never waited for through a QFuture, which would run
// a queued write on the waiting thread, out of turn).
void ResultHistory::save()
{
    m_writer.start(
        [path = m_file, entries = m_json, saved = m_saved] { saved->store(write(path, entries)); });
}

bool ResultHistory::saved() const
{
    m_writer.waitForDone();
    return m_saved->load();
}

bool ResultHistory::add(const kelvo::ResultRecord& record, const QDateTime& time)
{
    if (bytes(record) > kMaxEntryBytes)
        return false;
    m_entries.push_front({record, time});
    // The exact outcome is not kept: a hundred of them with their steps
    // would take hundreds of megabytes, and a chosen entry is worked out
    // again.
    m_entries.front().record.outcome.reset();
    m_json.push_front(entryJson(m_entries.front()));
    if (m_entries.size() > kMaxEntries) {
        m_entries.pop_back();
        m_json.pop_back();
    }
    save();
    return true;
}
