#pragma once

// The text rules of numbers, in the "C" locale whatever the process locale:
// how a cell's text reads as a number, how an integer field reads, and how a
// result is written in either data type.

#include <string>
#include <string_view>

namespace kelvo {

// The longest prefix of the form: white space, an optional sign, digits with
// an optional point (at least one digit), an optional exponent (e, E, d or D,
// an optional sign, digits). No prefix of that form reads 0. A text that is
// wholly a fraction p/q of two decimal integers (white space around it, a
// sign before p, q not 0) reads as the nearest double of p/q instead.
double ReadCell(std::string_view text);

// Whether the whole text (white space around it aside) is one number a cell
// reads as written: a decimal by ReadCell's rule, or a fraction. A blank
// text is none, and reads 0 as the rule says.
bool IsWholeNumber(std::string_view text);

// The "%d" reading of a field's first 63 bytes: white space, an optional
// sign, digits; the rest is ignored. False when there is no integer or it
// does not fit an int.
bool ReadIntField(std::string_view text, int& value);

// The number a cell's text reads as, exactly as written: the value is
// (negative ? -1 : 1) * digits * 10^exponent, digits a run of decimal digits.
struct DecimalNumber
{
    bool negative = false;
    std::string digits = "0";
    long exponent = 0;
    std::string denominator; // a fraction's q, its decimal digits; "" for none
};
// The same number ReadCell reads, not rounded; "" and words read 0. False
// when the written exponent or the number of digits passes limit (such a
// number is left to the doubles).
bool ReadCellDecimal(std::string_view text, DecimalNumber& number, long limit = 400,
                     size_t* end = nullptr);
// A whole text that is one number by the cell's rule, white space around it
// allowed ("1d5", "007", " -0.5 "): false for anything more or less, or past
// limit.
bool ReadWholeDecimal(std::string_view text, DecimalNumber& number, long limit);

// The shortest text that reads back as the same double, in the "C" locale:
// 0.6000000000000001, -0, 1e+300. Infinities and NaN as inf, -inf, nan.
std::string ShortestText(double value);
// Reads what ShortestText wrote, infinities and NaN included; 0 for
// anything else.
double ReadShortestText(std::string_view text);

// Truncated toward zero; out of the int range, or not a number: -2147483648.
int TruncateToInt(double value);
std::string IntegerText(double value);
// Fixed notation with the given digits after the point, like "%.1f".
std::string DecimalText(double value, int digits);

} // namespace kelvo
