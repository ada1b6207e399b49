#pragma once

// An exact value's LaTeX, as the algebra writes it (fractions, square and
// higher roots, i, "Root x ≈ … of …"), read as plain text for a tooltip or
// a page: \frac{1 + \sqrt{5}}{2} is (1 + √5)/2.

#include <string>
#include <string_view>

namespace kelvo {

std::string PlainFromLatex(std::string_view latex);

} // namespace kelvo
