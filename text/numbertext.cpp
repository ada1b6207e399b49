/*
 * Reads numbers from cell text and writes them back as text. The cell readers try a whole-text
 * fraction first, then a decimal at the start of the text; ReadCell gives a double,
 * ReadCellDecimal keeps the digits exact within a limit, and ReadWholeDecimal adds that nothing
 * but white space may follow. ReadShortestText is stricter and reads what ShortestText writes.
 * Decimal conversions use the "C" locale or locale-free calls, so the user's decimal point plays
 * no part.
 */
#include "numbertext.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <gmp.h>
#include <locale.h>
#include <mpfr.h>

namespace kelvo {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Skips leading white space and reads an optional sign; true for a minus.
bool readSign(std::string_view s, size_t& i)
{
    while (i < s.size() && isSpace(s[i]))
        ++i;
    return i < s.size() && (s[i] == '+' || s[i] == '-') && s[i++] == '-';
}

locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

// A whole text of the form p/q: white space, an optional sign, digits, a
// slash, digits, white space; q not all zeros. Its sign and digits.
bool readFraction(std::string_view s, bool& negative, std::string_view& p, std::string_view& q)
{
    if (s.find('/') == std::string_view::npos)
        return false; // the common case, at once
    size_t i = 0;
    negative = readSign(s, i);
    const size_t pBegin = i;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    if (i == pBegin || i == s.size() || s[i] != '/')
        return false;
    p = s.substr(pBegin, i - pBegin);
    const size_t qBegin = ++i;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    if (i == qBegin)
        return false;
    q = s.substr(qBegin, i - qBegin);
    while (i < s.size() && isSpace(s[i]))
        ++i;
    // A zero denominator is refused here, so "1/0" goes on to the decimal readers, which read its
    // leading 1.
    return i == s.size() && q.find_first_not_of('0') != std::string_view::npos;
}

// p/q (decimal digits) rounded once to the nearest double, ties to even,
// subnormals included.
double nearestQuotient(bool negative, std::string_view p, std::string_view q)
{
    mpq_t x;
    mpq_init(x);
    mpz_set_str(mpq_numref(x), std::string(p).c_str(), 10);
    mpz_set_str(mpq_denref(x), std::string(q).c_str(), 10);
    mpq_canonicalize(x);
    if (negative)
        mpq_neg(x, x);
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    // The exponent range of a double in MPFR's scale, where the significand lies in [1/2, 1): the
    // least subnormal, 2^-1074, is 1/2 · 2^-1073. The range is MPFR's own shared state, so the old
    // one is put back below.
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t d;
    mpfr_init2(d, 53);
    const int t = mpfr_set_q(d, x, MPFR_RNDN);
    // t tells which way the first rounding went, so that a subnormal result isn't rounded twice.
    mpfr_subnormalize(d, t, MPFR_RNDN);
    const double out = mpfr_get_d(d, MPFR_RNDN);
    mpfr_clear(d);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    mpq_clear(x);
    // A rational zero has no sign, so "-0/5" gets its minus back here.
    return negative && out == 0 ? -0.0 : out;
}

} // namespace

// ReadCell takes "12abc" as 12; this refuses it, and refuses empty text too.
bool IsWholeNumber(std::string_view s)
{
    // Any exponent or length: whether it is one number, not whether the
    // exact work takes it.
    DecimalNumber number;
    return ReadWholeDecimal(s, number, 1L << 40);
}

double ReadCell(std::string_view s)
{
    bool negative = false;
    std::string_view p, q;
    if (readFraction(s, negative, p, q))
        return nearestQuotient(negative, p, q);
    size_t i = 0;
    while (i < s.size() && isSpace(s[i]))
        ++i;
    std::string number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        number += s[i++];
    size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) {
        number += s[i++];
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        number += s[i++];
        while (i < s.size() && isDigit(s[i])) {
            number += s[i++];
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        // A d or D exponent is written as e for strtod: "1.5D3" becomes "1.5e3". With no digit
        // after it the exponent is dropped, so "2e+" reads 2.
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            exponent += s[j++];
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j]))
                exponent += s[j++];
            number += exponent;
        }
    }
    // The matched text is plain decimal; the C library converts it exactly as
    // atof would in the "C" locale, overflow and underflow included.
    return strtod_l(number.c_str(), nullptr, cLocale());
}

