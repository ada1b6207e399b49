/*
 * Turns a matrix result and its exact outcome into the page that explains it: HTML for display,
 * LaTeX, and plain-text steps. Control runs from Working through pageOf, which answers with a
 * short message when no exact outcome can be used, and otherwise picks the command's function from
 * kPages by its number. These functions share one WorkingPage passed by reference: html grows by
 * appending, breaks collects byte offsets into html, and latex and steps are filled on the way.
 * Order therefore matters, since a break must be pushed before the part it precedes, and an
 * assignment to steps must come before a helper that appends to it. Optional parts of the outcome
 * are tested before the page function that dereferences them runs.
 */
#include "workinghtml.h"

#include "commands.h"
#include "exactmatrix.h"
#include "latextext.h"
#include "moreops.h"
#include "outcome.h"
#include "pagetext.h"
#include "stepformat.h"
#include "steps.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace kelvo {

namespace {

using exact::Matrix;

std::string size(const TextGrid& g)
{
    // The column count is taken from the first row, so the grid is assumed to be rectangular; an
    // empty grid reads as 0 × 0 instead of touching a row that is not there.
    return std::to_string(g.size()) + " × " + std::to_string(g.empty() ? 0 : g[0].size());
}

std::string notice(const std::string& text)
{
    // The text goes in as it is, without escaping, so it has to be ready for HTML.
    return "<p class=\"notice\"><b>注意：</b>" + text + "</p>";
}

// The shown cell that is furthest from its exact value, relatively, when
// that is more than 1e-9.
std::string conditioningNotice(const TextGrid& shown, const Matrix& exact)
{
    // Finds the worst relative error and names its cell. For an exact 1/3 shown as 0.3333 the
    // error is |0.3333 − 1/3| / (1/3), about 0.0001; this is above 1e-9, so the notice appears
    // with that figure. The result is empty when there is nothing to warn of, so the caller can
    // append it unconditionally.
    double worst = 0;
    size_t wi = 0, wj = 0;
    // Both grids bound the loops, so a shown grid that is smaller than the exact one is compared
    // only where the two overlap.
    for (size_t i = 0; i < exact.size() && i < shown.size(); ++i)
        for (size_t j = 0; j < exact[i].size() && j < shown[i].size(); ++j) {
            // A cell without a finite double cannot become a rational, and an exact zero would be
            // the divisor of the relative error; both kinds are left out, so a wrong value shown
            // for an exact zero raises no notice here.
            const double d = ReadShortestText(shown[i][j]);
            if (!std::isfinite(d) || exact[i][j] == 0)
                continue;
            // The difference is taken in rationals, where the double converts without rounding.
            // Subtracting doubles instead would add rounding errors of its own to the very error
            // being measured.
            const mpq_class error = abs((mpq_class(d) - exact[i][j]) / exact[i][j]);
            // The comparison is strict, so among cells with equal errors the first in row order is
            // named.
            if (error.get_d() > worst) {
                worst = error.get_d();
                wi = i;
                wj = j;
            }
        }
    if (worst <= 1e-9)
        return {};
    char text[32];
    // Three significant digits with an exponent need about ten characters, well within the buffer.
    std::snprintf(text, sizeof text, "%.3g", worst);
    return notice("矩阵病态：第 " + std::to_string(wi + 1) + " 行第 " + std::to_string(wj + 1) +
                  " 列显示的数值与精确值的相对误差为 " + text + "。");
}

std::string stepText(const std::vector<exact::Step>& steps)
{
    // The plain-text counterpart of appendSteps, except that it prints the matrix after each step
    // whatever the size, because the copied text is not thinned out for large matrices.
    std::string out;
    for (size_t s = 0; s < steps.size(); ++s)
        out += std::to_string(s + 1) + ". " + Describe(steps[s].operation) + "\n" +
               exact::PlainMatrix(steps[s].after);
    return out;
}

// The steps numbered, each with its matrix (for large matrices the
// operations, with the matrix every n steps); the page may be cut before
// each step.
void appendSteps(WorkingPage& page, const std::vector<exact::Step>& steps, size_t n, size_t bar = 0)
{
    // With n = 8 and 20 steps the matrices appear after steps 8, 16 and 20; up to n = 6 each step
    // has its own. The last step's matrix is always shown, so the reader sees where the operations
    // end. An n of 0 is caught by the first test, before the remainder would divide by it.
    for (size_t s = 0; s < steps.size(); ++s) {
        // The offset is taken before the step's paragraph is appended, so a cut there leaves the
        // paragraph and its matrix together.
        page.breaks.push_back(page.html.size());
        page.html += "<p>" + std::to_string(s + 1) + ". " + Describe(steps[s].operation) + "</p>";
        if (n <= 6 || (s + 1) % n == 0 || s + 1 == steps.size())
            page.html += HtmlMatrix(steps[s].after, bar);
    }
}

// A factor in a written-out product: negative ones in brackets.
std::string factor(const mpq_class& q)
{
    // Without the brackets, 2 times −3 would read as "2 × -3"; with them it is "2 × (-3)". Zero
    // and positive values stay bare.
    return q < 0 ? "(" + exact::Text(q) + ")" : exact::Text(q);
}

std::string cell(const char* name, size_t i, size_t j)
{
    // Indices come in counted from 0 and are shown counted from 1: row 0, column 2 gets the
    // subscript 1,3.
    return std::string(name) + "<sub>" + std::to_string(i + 1) + "," + std::to_string(j + 1) +
           "</sub>";
}

std::string plainCell(const char* name, size_t i, size_t j)
{
    // The same numbering as cell, for text without markup: name a, row 0, column 2 gives "a(1,3)".
    return std::string(name) + "(" + std::to_string(i + 1) + "," + std::to_string(j + 1) + ")";
}

// det A = sum of a_1j C_1j, each term with its minor: for n <= 3.
void expansion(const std::vector<exact::ExpansionTerm>& terms, WorkingPage& page)
{
    // HTML and plain text are built side by side in one pass, so both list the same terms. For the
    // rows (1, 2) and (3, 4) the terms are 1 × 4 = 4 and 2 × (−3) = −6, and the sum is −2.
    std::string html = "<h4>按第一行展开</h4><p>代数和 = Σ a<sub>1,j</sub> × "
                       "C<sub>1,j</sub>，C<sub>1,j</sub> = (−1)<sup>1+j</sup> × "
                       "M<sub>1,j</sub>：</p><ol>";
    std::string text = "按第一行展开：\n";
    // The total is added up from the terms listed here, not taken from the outcome's value, so the
    // line below the list agrees with the list itself.
    mpq_class sum = 0;
    for (const exact::ExpansionTerm& t : terms) {
        const mpq_class product = t.entry * t.cofactor;
        sum += product;
        html += "<li>" + cell("a", 0, t.column) + " × " + cell("C", 0, t.column) + " = " +
                factor(t.entry) + " × " + factor(t.cofactor) + " = " + exact::Text(product);
        // A term that carries no minor matrix shows its product alone. The plain text leaves the
        // minors out altogether.
        if (!t.minor.empty())
            html += "，M<sub>1," + std::to_string(t.column + 1) + "</sub> 是" +
                    HtmlMatrix(t.minor) + "的代数和";
        html += "</li>";
        text += plainCell("a", 0, t.column) + " × " + plainCell("C", 0, t.column) + " = " +
                factor(t.entry) + " × " + factor(t.cofactor) + " = " + exact::Text(product) + "\n";
    }
    html += "</ol><p>相加得 " + exact::Text(sum) + "。</p>";
    text += "相加得 " + exact::Text(sum) + "\n";
    // Both parts are appended, not assigned: the elimination steps that determinantPage has
    // already put on the page stay in front.
    page.html += html;
    page.steps += text;
}

// C_ij = (-1)^(i+j) M_ij for every cell, then the transpose.
void cofactors(const std::vector<exact::Cofactor>& all, size_t n, WorkingPage& page)
{
    // The matrix is filled from the list as it is printed, cell by cell. Each entry's row and
    // column must be below n; a position the list does not name would stay 0.
    Matrix c(n, std::vector<mpq_class>(n));
    std::string html = "<h4>计算步骤</h4><p>余子式 M<sub>i,j</sub> 是去掉第 i 行第 j "
                       "列后的代数和，代数余子式 C<sub>i,j</sub> = (−1)<sup>i+j</sup> × "
                       "M<sub>i,j</sub>：</p><ol>";
    std::string text = "代数余子式 C(i,j) = (-1)^(i+j) × M(i,j)：\n";
    for (const exact::Cofactor& k : all) {
        c[k.row][k.column] = k.cofactor;
        // Parity is the same whether both indices count from 0 or from 1, as the sum differs by 2.
        // For row 0, column 1 with minor −3 the sum is odd, so the line reads "-(-3) = 3": the
        // sign of the position outside, the sign of the minor in brackets.
        const std::string sign = (k.row + k.column) % 2 == 0 ? "" : "-";
        html += "<li>" + cell("C", k.row, k.column) + " = " + sign + cell("M", k.row, k.column) +
                " = " + sign + factor(k.minor) + " = " + exact::Text(k.cofactor) + "</li>";
        text += plainCell("C", k.row, k.column) + " = " + sign + factor(k.minor) + " = " +
                exact::Text(k.cofactor) + "\n";
    }
    html += "</ol><p>代数余子式矩阵 C：</p>" + HtmlMatrix(c) + "<p>伴随矩阵是 C 的转置。</p>";
    text += "代数余子式矩阵 C：\n" + exact::PlainMatrix(c) + "伴随矩阵是 C 的转置。\n";
    page.html += html;
    page.steps += text;
}

// Row `row` of A B (the first when there is no such row), cell by cell.
void productRow(const Matrix& a, const Matrix& b, size_t row, WorkingPage& page)
{
    // Falling back to the first row, instead of failing, keeps the page usable when the wanted row
    // does not belong to this product.
    if (row >= a.size())
        row = 0;
    std::string html = "<h4>计算步骤</h4><p>c<sub>i,j</sub> = Σ a<sub>i,k</sub> × "
                       "b<sub>k,j</sub>。第 " +
                       std::to_string(row + 1) + " 行：</p><ul>";
    std::string text = "c(i,j) = Σ a(i,k) × b(k,j)。第 " + std::to_string(row + 1) + " 行：\n";
    // Each cell comes with its pairs of factors and its finished value, so nothing is multiplied
    // here. The pairs (1, 5) and (2, −7) are written "1 × 5 + 2 × (-7)", followed by the value −9.
    for (const exact::ProductCell& c : exact::ProductRow(a, b, row)) {
        std::string sum;
        for (const auto& [x, y] : c.terms)
            sum += (sum.empty() ? "" : " + ") + factor(x) + " × " + factor(y);
        html += "<li>" + cell("c", row, c.column) + " = " + sum + " = " + exact::Text(c.value) +
                "</li>";
        text += plainCell("c", row, c.column) + " = " + sum + " = " + exact::Text(c.value) + "\n";
    }
    page.html += html + "</ul>";
    page.steps += text;
}

// c[0] λ^n + ... + c[n], highest power first: "λ^2 - 2λ - 1".
std::string polynomial(const std::vector<mpq_class>& c)
{
    // For the coefficients 1, −2, −1 the first term is a bare λ squared, as a coefficient of 1 is
    // not written; −2 then gives " - " and 2λ, and −1 gives " - " and 1.
    std::string out;
    // The list must not be empty, or the subtraction would wrap around. A single coefficient means
    // degree 0.
    const size_t n = c.size() - 1;
    for (size_t k = 0; k <= n; ++k) {
        // Zero terms are skipped, except in a constant polynomial, whose one coefficient is all
        // there is to show.
        if (c[k] == 0 && !(n == 0))
            continue;
        const size_t power = n - k;
        mpq_class v = c[k];
        // After the first term the sign becomes the operator between terms and the coefficient is
        // made positive, so that "+ -2λ" cannot arise. A leading minus is written without spaces.
        if (!out.empty()) {
            out += v < 0 ? " - " : " + ";
            v = abs(v);
        } else if (v < 0) {
            out += "-";
            v = -v;
        }
        // A term is never broken across lines; a long coefficient is shortened.
        out += "<nobr>";
        // A coefficient of 1 is left out beside a power of λ but must be written when it is the
        // constant term, which would otherwise vanish.
        if (v != 1 || power == 0)
            out += ShortText(v);
        if (power > 0)
            out += power == 1 ? "λ" : "λ<sup>" + std::to_string(power) + "</sup>";
        out += "</nobr>";
    }
    return out.empty() ? "0" : out;
}

std::string columns(const std::vector<size_t>& pivots)
{
    // Pivot columns count from 0 and are shown from 1, so 0 and 2 are named as columns 1 and 3.
    // Without pivots the word for "none" stands in, which keeps the sentence around it whole.
    std::string out;
    for (size_t p : pivots)
        out += (out.empty() ? "" : "、") + std::string("第 ") + std::to_string(p + 1) + " 列";
    return out.empty() ? "没有" : out;
}

// A root's nearest doubles, never broken across lines; a pair's imaginary
// part even where it rounds to ±0.
std::string nearest(double re, double im, bool pair = false)
{
    std::string out = ShortestText(re);
    // The sign is read from the sign bit and not by comparing with 0, because −0 < 0 is false: the
    // two halves of a pair whose imaginary parts round to +0 and −0 would both show a plus.
    if (im != 0 || pair)
        out += (std::signbit(im) ? " - " : " + ") + ShortestText(std::fabs(im)) + "i";
    return "<nobr>" + out + "</nobr>";
}

// An exact value on the page: a long one shortened, never broken across lines.
std::string number(const mpq_class& q)
{
    return "<nobr>" + ShortText(q) + "</nobr>";
}

// Which columns of an n × 2n result are P and which the other.
std::string halves(size_t n, const char* other)
{
    return "结果的前 " + std::to_string(n) + " 列是 P，后 " + std::to_string(n) + " 列是 " + other +
           "。";
}

// A matrix within a result grid: rows and columns from row0 and col0.
struct Part
{
    std::string name;
    // Offsets count from 0, and rows and cols are lengths, not end positions. For the QR result of
    // a 3 × 2 matrix, Q has row0 0 and 3 rows, R has row0 3 and 2 rows, and both have col0 0 and 2
    // columns.
    size_t row0, rows, col0, cols;
};

// Each matrix of a several-matrix result on its own, with links that take
// it as an operand bit for bit ("use:<row0>:<rows>:<col0>:<cols>:<operand>"),
// added to the page a part each.
void eachPart(const ResultRecord& r, const std::vector<Part>& parts, WorkingPage& page)
{
    for (const Part& p : parts) {
        // Each part begins at a break, so its heading, matrix and links stay together when the
        // page is cut.
        page.breaks.push_back(page.html.size());
        std::string& out = page.html;
        std::vector<std::vector<std::string>> cells(p.rows);
        // The cells are the shown texts, not the exact values, so the matrix above the links is
        // the one the links refer to. Positions beyond the grid are skipped, and a row with no
        // cells stays empty.
        for (size_t i = 0; i < p.rows && p.row0 + i < r.shown.size(); ++i)
            for (size_t j = p.col0; j < p.col0 + p.cols && j < r.shown[p.row0 + i].size(); ++j)
                cells[i].push_back(r.shown[p.row0 + i][j]);
        // The link carries a position, not the numbers themselves. For R of a 3 × 2 matrix this is
        // "3:2:0:2", and the digit added after it picks the operand, 0 for the first and 1 for the
        // second.
        const std::string at = std::to_string(p.row0) + ":" + std::to_string(p.rows) + ":" +
                               std::to_string(p.col0) + ":" + std::to_string(p.cols);
        out += "<h4>" + p.name + "</h4>" + HtmlTextMatrix(cells) + "<p><a href=\"use:" + at +
               ":0\">用作矩阵1</a>　<a href=\"use:" + at + ":1\">用作矩阵2</a></p>";
    }
}

// P and the other matrix of an n × 2n result.
void eachMatrix(const ResultRecord& r, const char* other, WorkingPage& page)
{
    // The number of rows gives n, and the columns are split in the middle: with n = 2, P is
    // columns 0 and 1 and the other matrix is columns 2 and 3.
    const size_t n = r.shown.size();
    eachPart(r, {{"P", 0, n, 0, n}, {other, 0, n, n, n}}, page);
}

// Vectors (each component's LaTeX) as the columns of a matrix on the page,
// read as words, and added to the page's LaTeX after "\\lambda = value".
std::string vectorColumns(const std::vector<std::vector<std::string>>& vectors,
                          const std::string& value, std::string& latex)
{
    // The first vector sets the length, and the others must be at least as long. Component i of
    // each vector goes to row i, which turns the list of vectors into columns: (1, 0) and (2, 1)
    // become the rows (1, 2) and (0, 1).
    const size_t n = vectors.empty() ? 0 : vectors[0].size();
    std::vector<std::vector<std::string>> texts(n), cells(n);
    for (const auto& vec : vectors)
        for (size_t i = 0; i < n; ++i) {
            texts[i].push_back(ShortExpression(PlainFromLatex(vec[i])));
            cells[i].push_back(vec[i]);
        }
    // The latex string is handed from call to call and grows by one eigenvalue each time, with a
    // separator from the second one on. Without vectors the eigenvalue still gets its entry, but
    // no matrix follows it.
    latex += (latex.empty() ? "" : ",\\quad ") + std::string("\\lambda = ") + value;
    if (n)
        latex += ":\\ " + exact::LatexMatrix(cells);
    return HtmlTextMatrix(texts);
}

// An eigenvalue's paragraph begun: its exact value and multiplicities
// ("链": a pair's chains are the conjugates' too).
std::string heading(const exact::Eigenvectors& v, size_t s, const char* vectors)
{
    // The paragraph is left open on purpose: jordanPage adds the chain's length before closing it.
    // The geometric multiplicity is the number of exact basis vectors, and valueLatex runs
    // parallel to spaces, so one index serves both.
    const exact::Eigenspace& space = v.spaces[s];
    return "<p><nobr>λ = " + PlainFromLatex(v.valueLatex[s]) + "</nobr>" +
           (space.real ? std::string() : "（及其共轭，" + std::string(vectors) + "取共轭）") +
           "：代数重数 " + std::to_string(space.algebraic) + "，几何重数 " +
           std::to_string(space.exact.size());
}

// Declared ahead because pairLatex, just below, uses both before their definitions.
std::string named(const char* name, const std::vector<std::vector<std::string>>& latex);
std::vector<std::vector<std::string>> block(const exact::Outcome& o, size_t row0, size_t rows,
                                            size_t col0, size_t cols);

// P beside D or J, as the result grid holds them, in LaTeX.
std::string pairLatex(const exact::Outcome& o, size_t n, const char* other)
{
    return named("P", block(o, 0, n, 0, n)) + ",\\quad " + named(other, block(o, 0, n, n, n));
}

// 特征向量 and 对角化: each eigenvalue exactly, its multiplicities and the
// vectors of its eigenspace exactly; 对角化's P and D, or which eigenvalue
// lacks vectors.
void eigenvectorPage(const ResultRecord& r, const exact::Outcome& o, WorkingPage& page)
{
    // The caller must have checked that o.vectors is set. Two commands share this page: the list
    // of eigenvalues is common to both, and r.command decides whether P and D follow.
    const exact::Eigenvectors& v = *o.vectors;
    std::string& html = page.html;
    std::string latex;
    html += "<h4>特征值与特征向量</h4><p>特征子空间是 A − λI 的零空间，由行最简形的自由列得到"
            "（每个自由未知量依次取 1）。</p>";
    for (size_t s = 0; s < v.spaces.size(); ++s) {
        const exact::Eigenspace& space = v.spaces[s];
        html +=
            heading(v, s, "特征向量") + "</p>" + vectorColumns(space.latex, v.valueLatex[s], latex);
        // The break comes after each eigenvalue here, not before it. When nothing more is
        // appended, the last break equals the length of html, so whoever cuts the page has to
        // accept an empty last part.
        page.breaks.push_back(html.size()); // the page goes in part by part
    }
    if (r.command == ResultCommand::Diagonalize) {
        // A non-empty refusedAt holds the LaTeX of the eigenvalue that has too few vectors. The
        // page then ends with the reason, and its LaTeX is the list of eigenvectors, since there
        // is no P or D to give.
        if (!o.refusedAt.empty()) {
            html += "<p>矩阵不可对角化：特征值 " + PlainFromLatex(o.refusedAt) +
                    " 的线性无关的特征向量少于它的重数。</p>";
        } else {
            html += "<p>A = P D P<sup>−1</sup>：P 的各列是上面的特征向量（复特征值 a + bi "
                    "的特征向量取实部和虚部两列），D 的对角线上是特征值（一对复特征值是块 "
                    "[[a, b], [−b, a]]）。" +
                    halves(r.shown.size(), "D") + "</p>";
            eachMatrix(r, "D", page);
            // The LaTeX of P and D takes the place of the eigenvector list collected above, which
            // is dropped by returning before the last assignment.
            page.latex = pairLatex(o, r.shown.size(), "D");
            return;
        }
    }
    page.latex = latex;
}

// 若尔当标准形: each eigenvalue's Jordan chains exactly, and how P and J are
// made of them.
void jordanPage(const ResultRecord& r, const exact::Outcome& o, WorkingPage& page)
{
    // The caller must have checked that o.jordan is set. The eigenvalues are read from the vectors
    // inside it, not from o.vectors.
    const exact::Jordan& jordan = *o.jordan;
    const exact::Eigenvectors& v = jordan.vectors;
    std::string& html = page.html;
    std::string latex;
    html += "<h4>若尔当链</h4><p>对特征值 λ，链 v<sub>1</sub>, …, v<sub>k</sub> 满足 "
            "(A − λI)v<sub>1</sub> = 0，(A − λI)v<sub>j</sub> = v<sub>j−1</sub>；"
            "v<sub>k</sub> 取自 (A − λI)<sup>k</sup> 的零空间而不在 (A − λI)<sup>k−1</sup> "
            "的零空间中。</p>";
    // The paragraphs go by chain and not by eigenvalue. An eigenvalue of algebraic multiplicity 3
    // with chains of length 2 and 1 gets two paragraphs, each with the same heading and its own
    // length; chain.space leads back to the eigenvalue.
    for (const exact::JordanChain& chain : jordan.chains) {
        html += heading(v, chain.space, "链") + "，链长 " + std::to_string(chain.latex.size()) +
                "</p>" + vectorColumns(chain.latex, v.valueLatex[chain.space], latex);
        page.breaks.push_back(html.size());
    }
    html += "<p>A = P J P<sup>−1</sup>：P 的各列依次是各条链的向量（复特征值 a + bi "
            "的向量取实部和虚部两列），J 的对角线上是特征值、链内上方是 1（一对复特征值是块 "
            "[[a, b], [−b, a]]，其上方是单位块）。" +
            halves(r.shown.size(), "J") + "</p>";
    eachMatrix(r, "J", page);
    // Without LaTeX for the result grid the chains gathered above are used instead, so the page
    // still has exact values to copy.
    page.latex = o.resultLatex.empty() ? latex : pairLatex(o, r.shown.size(), "J");
}

// Exact values written as LaTeX, in words on the page.
std::vector<std::vector<std::string>> wordsOf(const std::vector<std::vector<std::string>>& latex)
{
    std::vector<std::vector<std::string>> out(latex.size());
    for (size_t i = 0; i < latex.size(); ++i)
        for (const std::string& cell : latex[i])
            out[i].push_back(ShortExpression(PlainFromLatex(cell)));
    return out;
}

std::string named(const char* name, const std::vector<std::vector<std::string>>& latex)
{
    return std::string(name) + " = " + exact::LatexMatrix(latex);
}

// The rows of the result's LaTeX from row0 on, columns col0 to col0 + cols.
std::vector<std::vector<std::string>> block(const exact::Outcome& o, size_t row0, size_t rows,
                                            size_t col0, size_t cols)
{
    // Rows past the end are left out, so an empty resultLatex gives an empty block. Columns are
    // not clipped: each row taken must have at least col0 + cols cells. For an n × 2n grid with n
    // = 2, col0 = 2 and cols = 2 take cells 2 and 3 of each row.
    std::vector<std::vector<std::string>> out;
    for (size_t i = row0; i < row0 + rows && i < o.resultLatex.size(); ++i)
        out.emplace_back(o.resultLatex[i].begin() + long(col0),
                         o.resultLatex[i].begin() + long(col0 + cols));
    return out;
}

// LU分解: the row operations of the elimination, then P, L and U.
void luPage(const ResultRecord& r, const exact::Outcome& o, WorkingPage& page)
{
    const exact::Lu& d = *o.lu;
    // L is square with as many rows as A, so it gives m, and the width of U gives n. The column
    // offsets of the result grid further down rest on these two numbers.
    const size_t m = d.l.size(), n = d.u.empty() ? 0 : d.u[0].size();
    std::string& html = page.html;
    html += "<h4>计算步骤</h4><p>对 A 作初等行变换化为上三角矩阵 U（主元恰为 0 "
            "时与下方第一个非零行交换），L 记下各步的倍数 l<sub>i,k</sub>，P 记下行交换。</p>";
    if (d.steps.empty())
        html += "<p>不需要变换：A 已是上三角矩阵。</p>";
    std::string steps;
    for (size_t s = 0; s < d.steps.size(); ++s) {
        const exact::LuStep& step = d.steps[s];
        const bool swap = step.kind == exact::LuStep::Kind::Swap;
        // The step is restated as a general row operation so that Describe can word it. L stores
        // the multiple that is subtracted while the operation adds, hence the minus: for the rows
        // (1, 2) and (3, 4) the factor is 3, the operation adds −3 times row 1 to row 2, and the
        // page notes 3 as the entry of L at 2,1.
        const exact::RowOperation op{swap ? exact::RowOperation::Kind::Swap
                                          : exact::RowOperation::Kind::AddMultiple,
                                     int(step.target), int(step.source), -step.factor};
        const std::string text = std::to_string(s + 1) + ". " + Describe(op);
        page.breaks.push_back(html.size());
        html += "<p>" + text +
                (swap ? std::string()
                      : "（l<sub>" + std::to_string(step.target + 1) + "," +
                            std::to_string(step.source + 1) + "</sub> = " + number(step.factor) +
                            "）") +
                "</p>";
        steps += text + "\n";
    }
    page.breaks.push_back(html.size());
    html += "<p>PA = LU。结果的前 " + std::to_string(m) + " 列是 P，接着 " + std::to_string(m) +
            " 列是 L，后 " + std::to_string(n) + " 列是 U。</p>";
    // The result grid is m rows by 2m + n columns. For a 2 × 3 matrix P takes columns 0 and 1, L
    // takes 2 and 3, and U takes 4 to 6; the LaTeX blocks below use the same offsets and have to
    // change along with these.
    eachPart(r, {{"P", 0, m, 0, m}, {"L", 0, m, m, m}, {"U", 0, m, 2 * m, n}}, page);
    page.latex = named("P", block(o, 0, m, 0, m)) + ",\\quad " + named("L", block(o, 0, m, m, m)) +
                 ",\\quad " + named("U", block(o, 0, m, 2 * m, n));
    // The copied text takes the three factors from the exact matrices, while the parts on the page
    // show the cells of the result grid.
    page.steps = steps + "P =\n" + exact::PlainMatrix(d.p) + "L =\n" + exact::PlainMatrix(d.l) +
                 "U =\n" + exact::PlainMatrix(d.u);
}

// QR分解: the projections of Gram–Schmidt, then Q and R.
void qrPage(const ResultRecord& r, const exact::Outcome& o, WorkingPage& page)
{
    const exact::Qr& d = *o.qr;
    // The row count of the orthogonal vectors gives m, and the size of the coefficient table gives
    // n.
    const size_t m = d.orthogonal.size(), n = d.coefficient.size();
    std::string& html = page.html;
    std::string steps;
    html += "<h4>计算步骤（格拉姆-施密特正交化）</h4><p>u<sub>j</sub> = a<sub>j</sub> − Σ "
            "r′<sub>k,j</sub> u<sub>k</sub>，r′<sub>k,j</sub> = (a<sub>j</sub>·u<sub>k</sub>)"
            " / (u<sub>k</sub>·u<sub>k</sub>)；q<sub>j</sub> = u<sub>j</sub> / "
            "‖u<sub>j</sub>‖，R 的第 k 行是 r′<sub>k,j</sub>‖u<sub>k</sub>‖。</p>";
    // When a column depends on those before it, its index is also the number of columns that were
    // orthogonalised successfully.
    const size_t done = d.dependent ? *d.dependent : n;
    // The loop runs one column further for a dependent column, to show how its u comes out as 0,
    // provided it lies within the first m. In a 3 × 3 matrix whose third column is dependent, u1,
    // u2 and u3 are listed; in a 2 × 3 matrix with dependent = 2 the list stops at u2, and the
    // message about too many columns explains the rest.
    for (size_t j = 0; j < done || (d.dependent && j == done && j < m); ++j) {
        page.breaks.push_back(html.size());
        std::string line = "u" + std::to_string(j + 1) + " = a" + std::to_string(j + 1);
        html += "<p>u<sub>" + std::to_string(j + 1) + "</sub> = a<sub>" + std::to_string(j + 1) +
                "</sub>";
        for (size_t k = 0; k < j; ++k) {
            // Projections with coefficient 0 are left out of the line. For the columns (3, 4) and
            // (1, 2), u1·u1 is 25 and the coefficient is (3 + 8) / 25 = 11/25, so the second line
            // reads u2 = a2 − (11/25) u1, with u2·u2 = 4/25.
            const mpq_class& c = d.coefficient[k][j];
            if (c == 0)
                continue;
            html += " − " + number(c) + " u<sub>" + std::to_string(k + 1) + "</sub>";
            line += " − (" + exact::Text(c) + ") u" + std::to_string(k + 1);
        }
        // A column with no stored norm is the dependent one, whose u is the zero vector.
        if (j < d.norm.size()) {
            html += "，u<sub>" + std::to_string(j + 1) + "</sub>·u<sub>" + std::to_string(j + 1) +
                    "</sub> = " + number(d.norm[j]);
            line += ", u" + std::to_string(j + 1) + "·u" + std::to_string(j + 1) + " = " +
                    exact::Text(d.norm[j]);
        } else {
            html += " = 0";
            line += " = 0";
        }
        html += "</p>";
        steps += line + "\n";
    }
    Matrix u(m);
    // Only the columns that were completed are copied, so the dependent one does not appear among
    // the orthogonal vectors.
    for (size_t i = 0; i < m; ++i)
        u[i].assign(d.orthogonal[i].begin(), d.orthogonal[i].begin() + long(done));
    page.breaks.push_back(html.size());
    if (done > 0)
        html += "<p>正交的 u<sub>1</sub>, …（各列）：</p>" + HtmlMatrix(u);
    if (d.dependent) {
        html += "<p>矩阵的列线性相关，不能作QR分解：" +
                (*d.dependent >= m ? "列数多于行数。"
                                   : "第 " + std::to_string(*d.dependent + 1) +
                                         " 列是前面各列的线性组合（u = 0）。") +
                "</p>";
        // A refused decomposition keeps its steps for copying but sets no LaTeX, as there is no Q
        // or R.
        page.steps = steps;
        return;
    }
    page.breaks.push_back(html.size());
    html += "<p>A = QR：QᵀQ = I，R 是对角线为正的上三角矩阵。结果的前 " + std::to_string(m) +
            " 行是 Q，后 " + std::to_string(n) + " 行是 R。</p>";
    // Q and R are stacked, not side by side: the grid has m + n rows and n columns, with R
    // starting at row m.
    eachPart(r, {{"Q", 0, m, 0, n}, {"R", m, n, 0, n}}, page);
    page.latex = named("Q", block(o, 0, m, 0, n)) + ",\\quad " + named("R", block(o, m, n, 0, n));
    page.steps = steps;
    // Dividing by a norm brings in square roots, so the entries are not rational matrices that
    // PlainMatrix could print. Their LaTeX is turned into words and laid out here, with tabs
    // between cells and a line for each row.
    for (const auto& [name, rows] :
         {std::pair{"Q", block(o, 0, m, 0, n)}, std::pair{"R", block(o, m, n, 0, n)}}) {
        page.steps += std::string(name) + " =\n";
        for (const auto& row : wordsOf(rows)) {
            for (size_t j = 0; j < row.size(); ++j)
                page.steps += (j ? "\t" : "") + row[j];
            page.steps += "\n";
        }
    }
}

// Cholesky分解: symmetric elimination A = L′DL′ᵀ, then L = L′√D.
void choleskyPage(const exact::Outcome& o, WorkingPage& page)
{
    const exact::Cholesky& c = *o.cholesky;
    std::string& html = page.html;
    // Without symmetry there is no elimination to show, so the page ends with the reason, and both
    // steps and LaTeX stay empty.
    if (!c.symmetric) {
        html += "<p>矩阵不是对称矩阵（A ≠ Aᵀ），不能作Cholesky分解。</p>";
        return;
    }
    html += "<h4>计算步骤（对称消元）</h4><p>A = L′DL′ᵀ：第 j 步以主元 d<sub>j</sub> "
            "消去第 j 列下方的元素，倍数 l′<sub>i,j</sub> 记在 L′ 中；A 正定当且仅当每个主元 "
            "d<sub>j</sub> &gt; 0，此时 L = L′√D。</p>";
    std::string steps;
    const size_t n = c.unit.size();
    // For the rows (4, 2) and (2, 3), d1 is 4 and the multiple 2/4 = 1/2 of row 1 is taken from
    // row 2, which leaves d2 = 3 − 1 = 2. Scaling the columns of L′ by 2 and √2 then gives L with
    // the rows (2, 0) and (1, √2).
    for (size_t j = 0; j < c.pivot.size(); ++j) {
        page.breaks.push_back(html.size());
        std::string line = "d" + std::to_string(j + 1) + " = " + exact::Text(c.pivot[j]);
        html += "<p>" + std::to_string(j + 1) + ". d<sub>" + std::to_string(j + 1) +
                "</sub> = " + number(c.pivot[j]);
        // The first pivot that is not positive ends the page. Its value is still shown and copied,
        // since it is the proof that the matrix is not positive definite, and the paragraph opened
        // above is closed here.
        if (c.failedAt && *c.failedAt == j) {
            html += "，不是正数：矩阵不是对称正定矩阵，不能作Cholesky分解。</p>";
            page.steps = steps + line + "\n";
            return;
        }
        // Column j of L′ holds the multiples for the rows below the diagonal; rows that were
        // already 0 there need no operation and are not mentioned.
        for (size_t i = j + 1; i < n; ++i)
            if (c.unit[i][j] != 0) {
                html += "；第 " + std::to_string(i + 1) + " 行减去第 " + std::to_string(j + 1) +
                        " 行的 " + number(c.unit[i][j]) + " 倍";
                line += "; r" + std::to_string(i + 1) + " − (" + exact::Text(c.unit[i][j]) + ") r" +
                        std::to_string(j + 1);
            }
        html += "</p>";
        steps += line + "\n";
    }
    page.breaks.push_back(html.size());
    html += "<p>L′：</p>" + HtmlMatrix(c.unit);
    page.breaks.push_back(html.size());
    // The entries of L contain square roots, so they come from the result's LaTeX in words, while
    // L′ above is rational and is shown directly.
    html += "<h4>L = L′√D</h4>" + HtmlTextMatrix(wordsOf(o.resultLatex));
    page.latex = named("L", o.resultLatex);
    page.steps = steps;
}

// 奇异值: the Gram matrix, its eigenvalues and their square roots; σ1/σn.
void singularPage(const ResultRecord& r, const exact::Outcome& o, WorkingPage& page)
{
    const exact::SingularValues& s = *o.singular;
    // The smaller of the two Gram matrices is named: a 3 × 2 matrix goes with the 2 × 2 product
    // AᵀA and has two singular values. This choice has to agree with the matrix held in s.gram.
    // The operand must have at least one row.
    const bool tall = r.operands[0].size() >= r.operands[0][0].size();
    const char* gram = tall ? "AᵀA" : "AAᵀ";
    std::string& html = page.html;
    html += "<h4>计算步骤</h4><p>奇异值是 " + std::string(gram) +
            " 的特征值的算术平方根，从大到小：</p>" + HtmlMatrix(s.gram) + "<ol>";
    // The values, their squares and their LaTeX run parallel, one entry for each singular value,
    // with the largest first.
    for (size_t i = 0; i < s.values.size(); ++i)
        html += "<li><nobr>σ<sub>" + std::to_string(i + 1) + "</sub> = √(" +
                ShortExpression(PlainFromLatex(s.squareLatex[i])) +
                ") = " + ShortExpression(PlainFromLatex(s.latex[i])) +
                "</nobr>，最接近的双精度数 " + nearest(s.values[i], 0) + "</li>";
    html += "</ol>";
    page.breaks.push_back(html.size());
    const std::string last = std::to_string(s.values.size());
    // The condition number is absent when the smallest singular value is 0, as the quotient would
    // have no finite value. For the diagonal matrix with 2 and 1 it is 2/1 = 2.
    if (s.condition)
        html += "<p>条件数 σ<sub>1</sub>/σ<sub>" + last + "</sub> = <nobr>" +
                ShortExpression(PlainFromLatex(s.conditionLatex)) + "</nobr>，最接近的双精度数 " +
                nearest(*s.condition, 0) + "</p>";
    else
        html +=
            "<p>σ<sub>" + last + "</sub> = 0：条件数是无穷大（矩阵的秩小于 " + last + "）。</p>";
    for (size_t i = 0; i < s.latex.size(); ++i)
        page.latex += (i ? ",\\quad " : "") + std::string("\\sigma_{") + std::to_string(i + 1) +
                      "} = " + s.latex[i];
    if (s.condition)
        page.latex += ",\\quad \\kappa = " + s.conditionLatex;
}

// 矩阵指数: which cells are rational and why, the others from enclosures.
void exponentialPage(const ResultRecord& r, const exact::Outcome& o, WorkingPage& page)
{
    const exact::Exponential& e = *o.exponential;
    const size_t n = e.values.size();
    std::string& html = page.html;
    std::vector<std::vector<std::string>> cells(n), latex(n);
    // The cells are prepared before any text is written, because the number of rational ones is
    // quoted in the paragraph above the matrix.
    size_t rational = 0;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            // The text already shown to the user is preferred, so that the page agrees with the
            // result grid; the stored double is written out only where the grid lacks the cell.
            const std::string shown = i < r.shown.size() && j < r.shown[i].size()
                                          ? r.shown[i][j]
                                          : ShortestText(e.values[i][j]);
            rational += e.exact[i][j] ? 1 : 0;
            // A rational cell is given exactly, another one is marked as approximate. In the LaTeX
            // below, the approximate text goes in without that mark.
            cells[i].push_back(e.exact[i][j] ? ShortText(*e.exact[i][j]) : "≈ " + shown);
            latex[i].push_back(e.exact[i][j] ? exact::LatexNumber(*e.exact[i][j]) : shown);
        }
    html += "<h4>计算步骤</h4>";
    // If 0 is the only eigenvalue, the n-th power of A is 0 and the series stops. For the rows (0,
    // 1) and (0, 0) it is I + A, with the rows (1, 1) and (0, 1), and no interval arithmetic is
    // needed to explain it.
    if (e.zeroMultiplicity == n) {
        html += "<p>A 是幂零矩阵（A<sup>" + std::to_string(n) +
                "</sup> = 0），e<sup>A</sup> = I + A + A<sup>2</sup>/2! + … + A<sup>" +
                std::to_string(n - 1) + "</sup>/" + std::to_string(n - 1) +
                "!，每个元素都是精确的有理数。</p>";
    } else {
        html += "<p>0 是 A 的 " + std::to_string(e.zeroMultiplicity) +
                " 重特征值。由林德曼-魏尔斯特拉斯定理，e<sup>A</sup> 的元素只有在 A 的非零特征值的"
                "部分对它没有贡献时才是有理数（共 " +
                std::to_string(rational) +
                " 个，精确给出）；其余元素都是超越数，由 Arb 的 arb_mat_exp 的证明区间确定，"
                "精度逐次加倍，直到每个元素最接近的双精度数确定（最后 " +
                std::to_string(e.precision) + " 位）。</p>";
    }
    page.breaks.push_back(html.size());
    html += "<h4>结果</h4>" + HtmlTextMatrix(cells);
    page.latex = "e^{A} = " + exact::LatexMatrix(latex);
}

