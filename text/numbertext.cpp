#include "numbertext.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>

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

} // namespace

double ReadCell(std::string_view s)
{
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
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, digits);
    return std::string(buf, r.ptr);
}

bool ReadCellDecimal(std::string_view s, DecimalNumber& number, long limit, size_t* end)
{
    number = DecimalNumber{};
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
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc{} ? std::string(buffer, end) : std::string();
}

double ReadShortestText(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() ? value : 0.0;
}

} // namespace kelvo
