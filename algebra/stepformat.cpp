#include "stepformat.h"

#include <algorithm>

namespace kelvo::exact {

std::string LatexNumber(const mpq_class& q)
{
    return TextAndLatex(q).second;
}

// The digits are written out once for both: a value of many thousand
// digits takes milliseconds to write.
std::pair<std::string, std::string> TextAndLatex(const mpq_class& q)
{
    std::string num = q.get_num().get_str();
    if (q.get_den() == 1)
        return {num, num};
    const std::string den = q.get_den().get_str();
    const bool negative = num[0] == '-';
    std::string latex = std::string(negative ? "-" : "") + "\\frac{" +
                        num.substr(negative ? 1 : 0) + "}{" + den + "}";
    return {num + "/" + den, std::move(latex)};
}

namespace {

template <typename Cell>
std::string joined(const Matrix& m, const char* cellSep, const char* rowSep, Cell cell)
{
    std::string out;
    for (size_t i = 0; i < m.size(); ++i) {
        if (i > 0)
            out += rowSep;
        for (size_t j = 0; j < m[i].size(); ++j) {
            if (j > 0)
                out += cellSep;
            out += cell(m[i][j]);
        }
    }
    return out;
}

// Characters, not bytes: a shortened number holds a few Chinese ones.
size_t length(const std::string& utf8)
{
    return size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace

std::string LatexMatrix(const Matrix& m)
{
    return "\\begin{bmatrix} " + joined(m, " & ", " \\\\ ", LatexNumber) + " \\end{bmatrix}";
}

std::string PlainMatrix(const Matrix& m)
{
    return joined(m, "\t", "\n", [](const mpq_class& q) { return Text(q); }) + "\n";
}

std::string ShortText(const mpq_class& q)
{
    constexpr size_t kHead = 24, kTail = 12;
    std::string text = Text(q);
    if (text.size() <= kHead + kTail + 8)
        return text;
    const size_t digits = size_t(
        std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
    return text.substr(0, kHead) + "…" + text.substr(text.size() - kTail) + "（共 " +
           std::to_string(digits) + " 位）";
}

// Digits, a minus sign and a slash need no escaping.
// Preformatted rows with the columns right-aligned: a page lays out a few
// lines far faster than a table of cells, and a page of steps holds many.
std::string HtmlMatrix(const Matrix& m, size_t bar)
{
    std::vector<std::vector<std::string>> texts;
    std::vector<size_t> widths;
    for (const auto& row : m) {
        texts.emplace_back();
        for (size_t j = 0; j < row.size(); ++j) {
            texts.back().push_back(ShortText(row[j]));
            if (widths.size() <= j)
                widths.push_back(0);
            widths[j] = std::max(widths[j], length(texts.back().back()));
        }
    }
    std::string out = "<pre class=\"matrix\">";
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out += "\n";
        for (size_t j = 0; j < texts[i].size(); ++j) {
            if (bar > 0 && j == bar)
                out += "  |";
            out += std::string(widths[j] - length(texts[i][j]) + (j ? 3 : 1), ' ') + texts[i][j];
        }
    }
    return out + "</pre>";
}

std::string PlainSteps(const std::vector<Step>& steps)
{
    std::string out;
    for (size_t s = 0; s < steps.size(); ++s)
        out += std::to_string(s + 1) + ". " + Describe(steps[s].operation) + "\n";
    return out;
}

} // namespace kelvo::exact
