#include "resulthistory.h"

#include "commands.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Version 1 named commands by their number; 2 by a name fixed for good.
constexpr int kVersion = 2;
// The most the history ever writes: anything larger is not its file.
constexpr qint64 kLargestFile = qint64(ResultHistory::kMaxEntries) * ResultHistory::kMaxEntryBytes +
                                qint64(ResultHistory::kMaxEntries) + 64;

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

// A grid of strings; false for anything else.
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
    }
    return true;
}

// An entry as it was written, or nothing for one a command could not have
// made.
std::optional<ResultHistory::Entry> entryFromJson(const QJsonValue& value, int version)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    ResultHistory::Entry e;
    if (version == 1) {
        const int command = o.value("command").toInt(-1);
        if (command < int(kelvo::ResultCommand::Transpose) ||
            command > int(kelvo::ResultCommand::Eigenvalues))
            return std::nullopt;
        e.record.command = static_cast<kelvo::ResultCommand>(command);
    } else if (!kelvo::CommandFromKey(o.value("command").toString().toStdString(),
                                      e.record.command)) {
        return std::nullopt;
    }
    e.time = QDateTime::fromString(o.value("time").toString(), Qt::ISODateWithMs);
    if (!e.time.isValid() || !fromJson(o.value("shown"), e.record.shown))
        return std::nullopt;
    for (const QJsonValue& g : o.value("operands").toArray()) {
        e.record.operands.emplace_back();
        if (!fromJson(g, e.record.operands.back()))
            return std::nullopt;
    }
    e.record.determinant = o.value("determinant").toString().toStdString();
    e.record.parameter = o.value("parameter").toString().toStdString();
    if (!kelvo::RecordIsPlausible(e.record))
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
        {"command", kelvo::CommandKey(e.record.command)},
        {"time", e.time.toString(Qt::ISODateWithMs)},
        {"operands", operands},
        {"shown", toJson(e.record.shown)},
        {"determinant", QString::fromStdString(e.record.determinant)},
        {"parameter", QString::fromStdString(e.record.parameter)},
    };
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// What is in the file's place.
struct Found
{
    enum class Kind {
        Missing,    // nothing: a new file may be written
        History,    // a history read: entries
        Unreadable, // a regular file that is no history kelvo can read: kept
        NotOwn,     // a link, device, pipe, socket or folder: never read or written
        Failed,     // its folder cannot be looked into: reason
    };
    Kind kind = Kind::Missing;
    std::vector<ResultHistory::Entry> entries;
    QString reason;
};

QString reasonOf(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("磁盘已满");
    case EDQUOT:
        return QStringLiteral("超出了磁盘配额");
    case EFBIG:
        return QStringLiteral("文件超出了允许的大小");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入权限");
    case EROFS:
        return QStringLiteral("文件系统是只读的");
    case EIO:
        return QStringLiteral("读写出错");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// Reads the file without following a link, opening a pipe or reading more
// than the history ever writes.
Found inspect(const QString& path)
{
    Found f;
    const QByteArray name = QFile::encodeName(path);
    struct stat before
    {
    };
    if (::lstat(name.constData(), &before) != 0) {
        if (errno != ENOENT) {
            f.kind = Found::Kind::Failed;
            f.reason = reasonOf(errno);
        }
        return f;
    }
    if (S_ISLNK(before.st_mode)) {
        f.kind = Found::Kind::NotOwn;
        f.reason = QFileInfo(path).fileName() + QStringLiteral(" 是一个符号链接");
        return f;
    }
    if (S_ISDIR(before.st_mode)) {
        f.kind = Found::Kind::NotOwn;
        f.reason = QFileInfo(path).fileName() + QStringLiteral(" 是一个文件夹");
        return f;
    }
    if (!S_ISREG(before.st_mode)) {
        f.kind = Found::Kind::NotOwn;
        f.reason = QFileInfo(path).fileName() + QStringLiteral(" 是设备、管道或套接字");
        return f;
    }
    f.kind = Found::Kind::Unreadable;
    if (before.st_size > kLargestFile)
        return f;
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return f;
    struct stat opened
    {
    };
    QByteArray text;
    // The same regular file as looked at: not swapped for a pipe meanwhile.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_ino == before.st_ino &&
        opened.st_dev == before.st_dev && opened.st_size <= kLargestFile) {
        text.resize(qsizetype(opened.st_size));
        qsizetype done = 0;
        while (done < text.size()) {
            const ssize_t n = ::read(fd, text.data() + done, size_t(text.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        text.truncate(done);
    }
    ::close(fd);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    const QJsonObject root = doc.object();
    const int version = root.value("version").toInt(-1);
    if (error.error != QJsonParseError::NoError || !doc.isObject() || version < 1 ||
        version > kVersion || !root.value("entries").isArray())
        return f;
    f.kind = Found::Kind::History;
    for (const QJsonValue& v : root.value("entries").toArray())
        if (std::optional<ResultHistory::Entry> e = entryFromJson(v, version))
            f.entries.push_back(std::move(*e));
    return f;
}

// A name beside the file for one it could not read, never one in use.
QString asideName(const QString& path)
{
    const QString base =
        path + ".unreadable-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    QString name = base;
    for (int k = 2; QFileInfo(name).exists() || QFileInfo(name).isSymLink(); ++k)
        name = base + "-" + QString::number(k);
    return name;
}

// The file replaced at once by text, or left as it was: a file of its own
// beside it, written, flushed and renamed over it. "" or the reason.
QString replace(const QString& path, const QByteArray& text)
{
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return reasonOf(errno);
    int error = 0;
    for (qsizetype done = 0; done < text.size() && !error;) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n > 0)
            done += n;
    }
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary.constData());
        return reasonOf(error);
    }
    return {};
}

