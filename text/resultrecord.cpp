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

const char* CommandName(ResultCommand c)
{
    switch (c) {
    case ResultCommand::Transpose:
        return "转置矩阵";
    case ResultCommand::Determinant:
        return "代数和";
    case ResultCommand::Adjugate:
        return "伴随矩阵";
    case ResultCommand::Inverse:
        return "逆矩阵";
    case ResultCommand::Sum:
        return "矩阵相加";
    case ResultCommand::Product:
        return "矩阵相乘";
    case ResultCommand::Subtract:
        return "矩阵相减";
    case ResultCommand::Scale:
        return "数乘";
    case ResultCommand::Power:
        return "矩阵的幂";
    case ResultCommand::Trace:
        return "迹";
    case ResultCommand::Rank:
        return "秩";
    case ResultCommand::Rref:
        return "行最简形";
    case ResultCommand::Solve:
        return "解方程组";
    case ResultCommand::NullSpace:
        return "零空间";
    case ResultCommand::CharPoly:
        return "特征多项式";
    case ResultCommand::Eigenvalues:
        return "特征值";
    }
    return "";
}

} // namespace kelvo
