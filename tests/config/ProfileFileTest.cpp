#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "gpu/ProfileFile.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/Gtest.h"

using namespace cfgtest;

namespace {

ProfileEntry Entry(const std::u16string& section, const std::u16string& key, int32_t number = 0)
{
    ProfileEntry entry = {};
    entry.SetSection(section);
    entry.SetKey(key);
    entry.Number = number;
    return entry;
}

ProfileRecord Record(const std::u16string& section)
{
    ProfileRecord record = {};
    record.SetSection(section);
    FillProfileKeys(record);
    return record;
}

// Distinct numbers in every used slot, the int32 extremes among them.
ProfileRecord NumberedRecord(const std::u16string& section, int base)
{
    ProfileRecord record = Record(section);
    for (int i = 0; i < kProfileKeyCount; ++i)
        record.Number[kProfileWriteOrder[i]] = (i % 2 ? -1 : 1) * (base + i);
    record.Number[ProfileSlot::CoreOffset] = INT32_MIN;
    record.Number[ProfileSlot::LedArmor] = INT32_MAX;
    return record;
}

std::vector<std::string> WriteOrderKeys()
{
    std::vector<std::string> keys;
    for (int slot : kProfileWriteOrder)
        keys.push_back(Narrow(ProfileSlotKey(slot)));
    return keys;
}

std::u16string Key(const ProfileRecord& record, int slot) { return record.Key[slot]; }

class ProfileFileTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::u16string path = folder.File(u"Brenvalto_DID2204.cfg");
    ProfileFile store{path};
};

