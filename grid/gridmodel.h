#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <string>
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
    // A row keeps its cells' UTF-8 texts back to back with their end
    // offsets: a pasted block costs little more memory than its text.
    struct Row
    {
        std::string cells;
        std::vector<uint32_t> ends;
        uint32_t begin(int column) const { return column == 0 ? 0 : ends[column - 1]; }
    };

    void store(int row, int column, const QString& text);

    std::vector<Row> m_rows;
    std::vector<QString> m_headings;
    bool m_batch = false;
};
