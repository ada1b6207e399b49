#include "commands.h"
#include "exactmatrix.h"
#include "pagetext.h"
#include "pagewatch.h"
#include "shellfixture.h"
#include "testmain.h"
#include "work.h"
#include "workinghtml.h"
#include "workingpanel.h"

#include <QAccessible>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>

// The 计算过程 panel: closed on a first start, F4 opens and closes it without
// squeezing the form; for each result it shows the exact value, what the
// exact value reveals, and the steps.
class PanelTest : public QObject
{
    Q_OBJECT

    static QString plain(const std::string& html)
    {
        QTextDocument doc;
        doc.setHtml(QString::fromStdString(kelvo::LayOutMatrices(html, 0)));
        return doc.toPlainText();
    }
    // The page of a result, its outcome worked out as a command's is.
    static kelvo::WorkingPage page(kelvo::ResultRecord r, size_t row = 0)
    {
        const kelvo::exact::StopToken stop;
        r.outcome = WorkOut(r, stop);
        return kelvo::Working(r, row);
    }
    static QString pageText(const kelvo::ResultRecord& r) { return plain(page(r).html); }
    static kelvo::ResultRecord record(kelvo::ResultCommand command, kelvo::TextGrid operand)
    {
        kelvo::ResultRecord r;
        r.command = command;
        r.operands.push_back(std::move(operand));
        return r;
    }

