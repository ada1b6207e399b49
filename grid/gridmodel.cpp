/*
 * Keeps a table as one run of UTF-8 text plus the offset where each cell ends, so a cell begins
 * where the one before it ends. Edits splice the text and correct the offsets; reads cut views out
 * of it, which data() turns into what a view shows. Computed values sit in a parallel vector,
 * empty or as long as the offsets, so a change of shape must keep it in step or drop it.
 * Structural changes are bracketed by Qt's begin and end calls, except in a batch, where one reset
 * covers them.
 */
#include "gridmodel.h"

#include "numbertext.h"

#include <QColor>

#include <algorithm>
#include <limits>

bool GridModel::Content::appendRow(const std::vector<std::string_view>& cells)
{
    size_t size = 0;
    for (std::string_view cell : cells)
        size += cell.size();
    // Ends are 32-bit offsets. The whole row is measured before any cell is added, so a refusal
    // leaves no half row behind.
    if (text.size() + size > std::numeric_limits<uint32_t>::max())
        return false;
    for (std::string_view cell : cells) {
        text.append(cell);
        ends.push_back(static_cast<uint32_t>(text.size()));
    }
    ++rows;
    return true;
}

QString GridModel::Headings::operator[](size_t column) const
{
    return m_texts.empty() ? QString::number(column + 1) : m_texts[column];
}

void GridModel::Headings::insert(size_t column, const QString& heading)
{
    column = std::min(column, m_count);
    // A heading that is just the next number only raises the count: with three numbered columns,
    // "4" added at the end stores no string. Any other heading, or any other place, needs the
    // strings written out first, so that m_texts is either empty or m_count long.
    if (m_texts.empty() && column == m_count && heading == QString::number(column + 1)) {
        ++m_count;
        return;
    }
    if (m_texts.empty()) // from now on each heading is kept
        for (size_t i = 0; i < m_count; ++i)
            m_texts.push_back(QString::number(i + 1));
    m_texts.insert(m_texts.begin() + static_cast<long>(column), heading);
    ++m_count;
}

void GridModel::Headings::erase(size_t column)
{
    if (column >= m_count)
        return;
    --m_count;
    // Dropping the last numbered column leaves the rest numbered by position. Dropping an earlier
    // one does not: of four, erasing column 1 must leave "1", "3", "4", so they are written out.
    // m_count is already lowered here, hence the loop runs up to and including it.
    if (!m_texts.empty())
        m_texts.erase(m_texts.begin() + static_cast<long>(column));
    else if (column != m_count) // the ones after it keep their numbers
        for (size_t i = 0; i <= m_count; ++i)
            if (i != column)
                m_texts.push_back(QString::number(i + 1));
}

void GridModel::Headings::reserve(size_t columns)
{
    // While the headings are plain numbers no string is kept, so reserving would spend memory on
    // nothing.
    if (!m_texts.empty())
        m_texts.reserve(columns);
}

size_t GridModel::Content::bytes() const
{
    return text.capacity() + ends.bytes() + values.capacity() * sizeof(CellValue) +
           headings.size() * sizeof(int) + headings.bytes();
}

GridModel::Content GridModel::Content::withRowsEmptied(const std::vector<bool>& marked) const
{
    Content out;
    out.headings = headings;
    out.widths = widths;
    out.rows = rows;
    out.text.reserve(text.size());
    out.ends.reserve(ends.size(), text.size());
    const size_t n = static_cast<size_t>(columns());
    // Each row is copied as one block and its ends are moved from the old start to the new. With
    // two columns, ends 1, 3, 5, 6 and row 0 marked, row 0 gets 0, 0; row 1 ran from 3 and now
    // starts at 0, so it gets 2, 3. Rows beyond the end of marked count as unmarked.
    for (size_t r = 0; n > 0 && r < static_cast<size_t>(rows); ++r) {
        const size_t first = r * n;
        const bool empty = r < marked.size() && marked[r];
        const uint32_t from = begin(first), to = ends[first + n - 1];
        const uint32_t start = static_cast<uint32_t>(out.text.size());
        if (!empty)
            out.text.append(text, from, to - from);
        for (size_t c = 0; c < n; ++c)
            out.ends.push_back(empty ? start : ends[first + c] - from + start);
    }
    // Marked rows lose their values with their texts; without values the vector stays empty and
    // costs nothing.
    if (!values.empty()) {
        out.values = values;
        for (size_t r = 0; r < static_cast<size_t>(rows) && r < marked.size(); ++r)
            if (marked[r])
                std::fill_n(out.values.begin() + static_cast<long>(r * n), n, CellValue{});
    }
    return out;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // Qt asks for the children of a cell through a valid parent; a table's cells have none.
    return parent.isValid() ? 0 : m_content.rows;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_content.columns();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // The mark is asked first, so for a marked cell its reading replaces the tooltip of a kept
    // value. An invalid mark falls through to the ordinary answers.
    if (m_markNonNumbers && (role == Qt::ToolTipRole || role == Qt::BackgroundRole))
        if (QVariant mark = nonNumberMark(index.row(), index.column(), role); mark.isValid())
            return mark;
    if (role == Qt::ToolTipRole) {
        const CellValue* v = value(index.row(), index.column());
        if (!v)
            return {};
        return v->exact.isEmpty() ? v->full
                                  : v->full + QStringLiteral(" · 精确值 ") + shortened(v->exact);
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(index.column()));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return text(index.row(), index.column());
}

