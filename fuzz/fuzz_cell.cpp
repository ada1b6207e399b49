// The cell rule against an independent reader of the same grammar: a regular
// expression finds the longest number at the start, d/D become e, and the C
// library converts it.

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
    double want = 0.0;
    std::smatch m;
    if (std::regex_search(text, m, number)) {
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
