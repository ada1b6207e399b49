#include "stepformat.h"

namespace kelvo::exact {

std::string LatexNumber(const mpq_class& q)
{
    if (q.get_den() == 1)
        return q.get_num().get_str();
    const std::string sign = q < 0 ? "-" : "";
    const mpz_class num = abs(q.get_num());
    return sign + "\\frac{" + num.get_str() + "}{" + q.get_den().get_str() + "}";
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

} // namespace

std::string LatexMatrix(const Matrix& m)
{
    return "\\begin{bmatrix} " + joined(m, " & ", " \\\\ ", LatexNumber) + " \\end{bmatrix}";
}

std::string PlainMatrix(const Matrix& m)
{
    return joined(m, "\t", "\n", [](const mpq_class& q) { return Text(q); }) + "\n";
}

// Digits, a minus sign and a slash need no escaping.
std::string HtmlMatrix(const Matrix& m)
{
    return "<table class=\"matrix\"><tr><td align=\"right\">" +
           joined(m, "</td><td align=\"right\">", "</td></tr><tr><td align=\"right\">",
                  [](const mpq_class& q) { return Text(q); }) +
           "</td></tr></table>";
}

std::string PlainSteps(const std::vector<Step>& steps)
{
    std::string out;
    for (size_t s = 0; s < steps.size(); ++s)
        out += std::to_string(s + 1) + ". " + Describe(steps[s].operation) + "\n";
    return out;
}

} // namespace kelvo::exact
