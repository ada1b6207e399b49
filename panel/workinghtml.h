#pragma once

// The 计算过程 panel's page for one result, as HTML: the exact result, the
// determinant's exact value, notices that only the exact value makes
// possible, and the steps. Qt-free; the panel only shows it.

#include "resultrecord.h"

#include <chrono>
#include <string>

namespace kelvo {

std::string WorkingHtml(const ResultRecord& record, std::chrono::milliseconds budget);

} // namespace kelvo
