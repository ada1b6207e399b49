/*
 * Splits pasted text into a rectangular grid of cell texts, with rows at line feeds and cells at
 * tabs, and picks single fields out of separated text.
 */
#include "clipboardblock.h"

namespace kelvo {

// k counts from 1: GetField("a,b,c", ",", 2) gives "b". A field past the last gives "", just as an
// empty field does.
std::string GetField(std::string_view text, std::string_view sep, int k)
{
    if (text.empty() || sep.empty() || k < 1)
        return {};
    size_t start = 0;
    for (int field = 1;; ++field) {
        const size_t end = text.find(sep, start);
        if (field == k)
            return std::string(
                text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return {};
        start = end + sep.size();
    }
}

ClipboardBlock ParseClipboardBlock(std::string_view text)
{
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
        text = text.substr(0, nul);
    ClipboardBlock block;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        // A final line feed opens no further row: "a\n" gives one row, while "a\n\nb" gives three.
        start = end == std::string_view::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::vector<std::string> cells;
        size_t cellStart = 0;
        for (;;) {
            const size_t tab = line.find('\t', cellStart);
            cells.emplace_back(
                line.substr(cellStart, tab == std::string_view::npos ? tab : tab - cellStart));
            if (tab == std::string_view::npos)
                break;
            cellStart = tab + 1;
        }
        if (block.rows.empty())
            block.columns = static_cast<int>(cells.size());
        // The first row fixes the width: after "a\tb", a row "c" gains an empty second cell and
        // "d\te\tf" loses "f".
        cells.resize(static_cast<size_t>(block.columns));
        block.rows.push_back(std::move(cells));
    }
    return block;
}

} // namespace kelvo