    static QPushButton* button(QWidget* panel, const QString& text)
    {
        for (QPushButton* b : panel->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    // A frame's 计算过程 panel, opened.
    static CWorkingPanel* openedPanel(CMainFrame* frame)
    {
        CWorkingPanel* panel = frame->workingPanel();
        if (!panel->isVisible())
            QTest::keyClick(frame, Qt::Key_F4);
        return panel;
    }
    // Whether the form is whole beside the panel (not squeezed into scrolling).
    static bool formWhole(CMainFrame* frame)
    {
        return frame->view()->width() >= frame->view()->formSize().width();
    }
    // The panel's button of a command of 更多运算.
    // 更多运算 unfolded, as the user unfolds it (on a short window it folds).
    static void unfold(CWorkingPanel* panel)
    {
        auto* fold = panel->findChild<QToolButton*>("moreFold");
        QVERIFY(fold);
        if (fold->isChecked())
            fold->click(); // folded by the user first: a choice, kept
        fold->click();
        QVERIFY(fold->isChecked());
    }
    static QToolButton* moreButton(CWorkingPanel* panel, const QString& name)
    {
        for (QToolButton* b : panel->findChildren<QToolButton*>())
            if (b->text() == name)
                return b;
        return nullptr;
    }

private slots:
    // On the screen the test runs on (CTest runs it on 1280 x 1024 and on
    // 1024 x 768), the window with its panel open lies wholly on the screen,
    // the form unsqueezed, every command of 更多运算 and the field on it.
    void panelWholeOnTheScreen()
    {
        CkelvoApp app;
        CMainFrame* frame = startActive(app);
        QVERIFY(frame);
        CWorkingPanel* panel = openedPanel(frame);
        QTRY_VERIFY(panel->isVisible());
        const QRect screen = frame->screen()->availableGeometry();
        QTRY_VERIFY2(screen.contains(frame->frameGeometry()),
                     qPrintable(QString("frame %1 x %2 at %3, screen %4 x %5")
                                    .arg(frame->frameGeometry().width())
                                    .arg(frame->frameGeometry().height())
                                    .arg(frame->frameGeometry().x())
                                    .arg(screen.width())
                                    .arg(screen.height())));
        QTRY_VERIFY2(formWhole(frame), qPrintable(QString("view %1, form %2")
                                                      .arg(frame->view()->width())
                                                      .arg(frame->view()->formSize().width())));
        // The field, and each command's button or (folded, on a short
        // screen) its group's, whose menu holds it.
        QList<QWidget*> shown = {panel->findChild<QLineEdit*>("parameter")};
        const QList<QToolButton*> all = panel->findChildren<QToolButton*>();
        for (QToolButton* b : all) {
            if (!b->defaultAction())
                continue;
            QToolButton* place = b;
            for (QToolButton* g : all)
                if (!b->isVisible() && g->menu() &&
                    g->menu()->actions().contains(b->defaultAction()))
                    place = g;
            shown << place;
        }
        QCOMPARE(shown.size(), 19);
        for (QWidget* w : shown) {
            const QRect r(w->mapToGlobal(QPoint()), w->size());
            QVERIFY2(w->isVisible() && screen.contains(r) &&
                         w->width() >= w->minimumSizeHint().width(),
                     qPrintable(w->accessibleName()));
        }
        app.ExitInstance();
    }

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
        // Every grid's context menu opens and closes it too, each through an
        // entry of its own (one action in two menus tells screen readers of
        // the other menu), checked while the panel is open.
        QList<QAction*> entries;
        const FormControls& c = frame->view()->controls();
        for (CListCtrlEdit* grid : {c.list1, c.list2, c.listResult}) {
            auto* menu = grid->findChild<QMenu*>("gridMenu");
            QVERIFY(menu);
            QAction* entry = nullptr;
            for (QAction* a : menu->actions())
                if (a->text() == "计算过程")
                    entry = a;
            QVERIFY(entry && entry != panel->toggleViewAction() && !entries.contains(entry));
            QCOMPARE(entry->associatedObjects(), QObjectList{menu});
            QVERIFY(entry->isChecked());
            entries << entry;
        }
        for (QMenu* more :
             {c.list1->findChild<QMenu*>("moreMenu"), c.list2->findChild<QMenu*>("moreMenu")})
            for (QAction* a : more->actions())
                QCOMPARE(a->associatedObjects(), QObjectList{more});
        entries.back()->trigger();
        QTRY_VERIFY(!panel->isVisible());
        QVERIFY(!entries.front()->isChecked() && !panel->toggleViewAction()->isChecked());
        entries.front()->trigger();
        QTRY_VERIFY(panel->isVisible());
        QVERIFY(entries.back()->isChecked());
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
            QTRY_VERIFY(formWhole(frame));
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
            QVERIFY(formWhole(frame));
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
        PageWatch page(frame->workingPanel());
        c.inverse->click();
        QCOMPARE(c.listResult->GetItemCount(), 2);
        QTRY_VERIFY(page.text().contains("奇异"));
        // A regular one: no notice, the exact inverse and its steps.
        ViewFixture::setGrid(c.list1, {{"4", "7"}, {"2", "6"}});
        page.expect();
        c.inverse->click();
        QTRY_VERIFY(page.in() && page.text().contains("3/5"));
        const QString text = page.text();
        QVERIFY2(!text.contains("奇异"), qPrintable(text));
        QVERIFY(text.contains("3/5") && text.contains("-7/10"));
        // Each step on a line of its own.
        QVERIFY2(text.contains("计算步骤") && text.contains("\n1. 第 1 行乘以 1/4\n"),
                 qPrintable(text));
        // Copied as LaTeX, exactly; the steps as text, each with its matrix.
        QPushButton* latex = button(frame->workingPanel(), "复制为LaTeX");
        QVERIFY(latex && latex->isEnabled());
        latex->click();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 "\\begin{bmatrix} \\frac{3}{5} & -\\frac{7}{10} \\\\ -\\frac{1}{5} & \\frac{2}{5} "
                 "\\end{bmatrix}");
        frame->workingPanel()->copySteps();
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(
            "逆矩阵（矩阵 2 × 2）\n对 [A | I] 作初等行变换：\n1. 第 1 行乘以 "
            "1/4\n1\t7/4\t1/4\t0\n"));
        frame->close();
    }

    // Every control of the panel from the keys: Tab through them in the
    // order they show, Shift+Tab back the same way, Enter pressing a button.
    void tabCyclesThroughThePanel()
    {
        CkelvoApp app;
        CMainFrame* frame = startActive(app);
        QVERIFY(frame);
        CWorkingPanel* panel = openedPanel(frame);
        QTRY_VERIFY(panel->isVisible());
        unfold(panel);
        const FormControls& c = frame->view()->controls();
        ViewFixture::setGrid(c.list1, {{"2", "1"}, {"1", "2"}});
        PageWatch page(panel);
        page.expect();
        c.inverse->click();
        QTRY_VERIFY(page.in());
        QStringList expected{
            "更多运算", "矩阵相减",     "数乘",           "矩阵的幂",    "迹",           "秩",
            "行最简形", "解方程组",     "零空间",         "特征多项式",  "特征值",       "特征向量",
            "对角化",   "若尔当标准形", "LU分解",         "QR分解",      "Cholesky分解", "奇异值",
            "矩阵指数", "参数",         "结果显示精确值", "复制为LaTeX", "复制步骤",     "计算过程",
            "历史",     "用作矩阵1",    "用作矩阵2"};
        const auto walk = [&](Qt::Key key, const QString& from) {
            QStringList seen;
            for (int i = 0; i < 80; ++i) {
                QWidget* f = QApplication::focusWidget();
                const QString name = f ? f->accessibleName() : QString();
                if (panel->isAncestorOf(f) && (seen.isEmpty() || seen.back() != name))
                    seen << name;
                if (seen.size() > 1 && name == from)
                    break;
                QTest::keyClick(f ? f : frame, key);
            }
            return seen;
        };
        QWidget* fold = panel->findChild<QToolButton*>("moreFold");
        QVERIFY(fold);
        fold->setFocus(Qt::TabFocusReason);
        QStringList forward = walk(Qt::Key_Tab, "更多运算");
        QCOMPARE(forward.mid(0, expected.size()), expected);
        fold->setFocus(Qt::TabFocusReason);
        QStringList back = walk(Qt::Key_Backtab, "更多运算");
        std::reverse(expected.begin() + 1, expected.end());
        QCOMPARE(back.mid(0, expected.size()), expected);
        // Enter on 秩: its box.
        QSignalSpy done(frame->view(), &CkelvoView::workFinished);
        moreButton(panel, "秩")->setFocus(Qt::TabFocusReason);
        QString box;
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, [&box] {
            if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box = b->text();
                b->close();
            }
        });
        watch.start();
        QTest::keyClick(moreButton(panel, "秩"), Qt::Key_Return);
        QTRY_COMPARE(box, "矩阵的秩：2");
        watch.stop();
        // Folded: Tab reaches each group's button, Enter opens its menu.
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        auto* folding = panel->findChild<QToolButton*>("moreFold");
        folding->click();
        QVERIFY(!folding->isChecked());
        folding->setFocus(Qt::TabFocusReason);
        QTest::keyClick(folding, Qt::Key_Tab);
        QStringList groups;
        for (int i = 0; i < 4; ++i) {
            QWidget* f = QApplication::focusWidget();
            QVERIFY(f);
            groups << f->accessibleName();
            QTest::keyClick(f, Qt::Key_Tab);
        }
        QCOMPARE(groups, (QStringList{"运算", "方程组", "特征", "分解"}));
        QStringList entries;
        QTimer::singleShot(100, [&entries] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : menu->actions())
                    entries << a->text();
                menu->close();
            }
        });
        QTest::keyClick(moreButton(panel, "特征"), Qt::Key_Return);
        QTRY_COMPARE(entries,
                     (QStringList{"特征多项式", "特征值", "特征向量", "对角化", "若尔当标准形"}));
        frame->close();
    }

    // 复制步骤 acts on every command's page: the steps where there are any,
    // else the page as text with the command's name; 复制为LaTeX after
    // 对角化 and 若尔当标准形 writes P beside D or J.
    void copyStepsOnEveryPage()
    {
        CkelvoApp app;
        CMainFrame* frame = startActive(app);
        QVERIFY(frame);
        CkelvoView* view = frame->view();
        const FormControls& c = view->controls();
        PageWatch page(openedPanel(frame));
        QPushButton* steps = button(frame->workingPanel(), "复制步骤");
        QPushButton* latex = button(frame->workingPanel(), "复制为LaTeX");
        ViewFixture::setGrid(c.list1, {{"2", "1"}, {"1", "2"}});
        ViewFixture::setGrid(c.list2, {{"1"}, {"1"}});
        for (int k = int(kelvo::ResultCommand::Subtract);
             k <= int(kelvo::ResultCommand::Exponential); ++k) {
            const auto command = kelvo::ResultCommand(k);
            if (command == kelvo::ResultCommand::Subtract)
                ViewFixture::setGrid(c.list2, {{"1", "0"}, {"0", "1"}});
            else if (command == kelvo::ResultCommand::Solve)
                ViewFixture::setGrid(c.list2, {{"1"}, {"1"}});
            const QString name = QString::fromUtf8(kelvo::CommandName(command));
            page.expect();
            ViewFixture::setGrid(c.list1, command == kelvo::ResultCommand::NullSpace
                                              ? Rows{{"1", "2"}, {"2", "4"}}
                                              : Rows{{"2", "1"}, {"1", "2"}});
            QTimer::singleShot(100, [] { // a box (迹, 秩), closed as a user would
                if (QWidget* box = QApplication::activeModalWidget())
                    box->close();
            });
            view->OnMoreCommand(command, "2");
            QTRY_VERIFY2(page.in(), qPrintable(name));
            QVERIFY2(steps->isEnabled(), qPrintable(name));
            QGuiApplication::clipboard()->clear();
            steps->click();
            const QString copied = QGuiApplication::clipboard()->text();
            QVERIFY2(copied.startsWith(name) || copied == page.text(),
                     qPrintable(name + ": " + copied.left(200)));
            QVERIFY2(!copied.trimmed().isEmpty(), qPrintable(name));
            if (command == kelvo::ResultCommand::Diagonalize ||
                command == kelvo::ResultCommand::JordanForm) {
                latex->click();
                const QString l = QGuiApplication::clipboard()->text();
                QVERIFY2(l.startsWith("P = \\begin{bmatrix}") &&
                             l.contains(command == kelvo::ResultCommand::JordanForm
                                            ? ",\\quad J = "
                                            : ",\\quad D = "),
                         qPrintable(l));
            }
        }
        frame->close();
    }

    // The determinant's exact value beside its double, and the singular
    // notice when the double is not 0 but the exact value is.
    void determinantWorking()
    {
        kelvo::ResultRecord r =
            record(kelvo::ResultCommand::Determinant, {{"0.1", "0.2"}, {"0.3", "0.5"}});
        r.determinant = "-0.009999999999999995";
        QString text = pageText(r);
        QVERIFY2(text.contains("精确值 -1/100") && text.contains("-0.009999999999999995"),
                 qPrintable(text));
        QVERIFY(!text.contains("奇异"));
        r = record(kelvo::ResultCommand::Determinant, {{"0.1", "0.3"}, {"0.3", "0.9"}});
        r.determinant = "1.3877787807814457e-17";
        text = pageText(r);
        QVERIFY(text.contains("奇异") && text.contains("精确值 0"));
        // No exact value where a cell is no plain decimal.
        r = record(kelvo::ResultCommand::Transpose, {{"1e999", "1"}});
        text = pageText(r);
        QVERIFY(text.contains("没有精确值"));
    }

    // Each command's steps, as the panel copies them.
    void stepsOfEachCommand_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QList<QStringList>>("operands"); // rows joined by ";", cells by ","
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("expected"); // in the copied steps; the last on the page too
        using C = kelvo::ResultCommand;
        QTest::newRow("adjugate") << int(C::Adjugate) << QList<QStringList>{{"1,2", "3,4"}} << 0
                                  << QStringList{"C(1,1) = 4 = 4", "C(1,2) = -3 = -3",
                                                 "C(2,1) = -2 = -2", "伴随矩阵是 C 的转置"};
        QTest::newRow("determinant expanded")
            << int(C::Determinant) << QList<QStringList>{{"1,2,3", "0,1,4", "5,6,0"}} << 0
            << QStringList{"按第一行展开", "a(1,1) × C(1,1) = 1 × (-24) = -24",
                           "a(1,2) × C(1,2) = 2 × 20 = 40", "相加得 1"};
        QTest::newRow("product, second row")
            << int(C::Product) << QList<QStringList>{{"1,2", "0.5,-1"}, {"3", "4"}} << 1
            << QStringList{"c(2,1) = 1/2 × 3 + (-1) × 4 = -5/2", "第 2 行"};
        QTest::newRow("product, no such row: the first")
            << int(C::Product) << QList<QStringList>{{"1,2"}, {"3", "4"}} << 5
            << QStringList{"c(1,1) = 1 × 3 + 2 × 4 = 11", "第 1 行"};
        QTest::newRow("row echelon form")
            << int(C::Rref) << QList<QStringList>{{"0,2", "1,1"}} << 0
            << QStringList{"1. 交换第 1 行和第 2 行", "2. 第 2 行乘以 1/2",
                           "第 1 行加上第 2 行的 -1 倍"};
        QTest::newRow("eigenvalues, smallest first")
            << int(C::Eigenvalues) << QList<QStringList>{{"3,0,0", "0,0.5,0", "0,0,1"}} << 0
            << QStringList{};
        QTest::newRow("sum") << int(C::Sum) << QList<QStringList>{{"1"}, {"2"}} << 0
                             << QStringList{"对应元素相加"};
        QTest::newRow("transpose")
            << int(C::Transpose) << QList<QStringList>{{"1,2"}} << 0 << QStringList{"行列互换"};
    }
    void stepsOfEachCommand()
    {
        QFETCH(int, command);
        QFETCH(QList<QStringList>, operands);
        QFETCH(int, row);
        QFETCH(QStringList, expected);
        kelvo::ResultRecord r;
        r.command = static_cast<kelvo::ResultCommand>(command);
        for (const QStringList& rows : operands) {
            kelvo::TextGrid grid;
            for (const QString& line : rows) {
                grid.emplace_back();
                for (const QString& cell : line.split(','))
                    grid.back().push_back(cell.toStdString());
            }
            r.operands.push_back(grid);
        }
        const kelvo::WorkingPage page = PanelTest::page(r, static_cast<size_t>(row));
        const QString steps = QString::fromStdString(page.steps);
        for (const QString& e : expected)
            QVERIFY2(steps.contains(e), qPrintable(e + " not in:\n" + steps));
        const QString shown = plain(page.html);
        if (expected.isEmpty()) { // the eigenvalues, in rising order on the page
            const qsizetype a = shown.indexOf("λ = 1/2"), b = shown.indexOf("λ = 1（"),
                            c = shown.indexOf("λ = 3");
            QVERIFY2(a >= 0 && a < b && b < c, qPrintable(shown));
        } else {
            QVERIFY(shown.contains(expected.last()));
        }
    }

    // The doubles' inverse of an 8 x 8 Hilbert matrix (to 12 places) is far
    // from the exact one: the notice names a cell; a well-conditioned
    // matrix gets none.
    void hilbertInverseIsIllConditioned()
    {
        CkelvoApp app;
        CMainFrame* frame = startActive(app);
        QVERIFY(frame);
        const FormControls& c = frame->view()->controls();
        CWorkingPanel* panel = frame->workingPanel();
        if (!panel->isVisible())
            QTest::keyClick(frame, Qt::Key_F4);
        Rows hilbert(8);
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                hilbert[i].push_back(QString::number(1.0 / (i + j + 1), 'f', 12));
        ViewFixture::setGrid(c.list1, hilbert);
        PageWatch page(panel);
        c.inverse->click();
        QTRY_VERIFY(page.in() && page.text().contains("逆矩阵（矩阵 8 × 8）"));
        QVERIFY2(page.text().contains("病态") && page.text().contains("相对误差"),
                 qPrintable(page.text().left(400)));
        ViewFixture::setGrid(c.list1, {{"2", "1"}, {"1", "3"}});
        page.expect();
        c.inverse->click();
        QTRY_VERIFY(page.in() && page.text().contains("逆矩阵（矩阵 2 × 2）"));
        QVERIFY(!page.text().contains("病态"));
        app.ExitInstance();
    }

    // A panel restored open never squeezes the form, though the window was
    // left narrower than form and panel (or the desktop's font grew since).
    void restoredPanelNeverSqueezesTheForm()
    {
        {
            CkelvoApp app;
            CMainFrame* frame = startActive(app);
            QVERIFY(frame);
            QTRY_VERIFY(openedPanel(frame)->isVisible());
            const int narrower = frame->width() - 80;
            frame->resize(narrower, frame->height());
            QTRY_COMPARE(frame->width(), narrower);
            frame->close();
            app.ExitInstance();
        }
        CkelvoApp app;
        CMainFrame* again = startActive(app);
        QVERIFY(again);
        QTRY_VERIFY(again->workingPanel()->isVisible());
        QTRY_VERIFY(formWhole(again));
        app.ExitInstance();
    }

    // 更多运算: a button for each command in the panel and a submenu in each
    // operand grid's menu; 参数 goes with the command.
    void moreCommandsFromThePanelAndTheMenus()
    {
        CkelvoApp app;
        CMainFrame* frame = startActive(app);
        QVERIFY(frame);
        const FormControls& c = frame->view()->controls();
        CWorkingPanel* panel = frame->workingPanel();
        if (!panel->isVisible())
            QTest::keyClick(frame, Qt::Key_F4);
        unfold(panel);
        const QStringList headings{"运算", "方程组", "特征", "分解"};
        const QList<QStringList> groups{
            {"矩阵相减", "数乘", "矩阵的幂", "迹", "秩"},
            {"行最简形", "解方程组", "零空间"},
            {"特征多项式", "特征值", "特征向量", "对角化", "若尔当标准形"},
            {"LU分解", "QR分解", "Cholesky分解", "奇异值", "矩阵指数"}};
        QStringList names;
        for (const QStringList& g : groups)
            names << g;
        // In each grid's menu, a submenu of 更多运算 for each group.
        for (CListCtrlEdit* grid : {c.list1, c.list2}) {
            auto* more = grid->findChild<QMenu*>("moreMenu");
            QVERIFY(more);
            QStringList shown;
            for (QAction* a : more->actions()) {
                shown << a->text();
                QVERIFY(a->menu());
                QStringList entries;
                for (QAction* e : a->menu()->actions())
                    entries << e->text();
                QCOMPARE(entries, groups[int(shown.size()) - 1]);
            }
            QCOMPARE(shown, headings);
        }
        QVERIFY(!c.listResult->findChild<QMenu*>("moreMenu"));
        // A screen reader finds the submenus' entries by name at every opening.
        QMenu* characteristic = c.list1->findChild<QMenu*>("moreMenu")->actions()[2]->menu();
        for (int opening = 1; opening <= 2; ++opening) {
            QStringList read;
            QTimer::singleShot(50, characteristic, [&read] {
                QWidget* menu = QApplication::activePopupWidget();
                QAccessibleInterface* a =
                    menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
                for (int i = 0; a && i < a->childCount(); ++i)
                    read << (a->child(i) ? a->child(i)->text(QAccessible::Name) : "<null>");
                if (menu)
                    menu->close();
            });
            characteristic->popup(c.list1->mapToGlobal(QPoint(5, 5)));
            QTRY_VERIFY(!QApplication::activePopupWidget() && !read.isEmpty());
            QCOMPARE(read, groups[2]);
        }
        // The panel's buttons under their headings, named, each reached by Tab
        // in the groups' order.
        for (const QString& h : headings) {
            bool found = false;
            for (QLabel* l : panel->findChildren<QLabel*>())
                found = found || (l->text() == h && l->isVisible());
            QVERIFY2(found, qPrintable(h));
        }
        QStringList tabbed;
        QToolButton* first = moreButton(panel, names.first());
        QVERIFY(first);
        first->setFocus(Qt::TabFocusReason);
        for (int k = 0; k < 40 && tabbed.size() < names.size(); ++k) {
            auto* b = qobject_cast<QToolButton*>(QApplication::focusWidget());
            if (b && names.contains(b->accessibleName()) && !tabbed.contains(b->accessibleName()))
                tabbed << b->accessibleName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(tabbed, names);
        for (int g = 0; g < groups.size(); ++g)
            for (const QString& name : groups[g])
                QCOMPARE(moreButton(panel, name)->accessibleDescription(), headings[g]);
        auto* parameter = panel->findChild<QLineEdit*>("parameter");
        QVERIFY(parameter);
        QCOMPARE(parameter->accessibleName(), "参数");
        // Each button and the field in a place of its own.
        QList<QWidget*> placed{parameter};
        for (const QString& name : names)
            placed << moreButton(panel, name);
        for (int i = 0; i < placed.size(); ++i)
            for (int j = i + 1; j < placed.size(); ++j) {
                const QRect a(placed[i]->mapTo(panel, QPoint()), placed[i]->size());
                const QRect b(placed[j]->mapTo(panel, QPoint()), placed[j]->size());
                QVERIFY2(!a.intersects(b), qPrintable(placed[i]->accessibleName() + " over " +
                                                      placed[j]->accessibleName()));
            }
        ViewFixture::setGrid(c.list1, {{"2", "0"}, {"0", "0.5"}});
        parameter->setText("-2");
        QToolButton* power = moreButton(panel, "矩阵的幂");
        QVERIFY(power);
        PageWatch page(panel);
        power->click();
        QTRY_COMPARE(c.listResult->GetItemText(1, 1), "4");
        QTRY_VERIFY(page.in() && page.text().contains("矩阵的幂"));
        QVERIFY2(page.text().contains("1/4") && page.text().contains("n = -2"),
                 qPrintable(page.text()));
        app.ExitInstance();
    }

    // 对角化's P and D each on the page, with links that put either in 矩阵1
    // or 矩阵2 bit for bit, by mouse or by the keyboard.
    void eachMatrixOfADiagonalisationAsAnOperand()
    {
        CkelvoApp app;
        CMainFrame* frame = startActive(app);
        QVERIFY(frame);
        const FormControls& c = frame->view()->controls();
        CWorkingPanel* panel = openedPanel(frame);
        ViewFixture::setGrid(c.list1, {{"1", "-2"}, {"1", "3"}});
        QToolButton* diagonalize = moreButton(panel, "对角化");
        QVERIFY(diagonalize);
        PageWatch page(panel);
        diagonalize->click();
        QTRY_COMPARE(c.listResult->GetItemText(1, 2), "-1");
        QTRY_VERIFY(page.in() && page.text().contains("对角化"));
        QCOMPARE(page.text().count("用作矩阵2"), 2);
        auto* browser = panel->findChild<QTextBrowser*>("workingPage");
        QVERIFY(browser);
        // The part after a matrix wraps as a paragraph does, not as the matrix.
        bool found = false;
        for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next())
            if (b.text().startsWith("A = P D P")) {
                found = true;
                QVERIFY(!b.blockFormat().nonBreakableLines());
            }
        QVERIFY(found);
        emit browser->anchorClicked(QUrl("use:0:2:2:2:1")); // D's 用作矩阵2
        QTRY_COMPARE(ViewFixture::texts(c.list2), (Rows{{"2", "1"}, {"-1", "2"}}));
        // The keyboard alone: Tab to the page's first link (P's 用作矩阵1), Enter.
        browser->setFocus();
        QTest::keyClick(browser, Qt::Key_Tab);
        QCOMPARE(browser->textCursor().selectedText(), "用作矩阵1");
        QTest::keyClick(browser, Qt::Key_Return);
        QTRY_COMPARE(ViewFixture::texts(c.list1), (Rows{{"-1", "1"}, {"1", "0"}}));
        // LU分解 of a 3 x 2: P, L and U each taken on its own by its links;
        // QR分解's R from the rows below Q.
        ViewFixture::setGrid(c.list1, {{"0", "2"}, {"3", "4"}, {"6", "8"}});
        page.expect();
        moreButton(panel, "LU分解")->click();
        QTRY_VERIFY(page.in() && page.text().contains("PA = LU"));
        QCOMPARE(page.text().count("用作矩阵1"), 3);
        emit browser->anchorClicked(QUrl("use:0:3:3:3:1")); // L's 用作矩阵2
        QTRY_COMPARE(ViewFixture::texts(c.list2),
                     (Rows{{"1", "0", "0"}, {"0", "1", "0"}, {"2", "0", "1"}}));
        emit browser->anchorClicked(QUrl("use:0:3:6:2:1")); // U's
        QTRY_COMPARE(ViewFixture::texts(c.list2), (Rows{{"3", "4"}, {"0", "2"}, {"0", "0"}}));
        ViewFixture::setGrid(c.list1, {{"3", "0"}, {"4", "5"}});
        page.expect();
        moreButton(panel, "QR分解")->click();
        QTRY_VERIFY(page.in() && page.text().contains("A = QR"));
        emit browser->anchorClicked(QUrl("use:2:2:0:2:1")); // R's
        QTRY_COMPARE(ViewFixture::texts(c.list2), (Rows{{"5", "4"}, {"0", "3"}}));
        app.ExitInstance();
    }

    // 数乘 chosen from a grid's menu with the panel closed uses no 参数 out of
    // sight: the panel opens with the field selected, and nothing is worked.
    void parameterCommandFromTheMenuOpensThePanel()
    {
        CkelvoApp app;
        CMainFrame* frame = startActive(app);
        QVERIFY(frame);
        const FormControls& c = frame->view()->controls();
        CWorkingPanel* panel = frame->workingPanel();
        if (panel->isVisible())
            QTest::keyClick(frame, Qt::Key_F4);
        QVERIFY(!panel->isVisible());
        ViewFixture::setGrid(c.list1, {{"2"}});
        QAction* scale = nullptr;
        for (QAction* a : c.list1->findChild<QMenu*>("moreMenu")->actions()[0]->menu()->actions())
            if (a->text() == "数乘")
                scale = a;
        QVERIFY(scale);
        scale->trigger();
        QVERIFY(panel->isVisible());
        auto* parameter = panel->findChild<QLineEdit*>("parameter");
        QTRY_VERIFY(parameter->hasFocus());
        QCOMPARE(parameter->selectedText(), parameter->text());
        QTest::qWait(50);
        QCOMPARE(c.listResult->GetItemCount(), 0);
        // Open, the same entry works with what the field shows.
        parameter->setText("3");
        scale->trigger();
        QTRY_COMPARE(c.listResult->GetItemText(0, 0), "6");
        app.ExitInstance();
    }

    // A product's steps follow the row chosen in the result grid.
    void productStepsFollowTheChosenRow()
    {
        CkelvoApp app;
        CMainFrame* frame = startActive(app);
        QVERIFY(frame);
        const FormControls& c = frame->view()->controls();
        CWorkingPanel* panel = frame->workingPanel();
        if (!panel->isVisible())
            QTest::keyClick(frame, Qt::Key_F4);
        ViewFixture::setGrid(c.list1, {{"1", "2"}, {"3", "4"}});
        ViewFixture::setGrid(c.list2, {{"5", "6"}, {"7", "8"}});
        PageWatch page(panel);
        c.multiply->click();
        QTRY_VERIFY(page.in() && page.text().contains("第 1 行"));
        page.expect();
        c.listResult->setCurrentIndex(c.listResult->model()->index(1, 0));
        QTRY_VERIFY(page.in() && page.text().contains("第 2 行"));
        QVERIFY2(page.text().contains("3 × 5 + 4 × 7 = 43"), qPrintable(page.text()));
        app.ExitInstance();
    }

    // The form's keys work with the keyboard anywhere in the panel: Alt+1 and
    // Alt+2 choose the operand, Ctrl+V pastes into it, Ctrl+Z and Ctrl+Y undo
    // and redo; the 参数 field keeps its own paste.
    void formKeysWorkInThePanel()
    {
        CkelvoApp app;
        CMainFrame* frame = startActive(app);
        QVERIFY(frame);
        CWorkingPanel* panel = frame->workingPanel();
        if (!panel->isVisible())
            QTest::keyClick(frame, Qt::Key_F4);
        QTRY_VERIFY(panel->isVisible());
        const FormControls& c = frame->view()->controls();
        auto* list = panel->findChild<QListWidget*>("history");
        QVERIFY(list);
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        QTest::keyClick(list, Qt::Key_2, Qt::AltModifier);
        QVERIFY(c.radio2->isChecked());
        QTest::keyClick(list, Qt::Key_1, Qt::AltModifier);
        QVERIFY(c.radio1->isChecked());
        const int rowsBefore = c.list1->GetItemCount();
        QGuiApplication::clipboard()->setText("1\t2\t3\n4\t5\t6\n7\t8\t9\n");
        QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(c.list1->GetItemCount(), 3);
        QCOMPARE(c.list1->GetItemText(2, 2), "9");
        QVERIFY(list->hasFocus());
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(c.list1->GetItemCount(), rowsBefore);
        QTest::keyClick(list, Qt::Key_Y, Qt::ControlModifier);
        QTRY_COMPARE(c.list1->GetItemCount(), 3);
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(c.list1->GetItemCount(), 3); // nothing more to redo
        auto* field = panel->findChild<QLineEdit*>("parameter");
        QVERIFY(field);
        field->setFocus();
        field->selectAll();
        QGuiApplication::clipboard()->setText("-7");
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->text(), "-7");
        QCOMPARE(c.list1->GetItemCount(), 3);
        app.ExitInstance();
    }

    // Results outlive the session, newest first; one chosen from the history
    // shows its working again and goes into an operand with the bits the
    // result grid had.
    void historySurvivesARestart()
    {
        QFile::remove(ResultHistory::defaultFile());
        std::vector<QString> kept; // the inverse's cells as the result grid kept them
        {
            CkelvoApp app;
            CMainFrame* frame = startActive(app);
            QVERIFY(frame);
            const FormControls& c = frame->view()->controls();
            ViewFixture::setGrid(c.list1, {{"4", "7"}, {"2", "6.1"}});
            c.inverse->click();
            for (int r = 0; r < 2; ++r)
                for (int col = 0; col < 2; ++col)
                    kept.push_back(c.listResult->GetItemValue(r, col)->full);
            c.transpose->click();
            QTRY_COMPARE(frame->workingPanel()->findChild<QListWidget*>("history")->count(), 2);
            app.ExitInstance();
        }
        CkelvoApp app;
        CMainFrame* frame = startActive(app);
        QVERIFY(frame);
        CWorkingPanel* panel = frame->workingPanel();
        auto* list = panel->findChild<QListWidget*>("history");
        QVERIFY(list);
        QCOMPARE(list->count(), 2);
        QVERIFY(list->item(0)->text().contains("转置矩阵（2 × 2）"));
        QVERIFY(list->item(1)->text().contains("逆矩阵（2 × 2）"));
        if (!panel->isVisible())
            QTest::keyClick(frame, Qt::Key_F4);
        QTRY_VERIFY(panel->isVisible());
        PageWatch page(panel);
        list->setCurrentRow(1);
        QTRY_VERIFY2(page.in() && page.text().contains("61/104"), qPrintable(page.text()));
        QPushButton* use2 = button(panel, "用作矩阵2");
        QVERIFY(use2 && use2->isEnabled());
        use2->click();
        const FormControls& c = frame->view()->controls();
        QCOMPARE(c.list2->GetItemCount(), 2);
        // Its columns show at once, before any command has read the width field.
        QCOMPARE(c.list2->columnWidth(0), c.colWidth->text().toInt());
        QVERIFY(c.list2->columnWidth(1) > 0);
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 2; ++col)
                QCOMPARE(c.list2->GetItemText(r, col), kept[size_t(r * 2 + col)]);
        QCOMPARE(c.rows2->text(), "2");
        app.ExitInstance();
    }

    // Every eigenvalue once on the page, whatever its double's text shares
    // with another's: λ² − 2 lists both roots, with their radicals; a long exact value is
    // shortened there, whole in the LaTeX; [A | I] shows its bar.
    void eigenvaluesAndLongValuesOnThePage()
    {
        QString text =
            pageText(record(kelvo::ResultCommand::Eigenvalues, {{"0", "2"}, {"1", "0"}}));
        QVERIFY2(text.contains("-1.4142135623730951 = -√2\n1.4142135623730951 = √2"),
                 qPrintable(text));
        // 特征向量 and 若尔当标准形: each eigenvalue exactly, its multiplicities and
        // vectors, in radicals where they have them.
        text = pageText(record(kelvo::ResultCommand::Eigenvectors, {{"1", "2"}, {"3", "4"}}));
        QVERIFY2(text.contains("λ = (5 + √33)/2：代数重数 1，几何重数 1") &&
                     text.contains("(-3 + √33)/6"),
                 qPrintable(text));
        text = pageText(record(kelvo::ResultCommand::JordanForm, {{"1", "1"}, {"0", "1"}}));
        QVERIFY2(text.contains("λ = 1：代数重数 2，几何重数 1，链长 2"), qPrintable(text));
        kelvo::ResultRecord r = record(kelvo::ResultCommand::Power, {{"3.3"}});
        r.parameter = "-99";
        const kelvo::WorkingPage p = page(r);
        text = plain(p.html);
        QVERIFY2(text.contains("…") && text.contains("位）"), qPrintable(text));
        QVERIFY(text.size() < 400);
        QVERIFY(p.latex.size() > 200 && p.latex.find("…") == std::string::npos);
        text = pageText(record(kelvo::ResultCommand::Inverse, {{"2", "0"}, {"0", "4"}}));
        QVERIFY2(text.contains("|"), qPrintable(text));
    }

    // The decompositions' pages: the steps a course shows, each exact value,
    // the LaTeX with radicals; a refusal's page says where it failed.
    void decompositionPages_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<Rows>("operand");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("latex");
        using C = kelvo::ResultCommand;
        QTest::newRow("lu") << int(C::Lu) << Rows{{"0", "2"}, {"3", "4"}, {"6", "8"}}
                            << QStringList{"1. 交换第 1 行和第 2 行",
                                           "2. 第 3 行加上第 1 行的 -2 倍（l3,1 = 2）", "PA = LU",
                                           "用作矩阵1"}
                            << "U = \\begin{bmatrix} 3 & 4";
        QTest::newRow("qr") << int(C::Qr) << Rows{{"1", "1"}, {"1", "0"}, {"0", "1"}}
                            << QStringList{"u2 = a2 − 1/2 u1，u2·u2 = 3/2", "A = QR"}
                            << "\\frac{\\sqrt{6}}{6}";
        QTest::newRow("qr, dependent") << int(C::Qr) << Rows{{"1", "2"}, {"2", "4"}}
                                       << QStringList{"第 2 列是前面各列的线性组合（u = 0）"} << "";
        QTest::newRow("cholesky") << int(C::Cholesky) << Rows{{"4", "2"}, {"2", "3"}}
                                  << QStringList{"1. d1 = 4；第 2 行减去第 1 行的 1/2 倍",
                                                 "2. d2 = 2", "L = L′√D", "√2"}
                                  << "L = \\begin{bmatrix} 2 & 0 \\\\ 1 & \\sqrt{2}";
        QTest::newRow("cholesky, indefinite") << int(C::Cholesky) << Rows{{"1", "2"}, {"2", "1"}}
                                              << QStringList{"2. d2 = -3，不是正数"} << "";
        QTest::newRow("singular values") << int(C::SingularValues) << Rows{{"1", "1"}, {"0", "1"}}
                                         << QStringList{"1.618033988749895", "0.6180339887498949",
                                                        "条件数 σ1/σ2", "2.618033988749895"}
                                         << "\\kappa = ";
        QTest::newRow("exponential, nilpotent")
            << int(C::Exponential) << Rows{{"0", "1"}, {"0", "0"}} << QStringList{"A 是幂零矩阵"}
            << "e^{A} = \\begin{bmatrix} 1 & 1";
        QTest::newRow("exponential")
            << int(C::Exponential) << Rows{{"0", "1"}, {"0", "1"}}
            << QStringList{"共 2 个，精确给出", "≈ 1.718281828459045"} << "1.718281828459045";
    }
    void decompositionPages()
    {
        QFETCH(int, command);
        QFETCH(Rows, operand);
        QFETCH(QStringList, texts);
        QFETCH(QString, latex);
        kelvo::TextGrid cells;
        for (const auto& row : operand) {
            cells.emplace_back();
            for (const QString& cell : row)
                cells.back().push_back(cell.toStdString());
        }
        kelvo::ResultRecord r = record(kelvo::ResultCommand(command), cells);
        // What the grid showed: the doubles of the same work.
        WorkOrder order;
        order.command = r.command;
        order.operands = r.operands;
        order.names = {1};
        const kelvo::exact::StopToken stop;
        const WorkResult w = Work(order, stop);
        for (const auto& row : w.values) {
            r.shown.emplace_back();
            for (double x : row)
                r.shown.back().push_back(kelvo::ShortestText(x));
        }
        const kelvo::WorkingPage p = page(r);
        const QString text = plain(p.html);
        for (const QString& t : texts)
            QVERIFY2(text.contains(t), qPrintable(t + " not in:\n" + text));
        QVERIFY2(QString::fromStdString(p.latex).contains(latex),
                 qPrintable(QString::fromStdString(p.latex)));
    }

    // A shown double far from its exact value, relatively, is named.
    void illConditioningNotice()
    {
        kelvo::ResultRecord r = record(kelvo::ResultCommand::Transpose, {{"1", "2"}});
        r.shown = {{"1.0000001"}, {"2"}};
        const QString text = pageText(r);
        QVERIFY2(text.contains("病态") && text.contains("第 1 行第 1 列"), qPrintable(text));
        r.shown = {{"1"}, {"2"}};
        QVERIFY(!pageText(r).contains("病态"));
    }
};

KELVO_TEST_MAIN(PanelTest)
#include "test_panel.moc"
