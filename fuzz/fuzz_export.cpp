// The export writer: its bytes, decoded as code page 936 and GB18030, split at CR LF and tabs, give
// back the grid's texts, with an empty cell as "0". Cells are made from the input: a 0x01 byte ends
// a cell, 0x02 a row; inputs whose cells hold tabs, CR, LF or invalid UTF-8 are skipped (a grid
// cell is always valid UTF-8).

#include "resultexport.h"

#include <cstdint>
#include <cstdlib>
#include <iconv.h>
#include <string>
#include <vector>

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool validUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        size_t len;
        uint32_t cp;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            len = 2, cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3, cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4, cp = b & 0x07;
        } else {
            return false;
        }
        if (i + len > s.size())
            return false;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// Code page 936 is GB18030's one- and two-byte part, but for one byte: 0x80,
// the euro sign, which GB18030 writes with two bytes. 0x80 never leads a
// GB18030 sequence, so a reader can tell it apart.
std::string decode(const std::string& s)
{
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        size_t len = 1;
        if (b == 0x80) {
            out += "\xE2\x82\xAC";
            ++i;
            continue;
        }
        if (b > 0x80)
            len = (i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9') ? 4 : 2;
        std::string in = s.substr(i, len), buf(16, '\0');
        char* ip = in.data();
        char* op = buf.data();
        size_t il = in.size(), ol = buf.size();
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0)
            std::abort();
        out.append(buf.data(), buf.size() - ol);
        i += len;
    }
    iconv_close(cd);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::vector<std::string>> grid(1);
    std::string cell;
    for (size_t i = 0; i <= size; ++i) {
        const char c = i < size ? static_cast<char>(data[i]) : '\x02';
        if (c == '\x01' || c == '\x02') {
            if (cell.find_first_of("\t\r\n") != std::string::npos || !validUtf8(cell))
                return 0;
            grid.back().push_back(cell);
            cell.clear();
            if (c == '\x02' && i < size)
                grid.emplace_back();
        } else {
            cell += c;
        }
    }
    const std::string back = decode(kelvo::ExportBytes(grid));
    std::string want;
    for (const auto& row : grid) {
        for (const auto& c : row)
            want += (c.empty() ? std::string("0") : c) + "\t";
        want += "\r\n";
    }
    if (back != want)
        std::abort();
    return 0;
}
