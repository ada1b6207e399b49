/*
 * Cuts a copied block into rows and cells as views of its text. Measuring and walking both stop at
 * the first NUL, drop one carriage return per line and take the width from the first row, so their
 * row and column counts agree. Parsing runs on the walk and copies each cell, while GetField
 * stands apart and splits at a separator of the caller's.
 */
#include "clipboardblock.h"

#include <algorithm>

namespace kelvo {

std::string GetField(std::string_view text, std::string_view sep, int k)
{
    if (text.empty() || sep.empty() || k < 1)
        return {};
    size_t start = 0;
    for (int field = 1;; ++field) {
        const size_t end = text.find(sep, start);
        // The last field has no separator after it, and npos as the length takes the rest. In
        // "a,b" field 2 is "b"; field 3 returns empty below.
        if (field == k)
            return std::string(
                text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return {};
        start = end + sep.size();
    }
}

namespace {

std::string_view untilNul(std::string_view text)
{
    const size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

std::string_view withoutCarriageReturn(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace

ClipboardBlockShape MeasureClipboardBlock(std::string_view text)
{
    text = untilNul(text);
    ClipboardBlockShape shape;
    if (text.empty())
        return shape;
    const size_t firstEnd = std::min(text.find('\n'), text.size());
    const std::string_view first = withoutCarriageReturn(text.substr(0, firstEnd));
    shape.columns = static_cast<size_t>(std::count(first.begin(), first.end(), '\t')) + 1;
    // Each line feed ends a row, so "a\tb\r\nc" has one plus the open last line: 2 rows of 2
    // columns.
    shape.rows = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    if (text.back() != '\n')
        ++shape.rows; // a last line without its line feed
    return shape;
}

std::vector<std::string_view> ClipboardRow::cells() const
{
    std::vector<std::string_view> out;
    out.reserve(m_columns);
    forEach([&](std::string_view cell) { out.push_back(cell); });
    return out;
}

bool ForEachClipboardRow(std::string_view text, const std::function<bool(const ClipboardRow&)>& row)
{
    text = untilNul(text);
    size_t columns = 0;
    bool first = true;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string_view line = withoutCarriageReturn(
            text.substr(start, end == std::string_view::npos ? end : end - start));
        // Stepping to the end of the text after an open last line ends the loop, and a final line
        // feed starts no extra row.
        start = end == std::string_view::npos ? text.size() : end + 1;
        if (first)
            columns = static_cast<size_t>(std::count(line.begin(), line.end(), '\t')) + 1;
        first = false;
        if (!row(ClipboardRow(line, columns)))
            return false;
    }
    return true;
}

ClipboardBlock ParseClipboardBlock(std::string_view text)
{
    ClipboardBlock block;
    ForEachClipboardRow(text, [&](const ClipboardRow& row) {
        block.columns = static_cast<int>(row.size());
        const std::vector<std::string_view> cells = row.cells();
        // Builds strings from the views, so the block no longer depends on text.
        block.rows.emplace_back(cells.begin(), cells.end());
        return true;
    });
    return block;
}

} // namespace kelvo
