/*
 * Moves start-up settings between the configuration file and plain structs, using lists of keyed
 * entries for the options and whole records for the GPU sections. LoadProgramSettings comes first
 * and its result picks the path: true means options and fan keys were loaded, false means the
 * caller writes the first-run sections and then the default records over them.
 * LoadStartupFanSettings later reads the fan settings again from the section that suits the start.
 * The helpers at the top hold the slot arithmetic that reading and writing share, so both sides
 * must change together.
 */
#include "app3/SettingsStore.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Widening char by char is exact here, since a decimal number has only ASCII digits and perhaps a
// minus sign.
std::u16string Decimal(int n)
{
    std::string text = std::to_string(n);
    return std::u16string(text.begin(), text.end());
}

// The number is what a write stores; for a read it is just the starting value.
ProfileEntry Entry(const std::u16string& section, const char16_t* key, int number = 0)
{
    ProfileEntry entry = {};
    entry.SetSection(section);
    entry.SetKey(key);
    entry.Number = number;
    return entry;
}

// One key of the section; a missing key reads 99, a missing file 0.
int ReadKey(const ProfileFile& store, const std::u16string& section, const char16_t* key)
{
    ProfileEntry entry = Entry(section, key);
    // The status is not needed: the one caller accepts only 1, so a missing key and a missing file
    // are both refused.
    store.ReadEntry(entry);
    return entry.Number;
}

// A record with its keys filled in and its numbers at 0. Callers that write it through
// WriteGpuSections get the section replaced there.
ProfileRecord KeyedRecord(const std::u16string& section)
{
    ProfileRecord record = {};
    record.SetSection(section);
    FillProfileKeys(record);
    return record;
}

// The slots of the modes, speeds and step curves.
constexpr int kFanSlots[] = {ProfileSlot::Fan1Speed, ProfileSlot::Fan1Mode, ProfileSlot::Fan2Speed,
                             ProfileSlot::Fan2Mode};

// number is indexed by profile slot and must cover all the slots used here. Values are copied
// unchecked; bringing them into range is left to the caller.
void FanKeysFromNumbers(const int32_t* number, GpuFanSettings& fans)
{
    using namespace ProfileSlot;
    fans.Fan1Mode = number[Fan1Mode];
    fans.Fan1Speed = number[Fan1Speed];
    fans.Fan2Mode = number[Fan2Mode];
    fans.Fan2Speed = number[Fan2Speed];
    for (int i = 0; i < kFanCurvePointCount; ++i) {
        // Fan 2's curve slots follow fan 1's at a distance of 10: for i = 3, fan 1 reads X and Y
        // number 3 and fan 2 reads number 13.
        fans.Fan1Points[i] = {number[FanSpeedY(i)], number[FanSpeedX(i)], 1};
        fans.Fan2Points[i] = {number[FanSpeedY(i + 10)], number[FanSpeedX(i + 10)], 1};
    }
}

// Point j (0 to 2) of a fan (0 or 1) in the point-curve keys and values.
int PointKey(int fan, int j) { return fan * 10 + j; }
// Each point takes three values and each fan nine. Fan 1, point 2 gives 9 + 6 = 15, so its pair
// sits at 15 and 16, and the third value, 17, is not touched in this code.
int PointValue(int fan, int j) { return fan * 9 + j * 3; }

void PointCurveFromNumbers(const int32_t* number, GpuFanSettings& fans)
{
    for (int fan = 0; fan < 2; ++fan)
        for (int j = 0; j < 3; ++j) {
            fans.PointCurveValues[PointValue(fan, j)] = number[ProfileSlot::FanPointTj(PointKey(fan, j))];
            fans.PointCurveValues[PointValue(fan, j) + 1] = number[ProfileSlot::FanPointRpm(PointKey(fan, j))];
        }
}

} // namespace

// The suffixes are picked by the enum's numeric value, so they must stay in the order of
// GpuSectionKind. GPU 0 with StartOc gives "GPU_0_Start_OC".
std::u16string GpuSectionName(int gpu, GpuSectionKind kind)
{
    static const char16_t* const kSuffix[] = {u"_Default", u"_Start_OC", u"_Profile1", u"_Profile2", u"_Profile3"};
    return u"GPU_" + Decimal(gpu) + kSuffix[static_cast<int>(kind)];
}

