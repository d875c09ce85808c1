/*
 * Stores profile records and single key entries in a Windows INI file and reads them back, through
 * the system's private-profile functions. A writer resolves the full path, opens the file for
 * appending, sets its keys one at a time while that handle is held, then adds a line break if the
 * call wants one. A reader opens the file only to prove that it exists, then takes a whole section
 * at once and searches its lines in memory, or asks for a single key. Slot numbers tie it
 * together: key tables name each slot, and order tables choose which slots are stored.
 */
#include "gpu/ProfileFile.h"

#include <cstring>
#include <map>
#include <vector>

namespace {

// In characters, terminator included; a module path that fills the buffer counts as cut off and
// makes FullPath fail.
constexpr int kMaxModulePath = 512;
// Longest path FullPath accepts, in characters without the terminator.
constexpr size_t kMaxFilePath = 255;

// The X and Y tables run in parallel: index i in both belongs to curve point i, and ProfileSlotKey
// interleaves them.
const char16_t* const kFanSpeedXKeys[20] = {
    u"FanSpeedX0", u"FanSpeedX1", u"FanSpeedX2", u"FanSpeedX3", u"FanSpeedX4",
    u"FanSpeedX5", u"FanSpeedX6", u"FanSpeedX7", u"FanSpeedX8", u"FanSpeedX9",
    u"FanSpeedX10", u"FanSpeedX11", u"FanSpeedX12", u"FanSpeedX13", u"FanSpeedX14",
    u"FanSpeedX15", u"FanSpeedX16", u"FanSpeedX17", u"FanSpeedX18", u"FanSpeedX19",
};

const char16_t* const kFanSpeedYKeys[20] = {
    u"FanSpeedY0", u"FanSpeedY1", u"FanSpeedY2", u"FanSpeedY3", u"FanSpeedY4",
    u"FanSpeedY5", u"FanSpeedY6", u"FanSpeedY7", u"FanSpeedY8", u"FanSpeedY9",
    u"FanSpeedY10", u"FanSpeedY11", u"FanSpeedY12", u"FanSpeedY13", u"FanSpeedY14",
    u"FanSpeedY15", u"FanSpeedY16", u"FanSpeedY17", u"FanSpeedY18", u"FanSpeedY19",
};

// Slots 57 to 74, from FanPointTj0 on.
const char16_t* const kTailKeys[18] = {
    u"FanPointTj0", u"FanPointRpm0", u"FanPointTj1", u"FanPointRpm1",
    u"FanPointTj2", u"FanPointRpm2", u"FanPointTj10", u"FanPointRpm10",
    u"FanPointTj11", u"FanPointRpm11", u"FanPointTj12", u"FanPointRpm12",
    u"LedMode", u"LedRgb0", u"LedRgb1", u"LedBright", u"LedLogo", u"LedArmor",
};

// The text of a fixed-size field: up to its terminator or its end.
template <size_t N>
std::u16string FieldText(const char16_t (&field)[N])
{
    size_t n = 0;
    while (n < N && field[n])
        ++n;
    return std::u16string(field, n);
}

// Cuts the text to N - 1 characters and zeroes the rest of the field, so the result is terminated
// and no remnant of a longer earlier value stays behind.
template <size_t N>
void SetField(char16_t (&field)[N], const std::u16string& text)
{
    size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), n * sizeof(char16_t));
    std::memset(field + n, 0, (N - n) * sizeof(char16_t));
}

// A null text clears the field. FillProfileKeys relies on this for slots that have no key name.
template <size_t N>
void SetField(char16_t (&field)[N], const char16_t* text)
{
    SetField(field, std::u16string(text ? text : u""));
}