using Page = void (*)(const ResultRecord&, const exact::Outcome&, size_t row, WorkingPage&);

// The exact result as the page's first matrix, and as its LaTeX.
void exactResult(const exact::Outcome& o, const Matrix& x, WorkingPage& page)
{
    page.html += "<h4>精确结果</h4>" + HtmlMatrix(x);
    // The outcome's own LaTeX has priority; the rational matrix is converted only when there is
    // none. This assigns page.latex, so a caller that wants other LaTeX has to set it afterwards.
    page.latex = o.resultLatex.empty() ? exact::LatexMatrix(x) : exact::LatexMatrix(o.resultLatex);
}

void subtractPage(const ResultRecord&, const exact::Outcome& o, size_t, WorkingPage& page)
{
    if (o.result)
        exactResult(o, *o.result, page);
    page.html += "<h4>计算步骤</h4><p>对应元素相减：c<sub>i,j</sub> = a<sub>i,j</sub> − "
                 "b<sub>i,j</sub>。</p>";
}

void scalePage(const ResultRecord&, const exact::Outcome& o, size_t, WorkingPage& page)
{
    // Both the factor and the result are needed. If either is absent, the page is left with its
    // title.
    if (!o.k || !o.result)
        return;
    page.html += "<p>k = " + number(*o.k) + "：每个元素乘以 k。</p>";
    exactResult(o, *o.result, page);
}

