#pragma once

// kelvo: a calculator for small dense matrices.
//
// The program is four layers, one folder and one library each, and each uses
// only the layers below it. algebra/ (CMatrix and its expansion engine) and
// text/ (how a cell reads as a number, how a number is written, the
// clipboard block, the export file) are plain C++ without Qt, tested alone.
// grid/ is the list-view layer: CListCtrl, a table view over a model of
// strings, and CListCtrlEdit, which edits its cells in place. form/ is
// CkelvoView, below: two operand grids, a result grid, size fields and
// command buttons. Each command is a short routine that reads grids into
// matrix buffers, calls CMatrix and writes the answer back through
// ShowResult or a message box; the grids are the only state of a
// calculation. shell/ puts the view into the main frame with its ribbon.

#include "formlayout.h"
#include "listctrl.h"
#include "matrix.h"
#include "resultrecord.h"
#include "work.h"

#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QScrollArea>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CDataExchange;
class CListCtrl;
class CListCtrlEdit;
class QLineEdit;
class GridHistory;
class QAction;
namespace kelvo::exact {
class StopToken;
}

// A piece of exact work's result, with the cells' exact values as the grid
// keeps them: made beside the window, since a value can have many thousand
// digits.
struct WorkDone
{
    WorkResult result;
    QList<QStringList> exact; // "3/5"
    QList<QStringList> latex; // \frac{3}{5}
};

class CkelvoView : public QScrollArea
{
    Q_OBJECT
public:
    // The largest number of rows and columns of an operand the commands take.
    static constexpr int kDefaultColumnWidth = 50;
    // The grid text the undo history keeps, about.
    static constexpr size_t kUndoBudget = size_t(64) << 20;
    // The most cells a paste makes (its rows times its first row's cells):
    // 200 MB of cell ends, far past any operand yet room for a sheet's
    // export; a ragged block of a few kilobytes could otherwise ask for
    // billions.
    static constexpr size_t kMaxPasteCells = 50'000'000;
    // The widest block a paste takes: each column costs about 12 bytes
    // whatever its cells (its width and its heading's section), so a line
    // of millions of one-digit cells would take several times its text.
    // Far wider than a spreadsheet's sheet.
    static constexpr size_t kMaxPasteColumns = 1'000'000;
    // Values of m_nDataType and m_nSelMatrix.
    enum DataType : int { Integer = 1, Decimal = 2 };
    enum Operand : int { First = 1, Second = 2 };

    // How the view behaves beyond the form: what a program embedding it, a
    // benchmark or a test may choose.
    struct Options
    {
        int progressDelay = 500; // ms before long work shows its progress
        bool exactValues = true; // results get their exact values where the operands allow
    };

    explicit CkelvoView(QWidget* parent = nullptr);
    CkelvoView(QWidget* parent, Options options);
    ~CkelvoView() override;

    void OnInitialUpdate();
    bool UpdateData(bool saveAndValidate = true);
    const FormControls& controls() const { return m_controls; }
    QSize formSize() const;

    // Handlers, bound to their controls in connectMessageMap().
    void OnBnClickedGen1();
    void OnBnClickedGen2();
    void OnBnClickedTranspose();
    void OnBnClickedDeterminant();
    void OnBnClickedAdjugate();
    void OnBnClickedInverse();
    void OnBnClickedAdd();
    void OnBnClickedMultiply();
    void OnBnClickedRadio1();
    void OnBnClickedRadio2();
    void OnBnClickedExport();
    void OnCbnSelchangeDataType();
    void OnBnClickedPaste();
    void OnBnClickedHomepage();
    // The user guide in kelvo's own window (F1), with a note above it where given.
    void ShowGuide(const QString& note = {});

    void ShowResult(double** buffer, int rows, int cols);
    // A result of 更多运算 shows each number whole: its exact form (a
    // fraction, radicals) where one is known and on is set, else the
    // shortest text of its nearest double, whatever the data type.
    void SetExactForms(bool on);

