#include "testmain.h"

#include <QHeaderView>

namespace {

// Records the cell-edited events a grid posts to its parent.
class EditedSpy : public QObject
{
public:
    struct Seen
    {
        unsigned wParam;
        QWidget* grid;
    };
    QList<Seen> seen;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == CellEditedEvent::WM_CELL_EDITED) {
            auto* c = static_cast<CellEditedEvent*>(e);
            seen.append({c->wParam(), c->grid()});
        }
        return false;
    }
};

} // namespace

class GridTest : public QObject
{
    Q_OBJECT

    QPoint cellCenter(CListCtrl* grid, int row, int col)
    {
        return grid->GetSubItemRect(row, col).center();
    }
    void doubleClick(CListCtrl* grid, int row, int col)
    {
        const QPoint p = cellCenter(grid, row, col);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, p);
    }

private slots:
    void operations()
    {
        CListCtrl grid;
        QCOMPARE(grid.GetItemCount(), 0);
        QCOMPARE(grid.GetColumnCount(), 0);
        grid.InsertColumn(0, "1", 40);
        grid.InsertColumn(1, "2", -1);
        QCOMPARE(grid.InsertItem(0, "a"), 0);
        QCOMPARE(grid.InsertItem(1, "b"), 1);
        QCOMPARE(grid.columnWidth(0), 40);
        // Cells never set read "", cells that do not exist take nothing.
        QCOMPARE(grid.GetItemText(1, 1), QString());
        QVERIFY(grid.SetItemText(1, 1, "x"));
        QVERIFY(!grid.SetItemText(1, 2, "y"));
        QVERIFY(!grid.SetItemText(5, 0, "y"));
        QCOMPARE(grid.GetColumnCount(), 2);
        QCOMPARE(grid.GetItemText(1, 1), "x");
        QCOMPARE(grid.GetItemText(9, 9), QString());
        QCOMPARE(grid.model()
                     ->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole)
                     .value<Qt::Alignment>(),
                 Qt::Alignment(Qt::AlignCenter));
        QVERIFY(grid.showGrid());
        QCOMPARE(grid.selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(!grid.verticalHeader()->isVisible());
        {
            CListCtrl::Rebuild rebuild(grid);
            QCOMPARE(grid.GetItemCount(), 0);
            QCOMPARE(grid.GetColumnCount(), 0);
            grid.InsertColumn(0, "1", 70);
            grid.InsertItem(0, "z");
        }
        QCOMPARE(grid.GetItemCount(), 1);
        QCOMPARE(grid.GetItemText(0, 0), "z");
        QCOMPARE(grid.columnWidth(0), 70);
    }

    void editorCommitCancelAndClick()
    {
        ViewFixture f;
        f.show();
        CListCtrlEdit* grid = state(f.view).m_list1;
        ViewFixture::setGrid(grid, {{"0", "1", "2"}, {"0", "1", "3.5"}, {"0", "0", "0"}});
        EditedSpy spy;
        grid->parentWidget()->installEventFilter(&spy);

        // Double click: the editor covers the cell, holding its text, all selected.
        doubleClick(grid, 1, 2);
        QLineEdit* editor = grid->editor();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->geometry(), grid->GetSubItemRect(1, 2));
        QCOMPARE(editor->text(), "3.5");
        QCOMPARE(editor->selectedText(), "3.5");
        QVERIFY(editor->hasFocus());

        // Esc: nothing stored, nothing posted.
        QTest::keyClicks(editor, "9");
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!editor->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(grid->GetItemText(1, 2), "3.5");
        QVERIFY(spy.seen.isEmpty());

        // Enter: stored as typed, posted with row 1 low, column 2 high.
        doubleClick(grid, 1, 2);
        QCOMPARE(grid->editor(), editor); // reused
        QTest::keyClicks(editor, " 7x");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(grid->GetItemText(1, 2), " 7x");
        QTRY_COMPARE(spy.seen.size(), 1);
        QCOMPARE(spy.seen[0].wParam, 0x20001u);
        QCOMPARE(spy.seen[0].grid, grid);
        QVERIFY(!grid->isEditing());

        // A click elsewhere in the grid stores the pending edit.
        doubleClick(grid, 0, 1);
        QTest::keyClicks(editor, "5");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(grid, 2, 0));
        QCOMPARE(grid->GetItemText(0, 1), "5");
        QTRY_COMPARE(spy.seen.size(), 2);
        QCOMPARE(spy.seen[1].wParam, 0x10000u);

        // Focus moving elsewhere does not end an edit.
        doubleClick(grid, 2, 2);
        QTest::keyClicks(editor, "8");
        f.field(IDC_ROWS1)->setFocus();
        QVERIFY(grid->isEditing());
        QVERIFY(editor->isVisible());
        grid->CommitEdit();
        QCOMPARE(grid->GetItemText(2, 2), "8");

        // Below the last row nothing starts.
        const QPoint below(5, grid->viewport()->height() - 3);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, below);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, below);
        QVERIFY(!grid->isEditing());
    }

    // A rebuilt grid is a new grid: the edit open in the old one is dropped.
    void rebuildDiscardsOpenEdit()
    {
        ViewFixture f;
        f.show();
        CListCtrlEdit* grid = state(f.view).m_listResult;
        ViewFixture::setGrid(grid, {{"1", "2"}});
        doubleClick(grid, 0, 1);
        QTest::keyClicks(grid->editor(), "99");
        ViewFixture::setGrid(grid, {{"3", "4"}});
        QVERIFY(!grid->isEditing());
        QVERIFY(!grid->editor()->isVisible());
        QTest::keyClick(grid->editor(), Qt::Key_Return);
        QCOMPARE(ViewFixture::texts(grid), (Rows{{"3", "4"}}));
    }
};

KELVO_TEST_MAIN(GridTest)
#include "test_grid.moc"
