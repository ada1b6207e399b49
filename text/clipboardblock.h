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

// Calls row() for each row of the block in turn, its cells fitted to the
// width of the first row (extra cells dropped, missing ones empty); the views
// point into text. The text up to its first NUL is the block; a carriage
// return ending a line is dropped. Stops, and returns false, when row()
// returns false.
bool ForEachClipboardRow(std::string_view text,
                         const std::function<bool(const std::vector<std::string_view>&)>& row);

// The text up to its first NUL is the block. A carriage return ending a row
// is dropped; a last line without a line feed is a row when it is not empty.
ClipboardBlock ParseClipboardBlock(std::string_view text);

} // namespace kelvo