    // Beyond the captions: a grid's rows to the clipboard (Ctrl+C), as
    // fractions where exact, and the result as an operand (Ctrl+1, Ctrl+2).
    void OnCopy(CListCtrlEdit* grid, bool fractions);
    void OnCopyLatex();
    // An entry of the frame's in every grid's context menu (计算过程).
    void AddToGridMenus(QAction* action);
    void OnUseAsOperand(int operand);
    // A command of 更多运算 on the operands, with 参数 as written.
    void OnMoreCommand(MoreCommand command, const QString& parameter);
    // 更多运算 in the operand grids' menus, a submenu for each group.
    using MoreGroup = QPair<QString, QList<QAction*>>;
    void AddMoreToOperandMenus(const QList<MoreGroup>& groups);
    // The form's keys that work wherever the keyboard is in the window
    // (Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z, Alt+1, Alt+2, Ctrl+V): the frame adds
    // them to its other parts. A text field keeps its own undo and paste.
    const QList<QAction*>& WindowKeys() const { return m_windowKeys; }
    // Cells in full precision (a result of the history) into operand First
    // or Second, as 用作矩阵 puts the result grid there.
    void UseAsOperand(int operand, const kelvo::TextGrid& cells);
    // Stops the exact work still running (a newer command does it, and
    // 取消); tell: it ends now, as stopped, else it ends in silence.
    void StopWork(bool tell = true);

signals:
    // Asks the frame to lay itself out again (before it shrinks to the form).
    void recalcLayoutRequested();
    // A command showed a result (in the result grid or, for 代数和, its box).
    void resultShown(const kelvo::ResultRecord& record);
    // The result grid's current row changed (-1: none).
    void resultRowChosen(int row);
    // A command of 更多运算, or a result's exact work, ended: shown, refused
    // or stopped.
    void workFinished();
    // The guide's 关于 kelvo was pressed.
    void aboutRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void connectMessageMap();
    void setUpKeys();
    void setUpResultActions();
    void setUpUndo();
    void DoDataExchange(CDataExchange& dx);
    void MessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon);
    void ResizeParentToFit();

    // Whether the last transfer from the fields read this one.
    bool WasRead(const QLineEdit* field) const;
    void GenerateBlankGrid(CListCtrlEdit* grid, int rows, int cols);
    void ReadGrid(CListCtrl* grid, double** buffer);
    QString NumberText(double value) const;
    void CommitOpenEdits();

    CListCtrlEdit* SelectedOperand() const;
    int SquareOperand(CListCtrlEdit* grid, kelvo::ResultCommand command);
    void DoTranspose(CListCtrlEdit* grid);
    void DoDeterminant(CListCtrlEdit* grid);
    void DoAdjugate(CListCtrlEdit* grid);
    void DoInverse(CListCtrlEdit* grid);
    bool TwoOperandSizes(int& rows1, int& cols1, int& rows2, int& cols2) const;

    bool PasteIntoGrid(CListCtrlEdit* grid);

    // A grid's cell texts, row by row, in UTF-8.
    static kelvo::TextGrid GridTexts(const CListCtrl* grid);
    // A result as it was shown: the operands as read, the doubles shown.
    static kelvo::ResultRecord Record(kelvo::ResultCommand command,
                                      std::vector<kelvo::TextGrid> operands, double** result,
                                      int rows, int cols, double number = 0,
                                      const std::string& parameter = {});
    // A result of the form's commands, on show: its exact values and steps
    // are worked out beside the window, then it is told of.
    void FinishResult(kelvo::ResultCommand command, const std::vector<const CListCtrl*>& operands,
                      double** result, int rows, int cols, double determinant = 0);
    // One piece of exact work at a time, beside the window: its progress
    // shows after a while, with 取消; done runs on the window's thread.
    void StartWork(WorkOrder order, const QString& label,
                   std::function<void(const WorkDone&)> done);
    void ShowMore(const WorkOrder& order, const WorkDone& done);
    void SetExactValues(const WorkDone& done);
    std::optional<QString> CopyText(const CListCtrl* grid, bool fractions);

    // Undo: every change to a grid is one step; the size fields follow an
    // operand's grid when a step is undone or redone.
    // One undo step that puts next into the grid (previous: what it held
    // before it was cleared on the way).
    void PushGridChange(CListCtrlEdit* grid, CListCtrl::Content next, const QString& text,
                        std::optional<CListCtrl::Content> previous = {});
    void ReplaceOperand(int operand, const kelvo::TextGrid& cells, const std::vector<int>& widths);
    void FollowSizes(CListCtrlEdit* grid);

    CMatrix m_matrix;
    int m_nSelMatrix = First;
    bool m_exactForms = false;   // a result of 更多运算 in its exact forms
    bool m_resultIsMore = false; // the result grid holds one of 更多运算's results
    bool m_showingMore = false;  // its texts being swapped in
    void ShowMoreTexts();
    int m_menuOperand = 0;
    class GuideWindow* m_guide = nullptr; // made when first asked for // the grid whose context
                                          // menu chose a command, while it runs
    int m_nDataType = Integer;
    int m_nCols1 = 0;
    int m_nCols2 = 0;
    int m_nRows2 = 0;
    int m_nRows1 = 0;
    int m_nColWidth = 0;
    CListCtrlEdit* m_list1 = nullptr;
    CListCtrlEdit* m_list2 = nullptr;
    CListCtrlEdit* m_listResult = nullptr;

    QWidget* m_page = nullptr;
    FormControls m_controls;
    std::vector<QLineEdit*> m_readFields;
    GridHistory* m_history = nullptr; // a child
    QList<QAction*> m_windowKeys;
    unsigned m_resultSerial = 0; // counts the changes of the result grid
    struct Running               // the exact work still running
    {
        std::shared_ptr<kelvo::exact::StopToken> stop;
        std::function<void(const WorkDone&)> done;
        QPointer<QProgressDialog> progress;
    };
    void Dismiss(Running& work);
    std::unique_ptr<Running> m_work;
    Options m_options;
};
