#include "oracle.h"

namespace {

// The sizes the calculator uses most and the slowest to check: every kind
// once or more at 9 x 9 and 10 x 10, adjugates included.
TEST(EngineMatchesLiteralLarge, Nine)
{
    EXPECT_GT(oracle::compare(9, oracle::scaled(2), 0x39u), 0);
}

TEST(EngineMatchesLiteralLarge, Ten)
{
    EXPECT_GT(oracle::compare(10, oracle::scaled(1), 0x3130u), 0);
}

TEST(EngineMatchesLiteralLarge, TenDeterminants)
{
    EXPECT_GT(oracle::compare(10, oracle::scaled(3), 0x313064u, false), 0);
}

} // namespace
