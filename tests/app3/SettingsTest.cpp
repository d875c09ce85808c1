// The settings load at start-up: the first run's complete file, a normal
// start that writes nothing, and a file that cannot be written.
#include <string>
#include <utility>
#include <vector>

#include "res3/resource.h"
#include "res3/widgets_ids.h"
#include "tests/app3/AppHarness.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The sections of an INI text in file order, each with its keys and values.
std::vector<std::pair<std::string, Pairs>> Sections(const std::string& text)
{
    std::vector<std::pair<std::string, Pairs>> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty())
            continue;
        if (line.front() == '[')
            out.emplace_back(line.substr(1, line.size() - 2), Pairs());
        else if (!out.empty() && line.find('=') != std::string::npos)
            out.back().second.emplace_back(line.substr(0, line.find('=')), line.substr(line.find('=') + 1));
    }
    return out;
}

// A GPU section of the first run: every key in the order the store writes it.
Pairs FirstRunGpuSection(int tempTarget)
{
    Pairs keys = {{"CoreOffset", "0"}, {"MemOffset", "0"}, {"TempTarget", std::to_string(tempTarget)},
                  {"DisplayClock", "0"}, {"OverVolt", "0"}, {"Power", "100"}, {"Fan1Speed", "0"},
                  {"Fan1Mode", "0"}, {"Fan2Speed", "0"}, {"Fan2Mode", "0"}};
    for (int i = 0; i < 20; ++i) {
        keys.emplace_back("FanSpeedX" + std::to_string(i), std::to_string(i % 10 + 1));
        keys.emplace_back("FanSpeedY" + std::to_string(i), std::to_string(9 - i % 10));
    }
    for (int k : {0, 1, 2, 10, 11, 12}) {
        keys.emplace_back("FanPointTj" + std::to_string(k), "0");
        keys.emplace_back("FanPointRpm" + std::to_string(k), "0");
    }
    for (const char* led : {"LedMode=0", "LedRgb0=6", "LedRgb1=6", "LedBright=7", "LedLogo=0", "LedArmor=0"}) {
        std::string kv = led;
        keys.emplace_back(kv.substr(0, kv.find('=')), kv.substr(kv.find('=') + 1));
    }
    return keys;
}

// Two GPUs with the per-fan coolers interface, default temperature targets
// 83 and 87 degrees (1/256 degree in the policies).
const char kTwoGpus[] = "[driver]\ndisplays = 1\n"
                        "[gpu A]\nname = NVIDIA GeForce RTX 3090\npci.device = 0x2204\nfans = 2\n"
                        "thermal.policy.0 = 1, 16640, 21248, 23040, 21248\n"
                        "[gpu B]\nname = NVIDIA GeForce RTX 3090\npci.device = 0x2204\nfans = 2\n"
                        "thermal.policy.0 = 1, 16640, 22272, 23040, 22272\n";

} // namespace

TEST(Settings, FirstRunWithTwoGpusWritesTheWholeFileAndStartsWithWindows)
{
    DeleteRunValue();
    AppUnderTest app;
    HWND main = StartWith(app, kTwoGpus);
    ASSERT_NE(nullptr, main);

    auto sections = Sections(app.ReadFile(u"Brenvalto_DID2204.cfg"));
    std::vector<std::string> names;
    for (const auto& s : sections)
        names.push_back(s.first);
    ASSERT_EQ((std::vector<std::string>{"Brenvalto", "GPU_0_Default", "GPU_0_Start_OC", "GPU_0_Profile1",
                                        "GPU_0_Profile2", "GPU_0_Profile3", "GPU_1_Default", "GPU_1_Start_OC",
                                        "GPU_1_Profile1", "GPU_1_Profile2", "GPU_1_Profile3"}),
              names);
    EXPECT_EQ((Pairs{{"Initialized", "1"}, {"Synchronize", "1"}, {"AutoOverClock", "0"}, {"StartupMinimize", "0"},
                     {"Transparence", "0"}, {"TransPercent", "0"}, {"Top", "0"}, {"AudioMsg", "0"},
                     {"AutoRun", "1"}}),
              sections[0].second);
    // GPU 0 is the one enumerated last (gpu B).
    for (size_t i = 1; i < sections.size(); ++i)
        EXPECT_EQ(FirstRunGpuSection(i <= 5 ? 87 : 83), sections[i].second) << sections[i].first;

    // The start with Windows names this program, in quotes.
    std::u16string run = RunValue();
    ASSERT_GE(run.size(), 2u);
    EXPECT_EQ(u'"', run.front());
    EXPECT_EQ(u'"', run.back());
    EXPECT_NE(std::u16string::npos, run.find(u"brenvalto3"));

    // The per-fan board's fans were counted once, on the current GPU.
    auto journal = app.JournalLines();
    EXPECT_EQ(1u, Count(journal, "\"fn\":\"NvPriv_GPU_GetFanCoolersInfo\""));
    EXPECT_EQ(1u, Count(journal, "\"gpu\":1,\"fn\":\"NvPriv_GPU_GetFanCoolersInfo\",\"status\":0"));
    CloseNormally(app, main);
    DeleteRunValue();
}

