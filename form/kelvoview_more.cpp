// The commands of 更多运算: read the operands, work exactly beside the
// window, show.

#include "kelvoview.h"
#include "listctrledit.h"
#include "numbertext.h"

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
    emit resultShown(record(buffer.data(), rows, cols, 0));
}