bool ReadIntField(std::string_view text, int& value)
{
    const std::string_view s = text.substr(0, 63);
    size_t i = 0;
    const bool negative = readSign(s, i);
    if (i >= s.size() || !isDigit(s[i]))
        return false;
    long long v = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        v = v * 10 + (s[i] - '0');
        // One past INT_MAX is let through so that "-2147483648" reads; without a minus the range
        // test below refuses it. Stopping here also keeps v from overflowing on long input.
        if (v > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

int TruncateToInt(double value)
{
    if (std::isnan(value))
        return INT_MIN;
    const double t = std::trunc(value);
    // Casting a value outside int is undefined, so INT_MIN stands for these and for NaN. Cutting
    // the fraction first lets 2147483647.5 still fit.
    if (t < static_cast<double>(INT_MIN) || t > static_cast<double>(INT_MAX))
        return INT_MIN;
    return static_cast<int>(t);
}

std::string IntegerText(double value)
{
    return std::to_string(TruncateToInt(value));
}

std::string DecimalText(double value, int digits)
{
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // The largest double has 309 digits before the point; with sign and point, up to 89 decimals
    // fit for any value.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, digits);
    return std::string(buf, r.ptr);
}

// False means the number is too long or too large for the limit, not that the text is no number:
// text without digits gives true, zero and an end of 0. "12.50e1" is kept as digits 1250 with
// exponent -2 + 1 = -1, which is 125.
bool ReadCellDecimal(std::string_view s, DecimalNumber& number, long limit, size_t* end)
{
    number = DecimalNumber{};
    std::string_view p, q;
    if (readFraction(s, number.negative, p, q)) {
        if (static_cast<long>(std::max(p.size(), q.size())) > 2 * limit)
            return false;
        number.digits = p;
        number.denominator = q;
        if (end)
            *end = s.size();
        return true;
    }
    size_t i = 0;
    const bool negative = readSign(s, i);
    std::string digits;
    long exponent = 0;
    while (i < s.size() && isDigit(s[i]))
        digits += s[i++];
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            digits += s[i++];
            --exponent;
        }
    }
    if (digits.empty()) {
        if (end)
            *end = 0;
        return true; // reads 0
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        bool minus = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            minus = s[j++] == '-';
        if (j < s.size() && isDigit(s[j])) {
            long written = 0;
            while (j < s.size() && isDigit(s[j])) {
                // Tested before each step, so written can't overflow however many digits follow.
                if (written > limit)
                    return false;
                written = written * 10 + (s[j++] - '0');
            }
            if (written > limit)
                return false;
            exponent += minus ? -written : written;
            i = j;
        }
    }
    if (static_cast<long>(digits.size()) > 2 * limit || exponent > limit || exponent < -2 * limit)
        return false;
    number.negative = negative;
    number.digits = std::move(digits);
    number.exponent = exponent;
    if (end)
        *end = i;
    return true;
}

bool ReadWholeDecimal(std::string_view s, DecimalNumber& number, long limit)
{
    size_t end = 0;
    // An end of 0 is text with no number, which ReadCellDecimal accepts as zero.
    if (!ReadCellDecimal(s, number, limit, &end) || end == 0)
        return false;
    while (end < s.size() && isSpace(s[end]))
        ++end;
    return end == s.size();
}

std::string ShortestText(double value)
{
    // One NaN, whatever its sign bit: "-nan" would read as nothing anywhere.
    if (std::isnan(value))
        return "nan";
    char buffer[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same double:
    // 0.1 gives "0.1".
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc{} ? std::string(buffer, end) : std::string();
}

double ReadShortestText(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars skips no white space and takes no plus, so " 1", "+1" and "1.5x" all give 0, as
    // does a number out of range.
    return error == std::errc{} && end == text.data() + text.size() ? value : 0.0;
}

} // namespace kelvo
