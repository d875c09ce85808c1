// The clock scanner's result file and the VF writes made of it, without a
// window: numbers, line splitting, line numbering and the card's ranges.
#include <string>

#include "app3/ScanResult.h"
#include "tests/support/Gtest.h"

namespace {

struct NumberCase {
    const char* text;
    int32_t value;
};

TEST(ScanResult, NumbersAreDecimal32BitIntegers)
{
    // Text that doesn't fit 32 bits gives 0 instead of the nearest limit, so 2147483648 becomes 0.
    // Reading stops at the first character that is no digit: "12abc" gives 12 and "0x10" gives the
    // 0 before the x.
    const NumberCase cases[] = {
        {"45000", 45000},      {"-15000", -15000},    {"+7", 7},           {"  12\r", 12},
        {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}, {"2147483648", 0}, {"99999999999", 0},
        {"-99999999999999999999", 0}, {"abc", 0},     {"", 0},             {"-", 0},
        {"12abc", 12},         {"0x10", 0},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(c.value, ScanNumber(c.text)) << '"' << c.text << '"';
}

TEST(ScanResult, LinesSplitAtColonsWithoutEmptyFields)
{
    ScanResult r;
    ParseScanLine("P1:45000", 1, r);
    // The empty field between the two colons is dropped, leaving a, 700 and 9; the value is the
    // second field, and the rest is ignored.
    ParseScanLine("a::700:9", 2, r);
    ParseScanLine(":45000", 3, r);
    ParseScanLine("no colon", 4, r);
    // Preset so that the 0 expected below proves an unreadable number overwrites the old value.
    r.Values[5] = 9;
    ParseScanLine("x:abc", 5, r);
    EXPECT_EQ(45000, r.Values[1]);
    EXPECT_EQ(700, r.Values[2]);
    EXPECT_EQ(0, r.Values[3]);
    EXPECT_EQ(0, r.Values[4]);
    EXPECT_EQ(0, r.Values[5]);

    // Index 132 is no VF point: its first field is the core offset, its second the memory offset.
    ParseScanLine("75:300", 132, r);
    EXPECT_EQ(75, r.CoreOffset);
    EXPECT_EQ(300, r.MemoryOffset);
    ParseScanLine(":-20", 132, r); // the only field is the core offset
    EXPECT_EQ(-20, r.CoreOffset);
    EXPECT_EQ(0, r.MemoryOffset);
    // Indexes outside 0 to 132 must change nothing; the core offset stays -20 from the call
    // before.
    ParseScanLine("1:2", 133, r);
    ParseScanLine("1:2", -1, r);
    EXPECT_EQ(-20, r.CoreOffset);
}

// Gives each test its own temporary file, which Write can refill several times within one test.
class ScanFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char16_t folder[MAX_PATH], name[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        ASSERT_NE(0u, GetTempFileNameW(folder, u"brv", 0, name));
        path = name;
    }
    void TearDown() override { DeleteFileW(path.c_str()); }
    void Write(const std::string& text)
    {
        // CREATE_ALWAYS empties an existing file and recreates a deleted one. Share mode 0 keeps
        // others out until the handle is closed, so that must happen before ReadScanFile.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
        CloseHandle(file);
    }
    std::u16string path;
};

TEST_F(ScanFile, ValueLinesFollowTheFirstLine)
{
    // A line longer than any read buffer still counts as one line.
    std::string text = "Tool: Success\r\nP0:-5\r\n" + std::string(20000, 'n') + ":1234\r\nP2:9\r\n";
    // Each line carries its own index as its value, so a numbering slip would show in Values[131].
    for (int n = 3; n < 132; ++n)
        text += "P:" + std::to_string(n) + "\n";
    text += "75:300\n6:6\n7:7"; // lines after value line 132 are ignored
    Write(text);
    ScanResult r;
    r.CoreOffset = 5;
    ASSERT_TRUE(ReadScanFile(path, r));
    EXPECT_EQ(-5, r.Values[0]);
    EXPECT_EQ(1234, r.Values[1]);
    EXPECT_EQ(9, r.Values[2]);
    EXPECT_EQ(131, r.Values[131]);
    EXPECT_EQ(75, r.CoreOffset);
    EXPECT_EQ(300, r.MemoryOffset);
}

TEST_F(ScanFile, UnusableFilesLeaveAClearedResult)
{
    // Success must stand in the first line, with a capital S; the last text has it one line too
    // late.
    for (const char* text : {"", "Failed\nP0:5\n", "success\nP0:5\n", "\nSuccess\nP0:5\n"}) {
        Write(text);
        ScanResult r;
        // Nonzero leftovers show that a failed read clears the result too.
        r.Values[0] = 7;
        r.MemoryOffset = 7;
        EXPECT_FALSE(ReadScanFile(path, r)) << '"' << text << '"';
        EXPECT_EQ(0, r.Values[0]);
        EXPECT_EQ(0, r.MemoryOffset);
    }
    DeleteFileW(path.c_str());
    ScanResult r;
    EXPECT_FALSE(ReadScanFile(path, r));

    // A first line alone, without its end, is a result of zeros; an earlier
    // run's memory offset is not kept.
    Write("Success");
    r.MemoryOffset = 7;
    EXPECT_TRUE(ReadScanFile(path, r));
    EXPECT_EQ(0, r.MemoryOffset);
}

TEST(ScanResult, FirstScannersClockIsTheHighestPointAboveZero)
{
    ScanResult r;
    EXPECT_EQ(0, HighestScannedOffset(r));
    r.Values[0] = 12999;
    EXPECT_EQ(12, HighestScannedOffset(r)); // no point 1..127 above 0: point 0
    r.Values[0] = -12999;
    EXPECT_EQ(-12, HighestScannedOffset(r)); // toward zero
    r.Values[90] = 45000;
    r.Values[100] = -15000;
    r.Values[128] = 99000; // beyond the first scanner's points
    EXPECT_EQ(45, HighestScannedOffset(r));
    // Highest means the largest index, not the largest offset: point 127 with 1 kHz wins over
    // point 90 with 45000, and 1 / 1000 is 0 MHz.
    r.Values[127] = 1;
    EXPECT_EQ(0, HighestScannedOffset(r));
}

TEST(ScanResult, WritesKeepToTheCardsPointsAndRanges)
{
    ScanResult r;
    // 200000 lies above the first domain's maximum but within the second's, so the same offset is
    // clamped in one and kept in the other.
    for (int n = 0; n < kScanPoints; ++n)
        r.Values[n] = 200000;
    r.Values[1] = -300000;
    PstateClockInfo ranges = {};
    ranges.VfOffsetMax0 = 150000;
    ranges.VfOffsetMin0 = -100000;
    // Point 0 belongs to no domain here and gets no write, so writes[i] holds point i + 1.
    ranges.VfFirstIndex0 = 1;
    ranges.VfLastIndex0 = 59;
    ranges.VfOffsetMax1 = 1500000;
    ranges.VfOffsetMin1 = -500000;
    ranges.VfFirstIndex1 = 60;
    ranges.VfLastIndex1 = 99;

    std::vector<VfPointWrite> writes = PlanVfWrites(r, 127, ranges);
    ASSERT_EQ(99u, writes.size()); // points 1 to 99
    EXPECT_EQ(1, writes.front().Point);
    EXPECT_EQ(-100000, writes.front().OffsetKhz);
    EXPECT_EQ(150000, writes[58].OffsetKhz); // point 59
    EXPECT_EQ(60, writes[59].Point);
    EXPECT_EQ(200000, writes[59].OffsetKhz);
    EXPECT_EQ(99, writes.back().Point);

    // The second argument is the last point, inclusive: 1 to 10 makes ten writes.
    EXPECT_EQ(10u, PlanVfWrites(r, 10, ranges).size());
    ranges.VfLastIndex1 = 254;
    EXPECT_EQ(131u, PlanVfWrites(r, 131, ranges).size());
    EXPECT_EQ(131u, PlanVfWrites(r, 500, ranges).size()) << "only the scanned points";

    // A domain whose first index is beyond its last has no points.
    ranges.VfFirstIndex1 = 200;
    // The last index is still 254, so the second domain covers 200 to 254, all past the limit of
    // 131. Points 60 to 131 are in no domain, which leaves 1 to 59.
    EXPECT_EQ(59u, PlanVfWrites(r, 131, ranges).size());
}

} // namespace
