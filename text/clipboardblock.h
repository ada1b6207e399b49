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

// Cuts a block's lines into cells, one line at a time: a carriage return
// ending the line is dropped, cells are cut at tabs, and each row is fitted
// to the width of the first line split (extra cells dropped, missing ones
// empty).
class ClipboardRowSplitter
{
public:
    // line: one line without its line feed. The views point into line.
    const std::vector<std::string_view>& split(std::string_view line);

private:
    std::vector<std::string_view> m_cells;
    size_t m_columns = 0;
    bool m_first = true;
};

// Calls row() for each row of the block in turn, its cells fitted to the
// width of the first row; the views point into text.
void ForEachClipboardRow(std::string_view text,
                         const std::function<void(const std::vector<std::string_view>&)>& row);

// The text up to its first NUL is the block. A carriage return ending a row
// is dropped; a last line without a line feed is a row when it is not empty.
ClipboardBlock ParseClipboardBlock(std::string_view text);

} // namespace kelvo
