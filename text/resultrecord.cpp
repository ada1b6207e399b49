#include "resultrecord.h"

#include <cmath>

namespace kelvo {

bool ReadDecimals(const TextGrid& grid, std::vector<std::vector<DecimalNumber>>& out)
{
    out.assign(grid.size(), {});
    for (size_t i = 0; i < grid.size(); ++i)
        for (const std::string& cell : grid[i]) {
            DecimalNumber number;
            if (!std::isfinite(ReadCell(cell)) || !ReadCellDecimal(cell, number))
                return false;
            out[i].push_back(std::move(number));
        }
    return true;
}

} // namespace kelvo
