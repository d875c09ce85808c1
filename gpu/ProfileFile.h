// The configuration store: one INI-style file per graphics card beside the
// program, read and written one key or one whole per-GPU record at a time
// through the platform's profile-string functions. Nothing stays open between
// operations.
#pragma once
#include <cstdint>
#include <string>

// Slot numbers of a per-GPU record. Slots 4 to 8, 11 and 16 carry no key.
namespace ProfileSlot {
enum : int {
    Fan1Speed = 0,
    Fan1Mode = 1,
    Fan2Speed = 2,
    Fan2Mode = 3,
    CoreOffset = 9,
    MemOffset = 10,
    TempTarget = 12,
    DisplayClock = 13,
    OverVolt = 14,
    Power = 15,
    FanSpeedX0 = 17, // FanSpeedX(i) = 17 + 2i, i = 0 to 19
    FanSpeedY0 = 18, // FanSpeedY(i) = 18 + 2i
    FanPointTj0 = 57, // FanPointTj(k), k = 0 to 2 and 10 to 12
    FanPointRpm0 = 58,
    LedMode = 69,
    LedRgb0 = 70,
    LedRgb1 = 71,
    LedBright = 72,
    LedLogo = 73,
    LedArmor = 74,
};

constexpr int FanSpeedX(int i) { return FanSpeedX0 + 2 * i; }
constexpr int FanSpeedY(int i) { return FanSpeedY0 + 2 * i; }
// Point k of the point curve: 0 to 2 for fan 1, 10 to 12 for fan 2.
constexpr int FanPointTj(int k) { return FanPointTj0 + 2 * (k < 10 ? k : k - 7); }
constexpr int FanPointRpm(int k) { return FanPointTj(k) + 1; }
} // namespace ProfileSlot

constexpr int kProfileSlotCount = 75;
constexpr int kProfileKeyCount = 68;
constexpr int kProfileTextSize = 32; // 31 characters and the terminator
constexpr int kProfileSectionSize = 128;

// The slots in the order a record is written and read (and so the order of
// the keys in a section the store creates): 9, 10, 12 to 15, 0 to 3, 17 to 74.
extern const int kProfileWriteOrder[kProfileKeyCount];

// The key name of a slot, or nullptr for a slot without a key.
const char16_t* ProfileSlotKey(int slot);

// One whole section. The caller fills the section and the keys (see
// FillProfileKeys) and, for a write, the numbers; the store fills the texts.
template <int SectionSize, int Slots>
struct ProfileRecordOf {
    char16_t Section[SectionSize];
    char16_t Key[Slots][kProfileTextSize];
    char16_t ValueText[Slots][kProfileTextSize];
    int32_t Number[Slots];

    // Copies at most 31 characters of the name.
    void SetSection(const std::u16string& name);
};

// One per-GPU section.
using ProfileRecord = ProfileRecordOf<kProfileSectionSize, kProfileSlotCount>;

// Puts the 68 key names into their slots; the other slots get empty names.
void FillProfileKeys(ProfileRecord& record);

// Slot numbers of an edition-2 record (one section for the card). Slots 0
// to 2, 5 to 9, 12 and 17 carry no key.
namespace ProfileSlot2 {
enum : int {
    FanSpeed = 3,
    FanMode = 4,
    CoreOffset = 10,
    MemOffset = 11,
    TempTarget = 13,
    DisplayClock = 14,
    OverVolt = 15,
    Power = 16,
    FanSpeedX0 = 18, // FanSpeedX(d) = 18 + 2d, d = 0 to 9
    FanSpeedY0 = 19, // FanSpeedY(d) = 19 + 2d
    LedMode = 38,
    LedRgb0 = 39,
    LedRgb1 = 40,
    LedBright = 41,
    LedLogo = 42,
    LedArmor = 43,
};

constexpr int FanSpeedX(int d) { return FanSpeedX0 + 2 * d; }
constexpr int FanSpeedY(int d) { return FanSpeedY0 + 2 * d; }
} // namespace ProfileSlot2

constexpr int kProfile2SlotCount = 44;
constexpr int kProfile2KeyCount = 34;

// The edition-2 slots in the order a record is written and read: 10, 11,
// 13 to 16, 3, 4, 18 to 43.
extern const int kProfile2WriteOrder[kProfile2KeyCount];

// The key name of an edition-2 slot, or nullptr for a slot without a key.
const char16_t* Profile2SlotKey(int slot);

// The edition-2 record: the card's one section.
using ProfileRecord2 = ProfileRecordOf<kProfileTextSize, kProfile2SlotCount>;

// Puts the 34 key names into their slots; the other slots get empty names.
void FillProfileKeys(ProfileRecord2& record);

// One key of one section.
struct ProfileEntry {
    char16_t Section[kProfileTextSize];
    char16_t Key[kProfileTextSize];
    char16_t ValueText[kProfileTextSize];
    int32_t Number;

    // Each copies at most 31 characters.
    void SetSection(const std::u16string& name);
    void SetKey(const std::u16string& name);
};

// A value's number as C's text-to-integer conversion reads it: leading
// blanks, an optional sign, the digits up to the first other character; no
// digits give 0; beyond int32 it stays at its end.
int32_t DecimalOf(const std::u16string& text);
// "X:\..." or "\\server\...": a path that names its file whatever the
// current folder.
bool IsFullPath(const std::u16string& name);

// "Brenvalto_DID%04X.cfg" for the PCI device id of the first GPU.
std::u16string ConfigFileName(uint16_t deviceId);

class ProfileFile {
public:
    // A bare name is looked for in the program's folder; a full path
    // ("X:\..." or "\\server\...") is taken as it is.
    explicit ProfileFile(const std::u16string& fileName = u"Brenvalto.ini");
    ~ProfileFile();

    // Each returns 0 on success and 1 when the path is refused (see
    // FullPath), the file cannot be opened or a key cannot be written.
    // Writers create the file when it is missing; those with a line break
    // append one empty line to the file after the keys. A write that fails
    // part-way leaves the keys before it written.
    int WriteProfile(const ProfileRecord& record);
    int WriteProfileNoNewline(const ProfileRecord& record);
    int WriteProfile(const ProfileRecord2& record);
    int WriteProfileNoNewline(const ProfileRecord2& record);
    // radix 10: the number in decimal; 16: the number as four or more
    // upper-case hexadecimal digits ("%04X"); any other: the entry's value
    // text as it stands.
    int WriteEntry(const ProfileEntry& entry, int radix = 10);
    int WriteEntryDecimal(const ProfileEntry& entry);

    // A missing file returns 1 and leaves the caller's record as it was. A
    // missing key reads as the default: 0 for a record, 99 for a single
    // entry. A value's number is its leading decimal number, as C's
    // text-to-integer conversion reads it (no digits: 0); ValueText keeps the
    // text as read.
    int ReadProfile(ProfileRecord& record) const;
    int ReadProfile(ProfileRecord2& record) const;
    int ReadEntry(ProfileEntry& entry) const;
    // Reads each entry as ReadEntry does, looking at each section once.
    int ReadEntries(ProfileEntry* entries, size_t count) const;
    // Whether the file holds the section with at least one key; false when
    // the file cannot be read.
    bool HasSection(const std::u16string& section) const;

    // The file's full path; 1 when it is 256 characters or longer, or the
    // program's folder cannot be found.
    int FullPath(std::u16string& path) const;

    // Members in their fixed order; the scratch records are not used by the
    // operations, which take the caller's.
    ProfileRecord ScratchRecord;
    ProfileEntry ScratchEntry;
    std::u16string FileName;
};
