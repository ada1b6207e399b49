#pragma once

// The 计算过程 panel's page for one result, as HTML: the exact result, the
// determinant's exact value, notices that only the exact value makes
// possible, and the steps. Qt-free; the panel only shows it.

#include "resultrecord.h"

#include <string>
#include <vector>

namespace kelvo {

struct WorkingPage
{
    std::string html; // what the panel shows
    // Places in html (byte offsets, rising) where it may be cut into parts
    // that each make sense alone: a long page can be shown part by part.
    std::vector<size_t> breaks;
    std::string latex; // the exact result as LaTeX, "" where there is none
    std::string steps; // the steps as plain text, each with its matrix
};

// The page of a result from its outcome (none: the page says there is no
// exact value). For a product, the steps are those of result row `row`
// (from 0; the first where there is no such row).
WorkingPage Working(const ResultRecord& record, size_t row = 0);

// Frees what the exact work left in the calling thread's caches: a pool's
// thread calls it after each page.
void ReleaseWorkingCaches();

} // namespace kelvo
