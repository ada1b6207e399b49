#include "clipboardblock.h"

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

const std::vector<std::string_view>& ClipboardRowSplitter::split(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    m_cells.clear();
    size_t cellStart = 0;
    for (;;) {
        const size_t tab = line.find('\t', cellStart);
        m_cells.push_back(
            line.substr(cellStart, tab == std::string_view::npos ? tab : tab - cellStart));
        if (tab == std::string_view::npos)
            break;
        cellStart = tab + 1;
    }
    if (m_first)
        m_columns = m_cells.size();
    m_first = false;
    m_cells.resize(m_columns);
    return m_cells;
}

void ForEachClipboardRow(std::string_view text,
                         const std::function<void(const std::vector<std::string_view>&)>& row)
{
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
        text = text.substr(0, nul);
    ClipboardRowSplitter splitter;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        row(splitter.split(line));
    }
}

ClipboardBlock ParseClipboardBlock(std::string_view text)
{
    ClipboardBlock block;
    ForEachClipboardRow(text, [&](const std::vector<std::string_view>& cells) {
        block.columns = static_cast<int>(cells.size());
        block.rows.emplace_back(cells.begin(), cells.end());
    });
    return block;
}

} // namespace kelvo
