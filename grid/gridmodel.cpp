#include "gridmodel.h"

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return text(index.row(), index.column());
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(m_headings.size()))
        return {};
    if (role == Qt::DisplayRole)
        return m_headings[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

void GridModel::removeAllRows()
{
    if (m_rows.empty())
        return;
    if (!m_batch)
        beginRemoveRows({}, 0, rowCount() - 1);
    m_rows.clear();
    if (!m_batch)
        endRemoveRows();
}

void GridModel::removeColumnAt(int index)
{
    if (index < 0 || index >= columnCount())
        return;
    if (!m_batch)
        beginRemoveColumns({}, index, index);
    m_headings.erase(m_headings.begin() + index);
    for (Row& row : m_rows) {
        const uint32_t b = row.begin(index), e = row.ends[index];
        row.cells.erase(b, e - b);
        row.ends.erase(row.ends.begin() + index);
        for (size_t c = index; c < row.ends.size(); ++c)
            row.ends[c] -= e - b;
    }
    if (!m_batch)
        endRemoveColumns();
}

void GridModel::insertColumnAt(int index, const QString& heading)
{
    index = std::clamp(index, 0, columnCount());
    if (!m_batch)
        beginInsertColumns({}, index, index);
    m_headings.insert(m_headings.begin() + index, heading);
    for (Row& row : m_rows)
        row.ends.insert(row.ends.begin() + index, row.begin(index));
    if (!m_batch)
        endInsertColumns();
}

void GridModel::insertRowAt(int index, const QString& firstCell)
{
    index = std::clamp(index, 0, rowCount());
    if (!m_batch)
        beginInsertRows({}, index, index);
    Row row;
    row.ends.assign(m_headings.size(), 0);
    m_rows.insert(m_rows.begin() + index, std::move(row));
    if (!m_headings.empty())
        store(index, 0, firstCell);
    if (!m_batch)
        endInsertRows();
}

void GridModel::store(int row, int column, const QString& text)
{
    Row& r = m_rows[row];
    const QByteArray utf8 = text.toUtf8();
    const uint32_t b = r.begin(column), e = r.ends[column];
    const int64_t delta = static_cast<int64_t>(utf8.size()) - (e - b);
    r.cells.replace(b, e - b, utf8.constData(), static_cast<size_t>(utf8.size()));
    for (size_t c = column; c < r.ends.size(); ++c)
        r.ends[c] = static_cast<uint32_t>(r.ends[c] + delta);
}

bool GridModel::setText(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return false;
    store(row, column, text);
    if (!m_batch) {
        const QModelIndex i = index(row, column);
        emit dataChanged(i, i, {Qt::DisplayRole});
    }
    return true;
}

QString GridModel::text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    const Row& r = m_rows[row];
    const uint32_t b = r.begin(column);
    return QString::fromUtf8(r.cells.data() + b, static_cast<qsizetype>(r.ends[column] - b));
}

void GridModel::beginBatch()
{
    if (m_batch)
        return;
    beginResetModel();
    m_batch = true;
}

void GridModel::endBatch()
{
    if (!m_batch)
        return;
    m_batch = false;
    endResetModel();
}
