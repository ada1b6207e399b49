#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <vector>

// The texts of a grid: rows of cells under numbered column headings. Rows
// always have one cell per column; a cell never set reads "".
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void removeAllRows();
    void removeColumnAt(int index);
    void insertColumnAt(int index, const QString& heading);
    void insertRowAt(int index, const QString& firstCell);
    bool setText(int row, int column, const QString& text);
    QString text(int row, int column) const;

    // Between these, changes are told to views once, as a reset: rebuilding
    // a grid of many rows costs no more than filling a vector.
    void beginBatch();
    void endBatch();

private:
    std::vector<std::vector<QString>> m_rows;
    std::vector<QString> m_headings;
    bool m_batch = false;
};
