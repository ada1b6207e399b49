/*
 * Turns LaTeX into plain text by one left-to-right scan that calls itself for braced arguments. A
 * command's name is read first, then group() hands over its arguments and moves the shared index
 * past them, so they must be fetched in their written order. Fractions and roots bracket an
 * argument that is more than one term. Unknown commands vanish while the text after them stays,
 * and a last pass evens out the spaces.
 */
#include "latextext.h"

#include <cctype>

namespace kelvo {

namespace {

// The group {…} at i (its braces matched), i moved past it; "" for none.
std::string_view group(std::string_view s, size_t& i)
{
    // Spaces before the brace are skipped even when no group follows.
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i >= s.size() || s[i] != '{')
        return {};
    const size_t start = ++i;
    for (int depth = 1; i < s.size(); ++i) {
        if (s[i] == '{')
            ++depth;
        else if (s[i] == '}' && --depth == 0)
            return s.substr(start, i++ - start);
    }
    // An unclosed brace takes the rest of the text, and i is at its end.
    return s.substr(start);
}

// Whether a plain text is one term that needs no brackets around it.
bool atomic(const std::string& t)
{
    // A leading minus is allowed: "-3" stays bare, while "x-3" gets brackets.
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == ' ' || c == '+' || c == '/' || (c == '-' && i > 0))
            return false;
    }
    return true;
}

std::string bracketed(const std::string& t)
{
    return atomic(t) ? t : "(" + t + ")";
}

// Characters other than digits and minus pass through unraised, so "-2" becomes ⁻² and "n" stays
// n.
std::string superscript(std::string_view digits)
{
    static const char* const kDigits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string out;
    for (char c : digits)
        out += std::isdigit(static_cast<unsigned char>(c)) ? kDigits[c - '0']
               : c == '-'                                  ? "⁻"
                                                           : std::string(1, c);
    return out;
}

std::string plain(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '\\') {
            size_t j = i + 1;
            while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j])))
                ++j;
            if (j == i + 1) { // \, \; \! and the like: a space at most
                if (j < s.size() && (s[j] == ',' || s[j] == ';'))
                    out += ' ';
                // A backslash at the very end puts i past the size, which still ends the loop.
                i = j + 1;
                continue;
            }
            const std::string_view name = s.substr(i + 1, j - i - 1);
            i = j;
            if (name == "frac") {
                // Separate declarators run in order, so a is the numerator. \frac{-1}{x+1} gives
                // "-1/(x+1)".
                const std::string a = plain(group(s, i)), b = plain(group(s, i));
                out += bracketed(a) + "/" + bracketed(b);
            } else if (name == "sqrt") {
                std::string index;
                if (i < s.size() && s[i] == '[') {
                    const size_t end = s.find(']', i);
                    index = std::string(s.substr(i + 1, end - i - 1));
                    i = end == std::string_view::npos ? s.size() : end + 1;
                }
                out += superscript(index) + "√" + bracketed(plain(group(s, i)));
            } else if (name == "text" || name == "mathrm" || name == "operatorname") {
                out += plain(group(s, i));
            } else if (name == "approx") {
                out += "≈";
            } else if (name == "cdot" || name == "times") {
                out += "·";
            } else if (name == "pi") {
                out += "π";
            } else if (name == "lambda") {
                out += "λ";
            } // \left, \right and the rest: nothing of their own
            continue;
        }
        if (c == '^') {
            ++i;
            // Without braces just one character is raised, as in TeX: x^10 gives x¹0.
            const std::string_view power =
                i < s.size() && s[i] == '{' ? group(s, i) : s.substr(i++, 1);
            out += superscript(plain(power));
            continue;
        }
        if (c == '{' || c == '}') {
            ++i;
            continue;
        }
        if (c == ' ' && (out.empty() || out.back() == ' ')) {
            ++i;
            continue;
        }
        out += c;
        ++i;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

} // namespace

std::string PlainFromLatex(std::string_view latex)
{
    std::string out;
    // A spacing command can follow a written space, so plain() may still double them: "a \, b"
    // leaves two, and this keeps one.
    for (char c : plain(latex))
        if (c != ' ' || (!out.empty() && out.back() != ' '))
            out += c;
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

} // namespace kelvo
