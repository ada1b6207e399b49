#include "listctrl.h"

#include "gridmodel.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>

CListCtrl::CListCtrl(QWidget* parent) : QTableView(parent), m_model(new GridModel(this))
{
    setModel(m_model);
    // The heading draws no selection, but a header that sees the grid's
    // selection asks, at every repaint, whether each column is selected,
    // row by row: 200 ms for a grid of 1,000,000 selected rows. Its own
    // empty selection answers at once.
    horizontalHeader()->setSelectionModel(new QItemSelectionModel(m_model, this));
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are selected whole, several at once (Shift, Ctrl, Ctrl+A).
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    fitRows();
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    m_styleWidth = horizontalHeader()->defaultSectionSize();
    // A column is as wide as asked, down to nothing, as a list view's is.
    horizontalHeader()->setMinimumSectionSize(0);
}

CListCtrl::~CListCtrl() = default;

// Rows as tall as the grid's own font needs, the form's once it is given
// one: never the desktop's font the grid was made with, nor the header's
// style's size, which polishing the header puts back.
void CListCtrl::fitRows()
{
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

void CListCtrl::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitRows();
}

void CListCtrl::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    fitRows();
}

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
}

int CListCtrl::InsertColumn(int index, const QString& heading, int width)
{
    index = std::clamp(index, 0, GetColumnCount());
    m_model->insertColumnAt(index, heading, width);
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

void CListCtrl::SetMarksNonNumbers(bool on)
{
    m_model->setMarksNonNumbers(on);
}

bool CListCtrl::SetItemValue(int row, int column, const CellValue& value)
{
    return m_model->setValue(row, column, value);
}

const CListCtrl::CellValue* CListCtrl::GetItemValue(int row, int column) const
{
    return m_model->value(row, column);
}

std::string_view CListCtrl::GetItemTextUtf8(int row, int column) const
{
    return m_model->textUtf8(row, column);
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

// One default size for a grid whose columns agree (a paste of many columns
// would otherwise resize the header once per column), the style's own
// otherwise.
int CListCtrl::defaultWidth(const std::vector<int>& widths) const
{
    const int first = widths.empty() ? -1 : widths.front();
    if (std::all_of(widths.begin(), widths.end(), [first](int w) { return w == first; }))
        return first >= 0 ? first : m_styleWidth;
    return m_styleWidth;
}

// Setting a default size resizes (and tells of) every section the header
// has: only when it changes, and for a swap before the new sections come.
void CListCtrl::setDefaultWidth(int width)
{
    if (horizontalHeader()->defaultSectionSize() != width)
        horizontalHeader()->setDefaultSectionSize(width);
}

// Once per rebuild: the default size, then the columns that differ from it.
void CListCtrl::applyWidths()
{
    const std::vector<int>& widths = m_model->widths();
    const int width = defaultWidth(widths);
    setDefaultWidth(width);
    for (int c = 0; c < static_cast<int>(widths.size()); ++c)
        if (widths[c] >= 0 && widths[c] != width)
            setColumnWidth(c, widths[c]);
}

void CListCtrl::SwapContent(Content& other)
{
    aboutToRebuild();
    setDefaultWidth(defaultWidth(other.widths));
    m_model->swapContent(other);
    applyWidths();
    emit contentReplaced();
}

std::optional<CListCtrl::Content> CListCtrl::WithRowsEmptied(const std::vector<bool>& rows) const
{
    bool change = false;
    for (int r = 0; r < GetItemCount() && !change; ++r)
        if (r < static_cast<int>(rows.size()) && rows[static_cast<size_t>(r)])
            for (int c = 0; c < GetColumnCount() && !change; ++c)
                change = !m_model->textUtf8(r, c).empty();
    if (!change)
        return std::nullopt;
    return m_model->content().withRowsEmptied(rows);
}

CListCtrl::Rebuild::Rebuild(CListCtrl& grid) : m_grid(grid)
{
    m_grid.aboutToRebuild();
    m_grid.m_model->beginBatch();
    m_grid.m_batch = true;
    m_grid.m_model->swapContent(m_previous);
}

CListCtrl::Rebuild::~Rebuild()
{
    m_grid.m_batch = false;
    m_grid.m_model->endBatch();
    m_grid.applyWidths();
    emit m_grid.contentReplaced();
}
