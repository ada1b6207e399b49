#include "testmain.h"

#include <QHeaderView>
#include <QInputMethodEvent>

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

    // Keys as a user types them: each to whatever has the focus.
    static void type(const QString& text)
    {
        for (QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }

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

    // Headings stay with their columns whether they are numbers or not.
    void headingsFollowTheirColumns_data()
    {
        QTest::addColumn<QStringList>("inserted"); // "i:heading", in order
        QTest::addColumn<int>("erased");           // -1: none
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("numbers") << QStringList{"0:1", "1:2", "2:3"} << -1
                                 << QStringList{"1", "2", "3"};
        QTest::newRow("middle erased keeps numbers")
            << QStringList{"0:1", "1:2", "2:3"} << 1 << QStringList{"1", "3"};
        QTest::newRow("last erased") << QStringList{"0:1", "1:2"} << 1 << QStringList{"1"};
        QTest::newRow("inserted in front")
            << QStringList{"0:1", "0:1"} << -1 << QStringList{"1", "1"};
        QTest::newRow("other heading")
            << QStringList{"0:1", "1:甲", "2:3"} << 0 << QStringList{"甲", "3"};
    }
    void headingsFollowTheirColumns()
    {
        QFETCH(QStringList, inserted);
        QFETCH(int, erased);
        QFETCH(QStringList, expected);
        CListCtrl grid;
        for (const QString& entry : inserted)
            grid.InsertColumn(entry.section(':', 0, 0).toInt(), entry.section(':', 1), 40);
        if (erased >= 0)
            grid.DeleteColumn(erased);
        QStringList shown;
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            shown << grid.model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(shown, expected);
    }

    // A million numbered columns cost no string each.
    void numberedHeadingsCostNothing()
    {
        CListCtrl::Content content;
        for (int c = 0; c < 1000000; ++c)
            content.headings.push_back(QString::number(c + 1));
        QCOMPARE(content.headings.bytes(), size_t(0));
        QCOMPARE(content.headings[999999], "1000000");
    }

    void editorCommitCancelAndClick()
    {
        ViewFixture f;
        f.show();
        CListCtrlEdit* grid = f.view->controls().list1;
        ViewFixture::setGrid(grid, {{"0", "1", "2"}, {"0", "1", "3.5"}, {"0", "0", "0"}});
        EditedSpy spy;
        grid->parentWidget()->installEventFilter(&spy);

        // Double click: the editor covers the cell, holding its text, all selected.
        doubleClick(grid, 1, 2);
        QLineEdit* editor = editorOf(grid);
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
        QCOMPARE(editorOf(grid), editor); // reused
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

    // As a list view draws centred columns: the first column and its heading
    // keep to the left, the others are centred; a column is as wide as asked,
    // down to one pixel.
    void alignmentAndNarrowColumns()
    {
        CListCtrl grid;
        for (int c = 0; c < 3; ++c)
            grid.InsertColumn(c, QString::number(c + 1), c + 1);
        grid.InsertItem(0, "1");
        const auto align = [&](const QVariant& v) { return v.value<Qt::Alignment>(); };
        const QAbstractItemModel* m = grid.model();
        QCOMPARE(align(m->data(m->index(0, 0), Qt::TextAlignmentRole)),
                 Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(align(m->data(m->index(0, 2), Qt::TextAlignmentRole)), Qt::AlignCenter);
        QCOMPARE(align(m->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole)),
                 Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(align(m->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole)), Qt::AlignCenter);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(grid.columnWidth(c), c + 1);
    }

    // A double click whose two presses land in different cells opens the
    // editor on the second cell, and stores and posts nothing.
    void doubleClickAcrossARowBorder()
    {
        ViewFixture f;
        f.show();
        CListCtrlEdit* grid = f.view->controls().list1;
        ViewFixture::setGrid(grid, {{"1", "2"}, {"3", "4"}});
        EditedSpy spy;
        grid->parentWidget()->installEventFilter(&spy);
        const QRect upper = grid->GetSubItemRect(0, 0), lower = grid->GetSubItemRect(1, 0);
        const QPoint first(upper.center().x(), upper.bottom() - 1);
        const QPoint second(lower.center().x(), lower.top() + 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second);
        QVERIFY(grid->isEditing());
        QVERIFY(editorOf(grid)->isVisible());
        QCOMPARE(editorOf(grid)->geometry(), lower);
        QCOMPARE(editorOf(grid)->text(), "3");
        QCoreApplication::processEvents();
        QVERIFY(spy.seen.isEmpty());
    }

    // Opening and storing a cell leaves any text as it was, however long.
    void longCellSurvivesAnEdit()
    {
        ViewFixture f;
        f.show();
        CListCtrlEdit* grid = f.view->controls().list1;
        const QString longText = QString(32767, u' ') + "5";
        ViewFixture::setGrid(grid, {{longText}});
        doubleClick(grid, 0, 0);
        QTest::keyClick(editorOf(grid), Qt::Key_Return);
        QCOMPARE(grid->GetItemText(0, 0), longText);
    }

    // Only plain Enter and Esc end an edit; with Alt held they do nothing.
    void altEnterAndAltEscDoNothing()
    {
        ViewFixture f;
        f.show();
        CListCtrlEdit* grid = f.view->controls().list1;
        ViewFixture::setGrid(grid, {{"1", "2"}});
        doubleClick(grid, 0, 1);
        QTest::keyClicks(editorOf(grid), "9");
        QTest::keyClick(editorOf(grid), Qt::Key_Return, Qt::AltModifier);
        QTest::keyClick(editorOf(grid), Qt::Key_Escape, Qt::AltModifier);
        QVERIFY(grid->isEditing());
        QCOMPARE(grid->GetItemText(0, 1), "2");
        QTest::keyClick(editorOf(grid), Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(!grid->isEditing());
        QCOMPARE(grid->GetItemText(0, 1), "9");
    }

    // A spreadsheet's keys: move, F2, type over, Enter down, Tab across
    // (wrapping rows), Shift+Tab back, Delete empties, Esc keeps.
    void editingFromTheKeyboard()
    {
        ViewFixture f;
        f.show();
        CListCtrlEdit* grid = f.view->controls().list1;
        ViewFixture::setGrid(grid, {{"1", "2"}, {"3", "4"}});
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        const auto current = [grid] {
            return QPoint(grid->currentIndex().column(), grid->currentIndex().row());
        };
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(current(), QPoint(1, 0));
        QTest::keyClick(grid, Qt::Key_F2);
        QVERIFY(grid->isEditing());
        QCOMPARE(editorOf(grid)->selectedText(), "2");
        QTest::keyClick(editorOf(grid), Qt::Key_Escape);
        QCOMPARE(grid->GetItemText(0, 1), "2");
        QVERIFY(grid->hasFocus());

        // Typing replaces the text; Enter stores and moves down.
        type("-7.5");
        QVERIFY(grid->isEditing());
        QTest::keyClick(editorOf(grid), Qt::Key_Return);
        QCOMPARE(grid->GetItemText(0, 1), "-7.5");
        QCOMPARE(current(), QPoint(1, 1));

        // Tab stores and moves on, Shift+Tab back, across the row's end.
        type("8");
        QTest::keyClick(editorOf(grid), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(grid->GetItemText(1, 1), "8");
        QCOMPARE(current(), QPoint(0, 1));
        type("6");
        QTest::keyClick(editorOf(grid), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(current(), QPoint(1, 0));
        type("5");
        QTest::keyClick(editorOf(grid), Qt::Key_Tab);
        QCOMPARE(current(), QPoint(0, 1));
        QCOMPARE(ViewFixture::texts(grid), (Rows{{"1", "5"}, {"6", "8"}}));

        // A Chinese character from an input method starts an edit too.
        QInputMethodEvent ime;
        ime.setCommitString(QStringLiteral("七"));
        QCoreApplication::sendEvent(grid, &ime);
        QVERIFY(grid->isEditing());
        QCOMPARE(editorOf(grid)->text(), QStringLiteral("七"));
        QTest::keyClick(editorOf(grid), Qt::Key_Escape);

        // Delete empties the current cell; it reads as 0.
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(grid->GetItemText(1, 0), "");
        QCOMPARE(ViewFixture::texts(grid), (Rows{{"1", "5"}, {"", "8"}}));
        QVERIFY(!grid->isEditing());
    }

    // A rebuilt grid is a new grid: the edit open in the old one is dropped.
    void rebuildDiscardsOpenEdit()
    {
        ViewFixture f;
        f.show();
        CListCtrlEdit* grid = f.view->controls().listResult;
        ViewFixture::setGrid(grid, {{"1", "2"}});
        doubleClick(grid, 0, 1);
        QTest::keyClicks(editorOf(grid), "99");
        ViewFixture::setGrid(grid, {{"3", "4"}});
        QVERIFY(!grid->isEditing());
        QVERIFY(!editorOf(grid)->isVisible());
        QTest::keyClick(editorOf(grid), Qt::Key_Return);
        QCOMPARE(ViewFixture::texts(grid), (Rows{{"3", "4"}}));
    }
};

KELVO_TEST_MAIN(GridTest)
#include "test_grid.moc"
