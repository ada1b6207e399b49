#include "testmain.h"

#include "gridhistory.h"
#include "gridsteps.h"

#include <QAction>
#include <QClipboard>

// Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) take back and redo every change to a
// grid; an operand's size fields follow its grid.
class UndoTest : public QObject
{
    Q_OBJECT

    static void undo(QWidget* w) { QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier); }
    static void redo(QWidget* w) { QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier); }
    static void redoShifted(QWidget* w)
    {
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
    static QStringList sizes(ViewFixture& f, int rows, int cols)
    {
        return {f.field(rows)->text(), f.field(cols)->text()};
    }

private slots:
    void blankGridPasteAndResult()
    {
        ViewFixture f;
        f.show();
        CListCtrlEdit* one = f.view->controls().list1;
        ViewFixture::setGrid(one, {{"1", "2"}, {"3", "4"}});
        const Rows typed = ViewFixture::texts(one);
        one->setFocus();

        // A stray blank grid wipes the operand; Ctrl+Z brings it back.
        f.field(IDC_ROWS1)->setText("3");
        f.field(IDC_COLS1)->setText("1");
        f.click(IDC_GEN1);
        QCOMPARE(one->GetItemCount(), 3);
        one->setFocus();
        undo(one);
        QCOMPARE(ViewFixture::texts(one), typed);
        QCOMPARE(sizes(f, IDC_ROWS1, IDC_COLS1), (QStringList{"2", "2"}));
        redo(one);
        QCOMPARE(ViewFixture::texts(one), (Rows{{"0"}, {"0"}, {"0"}}));
        QCOMPARE(sizes(f, IDC_ROWS1, IDC_COLS1), (QStringList{"3", "1"}));
        undo(one);

        // A paste without tabs replaces the operand with one column.
        QGuiApplication::clipboard()->setText("5\n6\n");
        f.click(IDC_PASTE);
        QCOMPARE(ViewFixture::texts(one), (Rows{{"5"}, {"6"}}));
        one->setFocus();
        undo(one);
        QCOMPARE(ViewFixture::texts(one), typed);
        QCOMPARE(sizes(f, IDC_ROWS1, IDC_COLS1), (QStringList{"2", "2"}));
        redoShifted(one);
        QCOMPARE(ViewFixture::texts(one), (Rows{{"5"}, {"6"}}));
        undo(one);

        // A command's result replaces the one before.
        f.click(IDC_TRANSPOSE);
        const Rows first = ViewFixture::texts(f.view->controls().listResult);
        QCOMPARE(first, (Rows{{"1", "3"}, {"2", "4"}}));
        f.click(IDC_ADD);
        QCOMPARE(ViewFixture::texts(f.view->controls().listResult), first); // no operand 2: refused
        ViewFixture::setGrid(f.view->controls().list2, {{"1", "1"}, {"1", "1"}});
        f.click(IDC_ADD);
        QCOMPARE(ViewFixture::texts(f.view->controls().listResult), (Rows{{"2", "3"}, {"4", "5"}}));
        one->setFocus();
        undo(one);
        QCOMPARE(ViewFixture::texts(f.view->controls().listResult), first);
        undo(one);
        QCOMPARE(f.view->controls().listResult->GetItemCount(), 0);
        // The silently refused sum added no step, and the undone paste was
        // dropped by the first result: nothing older is left to undo.
        QVERIFY(f.boxes.empty());
        undo(one);
        QCOMPARE(ViewFixture::texts(one), typed);
        QCOMPARE(f.view->controls().listResult->GetItemCount(), 0);
    }

    void cellEdit()
    {
        ViewFixture f;
        f.show();
        CListCtrlEdit* one = f.view->controls().list1;
        ViewFixture::setGrid(one, {{"1", "2"}, {"3", "4"}});
        const QPoint p = one->GetSubItemRect(1, 0).center();
        QTest::mouseClick(one->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(one->viewport(), Qt::LeftButton, {}, p);
        QTest::keyClicks(editorOf(one), "42");
        // In the open editor Ctrl+Z is the editor's own.
        QTest::keyClick(editorOf(one), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(one->GetItemText(1, 0), "3");
        QTest::keyClicks(editorOf(one), "7");
        QTest::keyClick(editorOf(one), Qt::Key_Return);
        const QString stored = one->GetItemText(1, 0);
        QVERIFY(stored != "3");
        undo(one);
        QCOMPARE(one->GetItemText(1, 0), "3");
        redo(one);
        QCOMPARE(one->GetItemText(1, 0), stored);
    }

    // An edit still open when the keys reach the undo action from elsewhere
    // in the form is stored first: it is what the undo takes back.
    void openEditStoredBeforeAnUndo()
    {
        ViewFixture f;
        f.show();
        CListCtrlEdit* one = f.view->controls().list1;
        f.field(IDC_ROWS1)->setText("2");
        f.field(IDC_COLS1)->setText("2");
        f.click(IDC_GEN1);
        const QPoint p = one->GetSubItemRect(0, 1).center();
        QTest::mouseClick(one->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(one->viewport(), Qt::LeftButton, {}, p);
        QTest::keyClicks(editorOf(one), "9");
        QVERIFY(one->isEditing());
        QWidget* radio = f.view->controls().radio2;
        radio->setFocus();
        QTRY_VERIFY(radio->hasFocus());
        undo(radio);
        QVERIFY(!one->isEditing());
        QCOMPARE(one->GetItemText(0, 1), "");
        QCOMPARE(one->GetItemCount(), 2);
        redo(radio);
        QCOMPARE(one->GetItemText(0, 1), "9");
    }

    // The history keeps a bounded amount of grid text: the oldest steps are
    // let go, the newest still undo.
    void historyIsBounded()
    {
        CkelvoView::Options options;
        options.progressDelay = 600000; // slow builds show no progress dialog here
        ViewFixture f(options);
        f.show();
        CListCtrlEdit* one = f.view->controls().list1;
        // Blocks of 24 MiB of text (30 MiB as a grid): the steps that keep two
        // of them fit the 64 MiB budget, three do not.
        const QString row = QString("1234567\t").repeated(127) + "1234567\n";
        QStringList blocks;
        for (QChar first : {u'a', u'b', u'c', u'd'}) {
            QString block = first + row.repeated(24 * 1024);
            blocks << block;
        }
        for (const QString& block : blocks) {
            QGuiApplication::clipboard()->setText(block);
            f.click(IDC_PASTE);
        }
        QCOMPARE(one->GetItemText(0, 0), "d1234567");
        one->setFocus();
        undo(one);
        QCOMPARE(one->GetItemText(0, 0), "c1234567");
        undo(one);
        QCOMPARE(one->GetItemText(0, 0), "b1234567");
        // The grids before "b" were let go: undo can go no further back.
        undo(one);
        undo(one);
        QCOMPARE(one->GetItemText(0, 0), "b1234567");
    }

    // Qt's undo and redo actions name the step they would take back or
    // bring again, and carry the desktop's keys.
    void actionsNameTheirStep()
    {
        ViewFixture f;
        f.show();
        const auto action = [&](const QString& start) -> QAction* {
            for (QAction* a : f.view->actions())
                if (a->text().startsWith(start))
                    return a;
            return nullptr;
        };
        QAction* undoAction = action("撤消");
        QAction* redoAction = action("重做");
        QVERIFY(undoAction && redoAction);
        QVERIFY(!undoAction->isEnabled());
        QVERIFY(undoAction->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
        QVERIFY(redoAction->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
        f.field(IDC_ROWS1)->setText("2");
        f.field(IDC_COLS1)->setText("2");
        f.click(IDC_GEN1);
        QCOMPARE(undoAction->text(), "撤消 生成矩阵");
        f.click(IDC_TRANSPOSE);
        QCOMPARE(undoAction->text(), "撤消 结果");
        undo(f.view->controls().list1);
        QCOMPARE(redoAction->text(), "重做 结果");
        QCOMPARE(undoAction->text(), "撤消 生成矩阵");
    }

    // A step that is let go holds no grid text any more: its bytes are
    // freed, not just forgotten.
    void letGoStepFreesItsMemory()
    {
        ViewFixture f;
        CListCtrlEdit* one = f.view->controls().list1;
        CListCtrl::Content big;
        big.headings.push_back("1");
        big.headings.push_back("2");
        big.widths = {50, 50};
        const std::string cell(1 << 20, '7');
        for (int r = 0; r < 8; ++r)
            QVERIFY(big.appendRow({cell, cell}));
        ReplaceGridStep step(one, std::move(big), {}, QStringLiteral("粘贴"));
        QVERIFY(step.bytes() >= size_t(16) << 20);
        step.release();
        QVERIFY2(step.bytes() < 4096, qPrintable(QString::number(step.bytes())));
        QVERIFY(step.isObsolete());
    }

    // Delete over several selected rows empties them in one step, keeps the
    // other rows' texts and kept values and the selection; undo and redo.
    void deleteOverSelectedRows()
    {
        ViewFixture f;
        f.show();
        double r0[] = {1.5, 2.5}, r1[] = {0.1 + 0.2, 4}, r2[] = {5, 6};
        double* buffer[] = {r0, r1, r2};
        f.view->ShowResult(buffer, 3, 2);
        CListCtrlEdit* result = f.view->controls().listResult;
        result->setFocus();
        result->setCurrentIndex(result->model()->index(0, 0));
        result->selectionModel()->select(result->model()->index(2, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(result, Qt::Key_Delete);
        QCOMPARE(ViewFixture::texts(result), (Rows{{"", ""}, {"0", "4"}, {"", ""}}));
        QCOMPARE(result->GetItemValue(1, 0)->full, "0.30000000000000004");
        QVERIFY(!result->GetItemValue(0, 0));
        QCOMPARE(result->selectionModel()->selectedRows().size(), 2);
        undo(result);
        QCOMPARE(ViewFixture::texts(result), (Rows{{"1", "2"}, {"0", "4"}, {"5", "6"}}));
        QCOMPARE(result->GetItemValue(0, 0)->full, "1.5");
        redo(result);
        QCOMPARE(ViewFixture::texts(result), (Rows{{"", ""}, {"0", "4"}, {"", ""}}));
        // Ctrl+A then Delete: every row.
        QTest::keyClick(result, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(result, Qt::Key_Delete);
        QCOMPARE(ViewFixture::texts(result), (Rows{{"", ""}, {"", ""}, {"", ""}}));
        undo(result);
        QCOMPARE(ViewFixture::texts(result), (Rows{{"", ""}, {"0", "4"}, {"", ""}}));
    }
};

KELVO_TEST_MAIN(UndoTest)
#include "test_undo.moc"
