// The settings load and first-run writes of the main window, on real files.
#include <string>
#include <utility>
#include <vector>

#include "app3/SettingsStore.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/Gtest.h"

using namespace cfgtest;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void Write(const std::string& text) { WriteBytes(path, text); }
    std::string Text() const { return ReadBytes(path); }

    TempFolder folder;
    std::u16string path = folder.File(u"Brenvalto_DID2204.cfg");
    ProfileFile store{path};
    GpuFanSettings fans[kFanSettingsGpus] = {};
    FanCurvePoint curve[2][kFanCurvePointCount] = {};
};

// The keys and values of a section, in file order.
std::vector<std::pair<std::string, std::string>> Values(const std::string& text, const std::string& section)
{
    std::vector<std::pair<std::string, std::string>> out;
    bool inside = false;
    for (const std::string& line : TextLines(text)) {
        if (line.front() == '[') {
            inside = line == "[" + section + "]";
            continue;
        }
        size_t eq = line.find('=');
        if (inside && eq != std::string::npos)
            out.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return out;
}

std::string Value(const std::string& text, const std::string& section, const std::string& key)
{
    for (const auto& kv : Values(text, section))
        if (kv.first == key)
            return kv.second;
    return "<missing>";
}

// A default section whose point-curve keys give fan 1 (x, y) = (base + j,
// base + 10 + j) and fan 2 (base + 20 + j, base + 30 + j), j = 0 to 2.
std::string PointCurveSection(const std::string& section, int base)
{
    std::string text = "[" + section + "]\r\n";
    for (int fan = 0; fan < 2; ++fan)
        for (int j = 0; j < 3; ++j) {
            std::string k = std::to_string(fan * 10 + j);
            text += "FanPointTj" + k + "=" + std::to_string(base + fan * 20 + j) + "\r\n";
            text += "FanPointRpm" + k + "=" + std::to_string(base + fan * 20 + 10 + j) + "\r\n";
        }
    return text;
}

void ExpectCurveOf(const FanCurvePoint (*curve)[kFanCurvePointCount], int base)
{
    for (int fan = 0; fan < 2; ++fan)
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(base + fan * 20 + j, curve[fan][j + 1].Column) << "fan " << fan << " point " << j;
            EXPECT_EQ(base + fan * 20 + 10 + j, curve[fan][j + 1].Row) << "fan " << fan << " point " << j;
        }
}

} // namespace

TEST(GpuSections, NamesWithOneAndTwoDigitGpus)
{
    EXPECT_EQ(u"GPU_0_Default", GpuSectionName(0, GpuSectionKind::Default));
    EXPECT_EQ(u"GPU_1_Start_OC", GpuSectionName(1, GpuSectionKind::StartOc));
    EXPECT_EQ(u"GPU_12_Profile1", GpuSectionName(12, GpuSectionKind::Profile1));
    EXPECT_EQ(u"GPU_63_Profile3", GpuSectionName(63, GpuSectionKind::Profile3));
}

TEST_F(SettingsStoreTest, FirstRunIsDecidedByInitializedAloneAndChangesNothing)
{
    const char* kFiles[] = {
        nullptr, // no file
        "[Brenvalto]\r\nTransparence=1\r\n",
        "[Brenvalto]\r\nInitialized=0\r\nAutoOverClock=1\r\n",
        "[Brenvalto]\r\nInitialized=2\r\n",
        "[Brenvalto]\r\nInitialized=yes\r\n",
        "[Other]\r\nInitialized=1\r\n",
    };
    for (const char* file : kFiles) {
        DeleteFileW(path.c_str());
        if (file)
            Write(file);
        ProgramOptions options;
        options.Transparence = 7;
        fans[0].Fan1Speed = 42;
        EXPECT_FALSE(LoadProgramSettings(store, 1, options, fans)) << (file ? file : "no file");
        EXPECT_EQ(0, options.Initialized);
        EXPECT_EQ(7, options.Transparence);
        EXPECT_EQ(9, options.TransPercent);
        EXPECT_EQ(42, fans[0].Fan1Speed);
    }
}

TEST_F(SettingsStoreTest, SwitchesCountOnlyWhenOneWhileIndexAndTopStayAsRead)
{
    Write("[Brenvalto]\r\nInitialized=1\r\nAutoOverClock=1\r\nStartupMinimize=3\r\nSynchronize=1\r\n"
          "Transparence=2\r\nTransPercent=5\r\nTop=2\r\nAudioMsg=-1\r\n");
    ProgramOptions options;
    ASSERT_TRUE(LoadProgramSettings(store, 0, options, fans));
    EXPECT_EQ(1, options.Initialized);
    EXPECT_EQ(1, options.AutoOverClock);
    EXPECT_EQ(0, options.StartupMinimize);
    EXPECT_EQ(1, options.Synchronize);
    EXPECT_EQ(0, options.Transparence);
    EXPECT_EQ(5, options.TransPercent);
    EXPECT_EQ(2, options.Top);
    EXPECT_EQ(0, options.AudioMsg);

    // Missing keys read 99: a switch is off, the index and "Top" are 99.
    Write("[Brenvalto]\r\nInitialized=1\r\n");
    ASSERT_TRUE(LoadProgramSettings(store, 0, options, fans));
    EXPECT_EQ(0, options.AutoOverClock);
    EXPECT_EQ(99, options.TransPercent);
    EXPECT_EQ(99, options.Top);
}