// A normal start takes its options as read ("Transparence" counts only as 1)
// and writes nothing.
TEST(Settings, NormalStartReadsTheOptionsAndLeavesTheFileAlone)
{
    const struct {
        const char* Transparence;
        bool Layered;
    } kCases[] = {{"2", false}, {"1", true}};
    for (const auto& c : kCases) {
        AppUnderTest app;
        ASSERT_TRUE(app.Install());
        std::string file = ProgramSection(std::string("Transparence=") + c.Transparence +
                                          "\r\nTransPercent=0\r\nTop=2\r\n");
        ASSERT_TRUE(app.WriteFile(u"Brenvalto_DID1B06.cfg", file));
        ASSERT_TRUE(app.Start());
        HWND main = app.WaitWindow(kMainCaption, kWindowWait);
        ASSERT_NE(nullptr, main);
        bool layered = (GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
        EXPECT_EQ(c.Layered, layered) << "Transparence=" << c.Transparence;
        if (c.Layered) {
            BYTE alpha = 0;
            DWORD flags = 0;
            ASSERT_TRUE(GetLayeredWindowAttributes(main, nullptr, &alpha, &flags));
            EXPECT_EQ(25, alpha); // 10 percent
            SaveWindowPicture(main, "brenvalto3-transparence-10");
        }
        EXPECT_EQ(file, app.ReadFile(u"Brenvalto_DID1B06.cfg"));
        // The default board is classified as one on cooler levels.
        EXPECT_EQ(0u, Count(app.JournalLines(), "NvPriv_GPU_GetFanCoolersInfo"));
        CloseNormally(app, main);
    }
}

// "Initialized" edited by hand still reads as the number it starts with: a
// note or a stray character after the 1 starts no first run, and the
// profiles stay as they were.
TEST(Settings, HandEditedInitializedKeepsTheProfiles)
{
    for (const char* initialized : {"1 ;set by hand", "1x", " +01"}) {
        SCOPED_TRACE(initialized);
        AppUnderTest app;
        ASSERT_TRUE(app.Install());
        const std::string file = std::string("[Brenvalto]\r\nInitialized=") + initialized +
                                 "\r\nAutoRun=0\r\nStartupMinimize=0\r\nAutoOverClock=0\r\nTop=0\r\n"
                                 "[GPU_0_Profile1]\r\nCoreOffset=120\r\nPower=95\r\n";
        ASSERT_TRUE(app.WriteFile(u"Brenvalto_DID1B06.cfg", file));
        ASSERT_TRUE(app.Start());
        HWND main = app.WaitWindow(kMainCaption, kWindowWait);
        ASSERT_NE(nullptr, main);
        EXPECT_EQ(file, app.ReadFile(u"Brenvalto_DID1B06.cfg"));
        CloseNormally(app, main);
    }
}

TEST(Settings, FileThatCannotBeWrittenIsToldOnceAndStartUpGoesOn)
{
    AppUnderTest app;
    ASSERT_TRUE(app.Install());
    // A folder where the file should be: it can be neither read nor written.
    ASSERT_TRUE(CreateDirectoryW((app.Folder() + u"\\Brenvalto_DID1B06.cfg").c_str(), nullptr));
    ASSERT_TRUE(app.Start());
    HWND notice = app.WaitMessageBox(u"Save configuration of auto run to file failed!", kWindowWait);
    ASSERT_NE(nullptr, notice);
    SaveWindowPicture(notice, "brenvalto3-autorun-save-failed");
    PressButton(notice, IDC_MSG_CLOSE);
    // The settings page then finds none of its options, each told once.
    for (const char16_t* text : {u"Get startup data from file failed!", u"Get startup minimize data from file failed!",
                                 u"Get startup over clock data from file failed!",
                                 u"Get always on top data from file failed!"}) {
        HWND read = app.WaitMessageBox(text, kWindowWait);
        ASSERT_NE(nullptr, read);
        PressButton(read, IDC_MSG_CLOSE);
    }
    HWND main = app.WaitWindow(kMainCaption, kWindowWait);
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(nullptr, app.WaitMessageBox(u"Save configuration of auto run to file failed!", 300));
    CloseNormally(app, main);
    DeleteRunValue();
}
