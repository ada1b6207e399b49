#include "workinghtml.h"

#include "exactmatrix.h"
#include "stepformat.h"
#include "steps.h"

#include <cmath>
#include <optional>

namespace kelvo {

namespace {

using exact::Matrix;

const char* commandName(ResultCommand c)
{
    switch (c) {
    case ResultCommand::Transpose:
        return "转置矩阵";
    case ResultCommand::Determinant:
        return "代数和";
    case ResultCommand::Adjugate:
        return "伴随矩阵";
    case ResultCommand::Inverse:
        return "逆矩阵";
    case ResultCommand::Sum:
        return "矩阵相加";
    case ResultCommand::Product:
        return "矩阵相乘";
    }
    return "";
}

std::string size(const TextGrid& g)
{
    return std::to_string(g.size()) + " × " + std::to_string(g.empty() ? 0 : g[0].size());
}

std::optional<Matrix> exactOperand(const TextGrid& grid)
{
    std::vector<std::vector<DecimalNumber>> numbers;
    if (!ReadDecimals(grid, numbers))
        return std::nullopt;
    Matrix m;
    for (const auto& row : numbers) {
        m.emplace_back();
        for (const DecimalNumber& d : row)
            m.back().push_back(exact::FromDecimal(d.negative, d.digits, d.exponent));
    }
    return m;
}

std::optional<Matrix> exactResult(ResultCommand c, const std::vector<Matrix>& m,
                                  const exact::Deadline& deadline)
{
    switch (c) {
    case ResultCommand::Transpose:
        return exact::Transpose(m[0]);
    case ResultCommand::Adjugate:
        return exact::Adjugate(m[0], deadline);
    case ResultCommand::Inverse:
        return exact::Inverse(m[0], deadline);
    case ResultCommand::Sum:
        return exact::Sum(m[0], m[1], deadline);
    case ResultCommand::Product:
        return exact::Product(m[0], m[1], deadline);
    case ResultCommand::Determinant:
        break;
    }
    return std::nullopt;
}

std::string notice(const std::string& text)
{
    return "<p class=\"notice\"><b>注意：</b>" + text + "</p>";
}

// The shown cell that is furthest from its exact value, relatively, when
// that is more than 1e-9.
std::string conditioningNotice(const TextGrid& shown, const Matrix& exact)
{
    double worst = 0;
    size_t wi = 0, wj = 0;
    for (size_t i = 0; i < exact.size() && i < shown.size(); ++i)
        for (size_t j = 0; j < exact[i].size() && j < shown[i].size(); ++j) {
            const double d = ReadShortestText(shown[i][j]);
            if (!std::isfinite(d) || exact[i][j] == 0)
                continue;
            const mpq_class error = abs((mpq_class(d) - exact[i][j]) / exact[i][j]);
            if (error.get_d() > worst) {
                worst = error.get_d();
                wi = i;
                wj = j;
            }
        }
    if (worst <= 1e-9)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", worst);
    return notice("矩阵病态：第 " + std::to_string(wi + 1) + " 行第 " + std::to_string(wj + 1) +
                  " 列显示的数值与精确值的相对误差为 " + text + "。");
}

std::string stepText(const std::vector<exact::Step>& steps)
{
    std::string out;
    for (size_t s = 0; s < steps.size(); ++s)
        out += std::to_string(s + 1) + ". " + exact::Describe(steps[s].operation) + "\n" +
               exact::PlainMatrix(steps[s].after);
    return out;
}

std::string stepList(const std::vector<exact::Step>& steps, size_t n)
{
    std::string out = "<ol>";
    for (size_t s = 0; s < steps.size(); ++s) {
        out += "<li>" + exact::Describe(steps[s].operation);
        // Large matrices: the operations, with the matrix every n steps.
        if (n <= 6 || (s + 1) % n == 0 || s + 1 == steps.size())
            out += exact::HtmlMatrix(steps[s].after);
        out += "</li>";
    }
    return out + "</ol>";
}

} // namespace

WorkingPage Working(const ResultRecord& record, std::chrono::milliseconds budget)
{
    const exact::Deadline deadline(budget);
    WorkingPage page;
    std::string& html = page.html;
    html = "<h3>" + std::string(commandName(record.command));
    for (size_t k = 0; k < record.operands.size(); ++k)
        html += (k ? "，" : "（") + std::string("矩阵 ") + size(record.operands[k]);
    html += record.operands.empty() ? "</h3>" : "）</h3>";

    std::vector<Matrix> operands;
    for (const TextGrid& g : record.operands) {
        std::optional<Matrix> m = exactOperand(g);
        if (!m) {
            html += "<p>没有精确值：有单元格不是普通的有限十进制数。</p>";
            return page;
        }
        operands.push_back(std::move(*m));
    }
    if (record.command == ResultCommand::Determinant) {
        const exact::DeterminantWorking w = exact::DeterminantSteps(operands[0]);
        const double shown = ReadShortestText(record.determinant);
        if (w.determinant == 0 && shown != 0)
            html += notice("矩阵恰好是奇异的（精确的代数和为 0），显示的数值只是舍入误差。");
        html += "<p>精确值 " + exact::Text(w.determinant) + "，双精度 " + record.determinant +
                "</p><h4>计算步骤</h4>" + stepList(w.steps, operands[0].size()) +
                "<p>主元之积乘以 " + std::to_string(w.sign) + " 即为代数和。</p>";
        page.latex = exact::LatexNumber(w.determinant);
        page.steps = stepText(w.steps);
        return page;
    }
    const std::optional<Matrix> exact = exactResult(record.command, operands, deadline);
    if (!exact) {
        if (deadline.passed())
            html += "<p>没有精确值：超出计算时限。</p>";
        else if (record.command == ResultCommand::Inverse && !record.shown.empty())
            html += notice("矩阵恰好是奇异的（精确的代数和为 0），显示的逆矩阵只是舍入误差。");
        return page;
    }
    html += conditioningNotice(record.shown, *exact);
    html += "<h4>精确结果</h4>" + exact::HtmlMatrix(*exact);
    page.latex = exact::LatexMatrix(*exact);
    if (record.command == ResultCommand::Inverse) {
        const exact::InverseWorking w = exact::InverseSteps(operands[0]);
        html += "<h4>计算步骤</h4><p>对 [A | I] 作初等行变换：</p>" +
                stepList(w.steps, operands[0].size());
        page.steps = stepText(w.steps);
    }
    return page;
}

} // namespace kelvo
