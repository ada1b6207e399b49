// The integer field rule against strtoll on the same 63 bytes.

#include "numbertext.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A refused field must leave its target untouched, which this starting value lets the last
    // check see.
    int got = 12345;
    const bool ok = kelvo::ReadIntField(text, got);

    std::string head = text.substr(0, 63);
    head = head.substr(0, head.find('\0'));
    size_t i = head.find_first_not_of(" \t\n\v\f\r");
    bool wantOk = false;
    long long want = 0;
    if (i != std::string::npos) {
        size_t j = i + ((head[i] == '+' || head[i] == '-') ? 1 : 0);
        // strtoll turns text without digits into 0, so refusal is decided here: "+-5" fails, while
        // "12x" reads as 12.
        if (j < head.size() && head[j] >= '0' && head[j] <= '9') {
            errno = 0;
            want = std::strtoll(head.c_str() + i, nullptr, 10);
            // Past the range of long long, strtoll sets errno; the bounds catch what only int
            // cannot hold.
            wantOk = errno == 0 && want >= INT_MIN && want <= INT_MAX;
        }
    }
    if (ok != wantOk || (ok && got != want) || (!ok && got != 12345))
        std::abort();
    return 0;
}
