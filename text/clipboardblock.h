#pragma once

// A block of cells as a spreadsheet copies it: rows ended by line feeds,
// cells separated by tabs, no quoting.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// Field k (from 1) of text split at sep. Text without sep is one field.
std::string GetField(std::string_view text, std::string_view sep, int k);

struct ClipboardBlock
{
    int columns = 0; // from the first row alone
    // Each row has exactly `columns` cells: extra cells of a later row are
    // dropped, missing ones are empty.
    std::vector<std::vector<std::string>> rows;
};

// The size of a block without reading its cells: rows as
// ForEachClipboardRow gives them, each of `columns` cells (the first row's
// width). Linear in the text, and allocates nothing.
struct ClipboardBlockShape
{
    size_t rows = 0;
    size_t columns = 0;
    size_t cells() const { return rows * columns; }
};
ClipboardBlockShape MeasureClipboardBlock(std::string_view text);

// One row of a block, its cells fitted to the width of the first row (extra
// cells dropped, missing ones empty), cut at its tabs only as they are
// visited: a line of millions of cells is never a list of them.
class ClipboardRow
{
public:
    ClipboardRow(std::string_view line, size_t columns) : m_line(line), m_columns(columns) {}
    size_t size() const { return m_columns; }
    std::string_view line() const { return m_line; } // without its line end
    // Calls cell(view) for each of the size() cells in turn; the views
    // point into the block's text.
    template <class Cell> void forEach(Cell&& cell) const
    {
        size_t start = 0;
        for (size_t k = 0; k < m_columns; ++k) {
            if (start > m_line.size()) {
                cell(std::string_view());
                continue;
            }
            const size_t tab = m_line.find('\t', start);
            cell(m_line.substr(start, tab == std::string_view::npos ? tab : tab - start));
            start = tab == std::string_view::npos ? m_line.size() + 1 : tab + 1;
        }
    }
    std::vector<std::string_view> cells() const;

private:
    std::string_view m_line;
    size_t m_columns;
};

// Calls row() for each row of the block in turn. The text up to its first
// NUL is the block; a carriage return ending a line is dropped. Stops, and
// returns false, when row() returns false.
bool ForEachClipboardRow(std::string_view text,
                         const std::function<bool(const ClipboardRow&)>& row);

// The text up to its first NUL is the block. A carriage return ending a row
// is dropped; a last line without a line feed is a row when it is not empty.
ClipboardBlock ParseClipboardBlock(std::string_view text);

} // namespace kelvo
