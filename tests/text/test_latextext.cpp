/*
 * Turns LaTeX for fractions, roots, powers and root-of-polynomial expressions into plain text and
 * compares each with the expected line.
 */
#include "latextext.h"

#include <gtest/gtest.h>

// The LaTeX the algebra writes for exact values, read as plain text.
TEST(PlainFromLatex, FormsOfExactValues)
{
    // Parentheses appear only where a sum would otherwise be misread: \sqrt{-3} gives √-3, but
    // \sqrt{2 + \sqrt{2}} gives √(2 + √2). LaTeX spacing next to a blank leaves a single space, as
    // in "Root x".
    const struct
    {
        const char* latex;
        const char* plain;
    } cases[] = {
        {"-\\frac{7}{10}", "-7/10"},
        {"\\frac{5 + \\sqrt{33}}{2}", "(5 + √33)/2"},
        {"\\frac{-3 - \\sqrt{33}}{6}", "(-3 - √33)/6"},
        {"1 - \\sqrt{2}", "1 - √2"},
        {"\\sqrt{-3}", "√-3"},
        {"\\sqrt{2 + \\sqrt{2}}", "√(2 + √2)"},
        {"\\sqrt[3]{2}", "³√2"},
        {"-1 + i", "-1 + i"},
        {"\\left(\\text{Root }\\, x \\approx {-0.754878} \\;\\text{ of } \\;{ x^{3}- "
         "x^{2}+1}\\right)",
         "(Root x ≈ -0.754878 of x³- x²+1)"},
        // An eigenvalue's root in λ; a negative power.
        {"\\left(\\text{Root }\\, \\lambda \\approx {9.67023e-05} \\;\\text{ of } "
         "\\;{\\lambda^{4} - \\frac{176}{105}\\lambda^{3} + 1}\\right)",
         "(Root λ ≈ 9.67023e-05 of λ⁴ - 176/105λ³ + 1)"},
        {"2^{-1}", "2⁻¹"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kelvo::PlainFromLatex(c.latex), c.plain) << c.latex;
}
