// The commands of 更多运算: read the operands, compute exactly, show.

#include "kelvoview.h"
#include "listctrledit.h"
#include "numbertext.h"

void CkelvoView::OnMoreCommand(MoreCommand command, const QString& parameter)
{
    CommitOpenEdits();
    const MoreResult r = ComputeMore(command, {GridTexts(m_list1), GridTexts(m_list2)},
                                     m_nSelMatrix == Second ? 1 : 0, parameter.toStdString(),
                                     m_nDataType == Decimal);
    const bool two = kelvo::TwoOperands(command);
    std::vector<const CListCtrl*> operands;
    if (two || m_nSelMatrix != Second)
        operands.push_back(m_list1);
    if (two || m_nSelMatrix == Second)
        operands.push_back(m_list2);
    const std::string used = *ParameterName(command) ? parameter.toStdString() : std::string();
    switch (r.status) {
    case MoreResult::Status::Nothing:
        return;
    case MoreResult::Status::Refused:
        MessageBox(QString::fromStdString(r.message), QStringLiteral("错误提示"),
                   QMessageBox::Critical);
        return;
    case MoreResult::Status::Notice:
        MessageBox(QString::fromStdString(r.message), QStringLiteral("信息提示"),
                   QMessageBox::Information);
        return;
    case MoreResult::Status::Number:
        TellResult(command, operands, nullptr, 0, 0, r.number, used);
        MessageBox(QString::fromStdString(r.message), QStringLiteral("信息提示"),
                   QMessageBox::Information);
        return;
    case MoreResult::Status::Matrix:
        break;
    }
    const int rows = static_cast<int>(r.values.size());
    const int cols = rows > 0 ? static_cast<int>(r.values[0].size()) : 0;
    std::vector<std::vector<double>> values = r.values;
    std::vector<double*> buffer;
    for (auto& row : values)
        buffer.push_back(row.data());
    ShowResult(buffer.data(), rows, cols);
    // Each cell keeps its double in full and, where rational, its exact value.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            m_listResult->SetItemValue(
                i, j,
                {QString::fromStdString(kelvo::ShortestText(values[size_t(i)][size_t(j)])),
                 QString::fromStdString(r.exact[size_t(i)][size_t(j)])});
    TellResult(command, operands, buffer.data(), rows, cols, 0, used);
}
