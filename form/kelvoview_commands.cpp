// The commands of the form: blank grids, the matrix commands, the paste and
// the export. Each reads, computes and shows; the grids are the only state.

#include "clipboardblock.h"
#include "clipboardreader.h"
#include "commands.h"
#include "formlayout.h"
#include "gridhistory.h"
#include "kelvoview.h"
#include "listctrledit.h"
#include "longwork.h"
#include "matrixbuffer.h"
#include "numbertext.h"
#include "resultexport.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

const QString kErrorCaption = QStringLiteral("错误提示");

bool inRange(int v, int low, int high)
{
    return v >= low && v <= high;
}

// 1 .. kMaxOrder, the sizes the commands take.
bool inOrder(int v, int low = 1)
{
    return inRange(v, low, int(kelvo::kMaxOrder));
}

double cellValue(const CListCtrl* grid, int row, int col)
{
    return kelvo::ReadCell(grid->GetItemText(row, col).toStdString());
}

} // namespace

// A size field that holds no integer has had its message; the operand is
// kept rather than rebuilt from the sizes of an earlier transfer. (Another
// field failing, such as the width, leaves the sizes freshly read.)
void CkelvoView::OnBnClickedGen1()
{
    UpdateData(true);
    if (WasRead(m_controls.rows1) && WasRead(m_controls.cols1))
        GenerateBlankGrid(m_list1, m_nRows1, m_nCols1);
}

void CkelvoView::OnBnClickedGen2()
{
    UpdateData(true);
    if (WasRead(m_controls.rows2) && WasRead(m_controls.cols2))
        GenerateBlankGrid(m_list2, m_nRows2, m_nCols2);
}

bool CkelvoView::WasRead(const QLineEdit* field) const
{
    return std::find(m_readFields.begin(), m_readFields.end(), field) != m_readFields.end();
}

void CkelvoView::GenerateBlankGrid(CListCtrlEdit* grid, int rows, int cols)
{
    if (!inOrder(rows) || !inOrder(cols)) {
        MessageBox(QStringLiteral("请输入1到10范围内的行列数"), kErrorCaption,
                   QMessageBox::Information);
        return;
    }
    // A "0" in the first column of each row, as a new list item has.
    CListCtrl::Content blank;
    for (int i = 0; i < cols; ++i) {
        blank.headings.push_back(QString::number(i + 1));
        blank.widths.push_back(m_nColWidth);
    }
    std::vector<std::string_view> row(static_cast<size_t>(cols));
    row[0] = "0";
    for (int r = 0; r < rows; ++r)
        blank.appendRow(row);
    PushGridChange(grid, std::move(blank), QStringLiteral("生成矩阵"));
}

void CkelvoView::ReadGrid(CListCtrl* grid, double** buffer)
{
    const int rows = grid->GetItemCount(), cols = grid->GetColumnCount();
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            buffer[i][j] = cellValue(grid, i, j);
}

QString CkelvoView::NumberText(double value) const
{
    return QString::fromStdString(m_nDataType == Decimal ? kelvo::DecimalText(value, 1)
                                                         : kelvo::IntegerText(value));
}

void CkelvoView::ShowResult(double** buffer, int rows, int cols)
{
    if (rows < 1 || cols < 1 || buffer == nullptr)
        return;
    CListCtrl::Content previous;
    {
        CListCtrl::Rebuild clear(*m_listResult);
        previous = std::move(clear.previous());
    }
    UpdateData(true);
    m_resultIsMore = false;
    CListCtrl::Content result;
    for (int j = 0; j < cols; ++j) {
        result.headings.push_back(QString::number(j + 1));
        result.widths.push_back(m_nColWidth);
    }
    std::vector<std::string> texts(static_cast<size_t>(cols));
    std::vector<std::string_view> views(static_cast<size_t>(cols));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            texts[size_t(c)] = NumberText(buffer[r][c]).toStdString();
            views[size_t(c)] = texts[size_t(c)];
            // Each cell keeps the double it shows, in full.
            result.values.push_back(
                {QString::fromStdString(kelvo::ShortestText(buffer[r][c])), {}, {}});
        }
        result.appendRow(views);
    }
    PushGridChange(m_listResult, std::move(result), QStringLiteral("结果"), std::move(previous));
}

// What a cell shows is what a command computes with.
void CkelvoView::CommitOpenEdits()
{
    m_list1->CommitEdit();
    m_list2->CommitEdit();
    m_listResult->CommitEdit();
}

