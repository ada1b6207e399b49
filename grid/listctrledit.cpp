/*
 * Edits grid cells in place through one line edit, made on first use and then reused. A double
 * click, F2, typing or input method text opens it over a cell, and m_nItem stays other than -1
 * while the edit is open. Where the text is kept, it is stored before the cell is forgotten,
 * because store reads the cell from m_nItem and m_nSubItem. Stores and Delete both wrap their
 * change in an undo step and pass it to record.
 */
#include "listctrledit.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <limits>

CListCtrlEdit::CListCtrlEdit(QWidget* parent) : CListCtrl(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled);
}

CListCtrlEdit::~CListCtrlEdit() = default;

void CListCtrlEdit::openEditor(int row, int column, const QString& text, bool selectAll)
{
    m_nItem = row;
    m_nSubItem = column;
    if (!m_edit) {
        m_edit = new QLineEdit(viewport());
        m_edit->setObjectName(QStringLiteral("cellEditor"));
        m_edit->setAccessibleName(QStringLiteral("单元格"));
        // A cell holds any text; opening and storing it must not cut it.
        m_edit->setMaxLength(std::numeric_limits<int>::max());
        m_edit->hide();
        m_edit->setGeometry(0, 0, 100, 20);
        m_edit->setFont(font());
        // The filter sees Enter, Esc and Tab before the line edit does; an unfiltered Tab would
        // move the focus away.
        m_edit->installEventFilter(this);
    }
    m_edit->setText(text);
    m_edit->setGeometry(GetSubItemRect(row, column));
    m_edit->show();
    if (selectAll)
        m_edit->selectAll();
    else
        m_edit->end(false);
    m_edit->setFocus(Qt::OtherFocusReason);
}

void CListCtrlEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    int column = -1;
    const int row = event->button() == Qt::LeftButton
                        ? SubItemHitTest(event->position().toPoint(), &column)
                        : -1;
    if (row >= 0 && column >= 0)
        openEditor(row, column, GetItemText(row, column), true);
    // When the two presses hit different cells the view handles the second
    // as a press; that press must not end the edit just opened.
    m_inDoubleClick = true;
    CListCtrl::mouseDoubleClickEvent(event);
    m_inDoubleClick = false;
}

void CListCtrlEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_inDoubleClick) {
        if (m_edit) {
            m_edit->hide();
            if (m_nItem != -1)
                store();
        }
        // Reset only after store, which takes the cell from these fields. Presses of other buttons
        // leave an edit open.
        m_nItem = m_nSubItem = -1;
    }
    CListCtrl::mousePressEvent(event);
}

void CListCtrlEdit::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    // Without the keypad flag, Delete on the numeric keypad counts as a plain Delete.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Delete works on selected rows also where there is no current cell.
    if (!isEditing() && event->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
        emptySelectedCells();
        return;
    }
    if (current.isValid() && !isEditing()) {
        if (event->key() == Qt::Key_F2 && mods == Qt::NoModifier) {
            openEditor(current.row(), current.column(),
                       GetItemText(current.row(), current.column()), true);
            return;
        }
        // Enter, Esc and Backspace carry control characters as text; isPrint rejects them, so they
        // reach the base class. Shift is not excluded below, so capitals start an edit. The typed
        // text replaces the cell's.
        const QString typed = event->text();
        if (!typed.isEmpty() && typed.front().isPrint() &&
            !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            openEditor(current.row(), current.column(), typed, false);
            return;
        }
    }
    CListCtrl::keyPressEvent(event);
}

// A character from an input method starts an edit as a typed one does.
void CListCtrlEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QModelIndex current = currentIndex();
    // During composition the commit string is empty and the base class gets the event; only
    // committed text opens the editor.
    if (current.isValid() && !isEditing() && !event->commitString().isEmpty()) {
        openEditor(current.row(), current.column(), event->commitString(), false);
        event->accept();
        return;
    }
    CListCtrl::inputMethodEvent(event);
}

bool CListCtrlEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Plain key presses only; Shift or Control may be held, Alt not.
        const bool alt = key->modifiers() & Qt::AltModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !alt) {
            // Copied first, since endEdit sets both fields to -1. On the last row, row + 1 is out
            // of range and moveCurrent changes nothing.
            const int row = m_nItem, column = m_nSubItem;
            if (m_nItem != -1)
                store();
            endEdit();
            if (row != -1)
                moveCurrent(row + 1, column);
            return true;
        }
        if (key->key() == Qt::Key_Escape && !alt) {
            endEdit();
            return true;
        }
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && m_nItem != -1) {
            const int row = m_nItem, column = m_nSubItem;
            store();
            endEdit();
            const int step = key->key() == Qt::Key_Tab ? 1 : -1;
            const int columns = GetColumnCount();
            // Cells are numbered row by row, so a step can cross a row's end. With 3 columns, Tab
            // in row 1, column 2 gives 1 * 3 + 2 + 1 = 6, which is row 2, column 0. Shift+Tab in
            // the first cell gives -1: the text is stored and the current cell stays.
            const int cell = row * columns + column + step;
            if (cell >= 0 && cell < GetItemCount() * columns)
                moveCurrent(cell / columns, cell % columns);
            return true;
        }
    }
    return CListCtrl::eventFilter(watched, event);
}

