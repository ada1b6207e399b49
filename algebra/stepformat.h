#pragma once

// One place that writes exact matrices and recorded steps out: as LaTeX, as
// plain text, as HTML. Whatever shows or copies the working uses these.

#include "steps.h"

#include <string>
#include <vector>

namespace kelvo::exact {

// 3, -\frac{7}{10}
std::string LatexNumber(const mpq_class& q);
// \begin{bmatrix} 1 & -\frac{7}{10} \\ \frac{3}{5} & 0 \end{bmatrix}
std::string LatexMatrix(const Matrix& m);
// Rows on lines, cells separated by tabs: 1<TAB>-7/10
std::string PlainMatrix(const Matrix& m);
// Preformatted rows, the columns right-aligned, fractions as p/q.
std::string HtmlMatrix(const Matrix& m);
// Each step's operation in words, one a line, numbered from 1.
std::string PlainSteps(const std::vector<Step>& steps);

} // namespace kelvo::exact