std::u16string DecimalText(int32_t value)
{
    // Through int64 so that INT32_MIN has a magnitude.
    int64_t v = value;
    bool negative = v < 0;
    if (negative)
        v = -v;
    // Ten digits are the most needed (2147483648); they are collected lowest first and copied out
    // in reverse.
    char16_t digits[12];
    int n = 0;
    // The test comes after the first digit, so 0 gives "0" and not an empty text.
    do {
        digits[n++] = static_cast<char16_t>(u'0' + v % 10);
        v /= 10;
    } while (v);
    std::u16string text;
    if (negative)
        text.push_back(u'-');
    while (n)
        text.push_back(digits[--n]);
    return text;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string Trimmed(const std::u16string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace

// A value's number as C's text-to-integer conversion reads it: leading
// blanks, an optional sign, the digits up to the first other character (so
// "1 ;note" is 1); no digits give 0. Beyond int32 it stays at its end.
int32_t DecimalOf(const std::u16string& text)
{
    size_t i = 0;
    while (i < text.size() && (IsBlank(text[i]) || text[i] == u'\r' || text[i] == u'\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    // Digits stop being added once v is past 2147483648, so v cannot overflow however long the
    // text is. "99999999999" stops at 9999999999 and is then held at 2147483647, while
    // "-2147483648" still comes out exactly.
    int64_t v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        if (v <= int64_t(INT32_MAX) + 1)
            v = v * 10 + (text[i] - u'0');
    if (negative)
        v = -v;
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// True for a network path (two leading backslashes) or a drive followed by a separator. "C:name"
// has no separator in third place, so it counts as relative.
bool IsFullPath(const std::u16string& name)
{
    if (name.size() >= 2 && name[0] == u'\\' && name[1] == u'\\')
        return true;
    return name.size() >= 3 && name[1] == u':' && (name[2] == u'\\' || name[2] == u'/');
}

namespace {

// Opens the file for appending, creating it when missing. Others may read and
// rewrite it meanwhile: the profile functions do exactly that.
HANDLE OpenForAppend(const std::u16string& path)
{
    // Append access without general write access makes each write land at the current end of the
    // file, even after the profile functions have made it longer through their own handles.
    return CreateFileW(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE OpenForRead(const std::u16string& path)
{
    return CreateFileW(path.c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool AppendLineBreak(HANDLE file)
{
    static const char kLineBreak[2] = {'\r', '\n'};
    DWORD written = 0;
    // A short write counts as failure too.
    return WriteFile(file, kLineBreak, sizeof(kLineBreak), &written, nullptr) && written == sizeof(kLineBreak);
}

// The text must not be null: the profile function takes a null value as an order to delete the
// key.
bool WriteText(const std::u16string& path, const std::u16string& section, const std::u16string& key,
               const char16_t* text)
{
    return WritePrivateProfileStringW(section.c_str(), key.c_str(), text, path.c_str()) != FALSE;
}

// The caller's text buffer receives the decimal form that was written.
bool WriteKey(const std::u16string& path, const std::u16string& section, const std::u16string& key,
              int32_t number, char16_t (&text)[kProfileTextSize])
{
    SetField(text, DecimalText(number));
    return WriteText(path, section, key, text);
}

// A missing key reads as the fallback text.
int32_t ReadKey(const std::u16string& path, const std::u16string& section, const std::u16string& key,
                const char16_t* fallback, char16_t (&text)[kProfileTextSize])
{
    // The value is cut to kProfileTextSize - 1 characters. A key that is present with an empty
    // value does not use the fallback and reads as 0.
    GetPrivateProfileStringW(section.c_str(), key.c_str(), fallback, text, kProfileTextSize, path.c_str());
    return DecimalOf(FieldText(text));
}

// The "key=value" lines of one section, read with one call: a call per key
// makes the profile functions look the file up again each time, which is
// what a record's 75 keys mostly cost.
std::vector<std::u16string> SectionLines(const std::u16string& path, const std::u16string& section)
{
    std::vector<char16_t> buffer(4096);
    for (;;) {
        DWORD n = GetPrivateProfileSectionW(section.c_str(), buffer.data(), DWORD(buffer.size()), path.c_str());
        // When the buffer is too small the function returns its size less 2, so a smaller count
        // means the section fitted: with 4096 characters, 4094 doubles the buffer and 4093 is
        // accepted. Growth ends at 1048576 characters, where whatever was read is used.
        if (n + 2 < buffer.size() || buffer.size() >= (1u << 20)) {
            std::vector<std::u16string> lines;
            // The lines lie one after another, each with its own terminator, and an empty one
            // marks the end. A missing section gives n = 0 and therefore no lines.
            for (size_t i = 0; i < n && buffer[i];) {
                std::u16string line(&buffer[i]);
                i += line.size() + 1;
                lines.push_back(std::move(line));
            }
            return lines;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Ordinal comparison that ignores case, as key names in profile files are not case-sensitive.
bool SameKey(const std::u16string& a, const std::u16string& b)
{
    return a.size() == b.size() &&
           CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// What the single-key read gives for key: the first line of that key, its
// value without blanks around it nor the quotes that enclose it, cut to the
// field; the fallback when no line has the key. Its number as ReadKey's.
int32_t LookUpKey(const std::vector<std::u16string>& lines, const std::u16string& key, const char16_t* fallback,
                  char16_t (&text)[kProfileTextSize])
{
    // The fallback goes in first and is replaced only if a line matches, so "key=" gives an empty
    // text and 0, not the fallback.
    SetField(text, fallback);
    for (const std::u16string& line : lines) {
        size_t equals = line.find(u'=');
        if (equals == std::u16string::npos || !SameKey(Trimmed(line.substr(0, equals)), key))
            continue;
        std::u16string value = Trimmed(line.substr(equals + 1));
        // Blanks are trimmed before the quotes are tested, so the value in CoreOffset = "150"
        // becomes 150. The size test keeps a lone quote character as it is.
        if (value.size() >= 2 && (value[0] == u'"' || value[0] == u'\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        SetField(text, value);
        break;
    }
    return DecimalOf(FieldText(text));
}

} // namespace

// Used for both writing and reading, so a slot left out here (4 to 8, 11 and 16) is neither stored
// nor loaded. In a new section the keys appear in this order; keys that already exist keep their
// place.
const int kProfileWriteOrder[kProfileKeyCount] = {
    9, 10, 12, 13, 14, 15, 0, 1, 2, 3,
    17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
    37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56,
    57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74,
};

// Returns null for a slot without a name. FillProfileKeys turns that into an empty key, which the
// slot loops skip.
const char16_t* ProfileSlotKey(int slot)
{
    using namespace ProfileSlot;
    switch (slot) {
    case Fan1Speed: return u"Fan1Speed";
    case Fan1Mode: return u"Fan1Mode";
    case Fan2Speed: return u"Fan2Speed";
    case Fan2Mode: return u"Fan2Mode";
    case CoreOffset: return u"CoreOffset";
    case MemOffset: return u"MemOffset";
    case TempTarget: return u"TempTarget";
    case DisplayClock: return u"DisplayClock";
    case OverVolt: return u"OverVolt";
    case Power: return u"Power";
    default: break;
    }
    // Curve slots alternate X and Y. Three past FanSpeedX0, the remainder 1 picks the Y table and
    // the quotient 1 the second name: FanSpeedY1.
    if (slot >= FanSpeedX0 && slot < FanPointTj0)
        return ((slot - FanSpeedX0) % 2 ? kFanSpeedYKeys : kFanSpeedXKeys)[(slot - FanSpeedX0) / 2];
    if (slot >= FanPointTj0 && slot < kProfileSlotCount)
        return kTailKeys[slot - FanPointTj0];
    return nullptr;
}

template <int SectionSize, int Slots>
void ProfileRecordOf<SectionSize, Slots>::SetSection(const std::u16string& name)
{
    // Cut to kProfileTextSize - 1 characters even where the Section field has more room, so both
    // record types shorten a long name alike.
    SetField(Section, name.substr(0, kProfileTextSize - 1));
}

// SetSection is defined in this source file, so the record types other files use have to be
// instantiated here.
template struct ProfileRecordOf<kProfileSectionSize, kProfileSlotCount>;
template struct ProfileRecordOf<kProfileTextSize, kProfile2SlotCount>;

// Edition 2's counterpart of kProfileWriteOrder, with its own slot numbers. Slots 18 to 37 hold
// ten curve points, and 38 to 43 the lighting keys.
const int kProfile2WriteOrder[kProfile2KeyCount] = {
    10, 11, 13, 14, 15, 16, 3, 4,
    18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,
    38, 39, 40, 41, 42, 43,
};

const char16_t* Profile2SlotKey(int slot)
{
    using namespace ProfileSlot2;
    if (slot == FanSpeed)
        return u"FanSpeed";
    if (slot == FanMode)
        return u"FanMode";
    // The clock keys and the curve stand one slot further on than in the
    // per-GPU record, the lighting keys right after the curve.
    if (slot >= CoreOffset && slot < LedMode)
        return ProfileSlotKey(slot - 1);
    // Moves the slot by its distance from this edition's LedMode to the per-GPU one: one past
    // LedMode gives LedRgb0.
    if (slot >= LedMode && slot < kProfile2SlotCount)
        return ProfileSlotKey(ProfileSlot::LedMode + slot - LedMode);
    return nullptr;
}

void FillProfileKeys(ProfileRecord2& record)
{
    for (int slot = 0; slot < kProfile2SlotCount; ++slot)
        SetField(record.Key[slot], Profile2SlotKey(slot));
}

// Has to cover each slot the order table names, since an empty Key makes writing and reading pass
// over that slot without an error.
void FillProfileKeys(ProfileRecord& record)
{
    for (int slot = 0; slot < kProfileSlotCount; ++slot)
        SetField(record.Key[slot], ProfileSlotKey(slot));
}

void ProfileEntry::SetSection(const std::u16string& name) { SetField(Section, name); }

void ProfileEntry::SetKey(const std::u16string& name) { SetField(Key, name); }

// The device id always gives four upper-case hex digits, highest first: 0x1B80 adds 1, B, 8, 0,
// and 0x0042 keeps its leading zeros.
std::u16string ConfigFileName(uint16_t deviceId)
{
    static const char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string name = u"Brenvalto_DID";
    for (int shift = 12; shift >= 0; shift -= 4)
        name.push_back(kHex[(deviceId >> shift) & 0xF]);
    return name + u".cfg";
}

ProfileFile::ProfileFile(const std::u16string& fileName)
    : ScratchRecord{}, ScratchEntry{}, FileName(fileName.empty() ? u"Brenvalto.ini" : fileName)
{
}

ProfileFile::~ProfileFile() = default;

// Returns 0 on success, 1 on failure. A relative name is placed beside the running program,
// because the profile functions would otherwise look for a bare name in the Windows directory. On
// the length failure path has already been set, so callers must go by the result.
int ProfileFile::FullPath(std::u16string& path) const
{
    if (IsFullPath(FileName)) {
        path = FileName;
    } else {
        char16_t module[kMaxModulePath];
        DWORD n = GetModuleFileNameW(nullptr, module, kMaxModulePath);
        // A result equal to the buffer size means the module path was truncated.
        if (n == 0 || n >= static_cast<DWORD>(kMaxModulePath))
            return 1;
        std::u16string folder(module, n);
        size_t cut = folder.rfind(u'\\');
        if (cut == std::u16string::npos)
            return 1;
        // cut + 1 keeps the backslash, so the name can be added directly.
        path = folder.substr(0, cut + 1) + FileName;
    }
    return path.size() > kMaxFilePath ? 1 : 0;
}

namespace {

// The open for appending creates the file and keeps the writers from
// reporting success on a file they could not reach.
template <typename Fn>
int AppendTo(const ProfileFile& store, bool newline, Fn writeKeys)
{
    std::u16string path;
    if (store.FullPath(path))
        return 1;
    HANDLE file = OpenForAppend(path);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    // The handle stays open while the profile functions open the file themselves, which works
    // because OpenForAppend shares reading, writing and deleting.
    bool ok = writeKeys(path);
    // The line break must come after the keys, to land behind the last text they added. It is left
    // out when a key failed.
    if (ok && newline)
        ok = AppendLineBreak(file);
    CloseHandle(file);
    return ok ? 0 : 1;
}

// The profile functions read a missing file as empty; the open tells the
// caller that there was none.
template <typename Fn>
int ReadFrom(const ProfileFile& store, Fn readKeys)
{
    std::u16string path;
    if (store.FullPath(path))
        return 1;
    HANDLE file = OpenForRead(path);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    // Only a bad path or a failed open is reported. A missing section or key still ends in 0, with
    // the fallback values in place.
    readKeys(path);
    CloseHandle(file);
    return 0;
}

// Either edition's record, in the order its slots are written and read.
template <typename Record, size_t N>
bool WriteSlots(const std::u16string& path, const Record& record, const int (&order)[N])
{
    std::u16string section = FieldText(record.Section);
    char16_t text[kProfileTextSize];
    for (int slot : order) {
        std::u16string key = FieldText(record.Key[slot]);
        // The number is what gets stored; the record's ValueText is not used. The first failed key
        // ends the loop, and the keys before it remain in the file.
        if (!key.empty() && !WriteKey(path, section, key, record.Number[slot], text))
            return false;
    }
    return true;
}

template <typename Record, size_t N>
void ReadSlots(const std::u16string& path, Record& record, const int (&order)[N])
{
    const std::vector<std::u16string> lines = SectionLines(path, FieldText(record.Section));
    for (int slot : order) {
        std::u16string key = FieldText(record.Key[slot]);
        if (key.empty())
            continue;
        // Sets both ValueText and Number. A key missing from the section reads as 0, so old values
        // in the record do not survive a successful read.
        record.Number[slot] = LookUpKey(lines, key, u"0", record.ValueText[slot]);
    }
}

// "%04X" of the number's 32 bits.
std::u16string HexText(int32_t value)
{
    static const char16_t kHex[] = u"0123456789ABCDEF";
    uint32_t v = static_cast<uint32_t>(value);
    std::u16string digits;
    // Runs at least once so that 0 has a digit. 255 gives "FF" and is padded to "00FF"; -1 gives
    // "FFFFFFFF", since four digits are a minimum and not a limit.
    do {
        digits.insert(digits.begin(), kHex[v & 0xF]);
        v >>= 4;
    } while (v);
    return std::u16string(digits.size() < 4 ? 4 - digits.size() : 0, u'0') + digits;
}

// Radix 10 stores Number in decimal and 16 in hex; other values store ValueText as it stands. The
// readers parse decimal only, so a stored "00FF" comes back with Number 0 and its digits in
// ValueText.
bool WriteOne(const std::u16string& path, const ProfileEntry& entry, int radix = 10)
{
    const std::u16string section = FieldText(entry.Section), key = FieldText(entry.Key);
    if (radix == 16)
        return WriteText(path, section, key, HexText(entry.Number).c_str());
    if (radix != 10)
        return WriteText(path, section, key, FieldText(entry.ValueText).c_str());
    char16_t text[kProfileTextSize];
    return WriteKey(path, section, key, entry.Number, text);
}

} // namespace

int ProfileFile::WriteProfile(const ProfileRecord& record)
{
    return AppendTo(*this, true, [&](const std::u16string& path) { return WriteSlots(path, record, kProfileWriteOrder); });
}

int ProfileFile::WriteProfileNoNewline(const ProfileRecord& record)
{
    return AppendTo(*this, false, [&](const std::u16string& path) { return WriteSlots(path, record, kProfileWriteOrder); });
}

int ProfileFile::WriteProfile(const ProfileRecord2& record)
{
    return AppendTo(*this, true, [&](const std::u16string& path) { return WriteSlots(path, record, kProfile2WriteOrder); });
}

int ProfileFile::WriteProfileNoNewline(const ProfileRecord2& record)
{
    return AppendTo(*this, false, [&](const std::u16string& path) { return WriteSlots(path, record, kProfile2WriteOrder); });
}

// Adds no line break, unlike WriteEntryDecimal, so repeated single writes do not pile up empty
// lines.
int ProfileFile::WriteEntry(const ProfileEntry& entry, int radix)
{
    return AppendTo(*this, false, [&](const std::u16string& path) { return WriteOne(path, entry, radix); });
}

int ProfileFile::WriteEntryDecimal(const ProfileEntry& entry)
{
    return AppendTo(*this, true, [&](const std::u16string& path) { return WriteOne(path, entry); });
}

int ProfileFile::ReadProfile(ProfileRecord& record) const
{
    return ReadFrom(*this, [&](const std::u16string& path) { ReadSlots(path, record, kProfileWriteOrder); });
}

int ProfileFile::ReadProfile(ProfileRecord2& record) const
{
    return ReadFrom(*this, [&](const std::u16string& path) { ReadSlots(path, record, kProfile2WriteOrder); });
}

int ProfileFile::ReadEntry(ProfileEntry& entry) const
{
    return ReadFrom(*this, [&](const std::u16string& path) {
        // A missing key gives 99, where the record readers give 0; the caller cannot tell it from
        // a stored 99.
        entry.Number = ReadKey(path, FieldText(entry.Section), FieldText(entry.Key), u"99", entry.ValueText);
    });
}

// Gives each entry what ReadEntry would, but reads a section once however many entries name it.
// Entries may be in any order of sections. If the file cannot be opened, the result is 1 and the
// entries are unchanged.
int ProfileFile::ReadEntries(ProfileEntry* entries, size_t count) const
{
    return ReadFrom(*this, [&](const std::u16string& path) {
        // Lines already read, by section name. Names that differ only in case get separate reads,
        // which give the same lines.
        std::map<std::u16string, std::vector<std::u16string>> sections;
        for (size_t i = 0; i < count; ++i) {
            ProfileEntry& entry = entries[i];
            const std::u16string section = FieldText(entry.Section);
            auto found = sections.find(section);
            if (found == sections.end())
                found = sections.emplace(section, SectionLines(path, section)).first;
            entry.Number = LookUpKey(found->second, FieldText(entry.Key), u"99", entry.ValueText);
        }
    });
}

// A section without lines counts as absent, and so does a file that cannot be opened: ReadFrom
// then never runs the lambda and found stays false.
bool ProfileFile::HasSection(const std::u16string& section) const
{
    bool found = false;
    ReadFrom(*this, [&](const std::u16string& path) { found = !SectionLines(path, section).empty(); });
    return found;
}
