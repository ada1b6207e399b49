/*
 * Turns a grid of cell texts into exact decimals of the same shape, stopping at the first refused
 * cell with the earlier ones left in out.
 */
#include "resultrecord.h"

#include <cmath>

namespace kelvo {

bool ReadDecimals(const TextGrid& grid, std::vector<std::vector<DecimalNumber>>& out, long limit,
                  bool finiteDouble, CellPlace* bad)
{
    out.assign(grid.size(), {});
    for (size_t i = 0; i < grid.size(); ++i)
        for (size_t j = 0; j < grid[i].size(); ++j) {
            DecimalNumber number;
            // With limit 400, 1e350 is an acceptable decimal but overflows a double, so
            // finiteDouble refuses it.
            if ((finiteDouble && !std::isfinite(ReadCell(grid[i][j]))) ||
                !ReadCellDecimal(grid[i][j], number, limit)) {
                if (bad)
                    *bad = {i, j};
                return false;
            }
            out[i].push_back(std::move(number));
        }
    return true;
}

} // namespace kelvo
