#pragma once

#include "gridmodel.h"

#include <QTableView>

#include <optional>

// A grid of texts in report view: rows are items, columns are the header's
// items, cell (i, j) is the text of sub-item j of item i, all from 0.
class CListCtrl : public QTableView
{
    Q_OBJECT
public:
    using Content = GridModel::Content;

    explicit CListCtrl(QWidget* parent = nullptr);
    ~CListCtrl() override;

    int GetItemCount() const;
    int GetColumnCount() const; // the header's item count
    void DeleteAllItems();
    void DeleteColumn(int index);
    // A width of -1 sets no width.
    int InsertColumn(int index, const QString& heading, int width);
    int InsertItem(int index, const QString& text);
    // A cell that does not exist takes nothing; that is no error.
    bool SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    // The same text as UTF-8, without a copy; valid until the grid changes.
    std::string_view GetItemTextUtf8(int row, int column) const;
    // The bytes of all the grid's texts together, in UTF-8.
    size_t GetTextBytes() const { return m_model->content().text.size(); }
    // A result cell's value beside its text, until the text changes.
    using CellValue = GridModel::CellValue;
    bool SetItemValue(int row, int column, const CellValue& value);
    const CellValue* GetItemValue(int row, int column) const;
    // Marks each cell whose text is not wholly a number (an operand's), its
    // tooltip saying what it reads as, so that nothing is misread in silence.
    void SetMarksNonNumbers(bool on);
    // The row and column at a point of the viewport; row -1 when no row.
    int SubItemHitTest(const QPoint& point, int* column) const;
    QRect GetSubItemRect(int row, int column) const;

    // Puts other's content in place of the grid's, and the grid's old
    // content into other: a whole grid at the cost of a swap.
    void SwapContent(Content& other);
    // The grid's content with every cell of the rows marked (one flag per
    // row) empty, linear in the grid's text; other cells keep text and
    // value. None when those cells are empty already.
    std::optional<Content> WithRowsEmptied(const std::vector<bool>& rows) const;

    // Takes the grid's content out, leaving no rows and no columns (as
    // deleting all rows, then the columns from the last, does), then batches
    // the building that follows until the scope ends.
    class Rebuild
    {
    public:
        explicit Rebuild(CListCtrl& grid);
        ~Rebuild();
        Rebuild(const Rebuild&) = delete;
        Rebuild& operator=(const Rebuild&) = delete;
        // What the grid held before.
        Content& previous() { return m_previous; }

    private:
        CListCtrl& m_grid;
        Content m_previous;
    };

signals:
    // The grid's content was replaced whole (a rebuild or a swap).
    void contentReplaced();

protected:
    // A rebuild or a swap is about to start.
    virtual void aboutToRebuild() {}
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitRows();
    void applyWidths();
    int defaultWidth(const std::vector<int>& widths) const;
    void setDefaultWidth(int width);

    GridModel* m_model;
    int m_styleWidth; // the header's own width for a column that sets none
    bool m_batch = false;
};