bool LoadProgramSettings(const ProfileFile& store, int gpuCount, ProgramOptions& options, GpuFanSettings* fans)
{
    const std::u16string section = kProgramSection;
    // The gate comes before any output is touched, so on false the caller's options and fans still
    // hold their old values.
    if (ReadKey(store, section, u"Initialized") != 1)
        return false;
    // Everything else in one read of the file.
    static const char16_t* const kOptionKeys[] = {u"AutoOverClock", u"StartupMinimize", u"Synchronize",
                                                  u"Transparence",  u"TransPercent",    u"Top",
                                                  u"AudioMsg"};
    constexpr int kOptionCount = sizeof(kOptionKeys) / sizeof(kOptionKeys[0]);
    // Limits the loops to the entries fans can hold; a negative count becomes 0 and only the
    // program options are read.
    const int gpus = std::max(0, std::min(gpuCount, kFanSettingsGpus));
    std::vector<int> slots(std::begin(kFanSlots), std::end(kFanSlots));
    for (int i = 0; i < 2 * kFanCurvePointCount; ++i) {
        slots.push_back(ProfileSlot::FanSpeedX(i));
        slots.push_back(ProfileSlot::FanSpeedY(i));
    }
    // The order is fixed: seven options, then for each GPU one entry per item of slots. The values
    // are found again by position alone, so a new option key has to fit the indexes used below.
    std::vector<ProfileEntry> entries;
    for (const char16_t* key : kOptionKeys)
        entries.push_back(Entry(section, key));
    for (int gpu = 0; gpu < gpus; ++gpu) {
        const std::u16string name = GpuSectionName(gpu, GpuSectionKind::Default);
        for (int slot : slots)
            entries.push_back(Entry(name, ProfileSlotKey(slot)));
    }
    store.ReadEntries(entries.data(), entries.size());

    // Switches count only when exactly 1; the index and "Top" stay as read.
    auto value = [&](int i) { return entries[i].Number; };
    // A missing switch reads 99 and so becomes 0, whereas a missing TransPercent or Top reaches
    // the caller as 99.
    auto flag = [&](int i) { return value(i) == 1 ? 1 : 0; };
    options.Initialized = 1;
    options.AutoOverClock = flag(0);
    options.StartupMinimize = flag(1);
    options.Synchronize = flag(2);
    options.Transparence = flag(3);
    options.TransPercent = value(4);
    options.Top = value(5);
    options.AudioMsg = flag(6);

    // Continues behind the options and walks the entries in the order they were added. GPU 1
    // starts at 7 + slots.size().
    size_t next = kOptionCount;
    for (int gpu = 0; gpu < gpus; ++gpu) {
        // Starts zeroed for each GPU, so slots that were not requested hold 0 and nothing carries
        // over from the previous GPU.
        int32_t number[kProfileSlotCount] = {};
        for (int slot : slots)
            number[slot] = entries[next++].Number;
        FanKeysFromNumbers(number, fans[gpu]);
    }
    return true;
}

int WriteFirstRunSections(ProfileFile& store, int gpuCount)
{
    static const struct {
        const char16_t* Key;
        int Value;
    } kOptions[] = {
        {u"Initialized", 1}, {u"Synchronize", 1}, {u"AutoOverClock", 0}, {u"StartupMinimize", 0},
        {u"Transparence", 0}, {u"TransPercent", 0}, {u"Top", 0}, {u"AudioMsg", 0},
    };
    // Results are combined with or: a failed write does not stop the later ones, yet still makes
    // the return value nonzero.
    int failed = 0;
    for (const auto& option : kOptions)
        failed |= store.WriteEntry(Entry(kProgramSection, option.Key, option.Value));
    failed |= store.WriteEntryDecimal(Entry(kProgramSection, u"AutoRun", 0));
    for (int gpu = 0; gpu < gpuCount; ++gpu)
        failed |= WriteGpuSections(store, gpu, KeyedRecord(std::u16string()));
    return failed;
}

