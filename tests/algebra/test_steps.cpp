// Recorded steps checked by replaying them: each operation applied to the
// matrix before it gives the matrix recorded after it, the pivots give the
// determinant, and Gauss-Jordan ends in [I | A^-1]. The results agree with
// the exact routines that the form uses.

#include "stepformat.h"
#include "steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <sstream>
#include <string_view>

namespace {

using kelvo::exact::Matrix;

const kelvo::exact::Deadline kNoHurry(std::chrono::milliseconds(60000));

// Integers -9..9 or decimals of three places, often with zeros; every third
// matrix has a row that is a multiple of another (singular).
Matrix randomMatrix(size_t n, bool decimals, int seed)
{
    std::mt19937_64 rng(static_cast<uint64_t>(seed));
    std::uniform_int_distribution<int> value(-9, 9), thousandths(-9999, 9999), zero(0, 3);
    Matrix m(n, std::vector<mpq_class>(n));
    for (auto& row : m)
        for (mpq_class& x : row)
            x = zero(rng) == 0 ? mpq_class(0)
                : decimals     ? mpq_class(thousandths(rng), 1000)
                               : mpq_class(value(rng));
    for (auto& row : m)
        for (mpq_class& x : row)
            x.canonicalize();
    if (n > 1 && seed % 3 == 0)
        for (size_t j = 0; j < n; ++j)
            m[n - 1][j] = m[0][j] * 3;
    return m;
}

// Each step's operation, applied to the matrix before it, gives its matrix.
void expectReplays(Matrix m, const std::vector<kelvo::exact::Step>& steps)
{
    for (size_t s = 0; s < steps.size(); ++s) {
        kelvo::exact::Apply(steps[s].operation, m);
        ASSERT_EQ(m, steps[s].after) << "step " << s;
    }
}

class Steps : public ::testing::TestWithParam<int>
{
};

TEST_P(Steps, DeterminantByElimination)
{
    const size_t n = static_cast<size_t>(GetParam());
    for (int seed = 0; seed < 12; ++seed) {
        const Matrix a = randomMatrix(n, seed % 2 == 1, seed * 31 + GetParam());
        const kelvo::exact::DeterminantWorking w = kelvo::exact::DeterminantSteps(a);
        expectReplays(a, w.steps);
        EXPECT_EQ(w.determinant, *kelvo::exact::Determinant(a, kNoHurry)) << "seed " << seed;
        if (w.determinant != 0) {
            mpq_class product = w.sign;
            for (const mpq_class& p : w.pivots)
                product *= p;
            EXPECT_EQ(product, w.determinant);
            // Upper triangular at the end.
            const Matrix& last = w.steps.empty() ? a : w.steps.back().after;
            for (size_t i = 0; i < n; ++i)
                for (size_t j = 0; j < i; ++j)
                    EXPECT_EQ(last[i][j], 0);
        }
    }
}

TEST_P(Steps, InverseByGaussJordan)
{
    const size_t n = static_cast<size_t>(GetParam());
    for (int seed = 0; seed < 12; ++seed) {
        const Matrix a = randomMatrix(n, seed % 2 == 1, seed * 17 + GetParam());
        const kelvo::exact::InverseWorking w = kelvo::exact::InverseSteps(a);
        Matrix augmented = a;
        for (size_t i = 0; i < n; ++i) {
            augmented[i].resize(2 * n, 0);
            augmented[i][n + i] = 1;
        }
        expectReplays(augmented, w.steps);
        const std::optional<Matrix> inverse = kelvo::exact::Inverse(a, kNoHurry);
        ASSERT_EQ(w.inverse.has_value(), inverse.has_value()) << "seed " << seed;
        if (!inverse)
            continue;
        EXPECT_EQ(*w.inverse, *inverse);
        const Matrix& last = w.steps.empty() ? augmented : w.steps.back().after;
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
                EXPECT_EQ(last[i][j], i == j ? 1 : 0);
    }
}

// The cofactors, transposed, are the adjugate; for n <= 3 the expansion
// along the first row gives the determinant.
TEST_P(Steps, CofactorsAndExpansion)
{
    const size_t n = static_cast<size_t>(GetParam());
    for (int seed = 0; seed < 4; ++seed) {
        const Matrix a = randomMatrix(n, seed % 2 == 1, seed * 17 + GetParam());
        const auto cofactors = kelvo::exact::CofactorSteps(a, kNoHurry);
        ASSERT_TRUE(cofactors.has_value());
        ASSERT_EQ(cofactors->size(), n * n);
        Matrix transposed(n, std::vector<mpq_class>(n));
        for (const kelvo::exact::Cofactor& c : *cofactors) {
            EXPECT_EQ(c.cofactor, (c.row + c.column) % 2 == 0 ? c.minor : mpq_class(-c.minor));
            transposed[c.column][c.row] = c.cofactor;
        }
        if (n >= 2) { // the program has no adjugate of a 1 x 1
            EXPECT_EQ(transposed, *kelvo::exact::Adjugate(a, kNoHurry)) << "seed " << seed;
        }
        if (n <= 3) {
            mpq_class sum = 0;
            for (const kelvo::exact::ExpansionTerm& t : kelvo::exact::FirstRowExpansion(a)) {
                EXPECT_EQ(t.minor, kelvo::exact::MinorMatrix(a, 0, t.column));
                sum += t.entry * t.cofactor;
            }
            EXPECT_EQ(sum, *kelvo::exact::Determinant(a, kNoHurry)) << "seed " << seed;
        }
    }
}

// Each cell of a product's row is the sum of its terms, and the product's.
TEST_P(Steps, ProductRow)
{
    const size_t n = static_cast<size_t>(GetParam());
    const Matrix a = randomMatrix(n, true, GetParam());
    Matrix b = randomMatrix(n, false, GetParam() + 100);
    b[0].push_back(mpq_class(7, 10)); // a wider B: the row follows B's columns
    for (size_t i = 1; i < n; ++i)
        b[i].push_back(mpq_class(static_cast<long>(i)));
    const Matrix c = *kelvo::exact::Product(a, b, kNoHurry);
    for (size_t i = 0; i < n; ++i) {
        const auto row = kelvo::exact::ProductRow(a, b, i);
        ASSERT_EQ(row.size(), n + 1);
        for (const kelvo::exact::ProductCell& cell : row) {
            ASSERT_EQ(cell.terms.size(), n);
            mpq_class sum = 0;
            for (const auto& [x, y] : cell.terms)
                sum += x * y;
            EXPECT_EQ(sum, cell.value);
            EXPECT_EQ(cell.value, c[i][cell.column]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Exact, Steps, ::testing::Range(1, 11));

// A cell of a LaTeX matrix: [-]digits or [-]\frac{digits}{digits}.
std::optional<mpq_class> readLatexCell(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const auto digits = [](std::string_view d) {
        return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    mpq_class q;
    const std::string_view frac = "\\frac{";
    if (text.substr(0, frac.size()) == frac) {
        const size_t close = text.find("}{"), last = text.size() - 1;
        if (close == std::string_view::npos || text[last] != '}')
            return std::nullopt;
        const std::string_view p = text.substr(frac.size(), close - frac.size());
        const std::string_view r = text.substr(close + 2, last - close - 2);
        if (!digits(p) || !digits(r))
            return std::nullopt;
        q = mpq_class(mpz_class(std::string(p)), mpz_class(std::string(r)));
    } else if (digits(text)) {
        q = mpq_class(mpz_class(std::string(text)));
    } else {
        return std::nullopt;
    }
    q.canonicalize();
    return negative ? mpq_class(-q) : q;
}

// A LaTeX matrix read back: rows at \\, cells at &.
Matrix readLatex(const std::string& latex)
{
    const std::string begin = "\\begin{bmatrix} ", end = " \\end{bmatrix}";
    EXPECT_EQ(latex.rfind(begin, 0), 0u) << latex;
    EXPECT_EQ(latex.substr(latex.size() - end.size()), end) << latex;
    std::string body = latex.substr(begin.size(), latex.size() - begin.size() - end.size());
    Matrix m;
    size_t start = 0;
    for (;;) {
        const size_t stop = body.find(" \\\\ ", start);
        const std::string row = body.substr(start, stop == std::string::npos ? stop : stop - start);
        m.emplace_back();
        std::stringstream cells(row);
        std::string text;
        while (std::getline(cells, text, '&')) {
            text.erase(0, text.find_first_not_of(' '));
            text.erase(text.find_last_not_of(' ') + 1);
            const std::optional<mpq_class> q = readLatexCell(text);
            EXPECT_TRUE(q.has_value()) << text;
            m.back().push_back(q.value_or(mpq_class()));
        }
        if (stop == std::string::npos)
            break;
        start = stop + 4;
    }
    return m;
}

// The inverse written as LaTeX reads back as the same fractions; as text,
// each cell is its fraction.
TEST(StepFormat, LatexReadsBack)
{
    for (int seed = 1; seed < 40; seed += 3) {
        const size_t n = static_cast<size_t>(seed % 10 + 1);
        const std::optional<Matrix> inverse =
            kelvo::exact::Inverse(randomMatrix(n, seed % 2 == 1, seed), kNoHurry);
        if (!inverse)
            continue;
        EXPECT_EQ(readLatex(kelvo::exact::LatexMatrix(*inverse)), *inverse) << "seed " << seed;
    }
    const Matrix m = {{mpq_class(3, 5), mpq_class(-7)}, {mpq_class(-1, 10), mpq_class(0)}};
    EXPECT_EQ(kelvo::exact::LatexMatrix(m),
              "\\begin{bmatrix} \\frac{3}{5} & -7 \\\\ -\\frac{1}{10} & 0 \\end{bmatrix}");
    EXPECT_EQ(kelvo::exact::PlainMatrix(m), "3/5\t-7\n-1/10\t0\n");
}

} // namespace
