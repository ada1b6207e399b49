#include "cellends.h"

#include <gtest/gtest.h>

#include <random>

namespace {

void ExpectSame(const kelvo::CellEnds& ends, const std::vector<uint32_t>& model, int step)
{
    ASSERT_EQ(ends.size(), model.size()) << "step " << step;
    for (size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(ends[i], model[i]) << "cell " << i << " step " << step;
}

// Random appends, shifts and inserts of cells short and long (distances
// that need one, two and four bytes, in runs that widen in the middle)
// against a plain vector.
TEST(CellEnds, MatchesAPlainVector)
{
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        kelvo::CellEnds ends;
        std::vector<uint32_t> model;
        const uint32_t longest = round % 4 == 0 ? 3 : round % 4 == 1 ? 300 : 100000;
        for (int step = 0; step < 400; ++step) {
            const int what = static_cast<int>(random() % 10);
            if (what < 5) {
                const size_t n = random() % 100;
                for (size_t i = 0; i < n; ++i) {
                    const uint32_t cell = random() % 4 == 0 ? 0 : random() % (longest + 1);
                    model.push_back((model.empty() ? 0 : model.back()) + cell);
                    ends.push_back(model.back());
                }
            } else if (what < 8 && !model.empty()) {
                // A cell's text changes: it grows, or shrinks down to empty.
                const size_t cell = random() % model.size();
                const uint32_t begin = cell == 0 ? 0 : model[cell - 1];
                const int64_t size = model[cell] - begin;
                const int64_t delta = random() % 2 == 0
                                          ? static_cast<int64_t>(random() % (longest * 3 + 1))
                                          : -static_cast<int64_t>(random() % (size + 1));
                for (size_t i = cell; i < model.size(); ++i)
                    model[i] = static_cast<uint32_t>(model[i] + delta);
                ends.shift(cell, delta);
            } else if (what < 9) {
                // A row of empty cells.
                const size_t at = model.empty() ? 0 : random() % (model.size() + 1);
                const size_t count = random() % 12;
                const uint32_t begin = at == 0 ? 0 : model[at - 1];
                model.insert(model.begin() + static_cast<long>(at), count, begin);
                ends.insert(at, count, begin);
            } else if (random() % 10 == 0) {
                model.clear();
                ends.clear();
            }
            ExpectSame(ends, model, step);
        }
    }
}

TEST(CellEnds, ShiftsAtTheEdgesOfARun)
{
    kelvo::CellEnds ends;
    std::vector<uint32_t> model;
    for (uint32_t i = 1; i <= 200; ++i) {
        model.push_back(i);
        ends.push_back(i);
    }
    for (size_t cell : {size_t(0), size_t(63), size_t(64), size_t(127), size_t(199)}) {
        for (int64_t delta : {int64_t(70000), int64_t(-70000), int64_t(300), int64_t(-300)}) {
            for (size_t i = cell; i < model.size(); ++i)
                model[i] = static_cast<uint32_t>(model[i] + delta);
            ends.shift(cell, delta);
            ExpectSame(ends, model, static_cast<int>(cell));
        }
    }
    ends.shift(200, 5); // past the end: nothing
    ExpectSame(ends, model, 200);
}

// A step of the undo history that lets its grid go moves it out: what is
// left must be an empty list, not one that claims cells it no longer has.
TEST(CellEnds, MovedFromIsEmpty)
{
    kelvo::CellEnds ends;
    for (uint32_t i = 1; i <= 100; ++i)
        ends.push_back(i * 3);
    kelvo::CellEnds taken = std::move(ends);
    EXPECT_EQ(taken.size(), 100u);
    EXPECT_EQ(taken[99], 300u);
    EXPECT_TRUE(ends.empty()); // NOLINT(bugprone-use-after-move)
    ends.push_back(5);
    EXPECT_EQ(ends[0], 5u);
    kelvo::CellEnds other;
    other = std::move(taken);
    EXPECT_EQ(other[99], 300u);
    EXPECT_EQ(taken.size(), 0u); // NOLINT(bugprone-use-after-move)
}

TEST(CellEnds, ReachesFourGiB)
{
    kelvo::CellEnds ends;
    ends.push_back(0);
    ends.push_back(0xFFFFFFF0u);
    ends.push_back(0xFFFFFFFFu);
    EXPECT_EQ(ends[0], 0u);
    EXPECT_EQ(ends[1], 0xFFFFFFF0u);
    EXPECT_EQ(ends[2], 0xFFFFFFFFu);
}

// What a cell costs beside its text: the point of keeping ends this way.
TEST(CellEnds, ShortCellsCostAboutAByte)
{
    struct Case
    {
        uint32_t cellSize;
        double mostBytesPerCell;
    };
    for (const Case c : {Case{0, 1.25}, Case{3, 1.25}, Case{15, 2.25}, Case{2000, 4.25}}) {
        kelvo::CellEnds ends;
        const size_t cells = 1000000;
        ends.reserve(cells, cells * c.cellSize);
        for (size_t i = 1; i <= cells; ++i)
            ends.push_back(static_cast<uint32_t>(i * c.cellSize));
        EXPECT_LE(double(ends.bytes()) / cells, c.mostBytesPerCell) << c.cellSize;
        EXPECT_EQ(ends[cells - 1], cells * c.cellSize);
    }
}

} // namespace
