/*
 * Checks how clipboard text is cut into a grid of cells: tabs part the cells, line feeds part the
 * rows, and the first row sets the width of the block. One table of named blocks goes through both
 * the parser and the measuring function, so the two must agree on the shape. The field picker and
 * the row walk that a callback can stop are tested apart from that table.
 */
#include "clipboardblock.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(GetField, Rule)
{
    struct Case
    {
        const char* text;
        int k;
        const char* field;
    };
    // k counts from 1, and a k of 0 or past the last field gives an empty text. Separators are not
    // merged: in "a  b" field 2 is the empty text between the two spaces and b is field 3.
    const Case cases[] = {
        {"a b c", 1, "a"}, {"a b c", 2, "b"}, {"a b c", 3, "c"}, {"a b c", 0, ""},
        {"a b c", 4, ""},  {"abc", 1, "abc"}, {"abc", 2, ""},    {"a b ", 3, ""},
        {" a", 1, ""},     {"a  b", 2, ""},   {"a  b", 3, "b"},  {"", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kelvo::GetField(c.text, " ", c.k), c.field) << c.text << " k=" << c.k;
}

struct BlockCase
{
    const char* name;
    // A std::string and not a plain pointer, so that a case can hold a NUL byte inside its text.
    std::string text;
    int columns;
    Rows rows;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name instead of the
// struct's bytes.
void PrintTo(const BlockCase& c, std::ostream* os)
{
    *os << c.name;
}

class Block : public ::testing::TestWithParam<BlockCase>
{
};

TEST_P(Block, Parses)
{
    const auto b = kelvo::ParseClipboardBlock(GetParam().text);
    EXPECT_EQ(b.columns, GetParam().columns);
    EXPECT_EQ(b.rows, GetParam().rows);
    // Measured without reading the cells, the block has the same shape.
    const kelvo::ClipboardBlockShape shape = kelvo::MeasureClipboardBlock(GetParam().text);
    EXPECT_EQ(shape.rows, GetParam().rows.size());
    // A block without rows has its measured width left unchecked.
    if (!GetParam().rows.empty()) {
        EXPECT_EQ(shape.columns, static_cast<size_t>(GetParam().columns));
    }
}

// A row callback that says stop ends the walk there.
TEST(ForEachClipboardRow, Stops)
{
    // The callback returns true for row 1 and false for row 2, so row 3 is not visited and the
    // walk reports false.
    int seen = 0;
    EXPECT_FALSE(kelvo::ForEachClipboardRow("1\n2\n3\n", [&](const auto&) { return ++seen < 2; }));
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(kelvo::ForEachClipboardRow("1\n2\n", [](const auto&) { return true; }));
}

// nulCutsText gives its length, 13, because a string made from the bare literal would already end
// at the NUL. The escape \000 takes three octal digits at most, so the 5 after it is a character
// of its own.
INSTANTIATE_TEST_SUITE_P(
    Clipboard, Block,
    ::testing::Values(
        BlockCase{"crlf", "1\t2\t3\r\n4\t5\t6\r\n", 3, {{"1", "2", "3"}, {"4", "5", "6"}}},
        BlockCase{"lf", "1\t2\n3\t4\n", 2, {{"1", "2"}, {"3", "4"}}},
        BlockCase{"singleColumn", "7\r\n8\r\n9\r\n", 1, {{"7"}, {"8"}, {"9"}}},
        BlockCase{"lastLineWithoutFeed", "1\t2\n3\t4", 2, {{"1", "2"}, {"3", "4"}}},
        BlockCase{"oneCellNoFeed", "42", 1, {{"42"}}}, BlockCase{"empty", "", 0, {}},
        BlockCase{"longerLaterRow", "1\t2\n3\t4\t5\n", 2, {{"1", "2"}, {"3", "4"}}},
        BlockCase{"shorterLaterRow", "1\t2\t3\n4\n", 3, {{"1", "2", "3"}, {"4", "", ""}}},
        BlockCase{"emptyLine", "1\t2\n\n3\t4\n", 2, {{"1", "2"}, {"", ""}, {"3", "4"}}},
        BlockCase{"spaceInCell", "1 2\t3\n", 2, {{"1 2", "3"}}},
        BlockCase{"adjacentTabs", "1\t\t3\n", 3, {{"1", "", "3"}}},
        BlockCase{"leadingTab", "\t7\n\t7\t8\n", 2, {{"", "7"}, {"", "7"}}},
        BlockCase{
            "nulCutsText", std::string("1\t2\n3\t4\n\0005\t6\n", 13), 2, {{"1", "2"}, {"3", "4"}}},
        BlockCase{"chinese", "甲\t乙\n", 2, {{"甲", "乙"}}}, BlockCase{"onlyFeed", "\n", 1, {{""}}},
        BlockCase{"moreRowsThanAnOperand",
                  "0\t1\n1\t1\n2\t1\n3\t1\n4\t1\n5\t1\n6\t1\n7\t1\n8\t1\n9\t1\n10\t1\n11\t1\n",
                  2,
                  {{"0", "1"},
                   {"1", "1"},
                   {"2", "1"},
                   {"3", "1"},
                   {"4", "1"},
                   {"5", "1"},
                   {"6", "1"},
                   {"7", "1"},
                   {"8", "1"},
                   {"9", "1"},
                   {"10", "1"},
                   {"11", "1"}}}),
    [](const auto& info) { return info.param.name; });

} // namespace
