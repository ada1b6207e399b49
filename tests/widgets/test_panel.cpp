#include "shellfixture.h"
#include "testmain.h"
#include "workinghtml.h"
#include "workingpanel.h"

#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTextDocument>

// The 计算过程 panel: closed on a first start, F4 opens and closes it without
// squeezing the form; for each result it shows the exact value, what the
// exact value reveals, and the steps.
class PanelTest : public QObject
{
    Q_OBJECT

    static QString plain(const std::string& html)
    {
        QTextDocument doc;
        doc.setHtml(QString::fromStdString(html));
        return doc.toPlainText();
    }
    static kelvo::ResultRecord record(kelvo::ResultCommand command, kelvo::TextGrid operand)
    {
        kelvo::ResultRecord r;
        r.command = command;
        r.operands.push_back(std::move(operand));
        return r;
    }

private slots:
    void closedAtStartAndF4OpensWithoutSqueezing()
    {
        CkelvoApp app;
        CMainFrame* frame = startActive(app);
        QVERIFY(frame);
        CWorkingPanel* panel = frame->workingPanel();
        QVERIFY(!panel->isVisible());
        const int closedWidth = frame->width();
        QTest::keyClick(frame, Qt::Key_F4);
        QTRY_VERIFY(panel->isVisible());
        QCOMPARE(panel->windowTitle(), "计算过程");
        QTRY_VERIFY(frame->width() > closedWidth);
        QTRY_VERIFY2(frame->view()->width() >= frame->view()->formSize().width(),
                     qPrintable(QString("frame %1 (closed %2), view %3, form %4, panel %5")
                                    .arg(frame->width())
                                    .arg(closedWidth)
                                    .arg(frame->view()->width())
                                    .arg(frame->view()->formSize().width())
                                    .arg(panel->width())));
        // Every grid's context menu opens and closes it too.
        for (CListCtrlEdit* grid :
             {frame->view()->controls().list1, frame->view()->controls().listResult}) {
            auto* menu = grid->findChild<QMenu*>("gridMenu");
            QVERIFY(menu && menu->actions().contains(panel->toggleViewAction()));
        }
        QCOMPARE(panel->toggleViewAction()->text(), "计算过程");
        // The keyboard went into the panel; Esc brings it back where it was.
        QTRY_VERIFY(panel->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), frame->view()->controls().rows1);
        QTest::keyClick(frame, Qt::Key_F4);
        QTRY_VERIFY(!panel->isVisible());
        QTRY_COMPARE(frame->width(), closedWidth);
        frame->close();
    }

    // Open at the end, open at the next start, in the same window; a state
    // that does not read leaves it closed.
    void openStateKeptWithTheWindow()
    {
        int openWidth = 0;
        {
            CkelvoApp app;
            CMainFrame* frame = startActive(app);
            QVERIFY(frame);
            QTest::keyClick(frame, Qt::Key_F4);
            QTRY_VERIFY(frame->workingPanel()->isVisible());
            openWidth = frame->width();
            frame->close();
            app.ExitInstance();
        }
        {
            CkelvoApp app;
            CMainFrame* frame = startActive(app);
            QVERIFY(frame);
            QTRY_VERIFY(frame->workingPanel()->isVisible());
            QCOMPARE(frame->width(), openWidth);
            QVERIFY(frame->view()->width() >= frame->view()->formSize().width());
            app.ExitInstance();
        }
        QString file;
        {
            QSettings settings;
            settings.setValue("Workspace/MainFrame/Docks", QByteArray("not a state"));
            file = settings.fileName();
        }
        CkelvoApp app;
        CMainFrame* frame = startActive(app);
        QVERIFY(frame);
        QVERIFY(!frame->workingPanel()->isVisible());
        app.ExitInstance();
        QFile::remove(file);
    }

    // An inverse that the doubles give but that does not exist: [[0.1, 0.3],
    // [0.3, 0.9]] is singular exactly, its double determinant 1.4e-17.
    void singularNoticeAndSteps()
    {
        CkelvoApp app;
        CMainFrame* frame = startActive(app);
        QVERIFY(frame);
        const FormControls& c = frame->view()->controls();
        ViewFixture::setGrid(c.list1, {{"0.1", "0.3"}, {"0.3", "0.9"}});
        if (!frame->workingPanel()->isVisible())
            QTest::keyClick(frame, Qt::Key_F4);
        c.inverse->click();
        QCOMPARE(c.listResult->GetItemCount(), 2);
        QTRY_VERIFY(frame->workingPanel()->text().contains("奇异"));
        // A regular one: no notice, the exact inverse and its steps.
        ViewFixture::setGrid(c.list1, {{"4", "7"}, {"2", "6"}});
        c.inverse->click();
        const QString text = frame->workingPanel()->text();
        QVERIFY2(!text.contains("奇异"), qPrintable(text));
        QVERIFY(text.contains("3/5") && text.contains("-7/10"));
        QVERIFY(text.contains("计算步骤") && text.contains("第 1 行乘以 1/4"));
        // Copied as LaTeX, exactly; the steps as text, each with its matrix.
        QPushButton* latex = frame->workingPanel()->findChild<QPushButton*>();
        QCOMPARE(latex->text(), "复制为LaTeX");
        latex->click();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 "\\begin{bmatrix} \\frac{3}{5} & -\\frac{7}{10} \\\\ -\\frac{1}{5} & \\frac{2}{5} "
                 "\\end{bmatrix}");
        frame->workingPanel()->copySteps();
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(
            "1. 第 1 行乘以 1/4\n1\t7/4\t1/4\t0\n"));
        frame->close();
    }

    // The determinant's exact value beside its double, and the singular
    // notice when the double is not 0 but the exact value is.
    void determinantWorking()
    {
        kelvo::ResultRecord r =
            record(kelvo::ResultCommand::Determinant, {{"0.1", "0.2"}, {"0.3", "0.5"}});
        r.determinant = "-0.009999999999999995";
        QString text = plain(kelvo::WorkingHtml(r, std::chrono::milliseconds(1000)));
        QVERIFY2(text.contains("精确值 -1/100") && text.contains("-0.009999999999999995"),
                 qPrintable(text));
        QVERIFY(!text.contains("奇异"));
        r = record(kelvo::ResultCommand::Determinant, {{"0.1", "0.3"}, {"0.3", "0.9"}});
        r.determinant = "1.3877787807814457e-17";
        text = plain(kelvo::WorkingHtml(r, std::chrono::milliseconds(1000)));
        QVERIFY(text.contains("奇异") && text.contains("精确值 0"));
        // No exact value where a cell is no plain decimal.
        r = record(kelvo::ResultCommand::Transpose, {{"1e999", "1"}});
        text = plain(kelvo::WorkingHtml(r, std::chrono::milliseconds(1000)));
        QVERIFY(text.contains("没有精确值"));
    }

    // A shown double far from its exact value, relatively, is named.
    void illConditioningNotice()
    {
        kelvo::ResultRecord r = record(kelvo::ResultCommand::Transpose, {{"1", "2"}});
        r.shown = {{"1.0000001"}, {"2"}};
        const QString text = plain(kelvo::WorkingHtml(r, std::chrono::milliseconds(1000)));
        QVERIFY2(text.contains("病态") && text.contains("第 1 行第 1 列"), qPrintable(text));
        r.shown = {{"1"}, {"2"}};
        QVERIFY(!plain(kelvo::WorkingHtml(r, std::chrono::milliseconds(1000))).contains("病态"));
    }
};

KELVO_TEST_MAIN(PanelTest)
#include "test_panel.moc"
