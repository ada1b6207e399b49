#include "listctrl.h"

#include "gridmodel.h"

#include <QHeaderView>

CListCtrl::CListCtrl(QWidget* parent) : QTableView(parent), m_model(new GridModel(this))
{
    setModel(m_model);
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
}

CListCtrl::~CListCtrl() = default;

int CListCtrl::GetItemCount() const
{
    return m_model->rowCount();
}

int CListCtrl::GetColumnCount() const
{
    return m_model->columnCount();
}

void CListCtrl::DeleteAllItems()
{
    m_model->removeAllRows();
}

void CListCtrl::DeleteColumn(int index)
{
    if (index < 0 || index >= GetColumnCount())
        return;
    m_model->removeColumnAt(index);
    m_widths.erase(m_widths.begin() + index);
}

int CListCtrl::InsertColumn(int index, const QString& heading, int width)
{
    index = std::clamp(index, 0, GetColumnCount());
    m_model->insertColumnAt(index, heading);
    m_widths.insert(m_widths.begin() + index, width);
    if (!m_batch && width >= 0)
        setColumnWidth(index, width);
    return index;
}

int CListCtrl::InsertItem(int index, const QString& text)
{
    index = std::clamp(index, 0, GetItemCount());
    m_model->insertRowAt(index, text);
    return index;
}

bool CListCtrl::SetItemText(int row, int column, const QString& text)
{
    return m_model->setText(row, column, text);
}

QString CListCtrl::GetItemText(int row, int column) const
{
    return m_model->text(row, column);
}

int CListCtrl::SubItemHitTest(const QPoint& point, int* column) const
{
    const QModelIndex i = indexAt(point);
    if (column)
        *column = i.isValid() ? i.column() : columnAt(point.x());
    return i.isValid() ? i.row() : -1;
}

QRect CListCtrl::GetSubItemRect(int row, int column) const
{
    return visualRect(m_model->index(row, column));
}

void CListCtrl::applyWidths()
{
    for (int c = 0; c < static_cast<int>(m_widths.size()); ++c)
        if (m_widths[c] >= 0)
            setColumnWidth(c, m_widths[c]);
}

CListCtrl::Rebuild::Rebuild(CListCtrl& grid) : m_grid(grid)
{
    m_grid.aboutToRebuild();
    m_grid.m_model->beginBatch();
    m_grid.m_batch = true;
    m_grid.DeleteAllItems();
    for (int c = m_grid.GetColumnCount() - 1; c >= 0; --c)
        m_grid.DeleteColumn(c);
}

CListCtrl::Rebuild::~Rebuild()
{
    m_grid.m_batch = false;
    m_grid.m_model->endBatch();
    m_grid.applyWidths();
}