void powerPage(const ResultRecord&, const exact::Outcome& o, size_t, WorkingPage& page)
{
    // An exponent of −3 is described as the third power of the inverse. The line is written even
    // when no result follows it.
    page.html += "<p>n = " + std::to_string(o.n) +
                 (o.n < 0 ? "：逆矩阵的 " + std::to_string(-o.n) + " 次幂" : std::string()) +
                 "，按平方求幂。</p>";
    if (o.result)
        exactResult(o, *o.result, page);
}

void tracePage(const ResultRecord& r, const exact::Outcome& o, size_t, WorkingPage& page)
{
    if (!o.value)
        return;
    // The record's determinant field holds the shown text of any single-number result, here that
    // of the trace.
    page.html += "<p>精确值 " + number(*o.value) + "，双精度 " + r.determinant +
                 "</p><p>迹是主对角线上元素之和。</p>";
    page.latex = exact::LatexNumber(*o.value);
}

void rankPage(const ResultRecord&, const exact::Outcome& o, size_t, WorkingPage& page)
{
    // The rank is not stored on its own; it is the number of pivot columns, and the echelon form
    // is shown below as the evidence.
    page.html += "<p>秩 " + std::to_string(o.pivots.size()) + "：行最简形有 " +
                 std::to_string(o.pivots.size()) + " 个主元（" + columns(o.pivots) + "）。</p>" +
                 HtmlMatrix(o.echelon);
}

