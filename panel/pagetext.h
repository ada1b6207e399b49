#pragma once

// The words and HTML that show exact values and recorded steps on a page:
// Qt-free, so that they are tested as plain functions.

#include "steps.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// A value to read on a page: a long one as its first 24 and last 12
// characters with its number of digits, "1234…5678（共 900 位）"; a long
// value is never written out in full for it.
std::string ShortText(const mpq_class& q);
// An exact value in words shortened the same way: "(5 + √33)/2" whole, one
// of thousands of characters as its ends and "（共 2345 个字符）".
std::string ShortExpression(const std::string& text);
// A matrix on a page, fractions as p/q, a long value shortened as ShortText
// does; bar > 0 puts a bar before that column ([A | I]). It is marked for
// LayOutMatrices, which sets it out for the page's width.
std::string HtmlMatrix(const exact::Matrix& m, size_t bar = 0);
// The same of rows of texts as they are (exact values in words).
std::string HtmlTextMatrix(const std::vector<std::vector<std::string>>& texts, size_t bar = 0);
// The page's marked matrices as preformatted rows, the columns right-aligned;
// a matrix wider than `columns` characters of a fixed-pitch font (0: no
// limit) in blocks of columns headed "第 1–3 列", so that a page never
// needs to scroll sideways. Texts outside matrices are left as they are.
std::string LayOutMatrices(std::string_view html, size_t columns);
// Whether the html holds a matrix still to be set out.
bool HasMatrices(std::string_view html);
// The operation in words: "交换第 1 行和第 2 行", "第 3 行加上第 1 行的 -2 倍", "第 2 行乘以 1/3".
std::string Describe(const exact::RowOperation& op);
// Each step's operation in words, one a line, numbered from 1.
std::string PlainSteps(const std::vector<exact::Step>& steps);

} // namespace kelvo
