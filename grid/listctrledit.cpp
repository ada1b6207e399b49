#include "listctrledit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

CListCtrlEdit::CListCtrlEdit(QWidget* parent) : CListCtrl(parent) {}

CListCtrlEdit::~CListCtrlEdit() = default;

void CListCtrlEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    int column = -1;
    const int row = event->button() == Qt::LeftButton
                        ? SubItemHitTest(event->position().toPoint(), &column)
                        : -1;
    if (row >= 0 && column >= 0) {
        m_nItem = row;
        m_nSubItem = column;
        if (!m_edit) {
            m_edit = new QLineEdit(viewport());
            m_edit->setObjectName(QStringLiteral("cellEditor"));
            m_edit->hide();
            m_edit->setGeometry(0, 0, 100, 20);
            m_edit->setFont(font());
            m_edit->installEventFilter(this);
        }
        m_edit->setText(GetItemText(row, column));
        m_edit->setGeometry(GetSubItemRect(row, column));
        m_edit->show();
        m_edit->selectAll();
        m_edit->setFocus(Qt::MouseFocusReason);
    }
    CListCtrl::mouseDoubleClickEvent(event);
}

void CListCtrlEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (m_edit) {
            m_edit->hide();
            if (m_nItem != -1)
                store();
        }
        m_nItem = m_nSubItem = -1;
    }
    CListCtrl::mousePressEvent(event);
}

bool CListCtrlEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_nItem != -1)
                store();
            endEdit();
            return true;
        }
        if (key == Qt::Key_Escape) {
            endEdit();
            return true;
        }
    }
    return CListCtrl::eventFilter(watched, event);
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
    if (m_nItem != -1)
        endEdit();
}

void CListCtrlEdit::store()
{
    const QString before = GetItemText(m_nItem, m_nSubItem);
    if (SetItemText(m_nItem, m_nSubItem, m_edit->text()))
        emit textStored(m_nItem, m_nSubItem, before);
    if (parentWidget())
        QCoreApplication::postEvent(parentWidget(), new CellEditedEvent(m_nItem, m_nSubItem, this));
}

void CListCtrlEdit::endEdit()
{
    const bool hadFocus = m_edit && m_edit->hasFocus();
    if (m_edit)
        m_edit->hide();
    m_nItem = m_nSubItem = -1;
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
}
