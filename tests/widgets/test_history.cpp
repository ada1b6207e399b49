// 历史 and its file: nothing lost when a write fails, nothing but its own
// file read or written, several programs sharing it, nothing trusted that
// is read.

#include "pagewatch.h"
#include "testmain.h"
#include "work.h"
#include "workingpanel.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

kelvo::ResultRecord transposeOf(const std::string& cell)
{
    kelvo::ResultRecord r;
    r.command = kelvo::ResultCommand::Transpose;
    r.operands = {{{cell, "2"}}};
    r.shown = {{"1"}, {"2"}};
    r.determinant = "0";
    return r;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The names in the folder, but for the lock a save leaves (none once done).
QStringList namesIn(const QString& folder)
{
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// The file size limit of this process for a while (EFBIG past it: a full disk
// that root meets too).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old{};
};

QJsonObject entry(const char* command, const std::vector<QJsonArray>& operands,
                  const QJsonArray& shown, const QString& parameter = {})
{
    QJsonArray grids;
    for (const QJsonArray& g : operands)
        grids.append(g);
    return QJsonObject{{"command", command}, {"time", "2026-12-01T10:00:00.000Z"},
                       {"operands", grids},  {"shown", shown},
                       {"determinant", "0"}, {"parameter", parameter}};
}

QJsonArray square(int n, const QString& cell = "1")
{
    QJsonArray rows;
    for (int i = 0; i < n; ++i) {
        QJsonArray row;
        for (int j = 0; j < n; ++j)
            row.append(cell);
        rows.append(row);
    }
    return rows;
}

QJsonArray grid(int rows, int cols)
{
    QJsonArray out;
    for (int i = 0; i < rows; ++i) {
        QJsonArray row;
        for (int j = 0; j < cols; ++j)
            row.append("1");
        out.append(row);
    }
    return out;
}

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    // A regular file that is no history kelvo can read is kept as it was,
    // moved aside once before the first new file is written.
    void unreadableFileIsMovedAsideOnce_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("size"); // > 0: a sparse file of that size
        QTest::newRow("not JSON") << QByteArray("{\"version\": 2, \"entries\": [") << qint64(0);
        QTest::newRow("a later version")
            << QByteArray("{\"version\": 3, \"entries\": [], \"new\": true}") << qint64(0);
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe garbage", 12) << qint64(0);
        QTest::newRow("200 MB") << QByteArray() << qint64(200) * 1024 * 1024;
    }
    void unreadableFileIsMovedAsideOnce()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, size);
        QTemporaryDir dir;
        const QString file = dir.filePath("history.json");
        writeAll(file, content);
        if (size > 0)
            QVERIFY(QFile::resize(file, size));
        {
            ResultHistory history(file);
            QVERIFY(history.entries().empty());
            QCOMPARE(history.problem(), QString());
            // Nothing written before a result: the file stays where it is.
            QCOMPARE(namesIn(dir.path()), QStringList{"history.json"});
            QVERIFY(history.add(transposeOf("1"), QDateTime::currentDateTimeUtc()));
            QVERIFY(history.add(transposeOf("2"), QDateTime::currentDateTimeUtc()));
        }
        const QStringList names = namesIn(dir.path());
        QCOMPARE(names.size(), 2);
        QCOMPARE(names[0], "history.json");
        QVERIFY2(names[1].startsWith("history.json.unreadable-"), qPrintable(names.join(", ")));
        const QString aside = dir.filePath(names[1]);
        if (size > 0)
            QCOMPARE(QFileInfo(aside).size(), size);
        else
            QCOMPARE(readAll(aside), content);
        QCOMPARE(ResultHistory(file).entries().size(), size_t(2));
    }

    // A link, a device, a pipe or a folder in the file's place is neither
    // read nor written: the history goes on for the session, and says why.
    void foreignFileIsNeverTouched_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a link to the user's notes") << "notes";
        QTest::newRow("a link to /dev/zero") << "zero";
        QTest::newRow("a pipe") << "fifo";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a dangling link") << "dangling";
    }
    void foreignFileIsNeverTouched()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString file = dir.filePath("history.json");
        const QString notes = dir.filePath("notes.txt");
        const QByteArray words = "Tuesday: buy milk\n";
        writeAll(notes, words);
        if (kind == "notes")
            QVERIFY(QFile::link(notes, file));
        else if (kind == "zero")
            QVERIFY(QFile::link("/dev/zero", file));
        else if (kind == "dangling")
            QVERIFY(QFile::link(dir.filePath("gone.json"), file));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkpath(file));
        {
            ResultHistory history(file);
            QVERIFY(history.entries().empty());
            QVERIFY2(history.problem().startsWith("历史只保存在本次会话中："),
                     qPrintable(history.problem()));
            QVERIFY(history.add(transposeOf("1"), QDateTime::currentDateTimeUtc()));
            QCOMPARE(history.entries().size(), size_t(1));
        }
        QCOMPARE(readAll(notes), words);
        const QFileInfo place(file);
        if (kind == "folder")
            QVERIFY(place.isDir());
        else if (kind == "fifo")
            QVERIFY(!place.isSymLink() && !place.isFile() && !place.isDir());
        else
            QVERIFY(place.isSymLink());
        QVERIFY(!QFileInfo::exists(dir.filePath("gone.json")));
        QStringList expected{"history.json", "notes.txt"};
        QCOMPARE(namesIn(dir.path()), expected);
    }

    // A write that fails (here past the file size limit, as on a full disk)
    // leaves the file byte for byte and no stray file, keeps the result in
    // the session, and says so once; the next write that can go through
    // does, and the message goes.
    void failedSaveLeavesTheFile_data()
    {
        QTest::addColumn<int>("limit");
        QTest::newRow("4,096 bytes left") << 4096;
        QTest::newRow("nothing left") << 0;
    }
    void failedSaveLeavesTheFile()
    {
        QFETCH(int, limit);
        QTemporaryDir dir;
        const QString file = dir.filePath("history.json");
        {
            ResultHistory history(file);
            for (int i = 0; i < 60; ++i)
                history.add(transposeOf(std::to_string(i) + std::string(100, '0')),
                            QDateTime::currentDateTimeUtc());
        }
        const QByteArray before = readAll(file);
        QVERIFY(before.size() > 4096);
        ResultHistory history(file);
        QCOMPARE(history.entries().size(), size_t(60));
        QSignalSpy told(&history, &ResultHistory::problemChanged);
        {
            const FileSizeLimit full{rlim_t(limit)};
            QVERIFY(history.add(transposeOf("61"), QDateTime::currentDateTimeUtc()));
            QTRY_COMPARE(told.count(), 1);
            QVERIFY(history.add(transposeOf("62"), QDateTime::currentDateTimeUtc()));
            QTest::qWait(300);
        }
        QCOMPARE(told.count(), 1); // once
        const QString problem = told.at(0).at(0).toString();
        QVERIFY2(problem.startsWith("历史无法保存："), qPrintable(problem));
        if (limit > 0)
            QCOMPARE(problem, "历史无法保存：文件超出了允许的大小");
        QCOMPARE(readAll(file), before);
        QCOMPARE(namesIn(dir.path()), QStringList{"history.json"});
        QCOMPARE(history.entries().size(), size_t(62));
        QCOMPARE(history.entries().front().record.operands[0][0][0], "62");
        QVERIFY(history.add(transposeOf("63"), QDateTime::currentDateTimeUtc()));
        QTRY_COMPARE(told.count(), 2);
        QCOMPARE(told.at(1).at(0).toString(), QString());
        QCOMPARE(ResultHistory(file).entries().front().record.operands[0][0][0], "63");
    }

    // Two programs at once, 30 results each: the file keeps all 60.
    void twoProgramsKeepEveryResult()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("history.json");
        QProcess first, second;
        first.start(QCoreApplication::applicationFilePath(), {"--add", file, "a", "30"});
        second.start(QCoreApplication::applicationFilePath(), {"--add", file, "b", "30"});
        QVERIFY(first.waitForFinished(60000) && second.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);
        const ResultHistory merged(file);
        QCOMPARE(merged.entries().size(), size_t(60));
        QSet<QString> seen;
        for (const ResultHistory::Entry& e : merged.entries())
            seen.insert(QString::fromStdString(e.record.operands[0][0][0]));
        for (int i = 0; i < 30; ++i)
            QVERIFY(seen.contains(QString("a%1").arg(i)) && seen.contains(QString("b%1").arg(i)));
        for (size_t i = 1; i < merged.entries().size(); ++i)
            QVERIFY(merged.entries()[i - 1].time >= merged.entries()[i].time);
    }

    // Entries a command could not have made are skipped; the rest can each be
    // chosen and shown without a crash or a hang. A version-1 file (commands
    // by number) still loads.
    void craftedEntriesAreSkipped()
    {
        QJsonArray entries;
        // What the commands could have made: kept.
        entries.append(entry("subtract", {square(2), square(2)}, square(2)));
        entries.append(entry("power", {square(3)}, square(3), "-99"));
        entries.append(entry("diagonalization", {square(2)}, grid(2, 4)));
        entries.append(entry("lu", {grid(2, 3)}, grid(2, 7)));
        entries.append(entry("qr", {grid(3, 2)}, grid(5, 2)));
        entries.append(entry("singular-values", {grid(2, 3)}, grid(2, 1)));
        // What they could not.
        entries.append(entry("subtract", {square(2), square(1)}, square(2)));
        entries.append(entry("transpose", {QJsonArray{QJsonArray{}, QJsonArray{}}}, square(0)));
        entries.append(entry("characteristic-polynomial", {grid(2, 3)}, grid(1, 4)));
        entries.append(entry("power", {square(2)}, square(2), "-9223372036854775808"));
        entries.append(entry("power", {square(2)}, square(2), "99999999"));
        entries.append(entry("power", {square(2)}, square(2), "0.5"));
        entries.append(entry("eigenvalues", {square(60)}, grid(60, 2)));
        entries.append(entry("transpose", {square(1)}, grid(1, 65000)));
        entries.append(entry("solve", {grid(2, 2), grid(3, 1)}, grid(2, 1)));
        entries.append(entry("inverse", {square(2)}, grid(2, 2), "7"));
        entries.append(entry("warp", {square(2)}, square(2)));
        entries.append(entry("eigenvectors", {square(2)}, grid(2, 3)));
        entries.append(entry("jordan-form", {grid(2, 3)}, grid(2, 4)));
        entries.append(entry("lu", {grid(2, 3)}, grid(2, 6)));
        entries.append(entry("qr", {grid(2, 3)}, grid(5, 3)));
        entries.append(entry("cholesky", {grid(2, 3)}, grid(2, 3)));
        entries.append(entry("matrix-exponential", {square(3)}, grid(3, 4)));
        entries.append(QJsonValue(17));
        // The panel's own file, in the test's home.
        const QString file = ResultHistory::defaultFile();
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        writeAll(file, QJsonDocument(QJsonObject{{"version", 2}, {"entries", entries}}).toJson());
        CWorkingPanel panel;
        panel.show();
        auto* list = panel.findChild<QListWidget*>("history");
        QVERIFY(list);
        const QStringList kept{"矩阵相减", "矩阵的幂", "对角化", "LU分解", "QR分解", "奇异值"};
        QCOMPARE(list->count(), kept.size());
        PageWatch page(&panel);
        for (int row = 0; row < list->count(); ++row) {
            QVERIFY(list->item(row)->text().contains(kept[row]));
            page.expect();
            list->setCurrentRow(row);
            QTRY_VERIFY(page.in());
            QVERIFY(page.text().contains(kept[row]));
        }
        // Version 1: the commands by their numbers then.
        QJsonObject old = entry("transpose", {grid(1, 2)}, grid(2, 1));
        old["command"] = 0;
        writeAll(file,
                 QJsonDocument(QJsonObject{{"version", 1}, {"entries", QJsonArray{old}}}).toJson());
        QCOMPARE(ResultHistory(file).entries().size(), size_t(1));
    }
};

int main(int argc, char** argv)
{
    // A write past the file size limit fails instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc == 5 && std::strcmp(argv[1], "--add") == 0) {
        // One of several programs adding results to one history.
        QCoreApplication app(argc, argv);
        ResultHistory history(QString::fromLocal8Bit(argv[2]));
        for (int i = 0; i < std::atoi(argv[4]); ++i) {
            history.add(transposeOf(argv[3] + std::to_string(i)), QDateTime::currentDateTimeUtc());
            QThread::msleep(5);
        }
        return 0;
    }
    QTemporaryDir home;
    useTemporaryHome(home);
    QApplication app(argc, argv);
    DialogGuard guard;
    TestHistory test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_history.moc"