void CListCtrlEdit::moveCurrent(int row, int column)
{
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount())
        return;
    setCurrentIndex(model()->index(row, column));
}

// The cells of every selected row, or the current cell alone when only its
// row is selected. Several rows go in one rebuild, however many cells they
// hold, and stay selected.
void CListCtrlEdit::emptySelectedCells()
{
    const QItemSelection selection = selectionModel()->selection();
    // One flag a row, because several selection ranges may cover the same row and it must count
    // once.
    std::vector<bool> rows(static_cast<size_t>(GetItemCount()));
    size_t selected = 0;
    for (const QItemSelectionRange& range : selection)
        for (int r = range.top(); r <= range.bottom(); ++r)
            if (!rows[static_cast<size_t>(r)]) {
                rows[static_cast<size_t>(r)] = true;
                ++selected;
            }
    const QModelIndex current = currentIndex();
    // No selected row is treated like one: the current cell alone is emptied, if there is one.
    if (selected <= 1) {
        if (!current.isValid())
            return;
        const int row = current.row(), column = current.column();
        const QString before = GetItemText(row, column);
        const CellValue* value = GetItemValue(row, column);
        if (before.isEmpty())
            return;
        record(new EditCellsStep(
            this, {{row, column, before, value ? *value : CellValue{}, QString(), CellValue{}}}));
        emit textsStored();
        return;
    }
    // Without a current cell both are -1, and reselect then sets none.
    const int currentRow = current.row(), currentColumn = current.column();
    std::optional<Content> emptied = WithRowsEmptied(rows);
    if (!emptied)
        return;
    // The rebuild clears the selection: the same rows again after it.
    record(new ReplaceGridStep(
        this, std::move(*emptied),
        [this, rows, currentRow, currentColumn](bool) {
            // The rows and the cell are captured by copy, because the step may run again long
            // after this method has returned.
            reselect(rows, currentRow, currentColumn);
        },
        QStringLiteral("清空")));
}

void CListCtrlEdit::reselect(const std::vector<bool>& rows, int currentRow, int currentColumn)
{
    QItemSelection again;
    const int last = GetColumnCount() - 1;
    for (int r = 0; r < static_cast<int>(rows.size()) && r < GetItemCount(); ++r) {
        if (!rows[static_cast<size_t>(r)])
            continue;
        // Neighbouring rows become one range: rows 1, 2, 3 and 6 give 1 to 3 and 6 to 6.
        int end = r;
        while (end + 1 < static_cast<int>(rows.size()) && rows[static_cast<size_t>(end + 1)])
            ++end;
        again.select(model()->index(r, 0), model()->index(end, last));
        r = end;
    }
    // NoUpdate moves the current cell without touching the selection; Select below then adds the
    // rows and clears nothing.
    if (currentRow >= 0 && currentRow < GetItemCount() && currentColumn < GetColumnCount())
        selectionModel()->setCurrentIndex(model()->index(currentRow, currentColumn),
                                          QItemSelectionModel::NoUpdate);
    selectionModel()->select(again, QItemSelectionModel::Select);
}

// The change goes to the undo history, which makes it; without one, here.
void CListCtrlEdit::record(GridUndoStep* step)
{
    // The sink takes over the step, so it is neither run nor deleted here.
    if (m_sink) {
        m_sink(step);
        return;
    }
    step->redo();
    delete step;
}

void CListCtrlEdit::CommitEdit()
{
    if (m_nItem == -1)
        return;
    store();
    endEdit();
}

void CListCtrlEdit::aboutToRebuild()
{
    // The row and column belong to the old grid and could name a different cell in the new one.
    if (m_nItem != -1)
        endEdit();
}

// A store that changes nothing (the same text again) is no edit: the cell
// keeps its value, and there is nothing to undo.
void CListCtrlEdit::store()
{
    const QString before = GetItemText(m_nItem, m_nSubItem);
    const CellValue* value = GetItemValue(m_nItem, m_nSubItem);
    const QString after = m_edit->text();
    // An edit whose row or column no longer exists is not recorded.
    if (after != before && GetItemCount() > m_nItem && GetColumnCount() > m_nSubItem) {
        record(new EditCellsStep(this, {{m_nItem, m_nSubItem, before, value ? *value : CellValue{},
                                         after, CellValue{}}}));
        emit textsStored();
    }
    // Posted even where the text is unchanged. The handler runs later, when m_nItem may be reset,
    // so the event carries the cell itself.
    if (parentWidget())
        QCoreApplication::postEvent(parentWidget(), new CellEditedEvent(m_nItem, m_nSubItem, this));
}

void CListCtrlEdit::endEdit()
{
    // Asked before hiding, because a hidden widget loses the focus. The grid takes the focus back
    // only if the editor had it, so an edit ended from elsewhere does not steal it.
    const bool hadFocus = m_edit && m_edit->hasFocus();
    if (m_edit)
        m_edit->hide();
    m_nItem = m_nSubItem = -1;
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
}