// Called after the registry attempt, to replace the 0 that WriteFirstRunSections stored with the
// real outcome.
int WriteAutoRunSetting(ProfileFile& store, int autoRun)
{
    return store.WriteEntry(Entry(kProgramSection, u"AutoRun", autoRun));
}

ProfileRecord DefaultGpuRecord(int coreOffset, int memOffset, int fan1Speed, int fan2Speed,
                               const FanCurvePoint (*pointCurve)[kFanCurvePointCount])
{
    using namespace ProfileSlot;
    // What is not assigned below keeps its 0, including both fan modes. The caller sets the
    // temperature target for each GPU before writing the record.
    ProfileRecord record = KeyedRecord(std::u16string());
    int32_t* number = record.Number;
    number[CoreOffset] = coreOffset;
    number[MemOffset] = memOffset;
    number[Fan1Speed] = fan1Speed;
    number[Fan2Speed] = fan2Speed;
    number[Power] = 100;
    for (int i = 0; i < 2 * kFanCurvePointCount; ++i) {
        // X rises while Y falls, because Y counts rows down from the top: i = 0 gives X 1, Y 9 (10
        // %), and i = 9 gives X 10, Y 0 (100 %). The remainder restarts the line for fan 2, so i =
        // 13 gives X 4, Y 6.
        number[FanSpeedX(i)] = i % 10 + 1;
        number[FanSpeedY(i)] = 9 - i % 10;
    }
    for (int fan = 0; fan < 2; ++fan)
        for (int j = 0; j < 3; ++j) {
            // Entry 0 of each curve is skipped, so j = 0 to 2 takes entries 1 to 3. Column and Row
            // map to the same keys when LoadStartupFanSettings reads them back.
            number[FanPointTj(PointKey(fan, j))] = pointCurve[fan][j + 1].Column;
            number[FanPointRpm(PointKey(fan, j))] = pointCurve[fan][j + 1].Row;
        }
    number[LedRgb0] = 6;
    number[LedRgb1] = 6;
    number[LedBright] = 7;
    return record;
}

// record is a copy, so the section names set here do not reach the caller, which reuses its record
// for the next GPU.
int WriteGpuSections(ProfileFile& store, int gpu, ProfileRecord record)
{
    int failed = 0;
    for (GpuSectionKind kind : kGpuSectionKinds) {
        record.SetSection(GpuSectionName(gpu, kind));
        failed |= store.WriteProfile(record);
    }
    return failed;
}

void LoadStartupFanSettings(const ProfileFile& store, int gpuCount, int currentGpu, bool autoOverClock,
                            GpuFanSettings* fans, FanCurvePoint (*pointCurve)[kFanCurvePointCount])
{
    const GpuSectionKind kind = autoOverClock ? GpuSectionKind::StartOc : GpuSectionKind::Default;
    for (int gpu = 0; gpu < std::min(gpuCount, kFanSettingsGpus); ++gpu) {
        // A fresh record for each GPU keeps one GPU's numbers from standing in for keys the next
        // one lacks.
        ProfileRecord record = KeyedRecord(GpuSectionName(gpu, kind));
        store.ReadProfile(record);
        FanKeysFromNumbers(record.Number, fans[gpu]);
        PointCurveFromNumbers(record.Number, fans[gpu]);
        // Runs after both fills and before the copy below, so pointCurve receives the values as
        // this call leaves them.
        BringIntoRanges(fans[gpu]);
    }
    // The working point curve is the shown GPU's, not the last one read.
    if (currentGpu < 0 || currentGpu >= std::min(gpuCount, kFanSettingsGpus))
        return;
    // Reached only for a GPU loaded above; for another index pointCurve keeps its contents.
    const int32_t* values = fans[currentGpu].PointCurveValues;
    for (int fan = 0; fan < 2; ++fan)
        for (int j = 0; j < 3; ++j) {
            // The reverse of the copy in DefaultGpuRecord: for fan 1, j = 2, entry 3 takes Column
            // from value 15 and Row from value 16.
            pointCurve[fan][j + 1].Column = values[PointValue(fan, j)];
            pointCurve[fan][j + 1].Row = values[PointValue(fan, j) + 1];
        }
}
