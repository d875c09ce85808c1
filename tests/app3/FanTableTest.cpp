// The step fan curve the fan timer follows: segments of a curve and the
// level of the segment a temperature falls in.
#include "app3/FanTable.h"
#include "tests/support/Gtest.h"

namespace {

// The main window's starting curve: 10 % at 10 degrees up to 100 % at 100.
void StraightCurve(FanCurvePoint (&points)[kFanCurvePointCount])
{
    // Rows count down from the top of the grid: row 9 is 10 % and row 0 is 100 %, while a column
    // is tens of degrees. So k = 4 gives row 5, column 5, which is 50 % at 50 degrees.
    for (int k = 0; k < kFanCurvePointCount; ++k)
        points[k] = {9 - k, k + 1, 1};
}

TEST(FanTable, SegmentsRunFromThePreviousPoint)
{
    FanCurvePoint points[kFanCurvePointCount];
    StraightCurve(points);
    points[3] = {2, 6, 1}; // a steep step: 80 % from 50 to 60 degrees
    FanTableEntry table[kFanCurvePointCount];
    ASSERT_EQ(BuildFanTable(points, table), kFanCurvePointCount);
    EXPECT_EQ(table[0].Low, 0);
    EXPECT_EQ(table[0].High, 10);
    EXPECT_EQ(table[0].Level, 10);
    EXPECT_EQ(table[3].Low, 30);
    EXPECT_EQ(table[3].High, 60);
    EXPECT_EQ(table[3].Level, 80);
    // Point 4 still sits at 50 degrees, below point 3's new 60, so Low comes from the previous
    // point even when the columns are out of order.
    EXPECT_EQ(table[4].Low, 60) << "the next segment starts at the previous point";
    EXPECT_EQ(table[9].High, 100);
    EXPECT_EQ(table[9].Level, 100);
}

TEST(FanTable, SearchIsLowExclusiveHighInclusive)
{
    FanCurvePoint points[kFanCurvePointCount];
    StraightCurve(points);
    FanTableEntry table[kFanCurvePointCount];
    const int count = BuildFanTable(points, table);
    struct Case {
        int temperature;
        int segment;
    };
    // Segments are numbered from 1, so segment n is table[n - 1] and 0 means no match. 40 still
    // belongs to (30, 40], segment 4, and 41 moves on to segment 5.
    const Case cases[] = {
        {-5, 0}, {0, 0}, {1, 1}, {10, 1}, {11, 2}, {40, 4}, {41, 5}, {45, 5}, {50, 5}, {51, 6}, {100, 10}, {101, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temperature);
        EXPECT_EQ(FindFanSegment(table, count, c.temperature), c.segment);
    }
    EXPECT_EQ(FindFanSegment(table, 0, 45), 0) << "an empty table matches nothing";
    // 45 degrees needs the fifth entry, but the first three end at 30.
    EXPECT_EQ(FindFanSegment(table, 3, 45), 0) << "only the entries built count";
}

TEST(FanTable, LevelKeepsTheCardLimits)
{
    FanCurvePoint points[kFanCurvePointCount];
    StraightCurve(points);
    FanTableEntry table[kFanCurvePointCount];
    BuildFanTable(points, table);
    struct Case {
        const char* what;
        int segment, temperature, minimum, maximum, level;
    };
    // Segment 5 gives 50 %, which a minimum of 55 raises. Above 100 degrees a matched segment
    // yields the maximum, whatever its own level, while segment 0 yields -1 at either temperature.
    const Case cases[] = {
        {"45 degrees", 5, 45, 0, 100, 50},
        {"raised to the minimum", 5, 45, 55, 100, 55},
        {"capped at the maximum", 9, 85, 0, 80, 80},
        {"above 100 degrees", 10, 101, 30, 90, 90},
        {"above 100, an old segment", 2, 105, 0, 95, 95},
        {"nothing matched yet", 0, 45, 0, 100, -1},
        {"nothing matched, hot", 0, 120, 0, 100, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StepCurveLevel(table, c.segment, c.temperature, c.minimum, c.maximum), c.level);
    }
}

} // namespace
