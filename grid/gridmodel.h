#pragma once

#include <QAbstractTableModel>
#include <QString>

#include "cellends.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The texts of a grid: rows of cells under numbered column headings. Rows
// always have one cell per column; a cell never set reads "".
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // A grid's whole content, apart from any view: every cell's UTF-8 text
    // back to back, row after row, with the end of each cell, so that a
    // pasted block costs little more memory than its text. A paste builds
    // one off to the side and an undo step keeps one; either is swapped in
    // at no cost.
    // What a command's result cell is beside its text: its value in full
    // precision, and exactly where known.
    struct CellValue
    {
        QString full;
        QString exact; // "3/5", where known
        QString latex; // the exact value in LaTeX: \frac{3}{5}
    };

    // Column headings. A grid's columns are nearly always headed by their
    // numbers: those cost nothing, so that a pasted line of millions of
    // cells does not carry a string for each. Only a grid with other
    // headings keeps them one by one.
    class Headings
    {
    public:
        size_t size() const { return m_count; }
        bool empty() const { return m_count == 0; }
        QString operator[](size_t column) const;
        void push_back(const QString& heading) { insert(m_count, heading); }
        void insert(size_t column, const QString& heading);
        void erase(size_t column);
        void reserve(size_t columns);
        size_t bytes() const { return m_texts.capacity() * (sizeof(QString) + 16); }

    private:
        size_t m_count = 0;
        std::vector<QString> m_texts; // empty while every heading is its number
    };

    struct Content
    {
        Headings headings;
        std::vector<int> widths; // per column, in pixels; -1: none set
        int rows = 0;
        std::string text;
        kelvo::CellEnds ends;          // of cell (r, c) at r * columns + c
        std::vector<CellValue> values; // empty, or one per cell like ends

        int columns() const { return static_cast<int>(headings.size()); }
        uint32_t begin(size_t cell) const { return cell == 0 ? 0 : ends[cell - 1]; }
        // Appends a row of exactly columns() cells. False, and nothing
        // appended, when the text would pass 4 GiB.
        bool appendRow(const std::vector<std::string_view>& cells);
        // Closes a row whose columns() cells a caller wrote into text and
        // ends itself.
        void endRow() { ++rows; }
        // The memory the content holds, roughly.
        size_t bytes() const;
        // A copy with every cell of the rows marked emptied; other cells
        // keep their text and value.
        Content withRowsEmptied(const std::vector<bool>& rows) const;
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void removeAllRows();
    void removeColumnAt(int index);
    void insertColumnAt(int index, const QString& heading, int width);
    void insertRowAt(int index, const QString& firstCell);
    bool setText(int row, int column, const QString& text);
    QString text(int row, int column) const;
    std::string_view textUtf8(int row, int column) const; // "" for a cell that does not exist
    // A result cell's value; setting the cell's text drops it.
    bool setValue(int row, int column, const CellValue& value);
    const CellValue* value(int row, int column) const;
    // A cell whose text is not wholly a number shows tinted, its tooltip
    // what it reads as ("读作 2.5" for "2.5x").
    void setMarksNonNumbers(bool on) { m_markNonNumbers = on; }
    const std::vector<int>& widths() const { return m_content.widths; }
    const Content& content() const { return m_content; }

    // Exchanges the whole content with other, told to views as one reset.
    void swapContent(Content& other);

    // Between these, changes are told to views once, as a reset: rebuilding
    // a grid of many rows costs no more than filling a vector.
    void beginBatch();
    void endBatch();

private:
    static Qt::Alignment alignment(int column);
    static QString shortened(const QString& exact);
    void store(int row, int column, std::string_view utf8);
    std::string_view textView(int row, int column) const; // of a cell that exists

    QVariant nonNumberMark(int row, int column, int role) const;
    Content m_content;
    bool m_batch = false;
    bool m_markNonNumbers = false;
};