TEST(ProfileLayoutTest, SlotsCarryTheirKeyNames)
{
    struct Case {
        int slot;
        const char* key;
    };
    const Case cases[] = {
        {0, "Fan1Speed"}, {1, "Fan1Mode"}, {2, "Fan2Speed"}, {3, "Fan2Mode"},
        {9, "CoreOffset"}, {10, "MemOffset"}, {12, "TempTarget"}, {13, "DisplayClock"},
        {14, "OverVolt"}, {15, "Power"}, {17, "FanSpeedX0"}, {18, "FanSpeedY0"},
        {19, "FanSpeedX1"}, {55, "FanSpeedX19"}, {56, "FanSpeedY19"}, {57, "FanPointTj0"},
        {58, "FanPointRpm0"}, {61, "FanPointTj2"}, {62, "FanPointRpm2"}, {63, "FanPointTj10"},
        {66, "FanPointRpm11"}, {68, "FanPointRpm12"}, {69, "LedMode"}, {70, "LedRgb0"},
        {71, "LedRgb1"}, {72, "LedBright"}, {73, "LedLogo"}, {74, "LedArmor"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(nullptr, ProfileSlotKey(c.slot)) << c.slot;
        EXPECT_EQ(c.key, Narrow(ProfileSlotKey(c.slot))) << c.slot;
    }
    for (int slot : {4, 5, 6, 7, 8, 11, 16, -1, 75})
        EXPECT_EQ(nullptr, ProfileSlotKey(slot)) << slot;

    EXPECT_EQ(63, ProfileSlot::FanPointTj(10));
    EXPECT_EQ(68, ProfileSlot::FanPointRpm(12));
    EXPECT_EQ(56, ProfileSlot::FanSpeedY(19));
}

TEST(ProfileLayoutTest, WriteOrderNamesEveryKeyOnce)
{
    const int head[] = {9, 10, 12, 13, 14, 15, 0, 1, 2, 3};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(head[i], kProfileWriteOrder[i]) << i;
    for (int i = 10; i < kProfileKeyCount; ++i)
        EXPECT_EQ(i + 7, kProfileWriteOrder[i]) << i;

    ProfileRecord record = Record(u"s");
    int named = 0;
    for (int slot = 0; slot < kProfileSlotCount; ++slot)
        named += !Key(record, slot).empty();
    EXPECT_EQ(kProfileKeyCount, named);
}

TEST(ProfileLayoutTest, ConfigFileNameHasFourUpperCaseDigits)
{
    struct Case {
        uint16_t id;
        const char* name;
    };
    const Case cases[] = {
        {0x2204, "Brenvalto_DID2204.cfg"},
        {0x1B06, "Brenvalto_DID1B06.cfg"},
        {0x00AB, "Brenvalto_DID00AB.cfg"},
        {0x0000, "Brenvalto_DID0000.cfg"},
        {0xFFFF, "Brenvalto_DIDFFFF.cfg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.name, Narrow(ConfigFileName(c.id)));
}

TEST(ProfileLayoutTest, BareNamesResolveInTheProgramFolder)
{
    char16_t module[1024];
    DWORD n = GetModuleFileNameW(nullptr, module, 1024);
    std::u16string folder(module, n);
    folder.erase(folder.rfind(u'\\') + 1);

    std::u16string path;
    EXPECT_EQ(0, ProfileFile().FullPath(path));
    EXPECT_EQ(folder + u"Brenvalto.ini", path);
    EXPECT_EQ(0, ProfileFile(u"").FullPath(path));
    EXPECT_EQ(folder + u"Brenvalto.ini", path);
    EXPECT_EQ(0, ProfileFile(ConfigFileName(0x2204)).FullPath(path));
    EXPECT_EQ(folder + u"Brenvalto_DID2204.cfg", path);
    EXPECT_EQ(0, ProfileFile(u"C:\\x\\a.cfg").FullPath(path));
    EXPECT_EQ(u"C:\\x\\a.cfg", path);
}

TEST_F(ProfileFileTest, MissingFileFailsReadsAndKeepsTheCallersValues)
{
    ProfileEntry entry = Entry(u"Brenvalto", u"Initialized", 0);
    EXPECT_EQ(1, store.ReadEntry(entry));
    EXPECT_EQ(0, entry.Number);
    entry.Number = 1234;
    EXPECT_EQ(1, store.ReadEntry(entry));
    EXPECT_EQ(1234, entry.Number);

    ProfileRecord record = NumberedRecord(u"GPU_0_Default", 5);
    ProfileRecord before = record;
    EXPECT_EQ(1, store.ReadProfile(record));
    for (int slot = 0; slot < kProfileSlotCount; ++slot)
        EXPECT_EQ(before.Number[slot], record.Number[slot]) << slot;
    ProfileEntry entries[2] = {Entry(u"Brenvalto", u"Top", 7), Entry(u"GPU_0_Default", u"Power", 8)};
    EXPECT_EQ(1, store.ReadEntries(entries, 2));
    EXPECT_EQ(7, entries[0].Number);
    EXPECT_EQ(8, entries[1].Number);
    EXPECT_FALSE(Exists(path));
}

// Every writer creates the file; those with a line break leave an empty line
// at its end.
TEST_F(ProfileFileTest, FirstWriteCreatesTheFile)
{
    struct Case {
        const char* name;
        int (*write)(ProfileFile&);
        bool lineBreak;
    };
    const Case cases[] = {
        {"WriteProfile", [](ProfileFile& f) { return f.WriteProfile(NumberedRecord(u"GPU_0_Default", 1)); }, true},
        {"WriteProfileNoNewline", [](ProfileFile& f) { return f.WriteProfileNoNewline(NumberedRecord(u"GPU_0_Default", 1)); }, false},
        {"WriteEntry", [](ProfileFile& f) { return f.WriteEntry(Entry(u"GPU_0_Default", u"CoreOffset", INT32_MIN)); }, false},
        {"WriteEntryDecimal", [](ProfileFile& f) { return f.WriteEntryDecimal(Entry(u"GPU_0_Default", u"CoreOffset", INT32_MIN)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder own;
        std::u16string file = own.File(u"Brenvalto_DID1B06.cfg");
        ProfileFile created(file);
        ASSERT_FALSE(Exists(file));
        EXPECT_EQ(0, c.write(created));
        ASSERT_TRUE(Exists(file));

        std::string text = ReadBytes(file);
        EXPECT_EQ(1, CountSections(text, "GPU_0_Default"));
        EXPECT_NE(std::string::npos, text.find("CoreOffset=-2147483648\r\n"));
        std::string tail = text.substr(text.size() - 4);
        EXPECT_EQ(c.lineBreak, tail == "\r\n\r\n") << text;

        ProfileEntry entry = Entry(u"GPU_0_Default", u"CoreOffset");
        EXPECT_EQ(0, created.ReadEntry(entry));
        EXPECT_EQ(INT32_MIN, entry.Number);
    }
}

TEST_F(ProfileFileTest, SectionWrittenTwiceKeepsOneCopyOfEachKey)
{
    ASSERT_EQ(0, store.WriteEntry(Entry(u"Brenvalto", u"Initialized", 1)));
    ASSERT_EQ(0, store.WriteProfile(NumberedRecord(u"GPU_0_Default", 100)));
    ASSERT_EQ(0, store.WriteProfile(NumberedRecord(u"GPU_1_Default", 300)));
    ASSERT_EQ(0, store.WriteProfile(NumberedRecord(u"GPU_0_Default", 500)));
    ASSERT_EQ(0, store.WriteEntryDecimal(Entry(u"Brenvalto", u"Initialized", 2)));

    std::string text = ReadBytes(path);
    EXPECT_EQ(1, CountSections(text, "GPU_0_Default"));
    EXPECT_EQ(1, CountSections(text, "Brenvalto"));
    EXPECT_EQ(WriteOrderKeys(), KeysOf(text, "GPU_0_Default"));
    EXPECT_EQ(std::vector<std::string>{"Initialized"}, KeysOf(text, "Brenvalto"));

    ProfileRecord second = NumberedRecord(u"GPU_0_Default", 500);
    ProfileRecord read = Record(u"GPU_0_Default");
    ASSERT_EQ(0, store.ReadProfile(read));
    ProfileRecord other = Record(u"GPU_1_Default");
    ASSERT_EQ(0, store.ReadProfile(other));
    ProfileRecord otherWritten = NumberedRecord(u"GPU_1_Default", 300);
    for (int slot : kProfileWriteOrder) {
        EXPECT_EQ(second.Number[slot], read.Number[slot]) << slot;
        EXPECT_EQ(otherWritten.Number[slot], other.Number[slot]) << slot;
    }
    ProfileEntry entry = Entry(u"Brenvalto", u"Initialized");
    ASSERT_EQ(0, store.ReadEntry(entry));
    EXPECT_EQ(2, entry.Number);
}

TEST_F(ProfileFileTest, WholeRecordRoundTripsAllKeysInOrder)
{
    ProfileRecord written = NumberedRecord(u"GPU_12_Profile3", 1000);
    ASSERT_EQ(0, store.WriteProfileNoNewline(written));

    std::string text = ReadBytes(path);
    std::vector<std::string> lines = TextLines(text);
    ASSERT_EQ(1u + kProfileKeyCount, lines.size()) << text;
    EXPECT_EQ("[GPU_12_Profile3]", lines[0]);
    for (int i = 0; i < kProfileKeyCount; ++i) {
        int slot = kProfileWriteOrder[i];
        EXPECT_EQ(Narrow(ProfileSlotKey(slot)) + "=" + std::to_string(written.Number[slot]), lines[1 + i]);
    }

    ProfileRecord read = Record(u"GPU_12_Profile3");
    ASSERT_EQ(0, store.ReadProfile(read));
    for (int slot : kProfileWriteOrder) {
        EXPECT_EQ(written.Number[slot], read.Number[slot]) << slot;
        EXPECT_EQ(std::to_string(written.Number[slot]), Narrow(read.ValueText[slot])) << slot;
    }
    // Slots without a key are neither written nor read.
    for (int slot : {4, 5, 6, 7, 8, 11, 16})
        EXPECT_EQ(0, read.Number[slot]) << slot;
}

TEST_F(ProfileFileTest, MissingKeysReadZeroForARecordAnd99ForAnEntry)
{
    ASSERT_EQ(0, store.WriteEntry(Entry(u"GPU_0_Default", u"Power", 100)));

    ProfileRecord record = NumberedRecord(u"GPU_0_Default", 7);
    ASSERT_EQ(0, store.ReadProfile(record));
    for (int slot : kProfileWriteOrder)
        EXPECT_EQ(slot == ProfileSlot::Power ? 100 : 0, record.Number[slot]) << slot;
    EXPECT_EQ("0", Narrow(record.ValueText[ProfileSlot::CoreOffset]));

    ProfileRecord elsewhere = NumberedRecord(u"GPU_3_Default", 7);
    ASSERT_EQ(0, store.ReadProfile(elsewhere));
    EXPECT_EQ(0, elsewhere.Number[ProfileSlot::Power]);

    ProfileEntry entry = Entry(u"GPU_0_Default", u"CoreOffset", 5);
    ASSERT_EQ(0, store.ReadEntry(entry));
    EXPECT_EQ(99, entry.Number);
    EXPECT_EQ("99", Narrow(entry.ValueText));
    entry = Entry(u"GPU_3_Default", u"Power", 5);
    ASSERT_EQ(0, store.ReadEntry(entry));
    EXPECT_EQ(99, entry.Number);
}

// A value reads as its leading decimal number, as C's text-to-integer
// conversion reads it: a note after the number does not make it another.
TEST_F(ProfileFileTest, ValuesReadAsTheirLeadingNumber)
{
    struct Case {
        const char* text;
        int32_t number;
    };
    const Case cases[] = {
        {"42", 42},
        {"-7", -7},
        {"+5", 5},
        {"007", 7},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"-99999999999999999999", INT32_MIN},
        {"1 ;note", 1},
        {"1x", 1},
        {"12abc", 12},
        {"1 2", 1},
        {"abc", 0},
        {"-", 0},
        {"", 0},
        {"0x10", 0},
        {"\x01\x02", 0},
    };
    std::string text = "[GPU_0_Default]\r\n";
    int i = 0;
    for (const Case& c : cases)
        text += "OverVolt" + std::to_string(i++) + "=" + c.text + "\r\n";
    WriteBytes(path, text);

    i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::u16string key = u"OverVolt" + Widen(std::to_string(i++));
        ProfileEntry entry = Entry(u"GPU_0_Default", key, 5);
        ASSERT_EQ(0, store.ReadEntry(entry));
        EXPECT_EQ(c.number, entry.Number);

        ProfileRecord record = Record(u"GPU_0_Default");
        std::fill(&record.Key[0][0], &record.Key[0][0] + sizeof(record.Key) / sizeof(char16_t), u'\0');
        std::copy(key.begin(), key.end(), record.Key[ProfileSlot::OverVolt]);
        record.Number[ProfileSlot::OverVolt] = 5;
        ASSERT_EQ(0, store.ReadProfile(record));
        EXPECT_EQ(c.number, record.Number[ProfileSlot::OverVolt]);
    }
}

// A record is read a section at a time; each key must read exactly as the
// single-key profile call reads it, whatever a hand-edited file holds.
TEST_F(ProfileFileTest, RecordReadsEveryKeyAsTheSingleKeyCallDoes)
{
    WriteBytes(path,
               "[Brenvalto]\r\nPower=1\r\n"
               "[GPU_0_Default]\r\n"
               "CoreOffset = 12 \r\n"
               "memoffset=5\r\n"
               "Power=\"77\"\r\n"
               "OverVolt='3'\r\n"
               "TempTarget=\"5\r\n"
               "Fan1Speed=1\r\nFan1Speed=2\r\n"
               "FanSpeedX0=1234567890123456789012345678901234567890\r\n"
               "FanSpeedY0=\"12345678901234567890123456789012\"\r\n"
               "Fan1Mode\r\n"
               "DisplayClock=\r\n"
               ";Fan2Speed=9\r\n"
               "Fan2Mode=\"\"\r\n"
               "LedMode=1=2\r\n"
               "\tLedRgb0\t=\t4\r\n"
               "LedRgb1=\" 8 \"\r\n"
               "\r\n"
               "[GPU_1_Default]\r\nLedBright=6\r\n");
    ProfileRecord record = Record(u"GPU_0_Default");
    ASSERT_EQ(0, store.ReadProfile(record));
    for (int slot : kProfileWriteOrder) {
        SCOPED_TRACE(Narrow(ProfileSlotKey(slot)));
        char16_t expected[kProfileTextSize] = {};
        GetPrivateProfileStringW(u"GPU_0_Default", ProfileSlotKey(slot), u"0", expected, kProfileTextSize,
                                 path.c_str());
        EXPECT_EQ(Narrow(expected), Narrow(record.ValueText[slot]));
    }
    // The same keys, missing ones and another section's, as entries.
    std::vector<ProfileEntry> entries;
    for (const char16_t* section : {u"GPU_0_Default", u"GPU_1_Default", u"Brenvalto", u"GPU_9_Default"})
        for (int slot : kProfileWriteOrder)
            entries.push_back(Entry(section, ProfileSlotKey(slot), 5));
    ASSERT_EQ(0, store.ReadEntries(entries.data(), entries.size()));
    for (const ProfileEntry& read : entries) {
        SCOPED_TRACE(Narrow(read.Section) + "." + Narrow(read.Key));
        ProfileEntry single = Entry(read.Section, read.Key, 5);
        ASSERT_EQ(0, store.ReadEntry(single));
        EXPECT_EQ(Narrow(single.ValueText), Narrow(read.ValueText));
        EXPECT_EQ(single.Number, read.Number);
    }

    using namespace ProfileSlot;
    EXPECT_EQ(12, record.Number[CoreOffset]);
    EXPECT_EQ(5, record.Number[MemOffset]);
    EXPECT_EQ(77, record.Number[Power]);
    EXPECT_EQ(1, record.Number[Fan1Speed]);
    EXPECT_EQ(INT32_MAX, record.Number[FanSpeedX0]); // 31 digits, far past int32
    EXPECT_EQ(1, record.Number[LedMode]);
    EXPECT_EQ(0, record.Number[LedBright]);
}

TEST_F(ProfileFileTest, FailedWritesReportFailure)
{
    const std::string kept = "[Brenvalto]\r\nInitialized=1\r\n";
    std::u16string locked = folder.File(u"Locked.cfg");
    WriteBytes(locked, kept);
    HANDLE exclusive = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, exclusive);
    std::u16string directory = folder.File(u"Folder.cfg");
    ASSERT_TRUE(CreateDirectoryW(directory.c_str(), nullptr));

    std::vector<std::u16string> targets = {
        folder.File(u"missing\\Brenvalto.cfg"),
        locked,
        directory,
        folder.File(std::u16string(256 - folder.Path().size() - 1, u'n')),
    };
    // Read-only counts only where the platform enforces it (not for root
    // under Wine).
    std::u16string readOnly = folder.File(u"ReadOnly.cfg");
    WriteBytes(readOnly, kept);
    ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    HANDLE probe = CreateFileW(readOnly.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        targets.push_back(readOnly);
    else
        CloseHandle(probe);

    for (const std::u16string& target : targets) {
        SCOPED_TRACE(Narrow(target));
        bool existed = Exists(target);
        ProfileFile file(target);
        EXPECT_EQ(1, file.WriteProfile(NumberedRecord(u"GPU_0_Default", 1)));
        EXPECT_EQ(1, file.WriteProfileNoNewline(NumberedRecord(u"GPU_0_Default", 1)));
        EXPECT_EQ(1, file.WriteEntry(Entry(u"Brenvalto", u"Initialized", 7)));
        EXPECT_EQ(1, file.WriteEntryDecimal(Entry(u"Brenvalto", u"Initialized", 7)));
        EXPECT_EQ(existed, Exists(target));
    }
    CloseHandle(exclusive);
    EXPECT_EQ(kept, ReadBytes(locked));
    if (targets.back() == readOnly) {
        EXPECT_EQ(kept, ReadBytes(readOnly));
    }

    // 255 characters is the longest path taken.
    std::u16string longest = folder.File(std::u16string(255 - folder.Path().size() - 1, u'n'));
    ASSERT_EQ(255u, longest.size());
    EXPECT_EQ(0, ProfileFile(longest).WriteEntry(Entry(u"Brenvalto", u"Initialized", 7)));
}

// A damaged file: text before the first section, lines without "=", unknown
// keys and a last line cut short. What can be read is read, and a write of
// one section keeps every other line.
TEST_F(ProfileFileTest, DamagedFileLoadsWhatItCanAndKeepsTheRest)
{
    const std::string damaged =
        "stray text before any section\r\n"
        "[Brenvalto]\r\n"
        "Initialized=1\r\n"
        "not a key line\r\n"
        "TransPercent=x9\r\n"
        "SomebodysKey=kept text\r\n"
        "\r\n"
        "[GPU_0_Default]\r\n"
        "CoreOffset=150\r\n"
        "MemOffset=-300\r\n"
        "Power=1#0\r\n"
        "ForeignKey=1\r\n"
        "[GPU_1_Start_OC]\r\n"
        "TempTarget=83\r\n"
        "FanSpeedX3=4\r\n"
        "FanSpe";
    WriteBytes(path, damaged);

    ProfileEntry entry = Entry(u"Brenvalto", u"Initialized");
    ASSERT_EQ(0, store.ReadEntry(entry));
    EXPECT_EQ(1, entry.Number);
    entry = Entry(u"Brenvalto", u"TransPercent");
    ASSERT_EQ(0, store.ReadEntry(entry));
    EXPECT_EQ(0, entry.Number);

    ProfileRecord gpu0 = Record(u"GPU_0_Default");
    ASSERT_EQ(0, store.ReadProfile(gpu0));
    EXPECT_EQ(150, gpu0.Number[ProfileSlot::CoreOffset]);
    EXPECT_EQ(-300, gpu0.Number[ProfileSlot::MemOffset]);
    EXPECT_EQ(1, gpu0.Number[ProfileSlot::Power]);
    ProfileRecord gpu1 = Record(u"GPU_1_Start_OC");
    ASSERT_EQ(0, store.ReadProfile(gpu1));
    EXPECT_EQ(83, gpu1.Number[ProfileSlot::TempTarget]);
    EXPECT_EQ(4, gpu1.Number[ProfileSlot::FanSpeedX(3)]);

    ProfileRecord profile = NumberedRecord(u"GPU_0_Profile1", 20);
    ASSERT_EQ(0, store.WriteProfile(profile));
    ASSERT_EQ(0, store.WriteEntry(Entry(u"GPU_0_Default", u"Power", 110)));

    // Every line of the damaged file is still there, in its order.
    std::vector<std::string> after = TextLines(ReadBytes(path));
    size_t at = 0;
    for (const std::string& line : TextLines(damaged)) {
        std::string expected = line == "Power=1#0" ? "Power=110" : line;
        while (at < after.size() && after[at] != expected)
            ++at;
        EXPECT_LT(at, after.size()) << "lost or moved: " << line;
    }
    ProfileRecord read = Record(u"GPU_0_Profile1");
    ASSERT_EQ(0, store.ReadProfile(read));
    for (int slot : kProfileWriteOrder)
        EXPECT_EQ(profile.Number[slot], read.Number[slot]) << slot;
    gpu1 = Record(u"GPU_1_Start_OC");
    ASSERT_EQ(0, store.ReadProfile(gpu1));
    EXPECT_EQ(83, gpu1.Number[ProfileSlot::TempTarget]);
}

// A file cut short anywhere reads every line before the cut, and the next
// write keeps them.
TEST_F(ProfileFileTest, TruncatedFileKeepsWhatWasBeforeTheCut)
{
    ASSERT_EQ(0, store.WriteEntry(Entry(u"Brenvalto", u"Initialized", 1)));
    ASSERT_EQ(0, store.WriteProfile(NumberedRecord(u"GPU_0_Default", 10)));
    ASSERT_EQ(0, store.WriteProfile(NumberedRecord(u"GPU_0_Start_OC", 200)));
    const std::string whole = ReadBytes(path);

    struct Case {
        const char* name;
        size_t cut;
    };
    size_t header = whole.find("[GPU_0_Start_OC]");
    size_t key = whole.find("FanSpeedX7=", whole.find("[GPU_0_Default]"));
    size_t value = whole.find("LedRgb0=", header);
    const Case cases[] = {
        {"inside a section header", header + 7},
        {"inside a key name", key + 5},
        {"after an equals sign", value + 8},
        {"inside a line break", value - 1},
    };
    ProfileRecord full0 = NumberedRecord(u"GPU_0_Default", 10);
    ProfileRecord full1 = NumberedRecord(u"GPU_0_Start_OC", 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string cutText = whole.substr(0, c.cut);
        WriteBytes(path, cutText);

        // The keys whose lines are whole before the cut.
        std::vector<std::string> wholeLines = Lines(cutText);
        if (!wholeLines.empty() && cutText.back() != '\n')
            wholeLines.pop_back();
        auto present = [&](const ProfileRecord& r, int slot) {
            std::string line = Narrow(ProfileSlotKey(slot)) + "=" + std::to_string(r.Number[slot]);
            bool inSection = false;
            for (const std::string& l : wholeLines) {
                if (!l.empty() && l[0] == '[')
                    inSection = l == "[" + Narrow(r.Section) + "]";
                else if (inSection && l == line)
                    return true;
            }
            return false;
        };
        auto check = [&](const ProfileRecord& full) {
            ProfileRecord read = Record(full.Section);
            ASSERT_EQ(0, store.ReadProfile(read));
            for (int slot : kProfileWriteOrder) {
                if (present(full, slot)) {
                    EXPECT_EQ(full.Number[slot], read.Number[slot]) << Narrow(full.Section) << " " << slot;
                }
            }
        };
        check(full0);
        check(full1);

        ASSERT_EQ(0, store.WriteEntryDecimal(Entry(u"Brenvalto", u"AudioMsg", 1)));
        check(full0);
        check(full1);
        ProfileEntry entry = Entry(u"Brenvalto", u"Initialized");
        ASSERT_EQ(0, store.ReadEntry(entry));
        EXPECT_EQ(1, entry.Number);
        std::vector<std::string> after = TextLines(ReadBytes(path));
        for (const std::string& line : TextLines(cutText)) {
            bool found = false;
            for (const std::string& a : after)
                found = found || a == line;
            EXPECT_TRUE(found) << "lost: " << line;
        }
    }
}

} // namespace
