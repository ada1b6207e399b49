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
    for (auto& row : m_rows)
        row.erase(row.begin() + index);
    if (!m_batch)
        endRemoveColumns();
}

void GridModel::insertColumnAt(int index, const QString& heading)
{
    index = std::clamp(index, 0, columnCount());
    if (!m_batch)
        beginInsertColumns({}, index, index);
    m_headings.insert(m_headings.begin() + index, heading);
    for (auto& row : m_rows)
        row.insert(row.begin() + index, QString());
    if (!m_batch)
        endInsertColumns();
}

void GridModel::insertRowAt(int index, const QString& firstCell)
{
    index = std::clamp(index, 0, rowCount());
    if (!m_batch)
        beginInsertRows({}, index, index);
    std::vector<QString> row(m_headings.size());
    if (!row.empty())
        row[0] = firstCell;
    m_rows.insert(m_rows.begin() + index, std::move(row));
    if (!m_batch)
        endInsertRows();
}

bool GridModel::setText(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return false;
    m_rows[row][column] = text;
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
    return m_rows[row][column];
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