// The operand grid the radio buttons chose, or none for any other value.
CListCtrlEdit* CkelvoView::SelectedOperand() const
{
    return m_nSelMatrix == First ? m_list1 : m_nSelMatrix == Second ? m_list2 : nullptr;
}

void CkelvoView::OnBnClickedTranspose()
{
    if (CListCtrlEdit* grid = SelectedOperand())
        DoTranspose(grid);
}

void CkelvoView::OnBnClickedDeterminant()
{
    if (CListCtrlEdit* grid = SelectedOperand())
        DoDeterminant(grid);
}

void CkelvoView::OnBnClickedAdjugate()
{
    if (CListCtrlEdit* grid = SelectedOperand())
        DoAdjugate(grid);
}

void CkelvoView::OnBnClickedInverse()
{
    if (CListCtrlEdit* grid = SelectedOperand())
        DoInverse(grid);
}

void CkelvoView::DoTranspose(CListCtrlEdit* grid)
{
    CommitOpenEdits();
    const int rows = grid->GetItemCount(), cols = grid->GetColumnCount();
    if (!inOrder(rows) || !inOrder(cols)) {
        MessageBox(QStringLiteral("矩阵不能作转置运算"), kErrorCaption, QMessageBox::Critical);
        return;
    }
    MatrixBuffer m(m_matrix, rows, cols), t(m_matrix, cols, rows);
    ReadGrid(grid, m.get());
    m_matrix.Transpose(m.get(), rows, cols, t.get());
    ShowResult(t.get(), cols, rows);
    FinishResult(kelvo::ResultCommand::Transpose, {grid}, t.get(), cols, rows);
}

// The size of a square operand of the command's smallest to kMaxOrder rows
// and columns, or 0 when the command is refused: silently out of that range,
// with its box when the operand is not square.
int CkelvoView::SquareOperand(CListCtrlEdit* grid, kelvo::ResultCommand command)
{
    CommitOpenEdits();
    const int rows = grid->GetItemCount(), cols = grid->GetColumnCount();
    const int lowest = int(kelvo::Describe(command).smallest);
    if (!inOrder(rows, lowest) || !inOrder(cols, lowest))
        return 0;
    if (rows != cols) {
        MessageBox(QString::fromStdString(kelvo::NotSquare(command)), kErrorCaption,
                   QMessageBox::Critical);
        return 0;
    }
    return rows;
}

void CkelvoView::DoDeterminant(CListCtrlEdit* grid)
{
    const int n = SquareOperand(grid, kelvo::ResultCommand::Determinant);
    if (n == 0)
        return;
    MatrixBuffer m(m_matrix, n, n);
    ReadGrid(grid, m.get());
    const double det = m_matrix.Determinant(m.get(), n);
    const std::string value =
        m_nDataType == Decimal ? kelvo::DecimalText(det, 2) : kelvo::IntegerText(det);
    FinishResult(kelvo::ResultCommand::Determinant, {grid}, nullptr, 0, 0, det);
    MessageBox(QStringLiteral("矩阵的代数和：") + QString::fromStdString(value),
               QStringLiteral("信息提示"), QMessageBox::Information);
}

void CkelvoView::DoAdjugate(CListCtrlEdit* grid)
{
    const int n = SquareOperand(grid, kelvo::ResultCommand::Adjugate);
    if (n == 0)
        return;
    MatrixBuffer m(m_matrix, n, n), a(m_matrix, n, n);
    ReadGrid(grid, m.get());
    m_matrix.Adjugate(m.get(), n, a.get());
    ShowResult(a.get(), n, n);
    FinishResult(kelvo::ResultCommand::Adjugate, {grid}, a.get(), n, n);
}

void CkelvoView::DoInverse(CListCtrlEdit* grid)
{
    const int n = SquareOperand(grid, kelvo::ResultCommand::Inverse);
    if (n == 0)
        return;
    MatrixBuffer m(m_matrix, n, n), a(m_matrix, n, n);
    ReadGrid(grid, m.get());
    // The determinant and the adjugate are computed side by side; the
    // adjugate is used only when the determinant is not zero.
    const double det = m_matrix.DeterminantAndAdjugate(m.get(), n, a.get());
    if (det == 0.0) {
        MessageBox(QStringLiteral("矩阵代数和为0，不能作求逆运算"), kErrorCaption,
                   QMessageBox::Critical);
        return;
    }
    // A 1 x 1 operand has no adjugate to scale; its inverse is 1/a.
    if (n == 1)
        a.get()[0][0] = 1.0;
    const double r = 1.0 / det;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a.get()[i][j] = a.get()[i][j] * r;
    ShowResult(a.get(), n, n);
    FinishResult(kelvo::ResultCommand::Inverse, {grid}, a.get(), n, n, det);
}

