/*
 * Checks how cell and field texts are read as numbers and how doubles are written as text. The
 * same texts go through a reader that gives the nearest double and one that keeps the written
 * digits, so that their prefix rules can be compared, and written doubles are read back and
 * compared bit by bit. The tests share one fixture, which sets the process's locale before a test
 * and puts "C" back after it.
 */
#include "numbertext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Every rule must give the same answer under a comma locale.
class Locales : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        // A failed setlocale returns null and changes nothing. Skipping here keeps the test's body
        // from running under the wrong locale and passing without having tested anything.
        if (!std::setlocale(LC_ALL, GetParam()))
            GTEST_SKIP() << "locale " << GetParam() << " not installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

struct CellCase
{
    const char* text;
    double value;
};

TEST_P(Locales, CellTexts)
{
    // After leading white space the longest prefix that forms a number counts, and without one the
    // value is 0. An exponent without digits is dropped, so "1e+" is 1. The words inf and nan and
    // hexadecimal, which strtod would take, are not numbers here: "0x1A" stops after its 0. Too
    // large a power gives an infinity, too small a one 0.
    const CellCase cases[] = {{"", 0},
                              {"abc", 0},
                              {" -3", -3},
                              {"2.5x", 2.5},
                              {"1,5", 1},
                              {".5", 0.5},
                              {"1e2", 100},
                              {"1d2", 100},
                              {"1D-2", 0.01},
                              {"1E+2", 100},
                              {"1-2", 1},
                              {"0x1A", 0},
                              {"inf", 0},
                              {"nan", 0},
                              {"-inf", 0},
                              {"1e", 1},
                              {"1e+", 1},
                              {".", 0},
                              {"-.", 0},
                              {"+.5", 0.5},
                              {"5.", 5},
                              {"\t\n\v\f\r 7", 7},
                              {"- 3", 0},
                              {"--3", 0},
                              {"3\r", 3},
                              {"1e400", HUGE_VAL},
                              {"-1e400", -HUGE_VAL},
                              {"1e-400", 0},
                              {"0.1", 0.1},
                              {"123456789012345678901234567890", 1.2345678901234568e29},
                              {"１", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(kelvo::ReadCell(c.text), c.value) << '"' << c.text << '"';
    // -0.0 == 0.0 holds, so the table's comparison could not show a lost sign.
    EXPECT_TRUE(std::signbit(kelvo::ReadCell("-0")));
}

// The same prefix as the double, as written: sign, digits and power of ten.
TEST_P(Locales, CellDecimals)
{
    struct Case
    {
        const char* text;
        bool ok;
        bool negative;
        const char* digits;
        long exponent;
    };
    // The value is digits times ten to the exponent: "2.5x" is 25 and -1. Leading zeros stay, so
    // "0.1" gives "01" and -1. A power of 400 is still read, while 401 either way is refused,
    // although the double reader answers such texts with an infinity or 0.
    const Case cases[] = {
        {"", true, false, "0", 0},        {"abc", true, false, "0", 0},
        {" -3", true, true, "3", 0},      {"2.5x", true, false, "25", -1},
        {"0.1", true, false, "01", -1},   {"1d2", true, false, "1", 2},
        {"1D-2", true, false, "1", -2},   {".5", true, false, "5", -1},
        {"-0", true, true, "0", 0},       {"1e", true, false, "1", 0},
        {"1e400", true, false, "1", 400}, {"1e401", false, false, "0", 0},
        {"1e-401", false, false, "0", 0}, {"1e99999999999999999999", false, false, "0", 0},
        {"5.", true, false, "5", 0},      {"3\r", true, false, "3", 0},
    };
    for (const Case& c : cases) {
        kelvo::DecimalNumber d;
        EXPECT_EQ(kelvo::ReadCellDecimal(c.text, d), c.ok) << c.text;
        // The digits and exponent listed for a refused text are not compared.
        if (!c.ok)
            continue;
        EXPECT_EQ(d.negative, c.negative) << c.text;
        EXPECT_EQ(d.digits, c.digits) << c.text;
        EXPECT_EQ(d.exponent, c.exponent) << c.text;
    }
}

// 参数 reads as a cell does, but only a whole number: d exponents, leading
// zeros and white space around it; anything more or less is no number.
TEST_P(Locales, WholeDecimals)
{
    struct Case
    {
        const char* text;
        bool ok;
        const char* digits;
        long exponent;
    };
    const Case cases[] = {
        {"1d5", true, "1", 5},       {"007", true, "007", 0},  {" -0.5 ", true, "05", -1},
        {"1e-401", true, "1", -401}, {"1e4001", false, "", 0}, {"2.5x", false, "", 0},
        {"", false, "", 0},          {"e5", false, "", 0},     {"5e", false, "", 0},
        {"1 2", false, "", 0},       {".", false, "", 0},      {"+.5", true, "5", -1},
    };
    // The last argument bounds the exponent: with 4000, "1e-401" is read, though the cell reader
    // refuses it, and "1e4001" is not. "5e" is refused as a whole here, where a cell would keep
    // the prefix 5.
    for (const Case& c : cases) {
        kelvo::DecimalNumber d;
        EXPECT_EQ(kelvo::ReadWholeDecimal(c.text, d, 4000), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(d.digits, c.digits) << c.text;
            EXPECT_EQ(d.exponent, c.exponent) << c.text;
        }
    }
}

// 2^k in decimal digits, for exact halfway points written as fractions.
std::string powerOfTwo(int k)
{
    std::string digits = "1"; // least significant first
    // Each pass doubles the number digit by digit. The carry is at most 1, since 9 * 2 + 1 is 19,
    // and one left at the end becomes a new leading digit: "8" turns into "61", which reversed
    // reads 16.
    for (int i = 0; i < k; ++i) {
        int carry = 0;
        for (char& d : digits) {
            const int v = (d - '0') * 2 + carry;
            d = char('0' + v % 10);
            carry = v / 10;
        }
        if (carry)
            digits += char('0' + carry);
    }
    return {digits.rbegin(), digits.rend()};
}

bool sameBits(double a, double b)
{
    // Comparing bytes tells -0.0 from 0.0, which == does not; the cases "-0/5" and "0/5" depend on
    // it.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A text that is wholly p/q reads as p/q's nearest double, ties to even,
// subnormals and ±0 included; anything else near it keeps the prefix rule.
TEST_P(Locales, Fractions)
{
    // 2^1075 lies beyond the largest double. A reader that made doubles of p and q before dividing
    // would get an infinity for q, and 3/2^1075 would come out as 0 instead of 2^-1073.
    const std::string twoTo1075 = powerOfTwo(1075), twoTo53 = powerOfTwo(53);
    // The + on twoTo53 joins texts: a 1 after the digits of 2^53 makes 10 * 2^53 + 1.
    const struct
    {
        std::string text;
        double value;
    } cases[] = {
        {"1/3", 1.0 / 3},
        {"-2/7", -2.0 / 7},
        {"+10/4", 2.5},
        {" 1/10 ", 0.1},
        {"007/002", 3.5},
        {"-0/5", -0.0},
        {"0/5", 0.0},
        {"9007199254740993/1", 9007199254740992.0}, // 2^53 + 1: a tie, to even below
        {"9007199254740995/1", 9007199254740996.0}, // 2^53 + 3: to even above
        {"18014398509481986/2", 9007199254740992.0},
        {"1/" + twoTo1075, 0.0},       // half the least subnormal: to 0
        {"3/" + twoTo1075, 0x1p-1073}, // 1.5 of it: to the even one above
        {"-1/" + twoTo1075, -0.0},
        {twoTo53 + "1/" + twoTo53, 10.0}, // 10 + 2^-53: far below half an ulp of 10
        {"1" + std::string(400, '0') + "/1", HUGE_VAL},
        {"1/1" + std::string(400, '0'), 0.0},
        // Not wholly a fraction: the prefix rule, as before.
        {"1/0", 1},
        {"1/00", 1},
        {"1 /3", 1},
        {"1/ 3", 1},
        {"1.5/2", 1.5},
        {"1/3x", 1},
        {"1/3/4", 1},
        {"1e2/3", 100},
        {"/3", 0},
        {"--1/3", 0},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(sameBits(kelvo::ReadCell(c.text), c.value))
            << '"' << c.text.substr(0, 40) << "\": " << kelvo::ReadCell(c.text) << " not "
            << c.value;
    // Exactly: p and q as written, the sign on p.
    kelvo::DecimalNumber d;
    // The fraction is not reduced: 2 and 14 stay as written.
    ASSERT_TRUE(kelvo::ReadCellDecimal(" -2/14 ", d));
    EXPECT_TRUE(d.negative);
    EXPECT_EQ(d.digits, "2");
    EXPECT_EQ(d.denominator, "14");
    EXPECT_EQ(d.exponent, 0);
    ASSERT_TRUE(kelvo::ReadWholeDecimal("+10/4", d, 4000));
    EXPECT_EQ(d.denominator, "4");
    // d still holds the denominator 4 from the call before. A zero denominator makes the text fall
    // back to its prefix 1, and the old denominator must be cleared, or the value would become
    // 1/4.
    ASSERT_TRUE(kelvo::ReadCellDecimal("1/0", d));
    EXPECT_EQ(d.denominator, "");
    EXPECT_EQ(d.digits, "1");
    // Too long a denominator is refused outright, with no fall back to the prefix 1.
    EXPECT_FALSE(kelvo::ReadCellDecimal("1/" + std::string(801, '7'), d)); // past the limit
}

// What a cell marks: a text that is not wholly one number.
TEST_P(Locales, WholeNumbers)
{
    for (const char* text : {"1", " -2.5e3 ", "1d5", "1/3", " -2/7 ", "+10/4", "007", ".5", "5."})
        EXPECT_TRUE(kelvo::IsWholeNumber(text)) << text;
    // Several of these still give a cell a value, such as 2.5 for "2.5x" and 1 for "1/0". What
    // counts here is whether text is left over, not whether something could be read.
    for (const char* text :
         {"", "  ", "2.5x", "3+4i", "sqrt(2)", "abc", "1/0", "1 2", "1e", "inf", "0x10", "1,5"})
        EXPECT_FALSE(kelvo::IsWholeNumber(text)) << text;
}

// The shortest text that reads back as the same bits through the cell rule.
TEST_P(Locales, ShortestTextsReadBack)
{
    // The product in doubles is not the double nearest 0.6, so the shorter "0.6" would read back
    // as different bits.
    EXPECT_EQ(kelvo::ShortestText(6 * 0.1), "0.6000000000000001");
    EXPECT_EQ(kelvo::ShortestText(-0.0), "-0");
    EXPECT_EQ(kelvo::ShortestText(1e300), "1e+300");
    EXPECT_EQ(kelvo::ShortestText(0.5), "0.5");
    // Among these are the smallest subnormal, the smallest normal and the largest finite double,
    // and 49 * (1.0 / 49), which falls just short of 1.
    const double values[] = {
        0.1 + 0.2,   -0.0,    5e-324,         2.2250738585072014e-308, 1.7976931348623157e308,
        -123456.789, 1.0 / 3, 49 * (1.0 / 49)};
    for (double v : values) {
        const double back = kelvo::ReadCell(kelvo::ShortestText(v));
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << kelvo::ShortestText(v);
        const double kept = kelvo::ReadShortestText(kelvo::ShortestText(v));
        EXPECT_EQ(std::memcmp(&kept, &v, sizeof v), 0) << kelvo::ShortestText(v);
    }
}

// Infinities and NaN have one text each, whatever NaN's sign bit, and read
// back as what they are; the kept-value reader takes nothing else.
TEST_P(Locales, NonFiniteShortestTexts)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(kelvo::ShortestText(inf), "inf");
    EXPECT_EQ(kelvo::ShortestText(-inf), "-inf");
    EXPECT_EQ(kelvo::ShortestText(nan), "nan");
    EXPECT_EQ(kelvo::ShortestText(-nan), "nan");
    EXPECT_EQ(kelvo::ShortestText(inf - inf), "nan");
    // The cell reader gives 0 for "inf", so a text that may hold an infinity has to go through
    // this reader to come back intact.
    EXPECT_EQ(kelvo::ReadShortestText("inf"), inf);
    EXPECT_EQ(kelvo::ReadShortestText("-inf"), -inf);
    EXPECT_TRUE(std::isnan(kelvo::ReadShortestText("nan")));
    // No prefix rule here: the cell reader would give 2.5.
    EXPECT_EQ(kelvo::ReadShortestText("2.5x"), 0.0);
    EXPECT_EQ(kelvo::ReadShortestText(""), 0.0);
}

TEST_P(Locales, IntegerAndDecimalTexts)
{
    struct Case
    {
        double v;
        const char *integer, *one, *two;
    };
    // The integer text cuts toward zero and drops the sign of a zero; NaN and values outside int's
    // range give -2147483648. The range is judged after cutting, so 2147483647.9 still fits.
    // Decimal texts round instead: 0.999 becomes 1.0, and 0.25, an exact tie, goes to the even
    // 0.2. They keep the minus of a value that rounds to zero.
    const Case cases[] = {
        {2.9, "2", "2.9", "2.90"},
        {-2.9, "-2", "-2.9", "-2.90"},
        {0.999, "0", "1.0", "1.00"},
        {3e10, "-2147483648", "30000000000.0", "30000000000.00"},
        {-3e10, "-2147483648", "-30000000000.0", "-30000000000.00"},
        {2147483647.9, "2147483647", "2147483647.9", "2147483647.90"},
        {-2147483648.9, "-2147483648", "-2147483648.9", "-2147483648.90"},
        {1.04, "1", "1.0", "1.04"},
        {1.0 / 3, "0", "0.3", "0.33"},
        {-0.04, "0", "-0.0", "-0.04"},
        {-0.004, "0", "-0.0", "-0.00"},
        {7, "7", "7.0", "7.00"},
        {0.25, "0", "0.2", "0.25"},
        {0.30000000000000004, "0", "0.3", "0.30"},
        {-0.0, "0", "-0.0", "-0.00"},
        {NAN, "-2147483648", "nan", "nan"},
        {INFINITY, "-2147483648", "inf", "inf"},
        {-INFINITY, "-2147483648", "-inf", "-inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kelvo::IntegerText(c.v), c.integer) << c.v;
        EXPECT_EQ(kelvo::DecimalText(c.v, 1), c.one) << c.v;
        EXPECT_EQ(kelvo::DecimalText(c.v, 2), c.two) << c.v;
    }
}

TEST_P(Locales, IntegerFields)
{
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    };
    // Digits after an optional sign are read up to the first other character, so "3.5" is 3. A
    // number outside int's range is refused, not clamped.
    const Case cases[] = {{"12abc", true, 12},
                          {"3.5", true, 3},
                          {" -4", true, -4},
                          {"+7", true, 7},
                          {"abc", false, 0},
                          {"", false, 0},
                          {"-", false, 0},
                          {" ", false, 0},
                          {"0", true, 0},
                          {"2147483647", true, 2147483647},
                          {"-2147483648", true, -2147483647 - 1},
                          {"2147483648", false, 0},
                          {"99999999999999999999", false, 0},
                          {"\t\n10", true, 10}};
    for (const auto& c : cases) {
        // -99 is no case's value, so it shows that a refused text leaves the caller's variable
        // untouched.
        int v = -99;
        EXPECT_EQ(kelvo::ReadIntField(c.text, v), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(v, c.value) << c.text;
        else
            EXPECT_EQ(v, -99) << c.text;
    }
    // Only the first 63 bytes are read.
    std::string longField(62, ' ');
    // After 62 spaces the 5 is byte 63, the last one read. One more space moves it to byte 64,
    // which leaves only blanks and so no number.
    int v = 0;
    EXPECT_TRUE(kelvo::ReadIntField(longField + "5", v));
    EXPECT_EQ(v, 5);
    EXPECT_FALSE(kelvo::ReadIntField(longField + " 5", v));
}

INSTANTIATE_TEST_SUITE_P(NumberText, Locales, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, which rules out "de_DE.UTF-8" itself. Names must also
                             // differ, so a third locale would need a name of its own.
                             return std::strcmp(info.param, "C") == 0 ? "C" : "comma";
                         });

} // namespace