void rrefPage(const ResultRecord&, const exact::Outcome& o, size_t, WorkingPage& page)
{
    if (!o.result)
        return;
    exactResult(o, *o.result, page);
    page.html += "<p>主元列：" + columns(o.pivots) + "。</p><h4>计算步骤</h4>";
    // The operand's row count decides how often a matrix is shown between the steps.
    appendSteps(page, o.steps, o.operands[0].size());
    page.steps = stepText(o.steps);
}

void solvePage(const ResultRecord&, const exact::Outcome& o, size_t, WorkingPage& page)
{
    if (!o.solution)
        return;
    // A system without a solution has to be dealt with first, because the lines below show a
    // particular solution.
    if (o.solution->kind == exact::Solution::Kind::None) {
        page.html += "<p>方程组无解。</p>";
        return;
    }
    exactResult(o, o.solution->particular, page);
    // With infinitely many solutions the matrix already shown is only X0, so the basis N is added
    // to describe the rest.
    if (o.solution->kind == exact::Solution::Kind::Many)
        page.html += "<p>无穷多解：X = X<sub>0</sub> + N·T，T 任意；X<sub>0</sub> "
                     "是上面的特解（自由未知量取 0），N 的各列是零空间的一组基：</p>" +
                     HtmlMatrix(o.solution->nullSpace);
    else
        page.html += "<p>唯一解。</p>";
}

