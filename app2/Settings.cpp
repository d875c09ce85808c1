// The main window's share of the start-up that reads the card and the
// configuration file: board flags, the GPU's name and limits, the settings
// load and the first-run file.
#include "app2/BrenvaltoDlg.h"

#include "app2/MsgDlg.h"
#include "app2/SettingDlg.h"
#include "gdi/GdiHelpers.h"
#include "gpu/AutoRun.h"
#include "gpu/GpuInfo.h"
#include "gpu/ProfileFile.h"
#include "nvapi/NvApi.h"

namespace brv2 {

namespace {

constexpr const char16_t* kProgramSection = u"Brenvalto";
constexpr const char16_t* kStartupSection = u"Windows Startup";
constexpr const char16_t* kFanSection = u"CoustomFanSpeed";
constexpr const char16_t* kProfileSections[] = {u"Default", u"Start_OC", u"Profile1", u"Profile2", u"Profile3"};

// The devices whose voltage the tuning panel sets in percent.
constexpr uint16_t kPercentVoltageDevices[] = {0x1B06, 0x1B07, 0x1B80, 0x1B81, 0x1B82, 0x1B87, 0x1C02,
                                               0x1C03, 0x1C07, 0x1C09, 0x1C81, 0x1C82, 0x1D01};

std::u16string Digit(int d) { return std::u16string(1, char16_t(u'0' + d)); }

ProfileEntry Entry(const char16_t* section, const std::u16string& key, int32_t number = 0)
{
    ProfileEntry entry = {};
    entry.SetSection(section);
    entry.SetKey(key);
    entry.Number = number;
    return entry;
}

// A missing key reads 99; a file that cannot be read, 0.
int ReadNumber(const ProfileFile& store, const char16_t* section, const std::u16string& key)
{
    ProfileEntry entry = Entry(section, key);
    store.ReadEntry(entry);
    return entry.Number;
}

// "SECTION\nKEY": profile names match whatever their case.
std::u16string KeyName(const std::u16string& section, const std::u16string& key)
{
    std::u16string name = section + u"\n" + key;
    CharUpperBuffW(name.data(), DWORD(name.size()));
    return name;
}

// Names separated by terminators, as the profile functions list them.
std::vector<std::u16string> NameList(const std::u16string& path, const char16_t* section)
{
    std::vector<char16_t> buffer(4096);
    for (;;) {
        DWORD n = section ? GetPrivateProfileStringW(section, nullptr, u"", buffer.data(), DWORD(buffer.size()),
                                                     path.c_str())
                          : GetPrivateProfileSectionNamesW(buffer.data(), DWORD(buffer.size()), path.c_str());
        if (n + 2 < buffer.size() || buffer.size() >= (1u << 20)) {
            std::vector<std::u16string> names;
            for (size_t i = 0; i < n && buffer[i];) {
                std::u16string name(&buffer[i]);
                i += name.size() + 1;
                names.push_back(std::move(name));
            }
            return names;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Every section and key of the file as it stands.
std::vector<std::u16string> FileKeys(const ProfileFile& store)
{
    std::vector<std::u16string> keys;
    std::u16string path;
    if (store.FullPath(path) || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return keys;
    for (const std::u16string& section : NameList(path, nullptr))
        for (const std::u16string& key : NameList(path, section.c_str()))
            keys.push_back(KeyName(section, key));
    return keys;
}

// The writes of the first run. Afresh they write every key; over a file
// that lost its "Initialized" (keys is what it held then) they only add
// the keys it lacked, so its profiles, start section, key file and curve
// stay.
class FirstRunWriter {
public:
    FirstRunWriter(ProfileFile& store, bool onlyMissing, const std::vector<std::u16string>& keys)
        : m_store(store), m_onlyMissing(onlyMissing), m_keys(keys)
    {
    }

    bool Lacks(const std::u16string& section, const std::u16string& key) const
    {
        if (!m_onlyMissing)
            return true;
        const std::u16string name = KeyName(section, key);
        for (const std::u16string& held : m_keys)
            if (held == name)
                return false;
        return true;
    }

    int Write(const char16_t* section, const std::u16string& key, int32_t number, int radix = 10)
    {
        return Lacks(section, key) ? m_store.WriteEntry(Entry(section, key, number), radix) : 0;
    }

    // A whole record; over a file with keys of the section only those it
    // lacked, one by one (without the record's line break).
    int WriteRecord(const ProfileRecord2& record, bool newline)
    {
        const std::u16string section(record.Section);
        bool any = false;
        for (int slot : kProfile2WriteOrder)
            any = any || !Lacks(section, record.Key[slot]);
        if (!any)
            return newline ? m_store.WriteProfile(record) : m_store.WriteProfileNoNewline(record);
        int failed = 0;
        for (int slot : kProfile2WriteOrder)
            if (Lacks(section, record.Key[slot]))
                failed |= m_store.WriteEntry(Entry(section.c_str(), record.Key[slot], record.Number[slot]));
        return failed;
    }

private:
    ProfileFile& m_store;
    bool m_onlyMissing;
    const std::vector<std::u16string>& m_keys;
};

// A number's text: blanks, an optional sign, then a digit.
bool StartsWithDigits(const char16_t* text)
{
    while (*text == u' ' || *text == u'\t')
        ++text;
    if (*text == u'-' || *text == u'+')
        ++text;
    return *text >= u'0' && *text <= u'9';
}

ProfileRecord2 Record(const char16_t* section)
{
    ProfileRecord2 record = {};
    record.SetSection(section);
    FillProfileKeys(record);
    return record;
}

}  // namespace

void CBrenvaltoDlg::IdentifyBoard()
{
    // Nothing of another card stays behind.
    VoltagePercent = 0;
    FanTachRead = 0;
    KeyFileModel = 0;
    uint16_t vendor = 0, device = 0, subVendor = 0, subDevice = 0;
    if (Device.GetPciIds(-1, &vendor, &device, &subVendor, &subDevice) != 0 || vendor != 0x10DE)
        return;
    ClassifyGpuModel(device);
    FanTachRead = device == 0x1B06;
    KeyFileModel = device == 0x1B82;
}

void CBrenvaltoDlg::ClassifyGpuModel(uint16_t deviceId)
{
    VoltagePercent = 0;
    for (uint16_t id : kPercentVoltageDevices)
        if (id == deviceId)
            VoltagePercent = 1;
}

void CBrenvaltoDlg::ReadGpuName()
{
    nv::NvShortString name = {};
    if (Device.CurrentIndex >= 0 && Device.CurrentIndex < Device.GpuCount)
        Device.LastStatus = nv::NvAPI_GPU_GetFullName(Device.GpuHandles[Device.CurrentIndex], name);
    name[sizeof name - 1] = 0;
    char16_t text[sizeof name] = {};
    MultiByteToWideChar(CP_ACP, 0, name, -1, text, int(sizeof name));
    GpuFullName = text;
    GpuNameLabel.SetText(GpuFullName);
}

void CBrenvaltoDlg::ReadFanLimits()
{
    const CoolerLimits cooler = ReadCoolerLimits(Device);
    FanLevelMin = cooler.Min;
    FanLevelMax = cooler.Max;
    FanPercent = cooler.Level;
}

void CBrenvaltoDlg::ReadGpuLimits()
{
    ReadFanLimits();

    const StartupLimits limits = ReadStartupLimits(Device);
    CoreValue = limits.CoreOffset;
    MemValue = limits.MemOffset;
    PowerValue = limits.PowerDefault;
    TempValue = limits.TempDefault;
}

void CBrenvaltoDlg::LoadSettings()
{
    ProfileFile store(ConfigFile.Str());
    ProfileEntry marker = Entry(kProgramSection, u"Initialized");
    store.ReadEntry(marker);
    const int initialized = marker.Number;
    if (initialized == 1) {
        Initialized = 1;
        // One look at each section (a key at a time costs a file lookup
        // each); a missing key reads 99, a file that cannot be read 0.
        const char16_t* const programKeys[] = {u"AutoOverClock", u"StartupMinimize", u"Synchronize",
                                               u"Transparence", u"TransPercent", u"Top"};
        constexpr size_t kProgramKeys = sizeof programKeys / sizeof programKeys[0];
        ProfileEntry entries[kProgramKeys + 2 * kFanCurvePointCount];
        for (size_t i = 0; i < kProgramKeys; ++i)
            entries[i] = Entry(kProgramSection, programKeys[i]);
        for (int d = 0; d < kFanCurvePointCount; ++d) {
            entries[kProgramKeys + 2 * d] = Entry(kFanSection, u"FanSpeedX" + Digit(d));
            entries[kProgramKeys + 2 * d + 1] = Entry(kFanSection, u"FanSpeedY" + Digit(d));
        }
        store.ReadEntries(entries, sizeof entries / sizeof entries[0]);
        AutoOverClock = StoredFlag(entries[0].Number);
        StartupMinimize = StoredFlag(entries[1].Number);
        Synchronize = entries[2].Number == 1;
        Transparence = entries[3].Number == 1;
        TransPercent = entries[4].Number;
        Top = entries[5].Number;
        SetWindowTopmost(m_hWnd, StoredTop(Top) != 0);
        for (int d = 0; d < kFanCurvePointCount; ++d) {
            FanCurvePoints[d].Column = entries[kProgramKeys + 2 * d].Number;
            FanCurvePoints[d].Row = entries[kProgramKeys + 2 * d + 1].Number;
            FanCurvePoints[d].Valid = 1;
        }
        return;
    }

    // First run. An explicit 0 starts afresh; a file whose "Initialized"
    // is missing or no number keeps what it holds.
    AutoOverClock = 0;
    StartupMinimize = 0;
    Initialized = 0;
    m_fileKeys = FileKeys(store);
    // The store reads a text without digits as 0 too: only digits say 0.
    m_firstRunKeepsKeys = (initialized != 0 || !StartsWithDigits(marker.ValueText)) && !m_fileKeys.empty();
    FirstRunWriter writer(store, m_firstRunKeepsKeys, m_fileKeys);

    writer.Write(kProgramSection, u"GPUDID", Device.DeviceId, 16);
    store.WriteEntry(Entry(kProgramSection, u"Initialized", 1));
    writer.Write(kProgramSection, u"Synchronize", 1);
    for (const char16_t* key : {u"AutoOverClock", u"StartupMinimize", u"Transparence", u"TransPercent", u"Top",
                                u"KeyFile"})
        writer.Write(kProgramSection, key, 0);
    // A start-with-Windows choice the file holds is left alone.
    const bool autoRunChosen = !writer.Lacks(kStartupSection, u"AutoRun");
    if (!autoRunChosen)
        store.WriteEntryDecimal(Entry(kStartupSection, u"AutoRun", 0));
    for (const char16_t* section : kProfileSections)
        writer.WriteRecord(Record(section), true);
    if (!autoRunChosen) {
        const int autoRun = SetAutoRunValue() == ERROR_SUCCESS ? 1 : 0;
        if (store.WriteEntryDecimal(Entry(kStartupSection, u"AutoRun", autoRun)) != 0)
            ShowMessage(MsgDlgNotice, u"Save configuration of auto run to file fail!");
    }
    writer.Write(kFanSection, u"FanMode", 0);
    writer.Write(kFanSection, u"FanSpeed", 0);
    for (int d = 0; d < kFanCurvePointCount; ++d) {
        writer.Write(kFanSection, u"FanSpeedX" + Digit(d), d + 1);
        writer.Write(kFanSection, u"FanSpeedY" + Digit(d), 9 - d);
    }
    // The window's curve is the default one, unless the file keeps its own.
    if (m_firstRunKeepsKeys) {
        for (int d = 0; d < kFanCurvePointCount; ++d) {
            FanCurvePoints[d].Column = ReadNumber(store, kFanSection, u"FanSpeedX" + Digit(d));
            FanCurvePoints[d].Row = ReadNumber(store, kFanSection, u"FanSpeedY" + Digit(d));
        }
    }
}

void CBrenvaltoDlg::WriteDefaultProfiles()
{
    ProfileRecord2 record = Record(u"Default");
    using namespace ProfileSlot2;
    record.Number[CoreOffset] = CoreValue / 1000;
    record.Number[MemOffset] = MemValue / 1000;
    record.Number[TempTarget] = TempValue;
    record.Number[Power] = PowerValue;
    record.Number[ProfileSlot2::FanSpeed] = FanPercent;
    for (int d = 0; d < kFanCurvePointCount; ++d) {
        record.Number[FanSpeedX(d)] = d + 1;
        record.Number[FanSpeedY(d)] = 9 - d;
    }
    record.Number[LedRgb0] = 6;
    record.Number[LedRgb1] = 6;
    record.Number[LedBright] = 7;

    ProfileFile store(ConfigFile.Str());
    FirstRunWriter writer(store, m_firstRunKeepsKeys, m_fileKeys);
    writer.WriteRecord(record, true);
    record.SetSection(u"Start_OC");
    writer.WriteRecord(record, false);
}

}  // namespace brv2
