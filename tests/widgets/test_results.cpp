#include "numbertext.h"
#include "testmain.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QRegularExpression>

#include <cmath>
#include <limits>

// Results that go somewhere: each result cell keeps its double (and, where
// the operands allow, its exact value); Ctrl+C copies rows in full precision;
// 用作矩阵1 / 用作矩阵2 chain a result into an operand bit for bit.
class ResultsTest : public QObject
{
    Q_OBJECT

    static QString tooltip(CListCtrl* grid, int row, int column)
    {
        return grid->model()->data(grid->model()->index(row, column), Qt::ToolTipRole).toString();
    }
    static QStringList actionTexts(QWidget* w)
    {
        QStringList texts;
        for (QAction* a : w->actions())
            texts << a->text();
        return texts;
    }
    // Every cell of the grid, read as a command reads it.
    static std::vector<double> read(CListCtrl* grid)
    {
        std::vector<double> values;
        for (int r = 0; r < grid->GetItemCount(); ++r)
            for (int c = 0; c < grid->GetColumnCount(); ++c)
                values.push_back(kelvo::ReadCell(grid->GetItemText(r, c).toStdString()));
        return values;
    }

private slots:
    // A typed fraction reads as p/q: the six commands take its nearest double
    // (1/3 + 2/3 is 1 in doubles, and exactly), the exact values p/q itself;
    // a cell that is not wholly a number is marked and says what it reads as.
    void fractionsAsTyped()
    {
        ViewFixture f;
        f.show();
        f.chooseDataType(2);
        const FormControls& c = f.view->controls();
        ViewFixture::setGrid(c.list1, {{"1/3", "-2/7"}});
        ViewFixture::setGrid(c.list2, {{"2/3", "+10/4"}});
        f.click(IDC_ADD);

        QVERIFY(sameBits(c.listResult->GetItemValue(0, 0)->full.toDouble(), 1.0 / 3 + 2.0 / 3));
        QVERIFY(sameBits(c.listResult->GetItemValue(0, 1)->full.toDouble(), -2.0 / 7 + 2.5));
        QTRY_COMPARE(tooltip(c.listResult, 0, 1), "2.2142857142857144 · 精确值 31/14");
        QCOMPARE(tooltip(c.listResult, 0, 0), "1 · 精确值 1");
        // Marks: the fractions none, 2.5x and 1/0 each its reading.
        ViewFixture::setGrid(c.list1, {{"1/3", "2.5x", "1/0", "", "abc"}});
        const auto mark = [&](int column) {
            return c.list1->model()->data(c.list1->model()->index(0, column), Qt::BackgroundRole);
        };
        QVERIFY(!mark(0).isValid() && mark(1).isValid() && mark(2).isValid());
        QVERIFY(!mark(3).isValid() && mark(4).isValid());
        QCOMPARE(tooltip(c.list1, 0, 1), "读作 2.5");
        QCOMPARE(tooltip(c.list1, 0, 2), "读作 1");
        QCOMPARE(tooltip(c.list1, 0, 4), "读作 0");
        QCOMPARE(tooltip(c.list1, 0, 0), "");
        QVERIFY(!c.listResult->model()
                     ->data(c.listResult->model()->index(0, 0), Qt::BackgroundRole)
                     .isValid());
    }