void nullSpacePage(const ResultRecord&, const exact::Outcome& o, size_t, WorkingPage& page)
{
    if (o.result)
        exactResult(o, *o.result, page);
    else
        page.html += "<p>零空间只含零向量。</p>";
    page.html += "<p>由行最简形的自由列得到的标准基。</p>";
}

void charPolyPage(const ResultRecord&, const exact::Outcome& o, size_t, WorkingPage& page)
{
    // This check also protects polynomial, which cannot take an empty list.
    if (o.polynomial.empty())
        return;
    // The coefficients are shown as a matrix of one row, highest power first: for the rows (0, 1)
    // and (1, 2) it is 1, −2, −1.
    exactResult(o, {o.polynomial}, page);
    std::string& html = page.html;
    html += "<p>det(λI − A) = " + polynomial(o.polynomial) + "</p><p>在有理数上分解：";
    for (const exact::Factor& f : o.factors)
        html += "(" + polynomial(f.coefficients) + ")" +
                (f.multiplicity > 1 ? "<sup>" + std::to_string(f.multiplicity) + "</sup>"
                                    : std::string());
    html += "</p>";
}

// Each factor's eigenvalues, rational ones with a basis of their eigenspace.
void eigenvaluesPage(const ResultRecord&, const exact::Outcome& o, size_t, WorkingPage& page)
{
    if (!o.spectrum)
        return;
    std::string& html = page.html;
    const exact::Spectrum& spectrum = *o.spectrum;
    const std::vector<exact::Factor>& factors = spectrum.factors;
    html += "<h4>特征值</h4><ul>";
    // The factors in the order of their smallest eigenvalue.
    std::vector<size_t> order;
    // Each factor is taken at its first appearance among the values, so the order of the list
    // follows that of spectrum.values, and a factor with several roots is listed once.
    for (const exact::Eigenvalue& v : spectrum.values)
        if (std::find(order.begin(), order.end(), v.factor) == order.end())
            order.push_back(v.factor);
    for (size_t f : order) {
        const std::string times = "（重数 " + std::to_string(factors[f].multiplicity) + "）";
        // Two coefficients mean a linear factor λ + c, whose root is −c: the coefficients 1 and −3
        // give λ = 3. This relies on the leading coefficient being 1.
        if (factors[f].coefficients.size() == 2) {
            html += "<li>λ = " + number(-factors[f].coefficients[1]) + times;
            // The eigenspaces run parallel to the factors, but may be fewer or unset; then the
            // eigenvalue stands without a basis.
            if (f < o.eigenspaces.size() && o.eigenspaces[f])
                html += "，特征子空间的一组基：" + HtmlMatrix(*o.eigenspaces[f]);
            html += "</li>";
            continue;
        }
        html += "<li>" + polynomial(factors[f].coefficients) + " = 0 的根" + times +
                "，最接近的双精度数：";
        // Each root once, whatever its multiplicity and whatever their
        // doubles' texts have in common; each on a line of its own, so
        // that none is broken across lines.
        std::vector<size_t> listed;
        for (const exact::Eigenvalue& v : spectrum.values)
            if (v.factor == f && std::find(listed.begin(), listed.end(), v.root) == listed.end()) {
                listed.push_back(v.root);
                // The imaginary sign is passed on as the mark of a pair, so the imaginary part
                // stays visible even when its double is 0.
                html += "<br>" + nearest(v.re, v.im, v.imaginarySign != 0);
                // Its radicals, where it has them.
                if (v.radicals)
                    html += "<nobr> = " + PlainFromLatex(v.latex) + "</nobr>";
            }
        html += "</li>";
    }
    html += "</ul>";
    // Unlike the list on the page, the LaTeX goes through all the values without looking for
    // repeated roots.
    for (const exact::Eigenvalue& v : spectrum.values)
        page.latex += (page.latex.empty() ? "" : ",\\quad ") + v.latex;
}