struct Written
{
    QDateTime time;
    QByteArray json;
};

// One save, on the history's own thread: under the lock beside the file,
// what the others wrote merged with this session's entries by time, the
// newest kMaxEntries written. "" or the problem to tell.
QString saveNow(const QString& path, const std::vector<Written>& mine)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("历史无法保存：无法创建文件夹");
    QLockFile lock(path + ".lock");
    if (!lock.tryLock(10000))
        return lock.error() == QLockFile::PermissionError
                   ? QStringLiteral("历史无法保存：没有写入权限")
                   : QStringLiteral("历史无法保存：另一个 kelvo 一直占用着它");
    Found found = inspect(path);
    switch (found.kind) {
    case Found::Kind::NotOwn:
        return QStringLiteral("历史只保存在本次会话中：") + found.reason;
    case Found::Kind::Failed:
        return QStringLiteral("历史无法保存：") + found.reason;
    case Found::Kind::Unreadable: {
        // Kept as it is under a name of its own, never written over.
        const QString aside = asideName(path);
        if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) !=
            0)
            return QStringLiteral("历史无法保存：") + reasonOf(errno);
        break;
    }
    case Found::Kind::Missing:
    case Found::Kind::History:
        break;
    }
    std::vector<Written> all = mine;
    for (const ResultHistory::Entry& e : found.entries)
        all.push_back({e.time, entryJson(e)});
    std::stable_sort(all.begin(), all.end(),
                     [](const Written& a, const Written& b) { return a.time > b.time; });
    QByteArray text = "{\"entries\":[";
    std::vector<const QByteArray*> kept;
    for (const Written& w : all) {
        if (kept.size() == ResultHistory::kMaxEntries)
            break;
        if (std::none_of(kept.begin(), kept.end(),
                         [&](const QByteArray* k) { return *k == w.json; }))
            kept.push_back(&w.json);
    }
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            text += ',';
        text += *kept[i];
    }
    text += "],\"version\":" + QByteArray::number(kVersion) + "}";
    const QString reason = replace(path, text);
    return reason.isEmpty() ? QString() : QStringLiteral("历史无法保存：") + reason;
}

} // namespace

void ResultHistory::keepOutcome(const QDateTime& time, const kelvo::ResultRecord& record)
{
    for (Entry& e : m_entries)
        if (e.time == time && e.record.command == record.command &&
            e.record.operands == record.operands && e.record.parameter == record.parameter) {
            e.record.outcome = record.outcome;
            return;
        }
}

QString ResultHistory::defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/history.json");
}

ResultHistory::ResultHistory(QString file, QObject* parent)
    : QObject(parent), m_file(std::move(file))
{
    m_writer.setMaxThreadCount(1); // one write after another, in order
    Found found = inspect(m_file);
    if (found.kind == Found::Kind::NotOwn) {
        m_ownFile = false;
        m_problem = QStringLiteral("历史只保存在本次会话中：") + found.reason;
    }
    std::stable_sort(found.entries.begin(), found.entries.end(),
                     [](const Entry& a, const Entry& b) { return a.time > b.time; });
    for (Entry& e : found.entries) {
        if (m_entries.size() == kMaxEntries)
            break;
        m_json.push_back(entryJson(e));
        m_entries.push_back(std::move(e));
    }
}

// Nothing of this session is lost: the last write ends first.
ResultHistory::~ResultHistory()
{
    m_writer.waitForDone();
}

void ResultHistory::setProblem(const QString& problem)
{
    if (problem == m_problem)
        return;
    m_problem = problem;
    emit problemChanged(problem);
}

// Written beside the window, one write after another: the entries' JSON is
// shared, not copied, and the outcome is told back on the window's thread.
void ResultHistory::save()
{
    if (!m_ownFile)
        return;
    std::vector<Written> mine;
    for (size_t i = 0; i < m_entries.size(); ++i)
        mine.push_back({m_entries[i].time, m_json[i]});
    m_writer.start([this, path = m_file, mine = std::move(mine)] {
        const QString problem = saveNow(path, mine);
        QMetaObject::invokeMethod(
            this, [this, problem] { setProblem(problem); }, Qt::QueuedConnection);
    });
}

bool ResultHistory::add(const kelvo::ResultRecord& record, const QDateTime& time)
{
    Entry e{record, time};
    // The exact outcome is not kept: a hundred of them with their steps
    // would take hundreds of megabytes, and a chosen entry is worked out
    // again.
    e.record.outcome.reset();
    QByteArray json = entryJson(e);
    if (size_t(json.size()) > kMaxEntryBytes)
        return false;
    m_entries.push_front(std::move(e));
    m_json.push_front(std::move(json));
    if (m_entries.size() > kMaxEntries) {
        m_entries.pop_back();
        m_json.pop_back();
    }
    save();
    return true;
}