bool CkelvoView::TwoOperandSizes(int& rows1, int& cols1, int& rows2, int& cols2) const
{
    rows1 = m_list1->GetItemCount();
    cols1 = m_list1->GetColumnCount();
    rows2 = m_list2->GetItemCount();
    cols2 = m_list2->GetColumnCount();
    // The columns of operand 2 have no lower bound here.
    return inOrder(rows1) && inOrder(cols1) && inOrder(rows2) && cols2 <= int(kelvo::kMaxOrder);
}

void CkelvoView::OnBnClickedAdd()
{
    CommitOpenEdits();
    int rows1, cols1, rows2, cols2;
    if (!TwoOperandSizes(rows1, cols1, rows2, cols2))
        return;
    using kelvo::ResultCommand;
    if (!kelvo::SizesPair(ResultCommand::Sum, {size_t(rows1), size_t(cols1)},
                          {size_t(rows2), size_t(cols2)})) {
        MessageBox(QString::fromStdString(kelvo::PairingRefusal(ResultCommand::Sum)), kErrorCaption,
                   QMessageBox::Critical);
        return;
    }
    MatrixBuffer s(m_matrix, rows1, cols1);
    for (int i = 0; i < rows1; ++i)
        for (int j = 0; j < cols1; ++j) {
            const double a = cellValue(m_list1, i, j);
            const double b = cellValue(m_list2, i, j);
            s.get()[i][j] = a + b;
        }
    ShowResult(s.get(), rows1, cols1);
    FinishResult(kelvo::ResultCommand::Sum, {m_list1, m_list2}, s.get(), rows1, cols1);
}

void CkelvoView::OnBnClickedMultiply()
{
    CommitOpenEdits();
    int rows1, cols1, rows2, cols2;
    if (!TwoOperandSizes(rows1, cols1, rows2, cols2))
        return;
    using kelvo::ResultCommand;
    if (!kelvo::SizesPair(ResultCommand::Product, {size_t(rows1), size_t(cols1)},
                          {size_t(rows2), size_t(cols2)})) {
        MessageBox(QString::fromStdString(kelvo::PairingRefusal(ResultCommand::Product)),
                   kErrorCaption, QMessageBox::Critical);
        return;
    }
    MatrixBuffer a(m_matrix, rows1, cols1), b(m_matrix, rows2, cols2), c(m_matrix, rows1, cols2);
    ReadGrid(m_list1, a.get());
    ReadGrid(m_list2, b.get());
    m_matrix.Multiply(a.get(), rows1, cols1, b.get(), rows2, cols2, c.get());
    ShowResult(c.get(), rows1, cols2);
    if (cols2 >= 1) { // else nothing was written
        FinishResult(kelvo::ResultCommand::Product, {m_list1, m_list2}, c.get(), rows1, cols2);
    }
}

void CkelvoView::OnBnClickedPaste()
{
    if (m_nSelMatrix == First) {
        if (!PasteIntoGrid(m_list1))
            return;
        m_nRows1 = m_list1->GetItemCount();
        m_nCols1 = m_list1->GetColumnCount();
    } else if (m_nSelMatrix == Second) {
        if (!PasteIntoGrid(m_list2))
            return;
        m_nRows2 = m_list2->GetItemCount();
        m_nCols2 = m_list2->GetColumnCount();
    }
    UpdateData(false);
}

