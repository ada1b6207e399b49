#include "pagetext.h"

#include "exactmatrix.h"

#include <algorithm>

namespace kelvo {

using exact::Matrix;
using exact::RowOperation;
using exact::Step;
using exact::Text;

namespace {

// Characters, not bytes: a shortened number holds a few Chinese ones.
size_t length(const std::string& utf8)
{
    return size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// A part of a number's text by its ends: long integers are never written
// out in full (a value of many thousand digits takes milliseconds).
struct Ends
{
    std::string head, tail; // the first and last characters, or the whole text
    size_t length = 0;
    size_t digits = 0;
};

constexpr size_t kHead = 24, kTail = 12;

Ends endsOf(const mpz_class& z, const char* before)
{
    Ends e;
    const std::string sign = std::string(before) + (z < 0 ? "-" : "");
    const mpz_class a = abs(z);
    if (mpz_sizeinbase(a.get_mpz_t(), 10) < 4 * (kHead + kTail)) {
        e.head = sign + a.get_str();
        e.tail = e.head;
        e.digits = e.head.size() - sign.size();
    } else {
        // sizeinbase may be one too many: the leading digits tell.
        size_t digits = mpz_sizeinbase(a.get_mpz_t(), 10);
        mpz_class scale, lead;
        mpz_ui_pow_ui(scale.get_mpz_t(), 10, digits - 2 * kHead);
        mpz_tdiv_q(lead.get_mpz_t(), a.get_mpz_t(), scale.get_mpz_t());
        const std::string leading = lead.get_str();
        digits = leading.size() + digits - 2 * kHead;
        mpz_class last;
        mpz_ui_pow_ui(scale.get_mpz_t(), 10, kTail);
        mpz_tdiv_r(last.get_mpz_t(), a.get_mpz_t(), scale.get_mpz_t());
        std::string trailing = last.get_str();
        e.head = sign + leading;
        e.tail = std::string(kTail - trailing.size(), '0') + trailing;
        e.digits = digits;
    }
    e.length = sign.size() + e.digits;
    return e;
}

// The ends of a text and the text after it.
Ends joinedEnds(const Ends& a, const Ends& b)
{
    Ends e;
    e.length = a.length + b.length;
    e.digits = a.digits + b.digits;
    e.head = a.head.size() < a.length || a.length >= kHead ? a.head : a.head + b.head;
    e.tail = b.tail.size() < b.length || b.length >= kTail ? b.tail : a.tail + b.tail;
    return e;
}

// A matrix as HtmlTextMatrix marks it, before its bar's column.
const std::string kMatrixOpen = std::string("<pre class=\"matrix\">") + '\x1d';

// Columns of a text in a fixed-pitch font: a wide (East Asian) character
// takes two.
size_t columnsOf(const std::string& utf8)
{
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = bytes == 1 ? lead : lead & (0x7F >> bytes);
        for (size_t k = 1; k < bytes && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
        n += wide ? 2 : 1;
        i += bytes;
    }
    return n;
}

struct MarkedMatrix
{
    std::vector<std::vector<std::string>> cells;
    size_t bar = 0;
};

MarkedMatrix parseMarked(std::string_view body)
{
    MarkedMatrix m;
    const size_t mark = body.find('\x1d');
    for (char c : body.substr(0, mark))
        m.bar = m.bar * 10 + size_t(c - '0');
    std::string cell;
    m.cells.emplace_back();
    for (char c : body.substr(mark + 1)) {
        if (c == '\x1f') {
            m.cells.back().push_back(std::move(cell));
            cell.clear();
        } else if (c == '\x1e') {
            m.cells.emplace_back();
        } else {
            cell += c;
        }
    }
    m.cells.pop_back(); // after the last row's end
    return m;
}

// Columns first to last of the rows, right-aligned under each other; the
// bar before its column, or after the last one where it comes next.
std::string rowsOf(const MarkedMatrix& m, const std::vector<size_t>& widths, size_t first,
                   size_t last)
{
    std::string out;
    for (size_t i = 0; i < m.cells.size(); ++i) {
        if (i > 0)
            out += "\n";
        for (size_t j = first; j <= last && j < m.cells[i].size(); ++j) {
            if (m.bar > 0 && j == m.bar && j > first)
                out += "  |";
            const std::string& text = m.cells[i][j];
            const size_t w = columnsOf(text);
            out +=
                std::string((widths[j] > w ? widths[j] - w : 0) + (j > first ? 3 : 1), ' ') + text;
        }
        if (m.bar > 0 && last + 1 == m.bar)
            out += "  |";
    }
    return out;
}

// Set out in blocks of columns that each fit in `columns` (one column a
// block at least, wrapped where it alone is wider).
std::string layOut(const MarkedMatrix& m, size_t columns)
{
    std::vector<size_t> widths;
    for (const auto& row : m.cells)
        for (size_t j = 0; j < row.size(); ++j) {
            if (widths.size() <= j)
                widths.push_back(0);
            widths[j] = std::max(widths[j], columnsOf(row[j]));
        }
    const size_t n = widths.size();
    const auto span = [&](size_t first, size_t last) {
        size_t w = m.bar > 0 && last + 1 == m.bar ? 3 : 0;
        for (size_t j = first; j <= last; ++j)
            w += widths[j] + (j > first ? 3 : 1) + (m.bar > 0 && j == m.bar && j > first ? 3 : 0);
        return w;
    };
    const std::string open = "<pre class=\"matrix\">";
    if (n == 0 || columns == 0 || span(0, n - 1) <= columns)
        return open + rowsOf(m, widths, 0, n == 0 ? 0 : n - 1) + "</pre>";
    std::string out;
    bool wraps = false;
    for (size_t first = 0; first < n;) {
        size_t last = first;
        while (last + 1 < n && span(first, last + 1) <= columns)
            ++last;
        // A column wider than the page alone: its cells unaligned, so that
        // each wraps on its own.
        const bool wide = span(first, last) > columns;
        std::vector<size_t> narrow = widths;
        if (wide)
            narrow[first] = 0;
        wraps = wraps || wide;
        out += (first > 0 ? "\n\n第 " : "第 ") + std::to_string(first + 1) +
               (last > first ? "–" + std::to_string(last + 1) : std::string()) + " 列\n" +
               rowsOf(m, narrow, first, last);
        first = last + 1;
    }
    return (wraps ? "<pre class=\"matrix\" style=\"white-space: pre-wrap\">" : open) + out +
           "</pre>";
}

} // namespace

std::string ShortText(const mpq_class& q)
{
    Ends e = endsOf(q.get_num(), "");
    if (q.get_den() != 1)
        e = joinedEnds(e, endsOf(q.get_den(), "/"));
    if (e.length <= kHead + kTail + 8)
        return Text(q);
    const std::string tail = e.tail.substr(e.tail.size() - std::min(e.tail.size(), kTail));
    return e.head.substr(0, kHead) + "…" + tail + "（共 " + std::to_string(e.digits) + " 位）";
}

std::string ShortExpression(const std::string& text)
{
    const size_t n = length(text);
    if (n <= kHead + kTail + 8)
        return text;
    // A root by its polynomial: its approximate value whole, the polynomial
    // left out (its ends alone would read as another polynomial).
    const size_t of = text.find(" of ");
    if (text.rfind("(Root ", 0) == 0 && of != std::string::npos && of < 60)
        return text.substr(0, of) + " of …)";
    // Byte offsets of the kHead-th and the (n − kTail)-th character.
    size_t head = 0, tail = 0, seen = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == kHead)
                head = i;
            if (seen == n - kTail)
                tail = i;
            ++seen;
        }
    return text.substr(0, head) + "…" + text.substr(tail) + "（共 " + std::to_string(n) +
           " 个字符）";
}

