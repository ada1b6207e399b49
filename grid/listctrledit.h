#pragma once

#include "gridsteps.h"
#include "listctrl.h"

#include <QEvent>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class QLineEdit;

// Posted to a grid's parent after a cell edit has been stored.
class CellEditedEvent : public QEvent
{
public:
    static constexpr QEvent::Type WM_CELL_EDITED = static_cast<QEvent::Type>(QEvent::User + 200);

    CellEditedEvent(int row, int column, QWidget* grid)
        : QEvent(WM_CELL_EDITED), m_row(row), m_column(column), m_grid(grid)
    {
    }
    int row() const { return m_row; }
    int column() const { return m_column; }
    QWidget* grid() const { return m_grid; }
    // Row in the low word, column in the high word, each its low 16 bits.
    unsigned wParam() const
    {
        return (static_cast<unsigned>(m_row) & 0xFFFFu) |
               ((static_cast<unsigned>(m_column) & 0xFFFFu) << 16);
    }

private:
    int m_row, m_column;
    QPointer<QWidget> m_grid;
};

// A grid whose cells are edited in place: a double click lays an editor over
// the cell; Enter or a click elsewhere in the grid stores the text as typed,
// Esc throws it away. Losing the focus does not end an edit.
//
// From the keyboard, as in a spreadsheet: the arrows, Home, End and the page
// keys move the current cell; F2 edits it; typing starts an edit with what
// was typed; Delete empties the selected cells. In the editor, Enter stores
// and moves down, Tab and Shift+Tab store and move to the next or previous
// cell.
class CListCtrlEdit : public CListCtrl
{
    Q_OBJECT
public:
    explicit CListCtrlEdit(QWidget* parent = nullptr);
    ~CListCtrlEdit() override;

    bool isEditing() const { return m_nItem != -1; }
    // Stores an open edit as Enter would, so that what a cell shows is what
    // a command reads.
    void CommitEdit();
    // Where the grid's own changes go as undo steps (the editor's stores,
    // Delete), each made by its first redo; without a sink a change is made
    // at once and cannot be undone.
    using StepSink = std::function<void(GridUndoStep*)>;
    void setStepSink(StepSink sink) { m_sink = std::move(sink); }

signals:
    // Cells took new texts from the editor or from Delete.
    void textsStored();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A rebuilt grid is a new grid: an edit begun in the old one ends unsaved.
    void aboutToRebuild() override;

private:
    void openEditor(int row, int column, const QString& text, bool selectAll);
    void store();
    void endEdit();
    void moveCurrent(int row, int column);
    void emptySelectedCells();
    void record(GridUndoStep* step);
    void reselect(const std::vector<bool>& rows, int currentRow, int currentColumn);

    QLineEdit* m_edit = nullptr;
    StepSink m_sink;
    int m_nItem = -1;
    int m_nSubItem = -1;
    bool m_inDoubleClick = false;
};
