// The commands of 更多运算: read the operands, work exactly beside the
// window, show.

#include "commands.h"
#include "kelvoview.h"
#include "listctrledit.h"
#include "numbertext.h"

#include <QFontMetrics>

#include <algorithm>

void CkelvoView::OnMoreCommand(MoreCommand command, const QString& parameter)
{
    CommitOpenEdits();
    WorkOrder order;
    order.command = command;
    order.parameter = *ParameterName(command) ? parameter.toStdString() : std::string();
    order.decimal = m_nDataType == Decimal;
    const bool two = kelvo::TwoOperands(command);
    // An operand grid's menu names its grid; otherwise the radio buttons do.
    const int chosen = m_menuOperand ? m_menuOperand : m_nSelMatrix == Second ? Second : First;
    for (CListCtrlEdit* grid : {m_list1, m_list2}) {
        const int name = grid == m_list1 ? First : Second;
        if (!two && name != chosen)
            continue;
        // An operand out of range is refused here: a pasted sheet of a
        // million rows is not copied to be refused.
        const std::string size = OperandRefusal(command, name, size_t(grid->GetItemCount()),
                                                size_t(grid->GetColumnCount()));
        if (!size.empty()) {
            MessageBox(QString::fromStdString(size), QStringLiteral("错误提示"),
                       QMessageBox::Critical);
            emit workFinished();
            return;
        }
        order.operands.push_back(GridTexts(grid));
        order.names.push_back(name);
    }
    StartWork(order,
              QStringLiteral("正在计算%1…").arg(QString::fromUtf8(kelvo::CommandName(command))),
              [this, order](const WorkDone& d) { ShowMore(order, d); });
}

void CkelvoView::ShowMore(const WorkOrder& order, const WorkDone& done)
{
    const WorkResult& r = done.result;
    const auto record = [&](double** result, int rows, int cols, double number) {
        kelvo::ResultRecord rec =
            Record(order.command, order.operands, result, rows, cols, number, order.parameter);
        rec.outcome = r.outcome;
        return rec;
    };
    switch (r.status) {
    case WorkResult::Status::Nothing:
    case WorkResult::Status::Stopped:
        return;
    case WorkResult::Status::Refused:
        MessageBox(QString::fromStdString(r.message), QStringLiteral("错误提示"),
                   QMessageBox::Critical);
        return;
    case WorkResult::Status::Notice:
        MessageBox(QString::fromStdString(r.message), QStringLiteral("信息提示"),
                   QMessageBox::Information);
        return;
    case WorkResult::Status::Number:
        emit resultShown(record(nullptr, 0, 0, r.number));
        MessageBox(QString::fromStdString(r.message), QStringLiteral("信息提示"),
                   QMessageBox::Information);
        return;
    case WorkResult::Status::Matrix:
        break;
    }
    const int rows = static_cast<int>(r.values.size());
    const int cols = rows > 0 ? static_cast<int>(r.values[0].size()) : 0;
    std::vector<std::vector<double>> values = r.values;
    std::vector<double*> buffer;
    for (auto& row : values)
        buffer.push_back(row.data());
    ShowResult(buffer.data(), rows, cols);
    SetExactValues(done);
    m_resultIsMore = true;
    ShowMoreTexts();
    emit resultShown(record(buffer.data(), rows, cols, 0));
}

void CkelvoView::SetExactForms(bool on)
{
    m_exactForms = on;
    ShowMoreTexts();
}

// The result grid's texts, a result of 更多运算's: never truncated by the
// data type. Its values stay; the texts are swapped in whole.
void CkelvoView::ShowMoreTexts()
{
    if (!m_resultIsMore)
        return;
    const int rows = m_listResult->GetItemCount(), cols = m_listResult->GetColumnCount();
    CListCtrl::Content shown;
    for (int j = 0; j < cols; ++j) {
        shown.headings.push_back(QString::number(j + 1));
        shown.widths.push_back(m_nColWidth > 0 ? m_nColWidth : kDefaultColumnWidth);
    }
    // A column as wide as its widest text, so that none is cut short in its
    // cell (a very long exact form aside: its tooltip has it whole).
    const QFontMetrics metrics(m_listResult->font());
    const int widest = metrics.horizontalAdvance(QLatin1Char('0')) * 60;
    std::vector<std::string> texts(static_cast<size_t>(cols));
    std::vector<std::string_view> views(static_cast<size_t>(cols));
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const CListCtrl::CellValue* v = m_listResult->GetItemValue(i, j);
            const QString text = !v ? m_listResult->GetItemText(i, j)
                                 : m_exactForms && !v->exact.isEmpty() ? v->exact
                                                                       : v->full;
            int& width = shown.widths[size_t(j)];
            width = std::max(width, std::min(widest, metrics.horizontalAdvance(text) + 12));
            texts[size_t(j)] = text.toStdString();
            views[size_t(j)] = texts[size_t(j)];
            shown.values.push_back(v ? *v : CListCtrl::CellValue{});
        }
        shown.appendRow(views);
    }
    m_showingMore = true;
    m_listResult->SwapContent(shown);
    m_showingMore = false;
}