TEST_F(SettingsStoreTest, NormalStartReadsEveryGpusDefaultFanKeysMissingOnesAs99)
{
    std::string text = "[Brenvalto]\r\nInitialized=1\r\n"
                       "[GPU_0_Default]\r\nFan1Speed=55\r\nFan1Mode=1\r\nFan2Speed=66\r\nFan2Mode=2\r\n";
    for (int i = 0; i < 20; ++i)
        text += "FanSpeedX" + std::to_string(i) + "=" + std::to_string(i + 1) + "\r\nFanSpeedY" + std::to_string(i) +
                "=" + std::to_string(20 - i) + "\r\n";
    text += "FanPointTj0=100\r\n[GPU_1_Default]\r\nFan2Mode=1\r\n[GPU_1_Start_OC]\r\nFan1Mode=2\r\n";
    Write(text);
    ProgramOptions options;
    ASSERT_TRUE(LoadProgramSettings(store, 2, options, fans));

    EXPECT_EQ(55, fans[0].Fan1Speed);
    EXPECT_EQ(1, fans[0].Fan1Mode);
    EXPECT_EQ(66, fans[0].Fan2Speed);
    EXPECT_EQ(2, fans[0].Fan2Mode);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(i + 1, fans[0].Fan1Points[i].Column);
        EXPECT_EQ(20 - i, fans[0].Fan1Points[i].Row);
        EXPECT_EQ(i + 11, fans[0].Fan2Points[i].Column);
        EXPECT_EQ(10 - i, fans[0].Fan2Points[i].Row);
        EXPECT_EQ(1, fans[0].Fan1Points[i].Valid);
        EXPECT_EQ(1, fans[0].Fan2Points[i].Valid);
    }
    // The point curve is not part of this read.
    EXPECT_EQ(0, fans[0].PointCurveValues[0]);

    EXPECT_EQ(99, fans[1].Fan1Mode); // not from the start section
    EXPECT_EQ(99, fans[1].Fan1Speed);
    EXPECT_EQ(1, fans[1].Fan2Mode);
    EXPECT_EQ(99, fans[1].Fan2Points[9].Row);
    EXPECT_EQ(1, fans[1].Fan2Points[9].Valid);
    // No GPU beyond the count is touched.
    EXPECT_EQ(0, fans[2].Fan1Mode);
}

TEST_F(SettingsStoreTest, FirstRunSectionsInOrderWithTheirDefaults)
{
    ASSERT_EQ(0, WriteFirstRunSections(store, 2));
    std::string text = Text();
    std::vector<std::pair<std::string, std::string>> expected = {
        {"Initialized", "1"}, {"Synchronize", "1"}, {"AutoOverClock", "0"}, {"StartupMinimize", "0"},
        {"Transparence", "0"}, {"TransPercent", "0"}, {"Top", "0"}, {"AudioMsg", "0"}, {"AutoRun", "0"},
    };
    EXPECT_EQ(expected, Values(text, "Brenvalto"));

    std::vector<std::string> headers;
    for (const std::string& line : TextLines(text))
        if (line.front() == '[')
            headers.push_back(line);
    EXPECT_EQ((std::vector<std::string>{"[Brenvalto]", "[GPU_0_Default]", "[GPU_0_Start_OC]", "[GPU_0_Profile1]",
                                        "[GPU_0_Profile2]", "[GPU_0_Profile3]", "[GPU_1_Default]", "[GPU_1_Start_OC]",
                                        "[GPU_1_Profile1]", "[GPU_1_Profile2]", "[GPU_1_Profile3]"}),
              headers);
    for (const auto& kv : Values(text, "GPU_1_Profile3"))
        EXPECT_EQ("0", kv.second) << kv.first;
    EXPECT_EQ(size_t(kProfileKeyCount), Values(text, "GPU_1_Profile3").size());

    ASSERT_EQ(0, WriteAutoRunSetting(store, 1));
    EXPECT_EQ("1", Value(Text(), "Brenvalto", "AutoRun"));
}

TEST_F(SettingsStoreTest, WritesThatCannotReachTheFileAreReported)
{
    ProfileFile nowhere(folder.File(u"missing\\Brenvalto_DID2204.cfg"));
    EXPECT_NE(0, WriteFirstRunSections(nowhere, 1));
    EXPECT_NE(0, WriteAutoRunSetting(nowhere, 1));
    EXPECT_NE(0, WriteGpuSections(nowhere, 0, DefaultGpuRecord(0, 0, 0, 0, curve)));
    EXPECT_FALSE(Exists(folder.File(u"missing")));
}

