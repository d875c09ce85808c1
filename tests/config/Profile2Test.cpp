// The earlier program's record and entry writes over the same store.
#include <climits>
#include <string>
#include <vector>

#include "gpu/ProfileFile.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/Gtest.h"

using namespace cfgtest;

namespace {

// The 34 keys in the order the file holds them.
const std::vector<std::string> kKeysInOrder = {
    "CoreOffset", "MemOffset", "TempTarget", "DisplayClock", "OverVolt", "Power", "FanSpeed", "FanMode",
    "FanSpeedX0", "FanSpeedY0", "FanSpeedX1", "FanSpeedY1", "FanSpeedX2", "FanSpeedY2", "FanSpeedX3",
    "FanSpeedY3", "FanSpeedX4", "FanSpeedY4", "FanSpeedX5", "FanSpeedY5", "FanSpeedX6", "FanSpeedY6",
    "FanSpeedX7", "FanSpeedY7", "FanSpeedX8", "FanSpeedY8", "FanSpeedX9", "FanSpeedY9",
    "LedMode", "LedRgb0", "LedRgb1", "LedBright", "LedLogo", "LedArmor",
};

// Starts from all zeros, so a slot that no key uses can later be checked to be still 0.
ProfileRecord2 Record2(const std::u16string& section)
{
    ProfileRecord2 record = {};
    record.SetSection(section);
    FillProfileKeys(record);
    return record;
}

// A distinct number in every used slot, the int32 extremes among them.
ProfileRecord2 Numbered2(const std::u16string& section)
{
    ProfileRecord2 record = Record2(section);
    // Signs alternate and sizes grow by ten: 3, -13, 23 and so on, so two swapped keys cannot go
    // unnoticed. The first and last keys in the write order then get the int32 extremes.
    for (int i = 0; i < kProfile2KeyCount; ++i)
        record.Number[kProfile2WriteOrder[i]] = (i % 2 ? -1 : 1) * (10 * i + 3);
    record.Number[ProfileSlot2::CoreOffset] = INT32_MIN;
    record.Number[ProfileSlot2::LedArmor] = INT32_MAX;
    return record;
}

// ValueText stays empty here; a test that writes text fills it in afterwards.
ProfileEntry Entry(const std::u16string& section, const std::u16string& key, int32_t number)
{
    ProfileEntry entry = {};
    entry.SetSection(section);
    entry.SetKey(key);
    entry.Number = number;
    return entry;
}

class Profile2Test : public ::testing::Test {
protected:
    // The order of these members matters: path is built from folder and store from path.
    // Destruction runs backwards, so the store is gone before the folder is removed.
    TempFolder folder;
    std::u16string path = folder.File(u"Brenvalto_DID1B06.cfg");
    ProfileFile store{path};
};

TEST(Profile2LayoutTest, SlotsAndOrderFollowTheKeyTable)
{
    const struct {
        int slot;
        const char* key;
    } slots[] = {
        {3, "FanSpeed"}, {4, "FanMode"}, {10, "CoreOffset"}, {11, "MemOffset"}, {13, "TempTarget"},
        {14, "DisplayClock"}, {15, "OverVolt"}, {16, "Power"}, {18, "FanSpeedX0"}, {19, "FanSpeedY0"},
        {36, "FanSpeedX9"}, {37, "FanSpeedY9"}, {38, "LedMode"}, {39, "LedRgb0"}, {40, "LedRgb1"},
        {41, "LedBright"}, {42, "LedLogo"}, {43, "LedArmor"},
    };
    for (const auto& c : slots) {
        ASSERT_NE(nullptr, Profile2SlotKey(c.slot)) << c.slot;
        EXPECT_EQ(c.key, Narrow(Profile2SlotKey(c.slot))) << c.slot;
    }
    // The gaps in the numbering and the values just outside both ends have no key. The curve
    // points lie in pairs from slot 18, so point 9 is at 18 + 2 * 9 = 36 for X and 37 for Y.
    for (int slot : {0, 1, 2, 5, 6, 7, 8, 9, 12, 17, -1, 44})
        EXPECT_EQ(nullptr, Profile2SlotKey(slot)) << slot;
    EXPECT_EQ(36, ProfileSlot2::FanSpeedX(9));
    EXPECT_EQ(37, ProfileSlot2::FanSpeedY(9));

    // Checked with ASSERT because the loop below indexes the expected list up to
    // kProfile2KeyCount.
    ASSERT_EQ(kKeysInOrder.size(), static_cast<size_t>(kProfile2KeyCount));
    for (int i = 0; i < kProfile2KeyCount; ++i)
        EXPECT_EQ(kKeysInOrder[i], Narrow(Profile2SlotKey(kProfile2WriteOrder[i]))) << i;
}

TEST_F(Profile2Test, RecordRoundTripsWithItsKeysInOrder)
{
    ProfileRecord2 written = Numbered2(u"Profile2");
    ASSERT_EQ(0, store.WriteProfile(written));
    std::string text = ReadBytes(path);
    EXPECT_EQ("\r\n\r\n", text.substr(text.size() - 4)); // the appended empty line
    // Goes into the same file after the first section, so the end of the text now shows how this
    // second write finishes: without the empty line.
    ASSERT_EQ(0, store.WriteProfileNoNewline(Numbered2(u"Start_OC")));
    text = ReadBytes(path);
    EXPECT_NE("\r\n\r\n", text.substr(text.size() - 4));

    EXPECT_EQ(kKeysInOrder, KeysOf(text, "Profile2"));
    EXPECT_EQ(kKeysInOrder, KeysOf(text, "Start_OC"));
    std::vector<std::string> lines = TextLines(text);
    ASSERT_EQ(2u * (1 + kProfile2KeyCount), lines.size()) << text;
    EXPECT_EQ("[Profile2]", lines[0]);
    EXPECT_EQ("CoreOffset=-2147483648", lines[1]);
    EXPECT_EQ("LedArmor=2147483647", lines[kProfile2KeyCount]);

    // A fresh record, so that the numbers compared below can only have come from the file.
    ProfileRecord2 read = Record2(u"Profile2");
    ASSERT_EQ(0, store.ReadProfile(read));
    for (int slot : kProfile2WriteOrder) {
        EXPECT_EQ(written.Number[slot], read.Number[slot]) << slot;
        EXPECT_EQ(std::to_string(written.Number[slot]), Narrow(read.ValueText[slot])) << slot;
    }
    for (int slot : {0, 1, 2, 5, 9, 12, 17})
        EXPECT_EQ(0, read.Number[slot]) << slot;
}

TEST_F(Profile2Test, MissingKeysReadZeroAndAMissingFileChangesNothing)
{
    // The record is filled beforehand so that a change would show: without a file the read answers
    // 1 and must leave the numbers alone.
    ProfileRecord2 untouched = Numbered2(u"Profile1");
    EXPECT_EQ(1, store.ReadProfile(untouched));
    EXPECT_EQ(INT32_MIN, untouched.Number[ProfileSlot2::CoreOffset]);

    ASSERT_EQ(0, store.WriteEntry(Entry(u"Profile1", u"Power", 100)));
    // Filled with other numbers again. The file now holds Power alone, so the read must overwrite
    // each of the other keys with 0 instead of keeping what was there.
    ProfileRecord2 read = Numbered2(u"Profile1");
    ASSERT_EQ(0, store.ReadProfile(read));
    for (int slot : kProfile2WriteOrder)
        EXPECT_EQ(slot == ProfileSlot2::Power ? 100 : 0, read.Number[slot]) << slot;
    EXPECT_EQ("0", Narrow(read.ValueText[ProfileSlot2::FanMode]));
}

TEST_F(Profile2Test, EntriesInTheirRadix)
{
    // Radix 16 writes upper-case digits padded to at least four, so 0x000A is stored as 000A, and
    // a negative number appears as its unsigned 32 bits. Radix 10 keeps the sign. In the rows with
    // radix 0 and 2 the text is stored and the number 7 is ignored.
    const struct {
        int radix;
        int32_t number;
        const char16_t* text;
        const char* stored;
    } cases[] = {
        {16, 0x1B06, u"", "1B06"},
        {16, 0x000A, u"", "000A"},
        {16, 0x12345, u"", "12345"},
        {16, -1, u"", "FFFFFFFF"},
        {10, -42, u"", "-42"},
        {0, 7, u"Z:\\keys\\card.key", "Z:\\keys\\card.key"},
        {2, 7, u"0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ProfileEntry entry = Entry(u"Brenvalto", u"Value", c.number);
        std::u16string text(c.text);
        // Only the characters are copied; the terminator comes from the zeroed entry, so a text
        // must be shorter than ValueText.
        std::copy(text.begin(), text.end(), entry.ValueText);
        ASSERT_EQ(0, store.WriteEntry(entry, c.radix));
        std::string file = ReadBytes(path);
        // The line breaks on both sides make this a match of the whole line, so extra digits
        // before or after the value would fail.
        EXPECT_NE(std::string::npos, file.find(std::string("\r\nValue=") + c.stored + "\r\n")) << file;
        EXPECT_EQ("\r\n", file.substr(file.size() - 2)); // no empty line added
        EXPECT_NE("\r\n\r\n", file.substr(file.size() - 4));
    }
}

} // namespace