QVariant GridModel::nonNumberMark(int row, int column, int role) const
{
    const std::string_view text = textUtf8(row, column);
    // Blank cells are left unmarked, as are those wholly a number.
    if (text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos ||
        kelvo::IsWholeNumber(text))
        return {};
    if (role == Qt::BackgroundRole)
        return QColor(255, 150, 0, 110); // amber, through which light and dark text both read
    return tr("读作 %1").arg(QString::fromStdString(kelvo::ShortestText(kelvo::ReadCell(text))));
}

// A long exact value shows its beginning and end and how many digits it has;
// copied as a fraction it is whole.
QString GridModel::shortened(const QString& exact)
{
    constexpr qsizetype kHead = 40, kTail = 16;
    // Text up to 64 characters stays whole, since cutting so little would gain nothing once the
    // mark and digit count are added. At 65 it becomes 40 characters, the ellipsis, the last 16
    // and the count.
    if (exact.size() <= kHead + kTail + 8)
        return exact;
    // Only digits count, so the slash of a fraction and a sign are left out: "-12/35" has 4.
    const qsizetype digits =
        std::count_if(exact.begin(), exact.end(), [](QChar c) { return c.isDigit(); });
    return exact.left(kHead) + QStringLiteral("…") + exact.right(kTail) +
           QStringLiteral("（共 %1 位）").arg(digits);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_content.headings[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(section));
    return {};
}

// As a list view draws centred columns: the first column keeps to the left,
// its heading too; the others are centred.
Qt::Alignment GridModel::alignment(int column)
{
    return column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::Alignment(Qt::AlignCenter);
}

void GridModel::removeAllRows()
{
    // With no rows the range told to Qt would end at -1, before its start. Headings and widths
    // outlive the rows.
    if (m_content.rows == 0)
        return;
    if (!m_batch)
        beginRemoveRows({}, 0, rowCount() - 1);
    m_content.rows = 0;
    m_content.text.clear();
    m_content.ends.clear();
    m_content.values.clear();
    if (!m_batch)
        endRemoveRows();
}

void GridModel::removeColumnAt(int index)
{
    if (index < 0 || index >= columnCount())
        return;
    if (!m_batch)
        beginRemoveColumns({}, index, index);
    Content& c = m_content;
    // The column count from before the removal: the old ends are still laid out by it, and it is
    // at least 1 because index passed the check.
    const size_t columns = c.headings.size();
    if (c.rows > 0) {
        std::string text;
        kelvo::CellEnds ends;
        text.reserve(c.text.size());
        ends.reserve(static_cast<size_t>(c.rows) * (columns - 1), c.text.size());
        for (size_t cell = 0; cell < c.ends.size(); ++cell) {
            if (cell % columns == static_cast<size_t>(index))
                continue;
            text.append(c.text, c.begin(cell), c.ends[cell] - c.begin(cell));
            ends.push_back(static_cast<uint32_t>(text.size()));
        }
        c.text = std::move(text);
        c.ends = std::move(ends);
    }
    // Values are found by row * columns + column, so with another column count they would belong
    // to the wrong cells; they are dropped.
    c.values.clear();
    c.headings.erase(static_cast<size_t>(index));
    c.widths.erase(c.widths.begin() + index);
    if (!m_batch)
        endRemoveColumns();
}

