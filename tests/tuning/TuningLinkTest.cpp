// The power/temperature link and the range clamping of the tuning panel,
// without a window.
#include "tests/support/Gtest.h"

#include "gpu/TuningRange.h"

namespace {

// Current, Maximum, Minimum, Default.
constexpr TuningRange kPower = {100, 120, 50, 100};
constexpr TuningRange kTemp = {83, 90, 65, 83};

struct LinkCase {
    int power;
    int temp;
};

class LinkPoints : public ::testing::TestWithParam<LinkCase> {};

// The minimum, default and maximum points map onto each other both ways.
TEST_P(LinkPoints, MapOntoEachOther)
{
    EXPECT_EQ(tuning::TempFromPower(GetParam().power, kPower, kTemp), GetParam().temp);
    EXPECT_EQ(tuning::PowerFromTemp(GetParam().temp, kPower, kTemp), GetParam().power);
}

INSTANTIATE_TEST_SUITE_P(Points, LinkPoints,
                         ::testing::Values(LinkCase{50, 65}, LinkCase{100, 83}, LinkCase{120, 90}));

TEST(TuningLink, BetweenThePointsIsLinearAndTruncated)
{
    // Halfway between minimum and default: 83 - 0.5 x 18 = 74.
    EXPECT_EQ(tuning::TempFromPower(75, kPower, kTemp), 74);
    // 60 is 40/50 of the way down: 83 - 14.4 = 68.6, truncated, not rounded.
    EXPECT_EQ(tuning::TempFromPower(60, kPower, kTemp), 68);
    // Above the default the result is rounded: 83 + 0.5 x 7 + 0.5 = 87.
    EXPECT_EQ(tuning::TempFromPower(110, kPower, kTemp), 87);
    // Halfway between default and maximum temperature: 100 + 0.5 x 20 + 0.5.
    EXPECT_EQ(tuning::PowerFromTemp(87, kPower, kTemp), 111);
    EXPECT_EQ(tuning::PowerFromTemp(74, kPower, kTemp), 75);
}

TEST(TuningLink, OutsideTheRangeStopsAtItsEnds)
{
    EXPECT_EQ(tuning::TempFromPower(200, kPower, kTemp), 90);
    EXPECT_EQ(tuning::TempFromPower(0, kPower, kTemp), 65);
    EXPECT_EQ(tuning::PowerFromTemp(150, kPower, kTemp), 120);
    EXPECT_EQ(tuning::PowerFromTemp(20, kPower, kTemp), 50);
}

struct EmptySideCase {
    const char* name;
    TuningRange from;
    int value;
};

// A side with nothing to divide by (default at the minimum or maximum, or a
// range zeroed by a failed read) keeps the linked value where it is.
TEST(TuningLink, EmptySideKeepsTheLinkedValue)
{
    const EmptySideCase cases[] = {
        {"default at minimum", {100, 120, 100, 100}, 90},
        {"default at maximum", {100, 100, 50, 100}, 110},
        {"failed read", {0, 0, 0, 0}, 0},
        {"failed read, value above", {0, 0, 0, 0}, 5},
    };
    for (const EmptySideCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tuning::TempFromPower(c.value, c.from, kTemp), kTemp.Current);
        EXPECT_EQ(tuning::PowerFromTemp(c.value, kPower, c.from), kPower.Current);
    }
}

TEST(TuningClamp, BringsValuesIntoTheRange)
{
    const TuningRange core = {0, 300, -200, 0};
    const struct {
        int value, expected;
    } cases[] = {{9999, 300}, {300, 300}, {299, 299}, {0, 0}, {-200, -200}, {-5000, -200}};
    for (const auto& c : cases)
        EXPECT_EQ(tuning::Clamp(c.value, core), c.expected) << c.value;
    // A letters entry reads as 0 and is raised to a positive minimum.
    EXPECT_EQ(tuning::Clamp(0, TuningRange{0, 120, 50, 100}), 50);
    // A zeroed range holds everything at 0.
    EXPECT_EQ(tuning::Clamp(42, TuningRange{0, 0, 0, 0}), 0);
}

} // namespace