TEST_F(SettingsStoreTest, DefaultRecordValues)
{
    for (int fan = 0; fan < 2; ++fan)
        for (int j = 0; j < 3; ++j)
            curve[fan][j + 1] = {100 + fan * 20 + 10 + j, 100 + fan * 20 + j, 1};
    ASSERT_EQ(0, WriteGpuSections(store, 3, DefaultGpuRecord(-150, 800, 35, 45, curve)));
    std::string text = Text();
    for (GpuSectionKind kind : kGpuSectionKinds) {
        std::string section = Narrow(GpuSectionName(3, kind));
        EXPECT_EQ("-150", Value(text, section, "CoreOffset"));
        EXPECT_EQ("800", Value(text, section, "MemOffset"));
        EXPECT_EQ("0", Value(text, section, "TempTarget"));
        EXPECT_EQ("100", Value(text, section, "Power"));
        EXPECT_EQ("35", Value(text, section, "Fan1Speed"));
        EXPECT_EQ("45", Value(text, section, "Fan2Speed"));
        EXPECT_EQ("0", Value(text, section, "Fan1Mode"));
        EXPECT_EQ("1", Value(text, section, "FanSpeedX0"));
        EXPECT_EQ("9", Value(text, section, "FanSpeedY0"));
        EXPECT_EQ("10", Value(text, section, "FanSpeedX19"));
        EXPECT_EQ("0", Value(text, section, "FanSpeedY19"));
        EXPECT_EQ("1", Value(text, section, "FanSpeedX10"));
        EXPECT_EQ("100", Value(text, section, "FanPointTj0"));
        EXPECT_EQ("110", Value(text, section, "FanPointRpm0"));
        EXPECT_EQ("122", Value(text, section, "FanPointTj12"));
        EXPECT_EQ("132", Value(text, section, "FanPointRpm12"));
        EXPECT_EQ("0", Value(text, section, "LedMode"));
        EXPECT_EQ("6", Value(text, section, "LedRgb0"));
        EXPECT_EQ("6", Value(text, section, "LedRgb1"));
        EXPECT_EQ("7", Value(text, section, "LedBright"));
        EXPECT_EQ("0", Value(text, section, "LedArmor"));
    }
    // What the record wrote comes back as the same working point curve.
    FanCurvePoint back[2][kFanCurvePointCount] = {};
    LoadStartupFanSettings(store, 4, 3, true, fans, back);
    ExpectCurveOf(back, 100);
    EXPECT_EQ(35, fans[3].Fan1Speed);
    EXPECT_EQ(0, fans[3].Fan1Mode);
}

TEST_F(SettingsStoreTest, StartSectionOnlyWithAutoOverClock)
{
    Write("[GPU_0_Default]\r\nFan1Mode=0\r\nFan1Speed=30\r\n[GPU_0_Start_OC]\r\nFan1Mode=1\r\nFan1Speed=60\r\n");
    LoadStartupFanSettings(store, 1, 0, true, fans, curve);
    EXPECT_EQ(1, fans[0].Fan1Mode);
    EXPECT_EQ(60, fans[0].Fan1Speed);
    EXPECT_EQ(0, fans[0].Fan2Speed); // missing keys read 0 here
    EXPECT_EQ(0, fans[0].Fan1Points[0].Row);
    EXPECT_EQ(1, fans[0].Fan1Points[0].Valid);

    LoadStartupFanSettings(store, 1, 0, false, fans, curve);
    EXPECT_EQ(0, fans[0].Fan1Mode);
    EXPECT_EQ(30, fans[0].Fan1Speed);
}

TEST_F(SettingsStoreTest, WorkingPointCurveIsTheShownGpusNotTheLastOneRead)
{
    Write(PointCurveSection("GPU_0_Default", 10) + PointCurveSection("GPU_1_Default", 50) +
          PointCurveSection("GPU_2_Default", 90));
    for (int current : {0, 1, 2}) {
        LoadStartupFanSettings(store, 3, current, false, fans, curve);
        ExpectCurveOf(curve, 10 + 40 * current);
    }
    // Every GPU keeps its own values.
    EXPECT_EQ(10, fans[0].PointCurveValues[0]);
    EXPECT_EQ(20, fans[0].PointCurveValues[1]);
    EXPECT_EQ(52, fans[1].PointCurveValues[6]);
    EXPECT_EQ(110, fans[2].PointCurveValues[9]);
    EXPECT_EQ(120, fans[2].PointCurveValues[10]);

    // No GPU at all: the working curve is left as it was.
    FanCurvePoint untouched[2][kFanCurvePointCount] = {};
    untouched[0][1] = {7, 8, 1};
    LoadStartupFanSettings(store, 0, 0, false, fans, untouched);
    EXPECT_EQ(7, untouched[0][1].Row);
}
