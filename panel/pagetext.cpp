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
// Preformatted rows with the columns right-aligned: a page lays out a few
// lines far faster than a table of cells, and a page of steps holds many.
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

std::string HtmlTextMatrix(const std::vector<std::vector<std::string>>& texts, size_t bar)
{
    std::vector<size_t> widths;
    for (const auto& row : texts)
        for (size_t j = 0; j < row.size(); ++j) {
            if (widths.size() <= j)
                widths.push_back(0);
            widths[j] = std::max(widths[j], length(row[j]));
        }
    std::string out = "<pre class=\"matrix\">";
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out += "\n";
        for (size_t j = 0; j < texts[i].size(); ++j) {
            if (bar > 0 && j == bar)
                out += "  |";
            out += std::string(widths[j] - length(texts[i][j]) + (j ? 3 : 1), ' ') + texts[i][j];
        }
    }
    return out + "</pre>";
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