    // The inverse of [[4, 7], [2, 6]] in the integer type shows zeros, but
    // each cell knows 6 * 0.1 = 0.6000000000000001 and that it is exactly 3/5.
    void resultCellsKnowTheirValues()
    {
        ViewFixture f;
        f.show();
        ViewFixture::setGrid(f.view->controls().list1, {{"4", "7"}, {"2", "6"}});
        f.click(IDC_INVERSE);
        CListCtrlEdit* result = f.view->controls().listResult;
        QCOMPARE(ViewFixture::texts(result), (Rows{{"0", "0"}, {"0", "0"}}));
        // The full value at once; the exact one once the result is on screen.
        QCOMPARE(tooltip(result, 0, 0), "0.6000000000000001");
        QTRY_COMPARE(tooltip(result, 0, 0), "0.6000000000000001 · 精确值 3/5");
        QCOMPARE(tooltip(result, 0, 1), "-0.7000000000000001 · 精确值 -7/10");
        QCOMPARE(tooltip(result, 1, 0), "-0.2 · 精确值 -1/5");

        result->setFocus();
        QTest::keyClick(result, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 "0.6000000000000001\t-0.7000000000000001\n-0.2\t0.4\n");
        QAction* fractions = result->actions().at(1);
        QCOMPARE(fractions->text(), "复制为分数");
        fractions->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), "3/5\t-7/10\n-1/5\t2/5\n");
        QAction* latex = result->actions().at(2);
        QCOMPARE(latex->text(), "复制为LaTeX");
        latex->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 "\\begin{bmatrix} \\frac{3}{5} & -\\frac{7}{10} \\\\ -\\frac{1}{5} & \\frac{2}{5} "
                 "\\end{bmatrix}");

        // Edited, a cell counts with its typed text from then on.
        result->SetItemText(0, 0, "9");
        QCOMPARE(tooltip(result, 0, 0), QString());
        QTest::keyClick(result, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), "9\t-0.7000000000000001\n-0.2\t0.4\n");
    }

    void contextMenus()
    {
        ViewFixture f;
        const QStringList copyAndSelect = {"复制", "全选"};
        QCOMPARE(actionTexts(f.view->controls().list1), copyAndSelect);
        QCOMPARE(actionTexts(f.view->controls().list2), copyAndSelect);
        QCOMPARE(
            actionTexts(f.view->controls().listResult),
            (QStringList{"复制", "复制为分数", "复制为LaTeX", "用作矩阵1", "用作矩阵2", "全选"}));
        QVERIFY(f.view->controls().listResult->contextMenuPolicy() == Qt::CustomContextMenu);
    }

    // Selected rows only; Ctrl+A selects them all; typed operand cells as typed.
    void copySelectedRows()
    {
        ViewFixture f;
        f.show();
        CListCtrlEdit* one = f.view->controls().list1;
        ViewFixture::setGrid(one, {{"1", " 2x"}, {"3", ""}, {"5", "6"}});
        one->setFocus();
        one->selectionModel()->select(one->model()->index(1, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        one->selectionModel()->select(one->model()->index(2, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(one, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), "3\t\n5\t6\n");
        QTest::keyClick(one, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(one, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), "1\t 2x\n3\t\n5\t6\n");
    }

    // Copy, then paste into kelvo, gives every result cell's bits back; so
    // does moving the result into an operand. The size fields follow, and
    // the move can be undone.
    void roundTripsKeepEveryBit()
    {
        ViewFixture f;
        f.show();
        const double max = std::numeric_limits<double>::max();
        double row0[] = {6 * 0.1, -0.0, 5e-324, 1e308};
        double row1[] = {-max, 1.0 / 3, 0.1 + 0.2, -2.5e-310};
        double* buffer[] = {row0, row1};
        f.view->ShowResult(buffer, 2, 4);
        const std::vector<double> want = {row0[0], row0[1], row0[2], row0[3],
                                          row1[0], row1[1], row1[2], row1[3]};
        const auto sameAll = [&](const std::vector<double>& got) {
            if (got.size() != want.size())
                return false;
            for (size_t i = 0; i < got.size(); ++i)
                if (!sameBits(got[i], want[i]))
                    return false;
            return true;
        };
        CListCtrlEdit* result = f.view->controls().listResult;
        result->setFocus();
        QTest::keyClick(result, Qt::Key_C, Qt::ControlModifier);
        f.button(IDC_RADIO2)->click();
        f.click(IDC_PASTE);
        QVERIFY(sameAll(read(f.view->controls().list2)));

        result->setFocus();
        QTest::keyClick(result, Qt::Key_1, Qt::ControlModifier);
        QVERIFY(sameAll(read(f.view->controls().list1)));
        QCOMPARE(f.field(IDC_ROWS1)->text(), "2");
        QCOMPARE(f.field(IDC_COLS1)->text(), "4");
        QCOMPARE(result->GetItemCount(), 2); // the result stays
        QTest::keyClick(result, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.view->controls().list1->GetItemCount(), 0);
        QCOMPARE(f.field(IDC_ROWS1)->text(), "0");
    }

    // The exact path changes no double: the results' full values are the
    // same with it on and off, and chaining a result twice stays exact.
    void exactPathChangesNoDouble()
    {
        QStringList with, without;
        for (bool exact : {true, false}) {
            CkelvoView::Options options;
            options.exactValues = exact;
            ViewFixture f(options);
            ViewFixture::setGrid(f.view->controls().list1,
                                 {{"0.1", "2", "3"}, {"4", "0.5", "6"}, {"7", "8", "1d1"}});
            f.click(IDC_INVERSE);
            CListCtrlEdit* result = f.view->controls().listResult;
            if (exact)
                QTRY_VERIFY(!result->GetItemValue(0, 0)->exact.isEmpty());
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    (exact ? with : without) << result->GetItemValue(r, c)->full;
            QCOMPARE(result->GetItemValue(0, 0)->exact.isEmpty(), !exact);
        }
        QCOMPARE(with, without);
    }

    // An exact value belongs to the result it was computed for: one that a
    // later command replaced before the first's exact step ran gets nothing.
    void exactValueOnlyForItsOwnResult()
    {
        ViewFixture f;
        ViewFixture::setGrid(f.view->controls().list1, {{"0.5", "0"}, {"0", "4"}});
        f.click(IDC_INVERSE);
        // A result of the same shape with no exact step of its own takes its
        // place before the inverse's exact step runs.
        double r0[] = {7, 8}, r1[] = {9, 10};
        double* buffer[] = {r0, r1};
        f.view->ShowResult(buffer, 2, 2);
        CListCtrlEdit* result = f.view->controls().listResult;
        QTest::qWait(20);
        QCOMPARE(tooltip(result, 0, 0), "7");
        QCOMPARE(tooltip(result, 1, 1), "10");
    }

    // A result whose operand has a cell beyond the exact bounds has no exact
    // value, and says nothing about it.
    void noExactValueBeyondBounds()
    {
        ViewFixture f;
        ViewFixture::setGrid(f.view->controls().list1, {{"1e-500", "1"}, {"2", "3"}});
        f.click(IDC_TRANSPOSE);
        CListCtrlEdit* result = f.view->controls().listResult;
        QCoreApplication::processEvents();
        QCOMPARE(tooltip(result, 0, 1), "2");
        QVERIFY(f.boxes.empty());
    }

    // Every way a result cell's kept value could be lost by a store that
    // changes no text; each row ends with Ctrl+C over the whole grid.
    void keptValueSurvivesUnchangedStores_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("F2 then Enter") << "f2-enter";
        QTest::newRow("double click, click elsewhere") << "double-click";
        QTest::newRow("a command commits the edit") << "command";
        QTest::newRow("edit, then Ctrl+Z") << "edit-undo";
        QTest::newRow("edit, Ctrl+Z, Ctrl+Y, Ctrl+Z") << "edit-undo-redo-undo";
    }
    void keptValueSurvivesUnchangedStores()
    {
        QFETCH(QString, way);
        ViewFixture f;
        f.show();
        ViewFixture::setGrid(f.view->controls().list1, {{"4", "7"}, {"2", "6"}});
        f.click(IDC_INVERSE);
        CListCtrlEdit* result = f.view->controls().listResult;
        QTRY_COMPARE(tooltip(result, 0, 0), "0.6000000000000001 · 精确值 3/5");
        const auto cellCentre = [result](int r, int c) {
            return result->GetSubItemRect(r, c).center();
        };
        result->setFocus();
        result->setCurrentIndex(result->model()->index(0, 0));
        if (way == "f2-enter") {
            QTest::keyClick(result, Qt::Key_F2);
            QVERIFY(result->isEditing());
            QTest::keyClick(editorOf(result), Qt::Key_Return);
        } else if (way == "double-click") {
            QTest::mouseClick(result->viewport(), Qt::LeftButton, {}, cellCentre(0, 0));
            QTest::mouseDClick(result->viewport(), Qt::LeftButton, {}, cellCentre(0, 0));
            QVERIFY(result->isEditing());
            QTest::mouseClick(result->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
        } else if (way == "command") {
            QTest::keyClick(result, Qt::Key_F2);
            f.click(IDC_EXPORT); // commits the open edit first
            QCOMPARE(f.boxes.size(), size_t(1));
        } else {
            QTest::keyClick(result, Qt::Key_F2);
            QTest::keyClicks(editorOf(result), "9");
            QTest::keyClick(editorOf(result), Qt::Key_Return);
            QCOMPARE(result->GetItemText(0, 0), "9");
            result->setFocus();
            QTest::keyClick(result, Qt::Key_Z, Qt::ControlModifier);
            if (way == "edit-undo-redo-undo") {
                QTest::keyClick(result, Qt::Key_Y, Qt::ControlModifier);
                QCOMPARE(result->GetItemText(0, 0), "9");
                QVERIFY(!result->GetItemValue(0, 0));
                QTest::keyClick(result, Qt::Key_Z, Qt::ControlModifier);
            }
        }
        QCOMPARE(result->GetItemText(0, 0), "0");
        result->setFocus();
        result->clearSelection();
        QTest::keyClick(result, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 "0.6000000000000001\t-0.7000000000000001\n-0.2\t0.4\n");
        QCOMPARE(tooltip(result, 0, 0), "0.6000000000000001 · 精确值 3/5");
    }

    // Infinity and NaN copy as inf, -inf and nan, and such a result cannot
    // become an operand: a box, and the operand and its fields stay.
    void nonFiniteResults()
    {
        ViewFixture f;
        f.show();
        const double inf = std::numeric_limits<double>::infinity();
        double row0[] = {inf, -inf, -std::numeric_limits<double>::quiet_NaN(), 1.5};
        double* buffer[] = {row0};
        f.view->ShowResult(buffer, 1, 4);
        CListCtrlEdit* result = f.view->controls().listResult;
        result->setFocus();
        QTest::keyClick(result, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), "inf\t-inf\tnan\t1.5\n");

        ViewFixture::setGrid(f.view->controls().list1, {{"1", "2"}});
        f.field(IDC_ROWS1)->setText("1");
        f.field(IDC_COLS1)->setText("2");
        for (int key : {Qt::Key_1, Qt::Key_2}) {
            QTest::keyClick(result, Qt::Key(key), Qt::ControlModifier);
            QCOMPARE(f.boxes.size(), size_t(1));
            QCOMPARE(f.boxes.back().caption, "错误提示");
            QCOMPARE(f.boxes.back().icon, QMessageBox::Critical);
            QVERIFY(f.boxes.back().text.contains("不能用作矩阵"));
            f.boxes.clear();
        }
        QCOMPARE(ViewFixture::texts(f.view->controls().list1), (Rows{{"1", "2"}}));
        QCOMPARE(f.view->controls().list2->GetItemCount(), 0);
        QCOMPARE(f.field(IDC_ROWS1)->text(), "1");
        QCOMPARE(f.field(IDC_COLS1)->text(), "2");
        QCOMPARE(f.field(IDC_ROWS2)->text(), "0");
    }

    // A long exact value shows its ends and its number of digits, and is
    // copied whole.
    void tooltipsOfLongAndLateExactValues()
    {
        ViewFixture f;
        f.show();
        // Entries of 30 significant digits: the inverse's fractions run long.
        ViewFixture::setGrid(f.view->controls().list1, {{"1.23456789012345678901234567891", "2"},
                                                        {"3", "4.00000000000000000000000000007"}});
        f.click(IDC_INVERSE);
        CListCtrlEdit* result = f.view->controls().listResult;
        QTRY_VERIFY(tooltip(result, 0, 0).contains("精确值"));
        const QString tip = tooltip(result, 0, 0);
        QVERIFY2(tip.contains("…") && tip.contains("位）") && tip.size() < 140, qPrintable(tip));
        result->actions().at(1)->trigger(); // 复制为分数
        const QString whole = QGuiApplication::clipboard()->text().section(u'\t', 0, 0);
        QVERIFY(whole.size() > 100);
        QVERIFY(tip.contains(whole.left(40)) && tip.contains(whole.right(16)));
        QVERIFY(tip.contains(QString("共 %1 位").arg(whole.count(QRegularExpression("[0-9]")))));
    }

    // A screen reader finds the context menu's entries by name every time
    // the menu opens, not only the first.
    void contextMenuNamedEveryTime()
    {
        ViewFixture f;
        f.show();
        for (CListCtrlEdit* grid : {f.view->controls().list1, f.view->controls().listResult}) {
            const QStringList want = actionTexts(grid);
            for (int opening = 1; opening <= 3; ++opening) {
                QStringList names;
                QTimer::singleShot(50, grid, [&names] {
                    QWidget* menu = QApplication::activePopupWidget();
                    QAccessibleInterface* a =
                        menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
                    for (int i = 0; a && i < a->childCount(); ++i) {
                        QAccessibleInterface* item = a->child(i);
                        names << (item && item->isValid() ? item->text(QAccessible::Name)
                                                          : QStringLiteral("<null>"));
                    }
                    if (menu)
                        menu->close();
                });
                emit grid->customContextMenuRequested(QPoint(5, 5));
                QTRY_VERIFY(!QApplication::activePopupWidget() && !names.isEmpty());
                for (QString& name : names) // the shortcut's text stands after a tab
                    name = name.section(u'\t', 0, 0);
                QCOMPARE(names, want);
            }
        }
    }
};

KELVO_TEST_MAIN(ResultsTest)
#include "test_results.moc"