void GridModel::insertColumnAt(int index, const QString& heading, int width)
{
    index = std::clamp(index, 0, columnCount());
    if (!m_batch)
        beginInsertColumns({}, index, index);
    Content& c = m_content;
    const size_t columns = c.headings.size();
    if (c.rows > 0) {
        // The new cells are empty: each ends where the cell before it does.
        kelvo::CellEnds ends;
        ends.reserve(static_cast<size_t>(c.rows) * (columns + 1), c.text.size());
        // One step more than the old columns, so that a column can also go in after the last. At
        // that place begin() gives the end of the row's last cell.
        for (size_t r = 0; r < static_cast<size_t>(c.rows); ++r)
            for (size_t col = 0; col <= columns; ++col) {
                if (col == static_cast<size_t>(index))
                    ends.push_back(c.begin(r * columns + col));
                if (col < columns)
                    ends.push_back(c.ends[r * columns + col]);
            }
        c.ends = std::move(ends);
    }
    c.values.clear();
    c.headings.insert(static_cast<size_t>(index), heading);
    c.widths.insert(c.widths.begin() + index, width);
    if (!m_batch)
        endInsertColumns();
}

void GridModel::insertRowAt(int index, const QString& firstCell)
{
    index = std::clamp(index, 0, rowCount());
    if (!m_batch)
        beginInsertRows({}, index, index);
    Content& c = m_content;
    const size_t first = static_cast<size_t>(index) * c.headings.size();
    // Every new cell ends where the row above does, so all are empty and no text moves. With two
    // columns and ends 1, 3, a row inserted at 1 gives 1, 3, 3, 3.
    c.ends.insert(first, c.headings.size(), c.begin(first));
    if (!c.values.empty())
        c.values.insert(c.values.begin() + static_cast<long>(first), c.headings.size(), {});
    ++c.rows;
    // The cells must exist before store() can splice the text into the first one; without columns
    // there is no cell to take it.
    if (!c.headings.empty())
        store(index, 0, firstCell.toUtf8().toStdString());
    if (!m_batch)
        endInsertRows();
}

void GridModel::store(int row, int column, std::string_view utf8)
{
    Content& c = m_content;
    const size_t cell = static_cast<size_t>(row) * c.headings.size() + column;
    const uint32_t b = c.begin(cell), e = c.ends[cell];
    // Signed, since a shorter text moves the later ends back: "-10" over "2" gives 2, the reverse
    // -2.
    const int64_t delta = static_cast<int64_t>(utf8.size()) - (e - b);
    c.text.replace(b, e - b, utf8);
    // The value described the old text, so it goes with it.
    if (!c.values.empty())
        c.values[cell] = {};
    c.ends.shift(cell, delta);
}

bool GridModel::setText(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return false;
    const QByteArray utf8 = text.toUtf8();
    // The same text again is no change: the cell keeps its value.
    if (textView(row, column) == std::string_view(utf8.constData(), size_t(utf8.size())))
        return true;
    // Checked before anything changes, so a refused text leaves the cell as it was.
    if (m_content.text.size() + utf8.size() > std::numeric_limits<uint32_t>::max())
        return false;
    store(row, column, std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    if (!m_batch) {
        const QModelIndex i = index(row, column);
        emit dataChanged(i, i, {Qt::DisplayRole});
    }
    return true;
}

std::string_view GridModel::textView(int row, int column) const
{
    const Content& c = m_content;
    const size_t cell = static_cast<size_t>(row) * c.headings.size() + column;
    const uint32_t b = c.begin(cell);
    return std::string_view(c.text).substr(b, c.ends[cell] - b);
}

std::string_view GridModel::textUtf8(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return textView(row, column);
}

QString GridModel::text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    const std::string_view utf8 = textView(row, column);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

bool GridModel::setValue(int row, int column, const CellValue& value)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return false;
    Content& c = m_content;
    // The first value set makes room for one per cell; later calls find the size right already.
    c.values.resize(c.ends.size());
    c.values[static_cast<size_t>(row) * c.headings.size() + column] = value;
    return true;
}

const GridModel::CellValue* GridModel::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    const Content& c = m_content;
    const size_t cell = static_cast<size_t>(row) * c.headings.size() + column;
    // An empty full marks a cell without a value, so a CellValue with only exact filled in is not
    // found.
    if (cell >= c.values.size() || c.values[cell].full.isEmpty())
        return nullptr;
    return &c.values[cell];
}

void GridModel::swapContent(Content& other)
{
    if (!m_batch)
        beginResetModel();
    std::swap(m_content, other);
    if (!m_batch)
        endResetModel();
}

void GridModel::beginBatch()
{
    // Batches do not nest: a second begin does nothing, and the first endBatch() closes the batch.
    if (m_batch)
        return;
    beginResetModel();
    m_batch = true;
}

void GridModel::endBatch()
{
    if (!m_batch)
        return;
    // Cleared before the reset ends, so that a change made by a slot answering the reset is told
    // to views by itself.
    m_batch = false;
    endResetModel();
}