// The block is measured first and refused, before anything is allocated for
// it, when it would make more cells or columns than a grid takes; then it is
// cut into rows by the clipboard block rules, straight into a content built
// off to the side that the grid takes whole at the end. A paste that takes a
// while shows its progress and can be cancelled: the grid and the size
// fields then stay as they were. False when refused or cancelled.
bool CkelvoView::PasteIntoGrid(CListCtrlEdit* grid)
{
    std::optional<std::string> read = ClipboardReader::Read(this, m_options.progressDelay);
    if (!read)
        return false;
    std::string& bytes = *read;
    UpdateData(true);
    if (bytes.empty())
        return true;
    const std::string_view text(bytes);
    const kelvo::ClipboardBlockShape shape = kelvo::MeasureClipboardBlock(text);
    if (shape.cells() > kMaxPasteCells || shape.columns > kMaxPasteColumns ||
        text.size() > std::numeric_limits<uint32_t>::max()) {
        MessageBox(QStringLiteral("要粘贴的表格有 %1 行 %2 列，共 %3 个单元格、%4 字节，"
                                  "超过了上限（%5 列、%6 个单元格、4 GiB 文本），没有粘贴。")
                       .arg(shape.rows)
                       .arg(shape.columns)
                       .arg(shape.cells())
                       .arg(text.size())
                       .arg(kMaxPasteColumns)
                       .arg(kMaxPasteCells),
                   kErrorCaption, QMessageBox::Critical);
        return false;
    }

    LongWork work(this, QStringLiteral("粘贴"), QStringLiteral("正在粘贴表格数据…"),
                  m_options.progressDelay);

    CListCtrl::Content content;
    content.headings.reserve(shape.columns);
    content.widths.assign(shape.columns, m_nColWidth);
    for (size_t i = 0; i < shape.columns; ++i)
        content.headings.push_back(QString::number(i + 1));
    // The cells' text: the block less a tab or line end each.
    content.ends.reserve(shape.cells(), text.size() - std::min(text.size(), shape.cells()));
    // The grid's text is the block's cells in order without their tabs and
    // line ends: each cell moves down within the block's own buffer, which
    // then becomes the grid's, so that the block is never held twice.
    size_t written = 0;
    // Progress and cancel by cells, so that no shape of block goes long
    // between two looks.
    constexpr size_t kCellsBetweenLooks = 16384;
    size_t cells = 0, nextLook = kCellsBetweenLooks;
    bool cancelled = false;
    const bool whole = kelvo::ForEachClipboardRow(text, [&](const kelvo::ClipboardRow& row) {
        row.forEach([&](std::string_view cell) {
            if (cancelled)
                return;
            if (!cell.empty()) // behind what is still to be read
                std::memmove(bytes.data() + written, cell.data(), cell.size());
            written += cell.size();
            // Within 4 GiB: the text was.
            content.ends.push_back(static_cast<uint32_t>(written));
            if (++cells >= nextLook) {
                nextLook = cells + kCellsBetweenLooks;
                cancelled = !work.step(cells, shape.cells());
            }
        });
        content.endRow();
        return !cancelled;
    });
    if (!whole)
        return false;
    bytes.resize(written);
    content.text = std::move(bytes);
    PushGridChange(grid, std::move(content), QStringLiteral("粘贴"));
    return true;
}

void CkelvoView::PushGridChange(CListCtrlEdit* grid, CListCtrl::Content next, const QString& text,
                                std::optional<CListCtrl::Content> previous)
{
    m_history->push(new ReplaceGridStep(
        grid, std::move(next),
        [this, grid](bool first) {
            if (!first)
                FollowSizes(grid);
        },
        text, std::move(previous)));
}

// An operand's size fields show its grid's size again after an undo or redo.
void CkelvoView::FollowSizes(CListCtrlEdit* grid)
{
    if (grid == m_list1) {
        m_nRows1 = grid->GetItemCount();
        m_nCols1 = grid->GetColumnCount();
        m_controls.rows1->setText(QString::number(m_nRows1));
        m_controls.cols1->setText(QString::number(m_nCols1));
    } else if (grid == m_list2) {
        m_nRows2 = grid->GetItemCount();
        m_nCols2 = grid->GetColumnCount();
        m_controls.rows2->setText(QString::number(m_nRows2));
        m_controls.cols2->setText(QString::number(m_nCols2));
    }
}

void CkelvoView::OnBnClickedExport()
{
    m_listResult->CommitEdit();
    const int rows = m_listResult->GetItemCount(), cols = m_listResult->GetColumnCount();
    if (rows < 1 || cols < 1)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    const std::string name =
        kelvo::ExportFileName(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();

    std::vector<std::vector<std::string>> cells(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            cells[i].push_back(m_listResult->GetItemText(i, j).toStdString());
    std::string path, error;
    if (!kelvo::WriteNewFile(folder.toStdString(), name, kelvo::ExportBytes(cells), path, error)) {
        MessageBox(QStringLiteral("导出结果失败！无法写入文件：\n") + QString::fromStdString(path) +
                       QStringLiteral("\n") + QString::fromStdString(error),
                   kErrorCaption, QMessageBox::Critical);
        return;
    }
    MessageBox(QStringLiteral("导出结果成功！存放路径为：\n") + QString::fromStdString(path),
               QStringLiteral("导出成功"), QMessageBox::NoIcon);
}
