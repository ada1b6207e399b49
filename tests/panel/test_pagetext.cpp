// The words and HTML of a page: a row operation in words, a matrix with its
// columns aligned, a long value shortened.

#include "exactmatrix.h"
#include "pagetext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

TEST(PageText, RowOperationsInWords)
{
    using Op = kelvo::exact::RowOperation;
    EXPECT_EQ(kelvo::Describe({Op::Kind::Swap, 0, 1, 0}), "交换第 1 行和第 2 行");
    EXPECT_EQ(kelvo::Describe({Op::Kind::AddMultiple, 2, 0, mpq_class(-2)}),
              "第 3 行加上第 1 行的 -2 倍");
    EXPECT_EQ(kelvo::Describe({Op::Kind::Scale, 1, 1, mpq_class(1, 3)}), "第 2 行乘以 1/3");
    const kelvo::exact::DeterminantWorking w = kelvo::exact::DeterminantSteps(
        {{mpq_class(0), mpq_class(1)}, {mpq_class(2), mpq_class(3)}});
    EXPECT_EQ(kelvo::PlainSteps(w.steps), "1. 交换第 1 行和第 2 行\n");
    EXPECT_EQ(w.determinant, -2);
}

// Columns right-aligned under each other, counted in a fixed-pitch font's
// columns (a Chinese character takes two); the bar of [A | I] before its
// column.
TEST(PageText, MatrixColumnsAligned)
{
    const kelvo::exact::Matrix m = {{mpq_class(3, 5), mpq_class(-7)},
                                    {mpq_class(-1, 10), mpq_class(0)}};
    const auto shown = [](const std::string& html) { return kelvo::LayOutMatrices(html, 0); };
    EXPECT_EQ(shown(kelvo::HtmlMatrix(m)), "<pre class=\"matrix\">   3/5   -7\n -1/10    0</pre>");
    EXPECT_EQ(shown(kelvo::HtmlMatrix(m, 1)),
              "<pre class=\"matrix\">   3/5  |   -7\n -1/10  |    0</pre>");
    mpz_class big;
    mpz_ui_pow_ui(big.get_mpz_t(), 10, 60);
    EXPECT_EQ(shown(kelvo::HtmlMatrix({{mpq_class(big), mpq_class(1)}, {1, 2}})),
              "<pre class=\"matrix\"> 100000000000000000000000…000000000000（共 61 位）   1\n"
              "                                                 1   2</pre>");
    // The text around a matrix is left as it is.
    EXPECT_EQ(shown("<p>A</p>" + kelvo::HtmlMatrix({{1}}) + "<p>B</p>"),
              "<p>A</p><pre class=\"matrix\"> 1</pre><p>B</p>");
}

// A matrix wider than the page goes in blocks of whole columns, each as
// wide as fits, headed with its columns; the bar stays between the columns
// it parts; a column wider than the page alone wraps. Each block's lines
// fit, whatever the width.
TEST(PageText, WideMatrixInBlocksOfColumns)
{
    const std::vector<std::vector<std::string>> cells = {{"1", "-22", "(7 + √5)/2", "4"},
                                                         {"5", "6", "7", "-1/8"}};
    const std::string html = kelvo::HtmlTextMatrix(cells, 2);
    EXPECT_EQ(kelvo::LayOutMatrices(html, 20), "<pre class=\"matrix\">第 1–2 列\n"
                                               " 1   -22  |\n"
                                               " 5     6  |\n\n"
                                               "第 3–4 列\n"
                                               " (7 + √5)/2      4\n"
                                               "          7   -1/8</pre>");
    EXPECT_EQ(kelvo::LayOutMatrices(html, 40).find("第"), std::string::npos);
    EXPECT_NE(kelvo::LayOutMatrices(html, 5).find("white-space: pre-wrap"), std::string::npos);
    for (size_t width = 12; width < 40; ++width) {
        const std::string out = kelvo::LayOutMatrices(html, width);
        const std::string body = out.substr(out.find('>') + 1);
        size_t from = 0;
        for (size_t end; (end = body.find_first_of("\n<", from)) != std::string::npos;
             from = end + 1) {
            const std::string line = body.substr(from, end - from);
            // Columns: the Chinese characters of a heading take two.
            size_t columns = 0;
            for (unsigned char c : line)
                columns += (c & 0xC0) == 0x80 ? 0 : 1;
            if (line.rfind("第", 0) == 0)
                columns += 2;
            EXPECT_LE(columns, width) << line;
            if (body[end] == '<')
                break;
        }
        // Every cell once, whatever the width.
        for (const auto& row : cells)
            for (const std::string& cell : row)
                EXPECT_NE(out.find(cell), std::string::npos) << width;
    }
    EXPECT_FALSE(kelvo::HasMatrices(kelvo::LayOutMatrices(html, 0)));
    EXPECT_TRUE(kelvo::HasMatrices("<p>x</p>" + html));
}

// A long value is shortened to its first 24 and last 12 characters and its
// count of digits, read off without writing it out: the same as from its
// whole text, at every length about the limits and powers of ten.
TEST(PageText, ShortTextAgreesWithTheWholeText)
{
    const auto expected = [](const mpq_class& q) {
        const std::string text = q.get_str();
        if (text.size() <= 44)
            return text;
        const auto digits =
            std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        return text.substr(0, 24) + "…" + text.substr(text.size() - 12) + "（共 " +
               std::to_string(digits) + " 位）";
    };
    std::mt19937_64 rng(7);
    std::vector<mpz_class> integers = {0, 1, -1};
    for (unsigned long digits :
         {1, 10, 11, 12, 13, 23, 24, 25, 43, 44, 45, 143, 144, 145, 146, 500, 5000}) {
        mpz_class p;
        mpz_ui_pow_ui(p.get_mpz_t(), 10, digits);
        integers.insert(integers.end(), {p, p - 1, p + 1, -p, 1 - p, 9 * p / 10});
        mpz_class r = 0;
        for (unsigned long k = 0; k < digits; ++k)
            r = r * 10 + rng() % 10;
        integers.push_back(r);
    }
    for (const mpz_class& num : integers)
        for (const mpz_class& den : integers) {
            if (den <= 0)
                continue;
            mpq_class q(num, den);
            q.canonicalize();
            EXPECT_EQ(kelvo::ShortText(q), expected(q)) << num << " / " << den;
        }
}

// An exact value in words: whole up to 44 characters, else its first 24 and
// last 12 characters (never a character cut in two) and how many it has.
TEST(PageText, LongExpressionsShortened)
{
    EXPECT_EQ(kelvo::ShortExpression("(5 + √33)/2"), "(5 + √33)/2");
    std::string lambdas;
    for (int k = 0; k < 20; ++k)
        lambdas += "λ²+"; // 3 characters each, λ and ² two bytes
    const std::string shortened = kelvo::ShortExpression(lambdas);
    EXPECT_EQ(shortened, "λ²+λ²+λ²+λ²+λ²+λ²+λ²+λ²+…λ²+λ²+λ²+λ²+（共 60 个字符）");
    const std::string edge(44, 'x');
    EXPECT_EQ(kelvo::ShortExpression(edge), edge);
    // A root keeps its approximate value and loses its polynomial whole.
    EXPECT_EQ(kelvo::ShortExpression("(Root x ≈ 2.59496 of 7x⁴ - 31x³ + 12x² - 2x + 37 + 5x⁵)"),
              "(Root x ≈ 2.59496 of …)");
    EXPECT_EQ(kelvo::ShortExpression("(Root x ≈ 2 of x² - 4)"), "(Root x ≈ 2 of x² - 4)");
}

} // namespace
