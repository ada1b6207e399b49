/*
 * Writes exact rationals and matrices as strings: TextAndLatex makes both forms of a value,
 * LatexNumber keeps the LaTeX one, and joined lays out a Matrix with the separators and cell
 * writer its caller passes.
 */
#include "stepformat.h"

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
    // The sign sits in the numerator and has to go in front of the fraction: num "-7" and den "10"
    // give a "-", then \frac{7}{10} from the digits after it.
    const bool negative = num[0] == '-';
    std::string latex = std::string(negative ? "-" : "") + "\\frac{" +
                        num.substr(negative ? 1 : 0) + "}{" + den + "}";
    return {num + "/" + den, std::move(latex)};
}

namespace {

// Separators go before each row and cell but the first, so none trails; an empty matrix gives an
// empty string.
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

std::string LatexMatrix(const std::vector<std::vector<std::string>>& cells)
{
    std::string out = "\\begin{bmatrix} ";
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += " \\\\ ";
        for (size_t j = 0; j < cells[i].size(); ++j) {
            if (j > 0)
                out += " & ";
            out += cells[i][j];
        }
    }
    return out + " \\end{bmatrix}";
}

std::string PlainMatrix(const Matrix& m)
{
    // The last row gets its line end here, as joined writes none: 1<TAB>2 and 3<TAB>4 both end in
    // a newline.
    return joined(m, "\t", "\n", [](const mpq_class& q) { return Text(q); }) + "\n";
}

} // namespace kelvo::exact
