// The cell rule against an independent reader of the same grammar: a regular
// expression finds the longest number at the start, d/D become e, and the C
// library converts it; a whole fraction is the quotient of its two numbers.

#include "numbertext.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 2048) // the regular expression, not the rule, is slow on long inputs
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double got = kelvo::ReadCell(text);

    static const std::regex number(R"(^[ \t\n\v\f\r]*([+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?))");
    // A whole fraction: where p and q are exact doubles, their quotient is
    // the correctly rounded p/q; longer ones are left to the unit tests.
    static const std::regex fraction(
        R"(^[ \t\n\v\f\r]*([+-]?)0*(\d{1,15})/0*(\d{1,15})[ \t\n\v\f\r]*$)");
    double want = 0.0;
    std::smatch m;
    if (std::regex_search(text, m, fraction) && std::strtod(m[3].str().c_str(), nullptr) != 0) {
        want = std::strtod(m[2].str().c_str(), nullptr) / std::strtod(m[3].str().c_str(), nullptr);
        if (m[1].str() == "-")
            want = -want;
    } else if (text.find('/') != std::string::npos &&
               std::regex_search(text, std::regex(R"(^\s*[+-]?\d+/\d*[1-9]\d*\s*$)"))) {
        return 0; // a fraction of longer numbers
    } else if (std::regex_search(text, m, number)) {
        std::string s = m[1].str();
        for (char& c : s)
            if (c == 'd' || c == 'D')
                c = 'e';
        std::setlocale(LC_NUMERIC, "C");
        want = std::strtod(s.c_str(), nullptr);
    }
    if (std::memcmp(&got, &want, sizeof got) != 0)
        std::abort();
    return 0;
}