// The form's six after their exact result: how it comes about.
void inverseSteps(const ResultRecord&, const exact::Outcome& o, size_t, WorkingPage& page)
{
    page.html += "<h4>计算步骤</h4><p>对 [A | I] 作初等行变换：</p>";
    appendSteps(page, o.steps, o.operands[0].size(), o.operands[0].size());
    page.steps = "对 [A | I] 作初等行变换：\n" + stepText(o.steps);
}

void adjugateSteps(const ResultRecord&, const exact::Outcome& o, size_t, WorkingPage& page)
{
    // The operand is square, so its row count is also the size of the cofactor matrix.
    cofactors(o.cofactors, o.operands[0].size(), page);
}

void productSteps(const ResultRecord&, const exact::Outcome& o, size_t row, WorkingPage& page)
{
    // The exact operands are multiplied, not the texts in the record, so the sums shown are free
    // of rounding.
    productRow(o.operands[0], o.operands[1], row, page);
}

void sumSteps(const ResultRecord&, const exact::Outcome&, size_t, WorkingPage& page)
{
    page.html += "<h4>计算步骤</h4><p>对应元素相加：c<sub>i,j</sub> = a<sub>i,j</sub> + "
                 "b<sub>i,j</sub>。</p>";
    page.steps = "对应元素相加：c(i,j) = a(i,j) + b(i,j)\n";
}

