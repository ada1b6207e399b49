// The clipboard block parser: every row has the first row's width, there is
// a row per line feed (and one for a last line without one), the block's
// measured shape is the parsed one, and a clean
// block (no CR, no NUL, a line feed after every row, one width) joins back
// to its text.

#include "clipboardblock.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto block = kelvo::ParseClipboardBlock(input);
    const std::string text = input.substr(0, input.find('\0'));

    const size_t feeds = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    const bool tail = !text.empty() && text.back() != '\n';
    if (block.rows.size() != feeds + (tail ? 1 : 0))
        std::abort();
    const kelvo::ClipboardBlockShape shape = kelvo::MeasureClipboardBlock(input);
    if (shape.rows != block.rows.size() ||
        (!block.rows.empty() && shape.columns != static_cast<size_t>(block.columns)))
        std::abort();
    for (const auto& row : block.rows) {
        if (static_cast<int>(row.size()) != block.columns)
            std::abort();
        for (const auto& cell : row)
            if (cell.find('\n') != std::string::npos || cell.find('\t') != std::string::npos)
                std::abort();
    }

    bool clean = !tail && text.find('\r') == std::string::npos && text.size() == input.size();
    size_t width = 0;
    for (size_t start = 0, r = 0; clean && start < text.size(); ++r) {
        const size_t end = text.find('\n', start);
        const size_t tabs =
            static_cast<size_t>(std::count(text.begin() + start, text.begin() + end, '\t'));
        if (r == 0)
            width = tabs;
        clean = tabs == width;
        start = end + 1;
    }
    if (clean) {
        std::string joined;
        for (const auto& row : block.rows) {
            for (size_t c = 0; c < row.size(); ++c)
                joined += (c ? "\t" : "") + row[c];
            joined += '\n';
        }
        if (joined != text)
            std::abort();
    }
    return 0;
}
