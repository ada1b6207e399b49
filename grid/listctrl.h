#pragma once

#include <QTableView>

#include <vector>

class GridModel;

// A grid of texts in report view: rows are items, columns are the header's
// items, cell (i, j) is the text of sub-item j of item i, all from 0.
class CListCtrl : public QTableView
{
    Q_OBJECT
public:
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
    // The row and column at a point of the viewport; row -1 when no row.
    int SubItemHitTest(const QPoint& point, int* column) const;
    QRect GetSubItemRect(int row, int column) const;

    // Deletes all rows and columns, last column first, then batches the
    // building that follows until the scope ends.
    class Rebuild
    {
    public:
        explicit Rebuild(CListCtrl& grid);
        ~Rebuild();
        Rebuild(const Rebuild&) = delete;
        Rebuild& operator=(const Rebuild&) = delete;

    private:
        CListCtrl& m_grid;
    };

protected:
    // A rebuild is about to start.
    virtual void aboutToRebuild() {}

private:
    void applyWidths();

    GridModel* m_model;
    std::vector<int> m_widths; // per column; -1: none set
    bool m_batch = false;
};
