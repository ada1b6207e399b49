/*
 * Turns a command and the texts of its operands into a result grid, a number or a message, with
 * the exact working kept beside it. Work sends the order to form or to more, which check it, read
 * the cells as exact fractions into a shared Outcome and then call the command's routine through
 * kRoutines. A routine stores what it finds in that Outcome and hands it on to a helper that
 * builds the WorkResult. The checks have to come first, because the routines index the operands
 * and dereference 参数 without looking again. A stop request travels as an exception and ends in
 * Work.
 */
#include "work.h"

#include "commands.h"
#include "latextext.h"

#include "decompositions.h"
#include "exactmatrix.h"
#include "helperthread.h"
#include "moreops.h"
#include "numbertext.h"
#include "outcome.h"
#include "stepformat.h"
#include "steps.h"

#include <iterator>
#include <optional>
#include <tuple>

namespace {

using kelvo::ResultCommand;
using kelvo::exact::Matrix;
using kelvo::exact::Outcome;
using Texts = kelvo::TextGrid;

// The exponents and digits an exact operand of 更多运算 may have: far past
// the doubles (1e-401 is 10^-401), short of what would take the exact work
// past a second.
constexpr long kExactLimit = 4000;

// The commands' exact work runs to its end or until it is asked to stop.
const kelvo::exact::Deadline kNoDeadline(std::chrono::hours(24 * 365));

// The loop body doesn't run for an empty grid, so g[0] is read there only when it exists. A grid
// whose rows are all empty is turned down as well.
bool rectangular(const Texts& g)
{
    for (const auto& row : g)
        if (row.size() != g[0].size())
            return false;
    return !g.empty() && !g[0].empty();
}

size_t rows(const Texts& g)
{
    return g.size();
}

// Measures the first row alone, so the answer holds for the whole grid only once rectangular has
// accepted it.
size_t cols(const Texts& g)
{
    return g.empty() ? 0 : g[0].size();
}

bool inOrder(size_t n, size_t lowest = 1)
{
    return n >= lowest && n <= kelvo::kMaxOrder;
}

// A refusal carries no outcome: whatever had been read or worked out before it is dropped with the
// caller's pointer.
WorkResult refused(const std::string& text)
{
    WorkResult r;
    r.status = WorkResult::Status::Refused;
    r.message = text;
    return r;
}

// Unlike a refusal, a notice keeps the outcome, so the working that led to the message (the
// echelon, the failed factorisation) stays available with it.
WorkResult notice(const std::string& text, std::shared_ptr<Outcome> outcome)
{
    WorkResult r;
    r.status = WorkResult::Status::Notice;
    r.message = text;
    r.outcome = std::move(outcome);
    return r;
}

// The result grid: each cell's exact value, and for 更多运算 its nearest double.
WorkResult matrix(const Matrix& m, std::shared_ptr<Outcome> outcome, bool doubles)
{
    WorkResult r;
    r.status = WorkResult::Status::Matrix;
    // The total binary length of all numerators and denominators, a cheap measure of how long
    // writing the cells out will take.
    size_t bits = 0;
    for (const auto& row : m) {
        const size_t n = row.size();
        // Without doubles the row is still added but left empty, so values has as many rows as
        // exact and latex but no cells to index.
        r.values.emplace_back(doubles ? n : 0);
        r.exact.emplace_back(n);
        r.latex.emplace_back(n);
        for (const mpq_class& q : row)
            bits += mpz_sizeinbase(q.get_num_mpz_t(), 2) + mpz_sizeinbase(q.get_den_mpz_t(), 2);
    }
    // The width comes from the first row and is used for all of them, so m has to be rectangular.
    // With no columns the cell count is 0 and the division by cols below isn't reached.
    const long cols = m.empty() ? 0 : long(m[0].size());
    // Numbers the cells row by row: with 3 columns, k = 7 is row 2, column 1. The grids have their
    // full size beforehand and a call writes just its own cell, so the calls don't depend on one
    // another's order.
    const auto cell = [&](long k) {
        const size_t i = size_t(k / cols), j = size_t(k % cols);
        if (doubles)
            r.values[i][j] = kelvo::exact::Nearest(m[i][j]);
        std::tie(r.exact[i][j], r.latex[i][j]) = kelvo::exact::TextAndLatex(m[i][j]);
    };
    // Writing out a hundred values of many thousand digits takes a while.
    if (bits > 1000000)
        kelvo::InHalves(long(m.size()) * cols, cell);
    else
        for (long k = 0; k < long(m.size()) * cols; ++k)
            cell(k);
    // Copied, not moved, since r still returns the same LaTeX itself.
    outcome->resultLatex = r.latex;
    r.outcome = std::move(outcome);
    return r;
}

// A cell's text in a box: at most 24 characters of it.
std::string quoted(const std::string& text)
{
    std::string out;
    size_t count = 0, i = 0;
    // Counts characters, not bytes, so 24 Chinese characters pass whole although they take 72
    // bytes.
    for (; i < text.size() && count < 24; ++count) {
        // The first byte of a UTF-8 character tells its length, which keeps the cut from falling
        // inside a character.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // append stops at the end of the text, so a last character with bytes missing is copied as
        // far as it goes. i then lies past the end and no "…" is added.
        out.append(text, i, length);
        i += length;
    }
    return "「" + out + (i < text.size() ? "…" : "") + "」";
}

// The operands of a command of 更多运算, each checked and read exactly, or
// the refusal that says which one and why.
std::optional<WorkResult> readMoreOperands(const WorkOrder& o, Outcome& out)
{
    // Size comes first, then the shape, then the numbers. The operands are appended in order, so
    // out.operands[0] is the first one for the routines.
    for (size_t k = 0; k < o.operands.size(); ++k) {
        const Texts& g = o.operands[k];
        const std::string name = "矩阵" + std::to_string(k < o.names.size() ? o.names[k] : 1);
        const std::string size =
            kelvo::OperandRefusal(o.command, k < o.names.size() ? o.names[k] : 1, rows(g), cols(g));
        if (!size.empty())
            return refused(size);
        // The empty WorkResult has to be wrapped: a plain {} would make an empty optional, which
        // means that the operands were read and the work may go on.
        if (!rectangular(g))
            return std::optional<WorkResult>(WorkResult{});
        std::vector<std::vector<kelvo::DecimalNumber>> numbers;
        // Filled with the place of the cell that didn't read, counted from 0, hence the + 1 in the
        // message.
        kelvo::CellPlace bad;
        if (!kelvo::ReadDecimals(g, numbers, kExactLimit, false, &bad))
            return refused(name + "第 " + std::to_string(bad.row + 1) + " 行第 " +
                           std::to_string(bad.column + 1) + " 列的" +
                           quoted(g[bad.row][bad.column]) + "超出精确运算的范围（指数在 -" +
                           std::to_string(kExactLimit) + " 到 " + std::to_string(kExactLimit) +
                           " 之间），不能" + kelvo::Describe(o.command).doing);
        out.operands.push_back(kelvo::exact::FromDecimals(numbers));
    }
    return std::nullopt;
}

// A result grid of n rows, filled row by row: each cell's nearest double,
// its LaTeX and its exact value in words.
struct ResultCells
{
    // Makes the rows but no cells. Cells are appended, so the order of the add calls within a row
    // decides their columns.
    explicit ResultCells(size_t n)
    {
        r.status = WorkResult::Status::Matrix;
        r.values.assign(n, {});
        r.exact.assign(n, {});
        r.latex.assign(n, {});
    }
    void add(size_t i, double value, const std::string& latex)
    {
        r.values[i].push_back(value);
        r.latex[i].push_back(latex);
        // Empty LaTeX marks a cell known only as a double; its exact text is then left empty too.
        r.exact[i].push_back(latex.empty() ? std::string() : kelvo::PlainFromLatex(latex));
    }
    void add(size_t i, const kelvo::exact::Surd& s)
    {
        add(i, kelvo::exact::NearestSurd(s), kelvo::exact::SurdLatex(s));
    }
    // The grid as the result, its LaTeX kept with the outcome.
    WorkResult done(std::shared_ptr<Outcome> outcome)
    {
        // Returns a copy of the gathered grid, so it belongs after the last add.
        outcome->resultLatex = r.latex;
        r.outcome = std::move(outcome);
        return r;
    }
    WorkResult r;
};

// Re(z) or Im(z) of an exact value in LaTeX.
std::string partLatex(const char* which, const std::string& latex)
{
    return std::string("\\operatorname{") + which + "}\\left(" + latex + "\\right)";
}

// 特征向量: a column for each vector of each eigenvalue in 特征值's order,
// two (real and imaginary part) for a + bi, b > 0. 对角化: P of those columns
// beside D (λ on the diagonal, [[a, b], [−b, a]] for a pair), or the box
// naming the first eigenvalue with fewer vectors than its multiplicity.
WorkResult eigenvectorGrid(ResultCommand command, std::shared_ptr<Outcome> out)
{
    const kelvo::exact::Eigenvectors& v = *out->vectors;
    const size_t n = out->operands[0].size();
    ResultCells grid(n);
    // D is gathered apart because grid only appends: a row must have all its cells of P before the
    // first of D.
    std::vector<std::vector<std::pair<double, std::string>>> d(n); // D's cells
    // The row of D's diagonal where the next block starts, which is also the number of P's columns
    // so far.
    size_t column = 0;
    for (size_t s = 0; s < v.spaces.size(); ++s) {
        const kelvo::exact::Eigenspace& space = v.spaces[s];
        // Two indices are in play: space.value finds the eigenvalue in the spectrum, while
        // valueLatex goes by the space's own number s.
        const kelvo::exact::Eigenvalue& e = v.spectrum.values[space.value];
        // Too few vectors would leave P without n independent columns. 特征向量 has no such need and
        // shows the vectors there are.
        if (command == ResultCommand::Diagonalize && int(space.exact.size()) < space.algebraic) {
            out->refusedAt = v.valueLatex[s];
            return notice("矩阵不可对角化：特征值 " + kelvo::PlainFromLatex(v.valueLatex[s]) +
                              " 的重数是 " + std::to_string(space.algebraic) +
                              "，线性无关的特征向量只有 " + std::to_string(space.exact.size()) +
                              " 个",
                          std::move(out));
        }
        // A real vector adds one column. A complex one adds two, real part then imaginary part,
        // pushed row by row so that they stand side by side.
        for (size_t k = 0; k < space.values.size(); ++k) {
            for (size_t i = 0; i < n; ++i) {
                const std::string& latex = space.latex[k][i];
                grid.add(i, space.values[k][i].first, space.real ? latex : partLatex("Re", latex));
                if (!space.real)
                    grid.add(i, space.values[k][i].second, partLatex("Im", latex));
            }
            // D's block for this vector.
            const std::string& value = v.valueLatex[s];
            if (space.real) {
                // One column of D: the eigenvalue in the row equal to column, and 0 in the others.
                for (size_t i = 0; i < n; ++i)
                    d[i].push_back(i == column ? std::pair{e.re, value} : std::pair{0.0, "0"});
                ++column;
            } else {
                // For 1 + 2i at column 0 the rows get [1, 2] and [−2, 1]. With z = x + iy, A·x =
                // a·x − b·y and A·y = b·x + a·y, which is A·P = P·D for the columns x, y; changing
                // the sign of b or swapping the two columns breaks that.
                const std::string re = partLatex("Re", value), im = partLatex("Im", value);
                for (size_t i = 0; i < n; ++i) {
                    d[i].push_back(i == column       ? std::pair{e.re, re}
                                   : i == column + 1 ? std::pair{-e.im, "-" + im}
                                                     : std::pair{0.0, "0"});
                    d[i].push_back(i == column       ? std::pair{e.im, im}
                                   : i == column + 1 ? std::pair{e.re, re}
                                                     : std::pair{0.0, "0"});
                }
                column += 2;
            }
        }
    }
    // P is complete in all rows now, so D can follow it, giving n rows of 2n cells.
    if (command == ResultCommand::Diagonalize)
        for (size_t i = 0; i < n; ++i)
            for (const auto& [value, latex] : d[i])
                grid.add(i, value, latex);
    return grid.done(std::move(out));
}

// 若尔当标准形: P of the Jordan chains' vectors (the real and imaginary part
// of each for a + bi) beside J: λ on the diagonal and 1 above it within a
// chain; for a pair, [[a, b], [−b, a]] blocks with I above them.
WorkResult jordanGrid(std::shared_ptr<Outcome> out)
{
    const kelvo::exact::Jordan& jordan = *out->jordan;
    const kelvo::exact::Eigenvectors& v = jordan.vectors;
    const size_t n = out->operands[0].size();
    ResultCells grid(n);
    // J starts as zeros and is set by index, unlike P, because a vector's step also writes a 1
    // into rows above its own block.
    std::vector<std::vector<std::pair<double, std::string>>> j(
        n, std::vector<std::pair<double, std::string>>(n, {0.0, "0"}));
    size_t column = 0;
    for (const kelvo::exact::JordanChain& chain : jordan.chains) {
        const kelvo::exact::Eigenspace& space = v.spaces[chain.space];
        const kelvo::exact::Eigenvalue& e = v.spectrum.values[space.value];
        const std::string& value = v.valueLatex[chain.space];
        // A complex vector takes two real columns, so positions in J advance by 2 for each step of
        // its chain.
        const size_t width = space.real ? 1 : 2; // columns of each vector
        for (size_t k = 0; k < chain.values.size(); ++k) {
            for (size_t i = 0; i < n; ++i) {
                const std::string& latex = chain.latex[k][i];
                if (space.real) {
                    grid.add(i, chain.values[k][i].first, latex);
                } else {
                    grid.add(i, chain.values[k][i].first, partLatex("Re", latex));
                    grid.add(i, chain.values[k][i].second, partLatex("Im", latex));
                }
            }
            // The column of J where this vector's block starts. For a complex chain starting at
            // column 2, the vector k = 1 has c = 4, with its 1s at (2, 4) and (3, 5).
            const size_t c = column + k * width;
            if (space.real) {
                j[c][c] = {e.re, value};
                // The 1 above the diagonal says that A times this vector is λ times it plus the
                // one before. So a chain must list its eigenvector first, and k = 0 has no 1.
                if (k > 0)
                    j[c - 1][c] = {1.0, "1"};
            } else {
                j[c][c] = j[c + 1][c + 1] = {e.re, partLatex("Re", value)};
                j[c][c + 1] = {e.im, partLatex("Im", value)};
                j[c + 1][c] = {-e.im, "-" + partLatex("Im", value)};
                if (k > 0)
                    j[c - 2][c] = j[c - 1][c + 1] = {1.0, "1"};
            }
        }
        // The next chain starts after this one's columns. The widths of all chains together must
        // come to n, or the indices would leave J.
        column += chain.values.size() * width;
    }
    for (size_t i = 0; i < n; ++i)
        for (const auto& [value, latex] : j[i])
            grid.add(i, value, latex);
    return grid.done(std::move(out));
}

// LU分解: P, L and U side by side.
WorkResult luGrid(std::shared_ptr<Outcome> out)
{
    const kelvo::exact::Lu& d = *out->lu;
    // Starts from a copy of P and lengthens its rows, so L and U need as many rows as P. The cells
    // are rational, which lets matrix write them without surds.
    Matrix whole = d.p;
    for (size_t i = 0; i < whole.size(); ++i) {
        whole[i].insert(whole[i].end(), d.l[i].begin(), d.l[i].end());
        whole[i].insert(whole[i].end(), d.u[i].begin(), d.u[i].end());
    }
    return matrix(whole, std::move(out), true);
}

// QR分解: Q (m x n) above R (n x n).
WorkResult qrGrid(std::shared_ptr<Outcome> out)
{
    const kelvo::exact::Qr& d = *out->qr;
    const size_t m = d.orthogonal.size(), n = d.coefficient.size();
    // Q and R both have n columns, so they can share one grid. A 3 x 2 operand gives 5 rows: 0 to
    // 2 hold Q, 3 and 4 hold R.
    ResultCells grid(m + n);
    for (size_t i = 0; i < m; ++i)
        for (size_t j = 0; j < n; ++j)
            grid.add(i, d.q(i, j));
    for (size_t k = 0; k < n; ++k)
        for (size_t j = 0; j < n; ++j)
            grid.add(m + k, d.r(k, j));
    return grid.done(std::move(out));
}

// Asks d for every cell of the n x n factor, those above the diagonal included, so that the rows
// come out full.
WorkResult choleskyGrid(std::shared_ptr<Outcome> out)
{
    const kelvo::exact::Cholesky& d = *out->cholesky;
    const size_t n = d.unit.size();
    ResultCells grid(n);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            grid.add(i, d.l(i, j));
    return grid.done(std::move(out));
}

// 奇异值: a column, largest first.
WorkResult singularGrid(std::shared_ptr<Outcome> out)
{
    const kelvo::exact::SingularValues& s = *out->singular;
    ResultCells grid(s.values.size());
    // values and latex run in parallel, and their order is taken over as it stands: nothing is
    // sorted here.
    for (size_t i = 0; i < s.values.size(); ++i)
        grid.add(i, s.values[i], s.latex[i]);
    return grid.done(std::move(out));
}

// 矩阵指数: the rational cells exactly, the others as their doubles alone.
WorkResult exponentialGrid(std::shared_ptr<Outcome> out)
{
    const kelvo::exact::Exponential& e = *out->exponential;
    // Where exact[i][j] holds nothing the cell is added with empty LaTeX, which makes ResultCells
    // leave its exact text empty.
    ResultCells grid(e.values.size());
    for (size_t i = 0; i < e.values.size(); ++i)
        for (size_t j = 0; j < e.values[i].size(); ++j)
            grid.add(i, e.values[i][j],
                     e.exact[i][j] ? kelvo::exact::LatexNumber(*e.exact[i][j]) : std::string());
    return grid.done(std::move(out));
}

// A command's own work on its operands, read exactly and checked against
// its description; out holds them and takes what the work finds.
using Routine = WorkResult (*)(const WorkOrder&, std::shared_ptr<Outcome>,
                               const kelvo::exact::StopToken&);

// The result as the result grid: the exact matrix the work left in out.
WorkResult grid(std::shared_ptr<Outcome> out, bool doubles = true)
{
    // result must be set before this is called; a routine that may end without one has to return
    // earlier, as power, solve and inverse do.
    const Matrix result = *out->result;
    return matrix(result, std::move(out), doubles);
}

// Takes over the outcome, so a caller must have read the number from it before moving it in.
WorkResult numberBox(std::shared_ptr<Outcome> out, double number, std::string message)
{
    WorkResult r;
    r.status = WorkResult::Status::Number;
    r.number = number;
    r.message = std::move(message);
    r.outcome = std::move(out);
    return r;
}

WorkResult subtract(const WorkOrder&, std::shared_ptr<Outcome> out, const kelvo::exact::StopToken&)
{
    out->result = kelvo::exact::Difference(out->operands[0], out->operands[1]);
    return grid(std::move(out));
}

WorkResult scale(const WorkOrder& o, std::shared_ptr<Outcome> out, const kelvo::exact::StopToken&)
{
    // shapeRefusal has read the same text by now and refused it if it failed, so the optional
    // holds a value here.
    out->k = mpq_class(*kelvo::ReadParameter(o.command, o.parameter));
    out->result = kelvo::exact::Scaled(*out->k, out->operands[0]);
    return grid(std::move(out));
}

WorkResult power(const WorkOrder& o, std::shared_ptr<Outcome> out,
                 const kelvo::exact::StopToken& stop)
{
    // ReadParameter lets through whole numbers from −99 to 99 here, so the numerator is the whole
    // value and fits a long.
    out->n = mpq_class(*kelvo::ReadParameter(o.command, o.parameter)).get_num().get_si();
    out->result = kelvo::exact::Power(out->operands[0], out->n, &stop);
    // A negative n needs the inverse, which a singular matrix lacks. This comes back as a refusal,
    // so the outcome isn't passed on.
    if (!out->result)
        return refused("矩阵代数和为0，不能作求逆运算");
    return grid(std::move(out));
}

WorkResult trace(const WorkOrder& o, std::shared_ptr<Outcome> out, const kelvo::exact::StopToken&)
{
    out->value = kelvo::exact::Trace(out->operands[0]);
    // Taken before out is moved: the order in which a call's arguments are evaluated isn't fixed.
    // The box text is made from this double, while the exact trace stays in out->value.
    const double number = kelvo::exact::Nearest(*out->value);
    return numberBox(std::move(out), number,
                     "矩阵的迹：" +
                         (o.decimal ? kelvo::DecimalText(number, 2) : kelvo::IntegerText(number)));
}

// The rank is the number of pivots of the reduced form. The form and the pivot places are kept as
// the evidence for it.
WorkResult rank(const WorkOrder&, std::shared_ptr<Outcome> out, const kelvo::exact::StopToken&)
{
    const kelvo::exact::Echelon e = kelvo::exact::ReducedRowEchelon(out->operands[0]);
    out->echelon = e.form;
    out->pivots = e.pivots;
    return numberBox(std::move(out), double(e.pivots.size()),
                     "矩阵的秩：" + std::to_string(e.pivots.size()));
}

WorkResult rref(const WorkOrder&, std::shared_ptr<Outcome> out, const kelvo::exact::StopToken&)
{
    kelvo::exact::EchelonWorking w = kelvo::exact::RrefSteps(out->operands[0]);
    out->result = std::move(w.form);
    out->pivots = std::move(w.pivots);
    out->steps = std::move(w.steps);
    return grid(std::move(out));
}

WorkResult solve(const WorkOrder&, std::shared_ptr<Outcome> out, const kelvo::exact::StopToken&)
{
    out->solution = kelvo::exact::Solve(out->operands[0], out->operands[1]);
    // An unsolvable system is a finding, not a bad operand, so it is a notice and keeps the
    // solution record. The particular solution is read only past this point.
    if (out->solution->kind == kelvo::exact::Solution::Kind::None)
        return notice("方程组无解", std::move(out));
    out->result = out->solution->particular;
    return grid(std::move(out));
}

WorkResult nullSpace(const WorkOrder&, std::shared_ptr<Outcome> out, const kelvo::exact::StopToken&)
{
    Matrix n = kelvo::exact::NullSpace(out->operands[0]);
    // The basis vectors are the columns of n, so an empty first row means that there are none.
    if (n[0].empty())
        return notice("零空间只含零向量", std::move(out));
    out->result = std::move(n);
    return grid(std::move(out));
}

WorkResult charPoly(const WorkOrder&, std::shared_ptr<Outcome> out,
                    const kelvo::exact::StopToken& stop)
{
    out->polynomial = kelvo::exact::CharacteristicPolynomial(out->operands[0]);
    // CharacteristicPolynomial isn't given the token, so a stop asked for meanwhile is noticed
    // here, before the factorising starts.
    stop.check();
    out->factors = kelvo::exact::Factorise(out->polynomial);
    // The coefficients become a grid of a single row.
    out->result = Matrix{out->polynomial};
    return grid(std::move(out));
}

// Each eigenvalue's parts exactly: a rational one as a fraction, an
// algebraic one in radicals or as the root of its factor; with a rational
// eigenvalue's eigenspace, for the page.
WorkResult eigenvalues(const WorkOrder&, std::shared_ptr<Outcome> out,
                       const kelvo::exact::StopToken& stop)
{
    const Matrix& a = out->operands[0];
    out->spectrum = kelvo::exact::Eigen(a, &stop);
    for (const kelvo::exact::Factor& f : out->spectrum->factors) {
        stop.check();
        // Only a factor of degree 1 has a rational root. The others get an empty entry so that
        // eigenspaces keeps the same indices as factors.
        if (f.coefficients.size() != 2) {
            out->eigenspaces.emplace_back();
            continue;
        }
        // For the factor x − 3 the coefficients are 1 and −3; adding −3 along the diagonal gives A
        // − 3I, whose null space is the eigenspace of 3.
        Matrix shifted = a;
        for (size_t i = 0; i < shifted.size(); ++i)
            shifted[i][i] += f.coefficients[1]; // a − λ, λ = −c1
        out->eigenspaces.emplace_back(kelvo::exact::NullSpace(shifted));
    }
    WorkResult r;
    r.status = WorkResult::Status::Matrix;
    for (const kelvo::exact::Eigenvalue& e : out->spectrum->values) {
        // Two columns per eigenvalue, real and imaginary part, whether or not the value is real.
        r.values.push_back({e.re, e.im});
        const bool real = e.imaginarySign == 0;
        // Three cases: a rational value is written as its fraction, another real one by its own
        // LaTeX, and a complex one as Re(…) and Im(…) of the whole value.
        const std::string re = e.exact ? kelvo::exact::LatexNumber(*e.exact)
                               : real  ? e.latex
                                       : partLatex("Re", e.latex),
                          im = real ? std::string("0") : partLatex("Im", e.latex);
        r.exact.push_back({e.exact ? kelvo::exact::Text(*e.exact) : kelvo::PlainFromLatex(re),
                           real ? std::string("0") : kelvo::PlainFromLatex(im)});
        r.latex.push_back({re, im});
    }
    r.outcome = std::move(out);
    return r;
}

// Serves both 特征向量 and 对角化, which is why it stands twice in kRoutines; the command passed on
// decides whether D is added.
WorkResult eigenvectors(const WorkOrder& o, std::shared_ptr<Outcome> out,
                        const kelvo::exact::StopToken& stop)
{
    out->vectors = kelvo::exact::EigenvectorsOf(out->operands[0], &stop);
    return eigenvectorGrid(o.command, std::move(out));
}

WorkResult jordan(const WorkOrder&, std::shared_ptr<Outcome> out,
                  const kelvo::exact::StopToken& stop)
{
    out->jordan = kelvo::exact::JordanOf(out->operands[0], &stop);
    return jordanGrid(std::move(out));
}

WorkResult lu(const WorkOrder&, std::shared_ptr<Outcome> out, const kelvo::exact::StopToken& stop)
{
    out->lu = kelvo::exact::LuOf(out->operands[0], &stop);
    return luGrid(std::move(out));
}

WorkResult qr(const WorkOrder&, std::shared_ptr<Outcome> out, const kelvo::exact::StopToken& stop)
{
    out->qr = kelvo::exact::QrOf(out->operands[0], &stop);
    // Dependent columns are caught before qrGrid reads Q and R; the notice keeps what QrOf found.
    if (out->qr->dependent)
        return notice("矩阵的列线性相关，不能作QR分解", std::move(out));
    return qrGrid(std::move(out));
}

WorkResult cholesky(const WorkOrder&, std::shared_ptr<Outcome> out,
                    const kelvo::exact::StopToken& stop)
{
    out->cholesky = kelvo::exact::CholeskyOf(out->operands[0], &stop);
    // Tested before the grid is built, so choleskyGrid runs only for a definite matrix.
    if (!out->cholesky->definite())
        return notice("矩阵不是对称正定矩阵，不能作Cholesky分解", std::move(out));
    return choleskyGrid(std::move(out));
}

WorkResult singularValues(const WorkOrder&, std::shared_ptr<Outcome> out,
                          const kelvo::exact::StopToken& stop)
{
    out->singular = kelvo::exact::SingularValuesOf(out->operands[0], &stop);
    return singularGrid(std::move(out));
}

WorkResult exponential(const WorkOrder&, std::shared_ptr<Outcome> out,
                       const kelvo::exact::StopToken& stop)
{
    out->exponential = kelvo::exact::ExponentialOf(out->operands[0], &stop);
    return exponentialGrid(std::move(out));
}

// The form's six: the exact result with its steps.
WorkResult transpose(const WorkOrder&, std::shared_ptr<Outcome> out, const kelvo::exact::StopToken&)
{
    out->result = kelvo::exact::Transpose(out->operands[0]);
    // false leaves the rows of values empty: the form's grids carry exact text and LaTeX here,
    // without doubles.
    return grid(std::move(out), false);
}

// The token isn't used here, nor in the form's other routines; the check form makes just before
// the call is the last.
WorkResult sum(const WorkOrder&, std::shared_ptr<Outcome> out, const kelvo::exact::StopToken&)
{
    out->result = kelvo::exact::Sum(out->operands[0], out->operands[1], kNoDeadline);
    return grid(std::move(out), false);
}

WorkResult product(const WorkOrder&, std::shared_ptr<Outcome> out, const kelvo::exact::StopToken&)
{
    out->result = kelvo::exact::Product(out->operands[0], out->operands[1], kNoDeadline);
    return grid(std::move(out), false);
}

WorkResult determinant(const WorkOrder&, std::shared_ptr<Outcome> out,
                       const kelvo::exact::StopToken&)
{
    const Matrix& a = out->operands[0];
    kelvo::exact::DeterminantWorking w = kelvo::exact::DeterminantSteps(a);
    // The value comes from the same run as the steps and the sign, so what is shown and what is
    // explained can't differ.
    out->value = w.determinant;
    out->sign = w.sign;
    out->steps = std::move(w.steps);
    // The expansion along the first row is added up to order 3; for larger ones it is left as it
    // was.
    if (a.size() <= 3)
        out->expansion = kelvo::exact::FirstRowExpansion(a);
    const double number = kelvo::exact::Nearest(*out->value);
    // The message stays empty, unlike trace's and rank's, so a reader of this result must word the
    // box from the number.
    return numberBox(std::move(out), number, {});
}

// The adjugate is the transpose of the cofactors its steps record.
WorkResult adjugate(const WorkOrder&, std::shared_ptr<Outcome> out, const kelvo::exact::StopToken&)
{
    const Matrix& a = out->operands[0];
    if (auto c = kelvo::exact::CofactorSteps(a, kNoDeadline))
        out->cofactors = std::move(*c);
    Matrix adjugate(a.size(), std::vector<mpq_class>(a.size()));
    // Swapping row and column does the transposing. For [[1, 2], [3, 4]] the cofactor of row 0,
    // column 1 is −3 and lands in row 1, column 0.
    for (const kelvo::exact::Cofactor& c : out->cofactors)
        adjugate[c.column][c.row] = c.cofactor;
    out->result = std::move(adjugate);
    return grid(std::move(out), false);
}

// The inverse is the one its recorded steps reach; exactly singular, the
// steps up to where they stop and no result.
WorkResult inverse(const WorkOrder&, std::shared_ptr<Outcome> out, const kelvo::exact::StopToken&)
{
    kelvo::exact::InverseWorking w = kelvo::exact::InverseSteps(out->operands[0]);
    out->steps = std::move(w.steps);
    out->result = std::move(w.inverse);
    // The result is returned without a grid or message, but with the outcome, so the steps up to
    // the stop can still be read.
    if (!out->result) {
        WorkResult r;
        r.outcome = std::move(out);
        return r;
    }
    return grid(std::move(out), false);
}

// Each command's work, in ResultCommand's order.
constexpr Routine kRoutines[] = {
    transpose,    determinant,  adjugate, inverse, sum,   product,   subtract,       scale,
    power,        trace,        rank,     rref,    solve, nullSpace, charPoly,       eigenvalues,
    eigenvectors, eigenvectors, jordan,   lu,      qr,    cholesky,  singularValues, exponential,
};
// Catches a missing or surplus entry, not two in the wrong order: the table is indexed by the
// command's number, so a new command must take the same place in both.
static_assert(std::size(kRoutines) == size_t(ResultCommand::Exponential) + 1);

// What the command's description asks of 参数 and the operands' shapes,
// in that order: the refusal of the first it lacks.
std::optional<std::string> shapeRefusal(const WorkOrder& o, const Outcome& out)
{
    // Relies on readMoreOperands having filled out: a[0] needs at least one row, and operands[1]
    // exists when the command takes two.
    const kelvo::CommandDescription& d = kelvo::Describe(o.command);
    using Parameter = kelvo::CommandDescription::Parameter;
    if (d.parameter != Parameter::None && !kelvo::ReadParameter(o.command, o.parameter))
        return kelvo::ParameterRefusal(o.command);
    const Matrix& a = out.operands[0];
    const kelvo::GridSize first{a.size(), a[0].size()};
    if (d.square && first.rows != first.cols)
        return kelvo::NotSquare(o.command);
    if (d.operands == 2 &&
        !kelvo::SizesPair(o.command, first, {out.operands[1].size(), out.operands[1][0].size()}))
        return kelvo::PairingRefusal(o.command);
    return std::nullopt;
}

WorkResult more(const WorkOrder& o, const kelvo::exact::StopToken& stop)
{
    auto out = std::make_shared<Outcome>();
    // With the count settled here, the later reads of operands[0] and operands[1] stay within the
    // vector.
    if (o.operands.size() != size_t(kelvo::Describe(o.command).operands))
        return {};
    if (std::optional<WorkResult> refusal = readMoreOperands(o, *out))
        return *refusal;
    if (const std::optional<std::string> refusal = shapeRefusal(o, *out))
        return refused(*refusal);
    // The last chance to stop before the routine, several of which don't look at the token
    // themselves.
    stop.check();
    return kRoutines[size_t(o.command)](o, std::move(out), stop);
}

// A command of the form: its exact result with its steps, where every
// operand cell is a plain finite decimal and the operands are what the
// command takes (the form has refused the others).
WorkResult form(const WorkOrder& o, const kelvo::exact::StopToken& stop)
{
    const kelvo::CommandDescription& d = kelvo::Describe(o.command);
    if (o.operands.size() != size_t(d.operands))
        return {};
    // The empty result has no message, in contrast to more, which words a refusal for a bad size.
    for (const Texts& g : o.operands)
        if (!rectangular(g) || !inOrder(rows(g)) || !inOrder(cols(g)))
            return {};
    const Texts& g = o.operands[0];
    if ((d.square && rows(g) != cols(g)) || rows(g) < d.smallest ||
        (d.operands == 2 && !kelvo::SizesPair(o.command, {rows(g), cols(g)},
                                              {rows(o.operands[1]), cols(o.operands[1])})))
        return {};
    auto out = std::make_shared<Outcome>();
    for (const Texts& grid : o.operands) {
        std::vector<std::vector<kelvo::DecimalNumber>> numbers;
        // One unreadable cell ends the exact work: operands already read are cleared, so an
        // outcome with exact false holds none of them, and the routine isn't run.
        if (!kelvo::ReadDecimals(grid, numbers)) {
            out->exact = false;
            out->operands.clear();
            WorkResult r;
            r.outcome = std::move(out);
            return r;
        }
        out->operands.push_back(kelvo::exact::FromDecimals(numbers));
    }
    stop.check();
    return kRoutines[size_t(o.command)](o, std::move(out), stop);
}

} // namespace

WorkResult Work(const WorkOrder& order, const kelvo::exact::StopToken& stop)
{
    try {
        // Only Stopped is caught, so other exceptions reach the caller. The half-filled outcome is
        // released on the way out, and a stopped result carries none.
        return kelvo::IsMoreCommand(order.command) ? more(order, stop) : form(order, stop);
    } catch (const kelvo::exact::Stopped&) {
        WorkResult r;
        r.status = WorkResult::Status::Stopped;
        return r;
    }
}

std::shared_ptr<const Outcome> WorkOut(const kelvo::ResultRecord& record,
                                       const kelvo::exact::StopToken& stop)
{
    // Works the record out afresh from its operands and 参数. The order's decimal flag is left
    // alone, since it affects only trace's message, which is dropped here.
    WorkOrder order;
    order.command = record.command;
    order.operands = record.operands;
    order.parameter = record.parameter;
    for (size_t k = 0; k < record.operands.size(); ++k)
        order.names.push_back(int(k) + 1);
    // Status and message are discarded, so a refused or stopped order shows up as a null pointer,
    // which the caller has to test for.
    return Work(order, stop).outcome;
}

void ReleaseWorkCaches()
{
    kelvo::exact::ReleaseThreadCaches();
}
