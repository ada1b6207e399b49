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

// One line, without its line feed, cut at its tabs.
void splitLine(std::string_view line, std::vector<std::string_view>& cells)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    cells.clear();
    size_t cellStart = 0;
    for (;;) {
        const size_t tab = line.find('\t', cellStart);
        cells.push_back(
            line.substr(cellStart, tab == std::string_view::npos ? tab : tab - cellStart));
        if (tab == std::string_view::npos)
            break;
        cellStart = tab + 1;
    }
}

} // namespace

ClipboardBlockShape MeasureClipboardBlock(std::string_view text)
{
    text = untilNul(text);
    ClipboardBlockShape shape;
    if (text.empty())
        return shape;
    const size_t firstEnd = std::min(text.find('\n'), text.size());
    std::string_view first = text.substr(0, firstEnd);
    if (!first.empty() && first.back() == '\r')
        first.remove_suffix(1);
    shape.columns = static_cast<size_t>(std::count(first.begin(), first.end(), '\t')) + 1;
    shape.rows = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    if (text.back() != '\n')
        ++shape.rows; // a last line without its line feed
    return shape;
}

bool ForEachClipboardRow(std::string_view text,
                         const std::function<bool(const std::vector<std::string_view>&)>& row)
{
    text = untilNul(text);
    std::vector<std::string_view> cells;
    size_t columns = 0;
    bool first = true;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        splitLine(line, cells);
        if (first)
            columns = cells.size();
        first = false;
        cells.resize(columns);
        if (!row(cells))
            return false;
    }
    return true;
}

ClipboardBlock ParseClipboardBlock(std::string_view text)
{
    ClipboardBlock block;
    ForEachClipboardRow(text, [&](const std::vector<std::string_view>& cells) {
        block.columns = static_cast<int>(cells.size());
        block.rows.emplace_back(cells.begin(), cells.end());
        return true;
    });
    return block;
}

} // namespace kelvo
