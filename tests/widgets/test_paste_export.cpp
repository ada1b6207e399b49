/*
 * Drives the paste and export commands of the view through a ViewFixture and checks what comes
 * out: cell texts, size fields, message boxes and the bytes of exported files. Paste tests put
 * text on the clipboard, trigger the command, then read the grids back; export tests fill the
 * result grid and look for files under the home folder. Fixtures are built per test, but the
 * clipboard, the HOME variable and the folders on disk outlive them. So paste tests load the
 * clipboard first, and some export tests clear away files that a later count would find.
 */
#include "clipboardreader.h"
#include "testmain.h"

#include <QClipboard>
#include <QDirIterator>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>

#include <csignal>
#include <sys/resource.h>

namespace {

void setClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that can't be opened gives the same empty array as an empty file. Callers compare
    // with non-empty bytes, so a missing file still fails their check.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList exportedFiles(const QString& folder)
{
    // Gives bare names, so callers put the folder in front again. A folder that doesn't exist
    // gives an empty list.
    return QDir(folder).entryList({"结果矩阵*.txt"}, QDir::Files, QDir::Name);
}

QString fixture(const char* name)
{
    return QStringLiteral(KELVO_FIXTURES "/") + QString::fromUtf8(name);
}

} // namespace

// Qt Test runs the slots in the order they are declared, and a slot with a matching _data slot
// once for each row of that table. A failed QCOMPARE or QVERIFY returns from the slot at once, so
// state shared with later tests has to be restored before the checks.
class PasteExportTest : public QObject
{
    Q_OBJECT

private slots:
    // The clipboard's text goes to UTF-8 in parts: the same bytes as Qt's
    // own conversion, surrogate pairs across the parts' edges and lone
    // surrogates included.
    void clipboardTextInUtf8_data()
    {
        QTest::addColumn<QString>("text");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // a surrogate pair
        const QChar high(char16_t(0xD83D)), low(char16_t(0xDE00));
        QTest::newRow("empty") << QString();
        QTest::newRow("ascii") << QStringLiteral("1\t2\r\n3");
        QTest::newRow("chinese") << QStringLiteral("矩阵\t٣\té");
        // The number is the index of the pair's high half. At 16383 the low half lands on 16384,
        // so an edge there cuts the pair in two; 16382 ends just before that edge, 16384 starts
        // just after it, and 32767 straddles the next multiple.
        for (int at : {16382, 16383, 16384, 32767})
            QTest::newRow(qPrintable(QStringLiteral("pair at %1").arg(at)))
                << QString(at, u'7') + emoji + "8";
        // The high half sits at index 16383 and an ordinary digit follows at 16384. A converter
        // that holds the half back to wait for its partner must still write it out as Qt does.
        QTest::newRow("lone high at a part's end") << QString(16383, u'7') + high + "8";
        QTest::newRow("lone high last") << QStringLiteral("7") + high;
        QTest::newRow("lone low first") << low + QStringLiteral("7");
        QString mixed;
        // The test for 7 comes first, so i = 35 adds the emoji and not 值. This mixes characters of
        // one, three and four UTF-8 bytes over 57143 UTF-16 units, enough to cross several edges
        // at shifting byte offsets.
        for (int i = 0; i < 50000; ++i)
            mixed += i % 7 == 0 ? emoji : i % 5 == 0 ? QStringLiteral("值") : QStringLiteral("9");
        QTest::newRow("mixed") << mixed;
    }

    void clipboardTextInUtf8()
    {
        QFETCH(QString, text);
        // An empty or short std::string can have spare capacity of its own, which is why the
        // capacity check below has a floor of 15.
        const std::string utf8 = ClipboardReader::ToUtf8(text);
        QCOMPARE(QByteArray::fromStdString(utf8), text.toUtf8());
        // Its size was known up front: never grown, never held twice.
        QVERIFY2(utf8.capacity() <= std::max<size_t>(utf8.size(), 15),
                 qPrintable(QString::number(utf8.capacity())));
    }

