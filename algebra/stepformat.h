#pragma once

// One place that writes exact matrices and recorded steps out: as LaTeX, as
// plain text, as HTML. Whatever shows or copies the working uses these.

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
// Rows on lines, cells separated by tabs: 1<TAB>-7/10
std::string PlainMatrix(const Matrix& m);
// Preformatted rows, the columns right-aligned, fractions as p/q, a long
// value shortened as ShortText does; bar > 0 puts a bar before that column
// ([A | I]).
std::string HtmlMatrix(const Matrix& m, size_t bar = 0);
// A value to read on a page: a long one as its first 24 and last 12
// characters with its number of digits, "1234…5678（共 900 位）".
std::string ShortText(const mpq_class& q);
// Each step's operation in words, one a line, numbered from 1.
std::string PlainSteps(const std::vector<Step>& steps);

} // namespace kelvo::exact