void transposeSteps(const ResultRecord&, const exact::Outcome&, size_t, WorkingPage& page)
{
    page.html += "<h4>计算步骤</h4><p>行列互换：结果的第 i 行第 j 列是原矩阵的第 j 行第 i "
                 "列。</p>";
    page.steps = "行列互换：b(i,j) = a(j,i)\n";
}

void determinantPage(const ResultRecord& record, const exact::Outcome& o, size_t, WorkingPage& page)
{
    if (!o.value)
        return;
    std::string& html = page.html;
    const double shown = ReadShortestText(record.determinant);
    // The double may be a small non-zero number where the exact value is 0. The notice comes
    // first, before the two values that seem to contradict each other.
    if (*o.value == 0 && shown != 0)
        html += notice("矩阵恰好是奇异的（精确的代数和为 0），显示的数值只是舍入误差。");
    html += "<p>精确值 " + number(*o.value) + "，双精度 " + record.determinant +
            "</p><h4>计算步骤</h4>";
    appendSteps(page, o.steps, o.operands[0].size());
    page.breaks.push_back(html.size());
    // The sign makes up for the row swaps: for the rows (0, 1) and (1, 0) one swap leaves the
    // pivots 1 and 1 with sign −1, so the determinant is −1.
    html += "<p>主元之积乘以 " + std::to_string(o.sign) + " 即为代数和。</p>";
    page.latex = exact::LatexNumber(*o.value);
    // Assigned before the expansion is added, because expansion appends to steps; the other way
    // round its text would be overwritten.
    page.steps = stepText(o.steps);
    if (!o.expansion.empty())
        expansion(o.expansion, page);
}