    void paste_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<Rows>("grid");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        // The line end after the last row closes that row and doesn't start a third, empty one.
        QTest::newRow("crlf 2x3") << "1\t2\t3\r\n4\t5\t6\r\n"
                                  << Rows{{"1", "2", "3"}, {"4", "5", "6"}} << 2 << 3;
        QTest::newRow("single column") << "7\r\n8\r\n" << Rows{{"7"}, {"8"}} << 2 << 1;
        QTest::newRow("last line without feed")
            << "1\t2\n3\t4" << Rows{{"1", "2"}, {"3", "4"}} << 2 << 2;
        QTest::newRow("one cell") << "42" << Rows{{"42"}} << 1 << 1;
        // The first line sets the width. With two columns there, the 5 of the second row is
        // dropped and the lone 6 is padded with an empty cell.
        QTest::newRow("longer and shorter rows")
            << "1\t2\n3\t4\t5\n6\n"
            << Rows{{"1", "2"}, {"3", "4"}, {"6", ""}} << 3 << 2;
        // An empty line between others counts as a row of blanks, so the rows below it keep their
        // position.
        QTest::newRow("empty line") << "1\t2\n\n3\t4\n"
                                    << Rows{{"1", "2"}, {"", ""}, {"3", "4"}} << 3 << 2;
        QTest::newRow("space in cell") << "1 2\t3\n" << Rows{{"1 2", "3"}} << 1 << 2;
        QTest::newRow("leading tab") << "\t7\t8\n" << Rows{{"", "7", "8"}} << 1 << 3;
        // The zero character is appended on its own because a string literal would already end
        // there. The 3 and 4 after it must not show up.
        QTest::newRow("nul ends text") << QString("1\t2\n") + QChar(0) + "3\t4\n"
                                       << Rows{{"1", "2"}} << 1 << 2;
        QTest::newRow("chinese") << "甲\t乙\n" << Rows{{"甲", "乙"}} << 1 << 2;
        QString twelve;
        Rows twelveRows;
        // Going past ten rows catches an order by text, which would put 10 and 11 ahead of 2.
        for (int i = 0; i < 12; ++i) {
            twelve += QString::number(i) + "\n";
            twelveRows.push_back({QString::number(i)});
        }
        QTest::newRow("12 rows") << twelve << twelveRows << 12 << 1;
    }
    void paste()
    {
        QFETCH(QString, clipboard);
        QFETCH(Rows, grid);
        QFETCH(int, rows);
        QFETCH(int, cols);
        ViewFixture f;
        f.field(IDC_COLWIDTH)->setText("60");
        // The second operand gets a cell of its own so that the last check can tell whether the
        // paste touched it.
        ViewFixture::setGrid(f.view->controls().list2, {{"keep"}});
        setClipboard(clipboard);
        f.click(IDC_PASTE);
        QVERIFY(f.boxes.empty());
        QCOMPARE(ViewFixture::texts(f.view->controls().list1), grid);
        QCOMPARE(f.view->controls().list1->columnWidth(0), 60);
        QStringList numbers;
        for (int i = 1; i <= cols; ++i)
            numbers << QString::number(i);
        QCOMPARE(ViewFixture::headings(f.view->controls().list1), numbers);
        QCOMPARE(f.field(IDC_ROWS1)->text(), QString::number(rows));
        QCOMPARE(f.field(IDC_COLS1)->text(), QString::number(cols));
        QCOMPARE(ViewFixture::texts(f.view->controls().list2), (Rows{{"keep"}}));
    }

    // A block copied from LibreOffice Calc (converted headless to the text it
    // puts on the clipboard), with Chinese and decimals.
    void pasteFromSpreadsheet()
    {
        ViewFixture f;
        QFile file(fixture("libreoffice-block.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        setClipboard(QString::fromUtf8(file.readAll()));
        f.click(IDC_PASTE);
        QCOMPARE(f.view->controls().list1->GetItemCount(), 3);
        QCOMPARE(f.view->controls().list1->GetColumnCount(), 3);
        QCOMPARE(f.view->controls().list1->GetItemText(0, 0), "1.5");
        QCOMPARE(f.view->controls().list1->GetItemText(2, 2), "9");
        // Quotation marks are kept as part of the cell's text. The determinant below then counts
        // this cell as 0.
        QCOMPARE(f.view->controls().list1->GetItemText(1, 1), "\"甲\"");
        f.click(IDC_DETERMINANT);
        QCOMPARE(f.boxes.size(), size_t(1));
        // 1.5*(0*9-6*8) - 2*(4*9-6*7) + 3*(4*8-0*7) = -72 + 12 + 96
        QCOMPARE(f.boxes[0].text, "矩阵的代数和：36");
    }

    // Nothing to paste: the grid stays, the fields show its present size.
    void emptyClipboardShowsPresentSize()
    {
        ViewFixture f;
        ViewFixture::setGrid(f.view->controls().list1, {{"1", "2"}});
        // Deliberately wrong for a grid of one row, so the check can tell that the field was
        // rewritten from the grid.
        f.field(IDC_ROWS1)->setText("9");
        setClipboard(QString());
        f.click(IDC_PASTE);
        QCOMPARE(ViewFixture::texts(f.view->controls().list1), (Rows{{"1", "2"}}));
        QCOMPARE(f.field(IDC_ROWS1)->text(), "1");
        QCOMPARE(f.field(IDC_COLS1)->text(), "2");
    }

    // A long paste shows its progress, the window stays alive, and 取消
    // leaves the operand and its size fields exactly as they were.
    void cancelledPasteChangesNothing()
    {
        CkelvoView::Options options;
        options.progressDelay = 0; // as if every paste were long
        ViewFixture f(options);
        ViewFixture::setGrid(f.view->controls().list1, {{"1", "2"}, {"3", "4"}});
        f.field(IDC_ROWS1)->setText("7");
        // Not a plain number on purpose: if the field were parsed and written back after the
        // cancel, the space and the x would be lost.
        f.field(IDC_COLS1)->setText(" 8x");
        QString block;
        for (int r = 0; r < 20000; ++r)
            block += QString::number(r) + "\t1\t2\r\n";
        setClipboard(block);
        QString label, button, title;
        QTimer canceller;
        // The click below doesn't return until the paste is over, so the cancel has to come from
        // inside it. A zero interval fires whenever the paste lets events through.
        canceller.setInterval(0);
        QObject::connect(&canceller, &QTimer::timeout, [&] {
            // No modal widget exists until the progress dialog is up, so the timer keeps firing
            // until it finds one. The texts are copied before the cancel because the dialog may be
            // gone once the click returns; if it never appears, they stay empty and the checks
            // fail.
            if (auto* p = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
                title = p->windowTitle();
                label = p->labelText();
                button = p->findChild<QPushButton*>()->text();
                p->cancel();
                canceller.stop();
            }
        });
        canceller.start();
        f.click(IDC_PASTE);
        QCOMPARE(title, "粘贴");
        QCOMPARE(label, "正在粘贴表格数据…");
        QCOMPARE(button, "取消");
        QCOMPARE(ViewFixture::texts(f.view->controls().list1), (Rows{{"1", "2"}, {"3", "4"}}));
        QCOMPARE(f.field(IDC_ROWS1)->text(), "7");
        QCOMPARE(f.field(IDC_COLS1)->text(), " 8x");

        // Not cancelled, the same block arrives whole.
        canceller.disconnect();
        // The clipboard still holds the block, since cancelling doesn't clear it.
        f.click(IDC_PASTE);
        QCOMPARE(f.view->controls().list1->GetItemCount(), 20000);
        QCOMPARE(f.view->controls().list1->GetItemText(19999, 0), "19999");
        QCOMPARE(f.field(IDC_ROWS1)->text(), "20000");
        QCOMPARE(f.field(IDC_COLS1)->text(), "3");
        QVERIFY(unexpectedDialogs().isEmpty());
    }

    // A block that would make more cells or columns than a grid takes is
    // refused before anything is built for it, and nothing changes.
    void giantBlockRefused_data()
    {
        QTest::addColumn<QString>("text");
        // In the ragged row, 9999 tabs make 10000 cells in the first line, and 100000 line feeds
        // end that line and 99999 empty ones. The wide row has a million tabs and so 1000001
        // cells: one column over the limit, though far below the limit on cells.
        QTest::addColumn<QString>("size");
        // 110 KB of text, a billion cells once padded.
        QTest::newRow("ragged") << QString(9999, u'\t') + QString(100000, u'\n')
                                << "100000 行 10000 列";
        // 2 MB, each column costing more than its text.
        QTest::newRow("too wide") << QString("1\t").repeated(1000000) + "1"
                                  << "1 行 1000001 列";
    }

    void giantBlockRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, size);
        ViewFixture f;
        ViewFixture::setGrid(f.view->controls().list1, {{"1", "2"}});
        f.field(IDC_ROWS1)->setText("1");
        f.field(IDC_COLS1)->setText("2");
        setClipboard(text);
        f.click(IDC_PASTE);
        QCOMPARE(f.boxes.size(), size_t(1));
        QCOMPARE(f.boxes[0].caption, "错误提示");
        QCOMPARE(f.boxes[0].icon, QMessageBox::Critical);
        QVERIFY2(f.boxes[0].text.contains(size), qPrintable(f.boxes[0].text));
        QVERIFY(f.boxes[0].text.contains("1000000 列、50000000 个单元格"));
        QCOMPARE(ViewFixture::texts(f.view->controls().list1), (Rows{{"1", "2"}}));
        QCOMPARE(f.field(IDC_ROWS1)->text(), "1");
        QCOMPARE(f.field(IDC_COLS1)->text(), "2");
    }

    // The widest block taken arrives whole.
    void widestBlockPasted()
    {
        ViewFixture f;
        // 999999 cells of 7 and a final 8 make exactly 1000000 columns, the limit named in the
        // refusal.
        setClipboard(QString("7\t").repeated(999999) + "8\n");
        f.click(IDC_PASTE);
        QVERIFY(f.boxes.empty());
        const CListCtrlEdit* grid = f.view->controls().list1;
        QCOMPARE(grid->GetColumnCount(), 1000000);
        QCOMPARE(grid->GetItemText(0, 999998), "7");
        QCOMPARE(grid->GetItemText(0, 999999), "8");
        QCOMPARE(f.field(IDC_COLS1)->text(), "1000000");
    }

    void pasteIntoOperandTwo()
    {
        ViewFixture f;
        ViewFixture::setGrid(f.view->controls().list1, {{"keep"}});
        // The radio button decides which grid and which pair of size fields the paste fills.
        QTest::mouseClick(f.button(IDC_RADIO2), Qt::LeftButton);
        setClipboard("1\t2\n");
        f.click(IDC_PASTE);
        QCOMPARE(ViewFixture::texts(f.view->controls().list2), (Rows{{"1", "2"}}));
        QCOMPARE(f.field(IDC_ROWS2)->text(), "1");
        QCOMPARE(f.field(IDC_COLS2)->text(), "2");
        QCOMPARE(ViewFixture::texts(f.view->controls().list1), (Rows{{"keep"}}));
    }

    void shortcut()
    {
        ViewFixture f;
        f.show();
        setClipboard("5\t6\n");
        // From a focused field: pasted, and the field never sees the key.
        QLineEdit* rows = f.field(IDC_ROWS2);
        rows->setFocus();
        rows->setText("3");
        QTest::keyClick(rows, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ViewFixture::texts(f.view->controls().list1), (Rows{{"5", "6"}}));
        QCOMPARE(rows->text(), "3");

        // From an open cell editor.
        CListCtrlEdit* grid = f.view->controls().list1;
        const QPoint p = grid->GetSubItemRect(0, 1).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, p);
        // Without an open editor the key press below would prove nothing about pasting from one.
        QVERIFY(grid->isEditing());
        setClipboard("7\t8\t9\n");
        QTest::keyClick(editorOf(grid), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ViewFixture::texts(f.view->controls().list1), (Rows{{"7", "8", "9"}}));
        // The paste replaces the cell being edited, so its editor must be closed as well.
        QVERIFY(!grid->isEditing());

        // A plain v is typed, not pasted.
        setClipboard("1\n");
        f.field(IDC_COLS2)->setFocus();
        f.field(IDC_COLS2)->clear();
        QTest::keyClick(f.field(IDC_COLS2), Qt::Key_V);
        QCOMPARE(f.field(IDC_COLS2)->text(), "v");
        QCOMPARE(ViewFixture::texts(f.view->controls().list1), (Rows{{"7", "8", "9"}}));
    }

    void exportWritesTheGrid()
    {
        ViewFixture f;
        const QString docs = QDir::homePath() + "/Documents";
        QDir().mkpath(docs);
        // Files from earlier runs would upset the counts of one and two below.
        for (const QString& old : exportedFiles(docs))
            QFile::remove(docs + "/" + old);
        ViewFixture::setGrid(f.view->controls().listResult,
                             {{"1", "", "0.5"}, {"矩阵", "-0.0", "6"}});
        f.click(IDC_EXPORT);
        QCOMPARE(f.boxes.size(), size_t(1));
        const QStringList files = exportedFiles(docs);
        QCOMPARE(files.size(), 1);
        const QString path = docs + "/" + files[0];
        QCOMPARE(f.boxes[0].text, "导出结果成功！存放路径为：\n" + path);
        QCOMPARE(f.boxes[0].caption, "导出成功");
        QCOMPARE(f.boxes[0].icon, QMessageBox::NoIcon);
        // Each cell is followed by a tab, the last one too, and each row by CR LF. The blank cell
        // becomes 0, -0.0 stays as typed, and the Chinese characters take two bytes each, as in
        // GBK, not three as in UTF-8.
        QCOMPARE(readFile(path), QByteArray("1\t0\t0.5\t\r\n\xBE\xD8\xD5\xF3\t-0.0\t6\t\r\n"));
        // Month, day and time parts may have one digit or two. The optional number in brackets
        // lets exports with the same time in their names stand side by side.
        QVERIFY(QRegularExpression("^结果矩阵\\d{4}\\d{1,2}\\d{1,2}-\\d{1,2}-\\d{1,2}-\\d{1,2}"
                                   "( \\(\\d+\\))?\\.txt$")
                    .match(files[0])
                    .hasMatch());

        // A second export never replaces the first.
        f.click(IDC_EXPORT);
        QCOMPARE(exportedFiles(docs).size(), 2);
    }

    // A cell the user emptied, still open in its editor, is written as 0.
    void exportCommitsOpenEdit()
    {
        ViewFixture f;
        f.show();
        const QString docs = QDir::homePath() + "/Documents";
        QDir(docs).removeRecursively();
        ViewFixture::setGrid(f.view->controls().listResult, {{"1", "2"}});
        CListCtrlEdit* grid = f.view->controls().listResult;
        const QPoint p = grid->GetSubItemRect(0, 0).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, p);
        // The editor is left open: if the export didn't commit it, the file would still begin with
        // 1.
        QTest::keyClick(editorOf(grid), Qt::Key_Delete);
        f.click(IDC_EXPORT);
        // Without a documents folder the file goes to the home folder.
        const QStringList files = exportedFiles(QDir::homePath());
        QVERIFY(!files.isEmpty());
        QCOMPARE(readFile(QDir::homePath() + "/" + files.last()), QByteArray("0\t2\t\r\n"));
        // The next test expects no exported file in the home folder.
        for (const QString& file : files)
            QFile::remove(QDir::homePath() + "/" + file);
    }

    void exportOfEmptyResultDoesNothing()
    {
        ViewFixture f;
        f.click(IDC_EXPORT);
        QVERIFY(f.boxes.empty());
        QVERIFY(exportedFiles(QDir::homePath()).isEmpty());
    }

    void exportFailures()
    {
        ViewFixture f;
        ViewFixture::setGrid(f.view->controls().listResult, {{"1"}});
        const QByteArray home = qgetenv("HOME");

        // A folder nobody can create files in, even root.
        qputenv("HOME", "/proc/self");
        f.click(IDC_EXPORT);
        // Put back before the checks, since a failed one returns at once and would leave later
        // code with the wrong home folder.
        qputenv("HOME", home);
        QCOMPARE(f.boxes.size(), size_t(1));
        QVERIFY(f.boxes[0].text.startsWith("导出结果失败！"));
        QVERIFY(f.boxes[0].text.contains("/proc/self/结果矩阵"));
        QCOMPARE(f.boxes[0].caption, "错误提示");
        QCOMPARE(f.boxes[0].icon, QMessageBox::Critical);

        // A full disk: the write fails part-way, and no partial file is left.
        const QString docs = QDir::homePath() + "/Documents";
        // The folder must exist, or the export would go to the home folder and the count taken
        // here would say nothing about it.
        QDir().mkpath(docs);
        const int before = exportedFiles(docs).size();
        // Each row comes to 10 cells of 10 bytes plus CR LF, 102 bytes, so the file needs 204000
        // bytes and passes the 4096 allowed after about 40 rows.
        Rows big(2000, std::vector<QString>(10, "123456789"));
        ViewFixture::setGrid(f.view->controls().listResult, big);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        // By default this signal ends the process when a write passes the size limit. Ignored, it
        // lets the write return an error, which the export can report.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered; with the hard limit untouched, the process may raise it
        // again without privileges.
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        f.click(IDC_EXPORT);
        // The limit holds for every file the process writes, so it is lifted before any check can
        // return early.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        // Two, because the box from the first failure is still in the fixture's list.
        QCOMPARE(f.boxes.size(), size_t(2));
        QVERIFY(f.boxes[1].text.startsWith("导出结果失败！"));
        QCOMPARE(exportedFiles(docs).size(), before);
    }
};

KELVO_TEST_MAIN(PasteExportTest)
#include "test_paste_export.moc"
