#pragma once

// Exact values and matrices written out as LaTeX and as plain text, the
// digits of each value written once. The words and HTML of a page are the
// panel's.

#include "steps.h"

#include <string>
#include <utility>
#include <vector>

namespace kelvo::exact {

// 3, -\frac{7}{10}
std::string LatexNumber(const mpq_class& q);
// Text(q) and LatexNumber(q) at once: "-7/10" and -\frac{7}{10}.
std::pair<std::string, std::string> TextAndLatex(const mpq_class& q);
// \begin{bmatrix} 1 & -\frac{7}{10} \\ \frac{3}{5} & 0 \end{bmatrix}
std::string LatexMatrix(const Matrix& m);
// The same of cells written as LaTeX already.
std::string LatexMatrix(const std::vector<std::vector<std::string>>& cells);
// Rows on lines, cells separated by tabs: 1<TAB>-7/10
std::string PlainMatrix(const Matrix& m);

} // namespace kelvo::exact