// Each command's page (the form's six: the steps after their exact result),
// in ResultCommand's order.
constexpr Page kPages[] = {
    transposeSteps,
    determinantPage,
    adjugateSteps,
    inverseSteps,
    sumSteps,
    productSteps,
    subtractPage,
    scalePage,
    powerPage,
    tracePage,
    rankPage,
    rrefPage,
    solvePage,
    nullSpacePage,
    charPolyPage,
    eigenvaluesPage,
    [](const ResultRecord& r, const exact::Outcome& o, size_t, WorkingPage& page) {
        // The page functions from here on dereference an optional part of the outcome without
        // testing it, so the table entry does so. When the part is absent, the page keeps just its
        // title.
        if (o.vectors)
            eigenvectorPage(r, o, page);
    },
    [](const ResultRecord& r, const exact::Outcome& o, size_t, WorkingPage& page) {
        // The same function as the entry before: it tells the two commands apart by r.command.
        if (o.vectors)
            eigenvectorPage(r, o, page);
    },
    [](const ResultRecord& r, const exact::Outcome& o, size_t, WorkingPage& page) {
        if (o.jordan)
            jordanPage(r, o, page);
    },
    [](const ResultRecord& r, const exact::Outcome& o, size_t, WorkingPage& page) {
        if (o.lu)
            luPage(r, o, page);
    },
    [](const ResultRecord& r, const exact::Outcome& o, size_t, WorkingPage& page) {
        if (o.qr)
            qrPage(r, o, page);
    },
    [](const ResultRecord&, const exact::Outcome& o, size_t, WorkingPage& page) {
        if (o.cholesky)
            choleskyPage(o, page);
    },
    [](const ResultRecord& r, const exact::Outcome& o, size_t, WorkingPage& page) {
        if (o.singular)
            singularPage(r, o, page);
    },
    [](const ResultRecord& r, const exact::Outcome& o, size_t, WorkingPage& page) {
        if (o.exponential)
            exponentialPage(r, o, page);
    },
};
// Catches a command added without a page, provided Exponential stays the last one. It compares
// counts only: two entries in the wrong order would compile and show the wrong page, so a new
// entry must go at its command's position.
static_assert(std::size(kPages) == size_t(ResultCommand::Exponential) + 1);

// "逆矩阵（矩阵 3 × 3）": the page's title.
std::string title(const ResultRecord& record)
{
    std::string out = CommandName(record.command);
    // The first operand opens the bracket and later ones follow a comma, so a product reads "（矩阵 2
    // × 3，矩阵 3 × 2）". A record without operands gets the bare name, with no brackets.
    for (size_t k = 0; k < record.operands.size(); ++k)
        out += (k ? "，" : "（") + std::string("矩阵 ") + size(record.operands[k]);
    return record.operands.empty() ? out : out + "）";
}

// The early returns run from the most general obstacle to the most specific, and each leaves a
// page with its title. What follows them may rely on an outcome that is complete, exact and has
// operands.
WorkingPage pageOf(const ResultRecord& record, size_t row)
{
    WorkingPage page;
    std::string& html = page.html;
    html = "<h3>" + title(record) + "</h3>";

    if (!record.outcome) {
        html += "<p>没有精确值。</p>";
        return page;
    }
    const exact::Outcome& o = *record.outcome;
    if (o.stopped) {
        html += "<p>没有精确值：计算已取消。</p>";
        return page;
    }
    // The page functions read o.operands[0] without a check, so an outcome without operands must
    // not get past this point.
    if (!o.exact || o.operands.empty()) {
        html += "<p>没有精确值：有单元格不是普通的有限十进制数。</p>";
        return page;
    }
    const Page write = kPages[size_t(record.command)];
    // These commands write their whole page themselves, including the exact value, because their
    // result may be a single number or several matrices. The remaining ones share the layout
    // below: notice, exact matrix, then steps.
    if (IsMoreCommand(record.command) || Describe(record.command).number) {
        write(record, o, row, page);
        return page;
    }
    if (!o.result) {
        // An inverse that was shown although no exact one exists is explained by the matrix being
        // singular. Another command without an exact result gets the title alone.
        if (record.command == ResultCommand::Inverse && !record.shown.empty())
            html += notice("矩阵恰好是奇异的（精确的代数和为 0），显示的逆矩阵只是舍入误差。");
        return page;
    }
    // Compares what the user sees with the exact matrix, so it can run only after the result is
    // known to exist.
    html += conditioningNotice(record.shown, *o.result);
    exactResult(o, *o.result, page);
    write(record, o, row, page);
    return page;
}

} // namespace

// The copied steps begin with the page's title.
WorkingPage Working(const ResultRecord& record, size_t row)
{
    // The row matters only to the page of a product, which works out that one row; the others
    // ignore it.
    WorkingPage page = pageOf(record, row);
    // The title is added only when there are steps, so an empty string still means that there is
    // nothing to copy.
    if (!page.steps.empty())
        page.steps = title(record) + "\n" + page.steps;
    return page;
}

void ReleaseWorkingCaches()
{
    exact::ReleaseThreadCaches();
}

} // namespace kelvo