// Digits, a minus sign and a slash need no escaping.
std::string HtmlMatrix(const Matrix& m, size_t bar)
{
    std::vector<std::vector<std::string>> texts;
    for (const auto& row : m) {
        texts.emplace_back();
        for (const mpq_class& q : row)
            texts.back().push_back(ShortText(q));
    }
    return HtmlTextMatrix(texts, bar);
}

// The cells as they are, marked, for LayOutMatrices to set out for the
// page's width: "\x1d" bar "\x1d", each cell ended by "\x1f", each row by "\x1e".
std::string HtmlTextMatrix(const std::vector<std::vector<std::string>>& texts, size_t bar)
{
    std::string out = kMatrixOpen + std::to_string(bar) + '\x1d';
    for (const auto& row : texts) {
        for (const std::string& cell : row)
            out += cell + '\x1f';
        out += '\x1e';
    }
    return out + "</pre>";
}

std::string LayOutMatrices(std::string_view html, size_t columns)
{
    std::string out;
    size_t from = 0;
    for (size_t at; (at = html.find(kMatrixOpen, from)) != std::string_view::npos;) {
        const size_t body = at + kMatrixOpen.size();
        const size_t end = html.find("</pre>", body);
        if (end == std::string_view::npos)
            break;
        out.append(html.substr(from, at - from));
        out += layOut(parseMarked(html.substr(body, end - body)), columns);
        from = end + 6;
    }
    return out.append(html.substr(from));
}

bool HasMatrices(std::string_view html)
{
    return html.find(kMatrixOpen) != std::string_view::npos;
}

std::string PlainSteps(const std::vector<Step>& steps)
{
    std::string out;
    for (size_t s = 0; s < steps.size(); ++s)
        out += std::to_string(s + 1) + ". " + Describe(steps[s].operation) + "\n";
    return out;
}

std::string Describe(const RowOperation& op)
{
    const std::string target = "第 " + std::to_string(op.target + 1) + " 行";
    const std::string source = "第 " + std::to_string(op.source + 1) + " 行";
    switch (op.kind) {
    case RowOperation::Kind::Swap:
        return "交换" + target + "和" + source;
    case RowOperation::Kind::AddMultiple:
        return target + "加上" + source + "的 " + Text(op.factor) + " 倍";
    case RowOperation::Kind::Scale:
        return target + "乘以 " + Text(op.factor);
    }
    return {};
}

} // namespace kelvo
