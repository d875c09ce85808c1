// The clock scanner dialog in the real program: the scanner button opens
// it, Yes runs our stand-in scanner from the OC folder, Apply writes the
// scanned VF points and hands the core and memory offsets to the panel.
#include <map>
#include <string>
#include <vector>

#include "framework/WinePath.h"
#include "res3/advance_ids.h"
#include "res3/resource.h"
#include "res3/scaner_ids.h"
#include "res3/widgets_ids.h"
#include "tests/app3/AppHarness.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;

namespace {

constexpr char16_t kScannerCaption[] = u"Brenvalto Scanner";
constexpr char16_t kQuestion[] = u"This will SCAN your geforce graphics card to calculate the optimal GPU clock "
                                 u"settings.The SCAN may take between 5-10 minutes.Proceed?";
constexpr char16_t kScanError[] = u"Scan error, please restart operation.";
const char kSetControl[] = "NvAPI_GPU_ClockClientClkVfPointsSetControl";

std::u16string Done(int mhz)
{
    std::string text = "Analysis complete.We have determined that most optimal GPU clock settings for your Geforce "
                       "graphics card is: " +
                       std::to_string(mhz) + "MHz.";
    return std::u16string(text.begin(), text.end());
}

// A supported model tuned through VF points: the graphics domain on points
// 0 to 127 (offsets -100..150 MHz), the memory domain on 128 to 254.
std::string VfCard(int device, const std::string& more = std::string())
{
    return "[gpu]\nname = NVIDIA GeForce RTX\npci.device = " + std::to_string(device) +
           "\nclkdomain.0 = 0, 0, 150000, -100000, 0, 127\n"
           "clkdomain.1 = 0, 4, 1500000, -500000, 128, 254\n"
           "vf.points = 255\n"
           "power.policy.0 = 0, 50000, 100000, 110000, 100000\n"
           "thermal.policy.0 = 1, 16640, 21248, 23552, 21248, 0\n"
           "thermal.temperature = 50\n" +
           more;
}
constexpr int kFirstScannerModel = 0x1E87;
constexpr int kSecondScannerModel = 0x2206; // on the NvLink tool's list

// "Success" and value lines 0 to 131 from the points given (others 0),
// then value line 132 when pair is given.
std::string DataFile(const std::map<int, int>& points, const std::string& pair = std::string())
{
    std::string text = "Success\r\n";
    for (int n = 0; n < 132; ++n) {
        auto it = points.find(n);
        text += "P" + std::to_string(n) + ":" + std::to_string(it == points.end() ? 0 : it->second) + "\r\n";
    }
    if (!pair.empty())
        text += pair + "\r\n";
    return text;
}

// The point -> offset of every VF write from journal line `from` on.
std::map<int, int> Written(const AppUnderTest& app, size_t from, size_t* writes = nullptr)
{
    std::map<int, int> offsets;
    std::vector<std::string> calls = Calls(app, kSetControl, from);
    if (writes)
        *writes = calls.size();
    for (const std::string& call : calls) {
        size_t at = call.find("\"offsets\":\"");
        if (at == std::string::npos)
            continue;
        std::string list = call.substr(at + 11, call.find('"', at + 11) - at - 11);
        size_t eq = list.find('=');
        if (eq != std::string::npos)
            offsets[std::stoi(list.substr(0, eq))] = std::stoi(list.substr(eq + 1));
    }
    return offsets;
}

bool ProcessEnds(DWORD pid, DWORD timeoutMs)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process)
        return true;
    bool ended = WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

// Clicks a control as the mouse does.
void Click(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
}

bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

class Scanner : public ::testing::Test {
protected:
    // The stand-in under both names; what it is to do.
    void Install(const char* answer, const char* wait = nullptr, bool tool = true)
    {
        ASSERT_TRUE(app.Install());
        if (tool) {
            std::string unix = BRV_SCANNER_STANDIN ".so";
            std::u16string from = WindowsPathFromUnix(std::u16string(unix.begin(), unix.end()));
            for (const char16_t* name : {u"\\OC\\Scanner.exe", u"\\OC\\Scanner30.exe"})
                ASSERT_TRUE(CopyFileW(from.c_str(), (app.Folder() + name).c_str(), FALSE));
        }
        for (const char* name : {"Scanner", "Scanner30"}) {
            std::string base = std::string("OC\\") + name;
            const std::u16string file(base.begin(), base.end());
            EXPECT_TRUE(!answer || app.WriteFile(file + u".answer", answer));
            EXPECT_TRUE(!wait || app.WriteFile(file + u".wait", wait));
        }
    }

    void Start(const std::string& scenario)
    {
        ASSERT_TRUE(app.Start(scenario));
        main = app.WaitWindow(kMainCaption, kWindowWait);
        ASSERT_NE(nullptr, main);
        panel = FindPanel(main);
        ASSERT_NE(nullptr, panel);
    }

    // The scanner button; the dialog at the question.
    void Open()
    {
        PressButton(main, IDC_SCANNER);
        dialog = app.WaitWindow(kScannerCaption, kWindowWait);
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(main, GetWindow(dialog, GW_OWNER));
        ASSERT_TRUE(WaitText(dialog, IDC_SCANER_TEXT, kQuestion));
        EXPECT_TRUE(Visible(dialog, IDC_SCANER_YES) && Visible(dialog, IDC_SCANER_NO));
        EXPECT_FALSE(Visible(dialog, IDC_SCANER_APPLY) || Visible(dialog, IDC_SCANER_CANCEL));
    }

    // Yes, then the result of the scan.
    void Scan(int mhz)
    {
        Click(dialog, IDC_SCANER_YES);
        ASSERT_TRUE(WaitText(dialog, IDC_SCANER_TEXT, Done(mhz)));
        EXPECT_TRUE(Visible(dialog, IDC_SCANER_APPLY) && Visible(dialog, IDC_SCANER_CANCEL));
        EXPECT_FALSE(Visible(dialog, IDC_SCANER_YES) || Visible(dialog, IDC_SCANER_NO));
    }

    // Apply; the points written.
    std::map<int, int> Apply(size_t expectedWrites)
    {
        size_t from = app.JournalLines().size();
        Click(dialog, IDC_SCANER_APPLY);
        EXPECT_TRUE(WaitCalls(app, kSetControl, expectedWrites, from));
        Pump(300);
        EXPECT_FALSE(IsWindowVisible(dialog));
        size_t writes = 0;
        std::map<int, int> offsets = Written(app, from, &writes);
        EXPECT_EQ(expectedWrites, writes);
        return offsets;
    }

    // The notice over the main window, closed; the dialog gone.
    void ExpectNotice(const char16_t* text)
    {
        HWND notice = app.WaitMessageBox(text, kWindowWait);
        ASSERT_NE(nullptr, notice);
        EXPECT_EQ(main, GetWindow(notice, GW_OWNER));
        EXPECT_FALSE(IsWindowVisible(dialog));
        PressButton(notice, IDC_MSG_CLOSE);
        Pump(300);
    }

    AppUnderTest app;
    HWND main = nullptr;
    HWND panel = nullptr;
    HWND dialog = nullptr;
};

} // namespace

// The first scanner: the clock is the highest point above 0 (point 100 is
// below), Apply writes points 0 to 127 as scanned and the panel shows it.
TEST_F(Scanner, FirstScannerWritesItsPointsAndTheClock)
{
    std::string data = DataFile({{90, 45000}, {100, -15000}, {130, 99000}}, "0:200");
    Install(data.c_str());
    // A cmd.exe beside the program or in the OC folder is never the one run.
    const std::u16string standIn = app.Folder() + u"\\OC\\Scanner.exe";
    ASSERT_TRUE(CopyFileW(standIn.c_str(), (app.Folder() + u"\\cmd.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(standIn.c_str(), (app.Folder() + u"\\OC\\cmd.exe").c_str(), FALSE));
    Start(VfCard(kFirstScannerModel));
    Open();
    SaveWindowPicture(dialog, "brenvalto3-scanner");
    Scan(45);
    EXPECT_EQ("", app.ReadFile(u"cmd.pid"));
    EXPECT_EQ("", app.ReadFile(u"OC\\cmd.pid"));
    EXPECT_EQ("OVREK:0", app.ReadFile(u"OC\\Scanner.args"));
    EXPECT_NE("", app.ReadFile(u"OC\\Log.txt")) << "the output goes to Log.txt";
    EXPECT_EQ("", app.ReadFile(u"OC\\Scanner30.args"));
    SaveWindowPicture(dialog, "brenvalto3-scanner-result");

    std::map<int, int> offsets = Apply(128);
    ASSERT_EQ(128u, offsets.size());
    EXPECT_EQ(0, offsets.begin()->first);
    EXPECT_EQ(127, offsets.rbegin()->first);
    EXPECT_EQ(45000, offsets[90]);
    EXPECT_EQ(-15000, offsets[100]);
    EXPECT_EQ(0, offsets[89]);
    EXPECT_TRUE(WaitText(panel, IDC_ADV_GPU_EDIT, u"45"));
    EXPECT_EQ(u"200", ControlText(panel, IDC_ADV_MEM_EDIT));
    CloseNormally(app, main);
}

// The second scanner, on a card of the NvLink tool's list: no redirect, the
// clocks from value line 132, points 0 to 131. The file has 200 lines, a
// 10 000-character value line and values that are no 32-bit numbers.
TEST_F(Scanner, SecondScannerTakesTheClocksOfLine132)
{
    std::map<int, int> points;
    for (int n = 0; n < 132; ++n)
        points[n] = n * 100;
    std::string data = "Success here\n";
    for (int n = 0; n < 132; ++n) {
        if (n == 3)
            data += "x:abc\n";
        else if (n == 4)
            data += "x:99999999999\n";
        else if (n == 5)
            data += ":45000\n";
        else if (n == 6)
            data += std::string(10000 - 5, 'n') + ":1234\n";
        else if (n == 7)
            data += "a::700:9\n";
        else
            data += "P" + std::to_string(n) + ":" + std::to_string(points[n]) + "\n";
    }
    data += "75:300\n";
    for (int line = 134; line < 200; ++line)
        data += "5:5\n";
    points[3] = points[4] = points[5] = 0;
    points[6] = 1234;

    Install(data.c_str());
    Start(VfCard(kSecondScannerModel));
    Open();
    Scan(75);
    EXPECT_EQ("OVREK:0", app.ReadFile(u"OC\\Scanner30.args"));
    EXPECT_EQ("", app.ReadFile(u"OC\\Log.txt"));
    EXPECT_EQ(points, Apply(132));
    EXPECT_TRUE(WaitText(panel, IDC_ADV_GPU_EDIT, u"75"));
    EXPECT_EQ(u"300", ControlText(panel, IDC_ADV_MEM_EDIT));
    CloseNormally(app, main);
}

// Offsets beyond the card's ranges: each VF point into its domain's range,
// the clocks into the panel's.
TEST_F(Scanner, OffsetsKeepToTheCardsRanges)
{
    std::string data = DataFile({{90, 200000}, {20, -300000}, {130, 2000000}}, "400:-900");
    Install(data.c_str());
    Start(VfCard(kSecondScannerModel));
    Open();
    Scan(400);
    std::map<int, int> offsets = Apply(132);
    EXPECT_EQ(150000, offsets[90]);
    EXPECT_EQ(-100000, offsets[20]);
    EXPECT_EQ(1500000, offsets[130]); // the memory domain's maximum
    EXPECT_TRUE(WaitText(panel, IDC_ADV_GPU_EDIT, u"150"));
    EXPECT_EQ(u"-500", ControlText(panel, IDC_ADV_MEM_EDIT));
    CloseNormally(app, main);
}

// A card whose VF points end at 99 gets no write beyond them.
TEST_F(Scanner, OnlyTheCardsPointsAreWritten)
{
    std::string data = DataFile({{90, 45000}});
    Install(data.c_str());
    Start("[gpu]\nname = NVIDIA GeForce RTX\npci.device = 7815\n"
          "clkdomain.0 = 0, 0, 150000, -100000, 0, 59\nclkdomain.1 = 0, 4, 1500000, -500000, 60, 99\n"
          "vf.points = 100\n");
    Open();
    Scan(45);
    std::map<int, int> offsets = Apply(100);
    EXPECT_EQ(99, offsets.rbegin()->first);
    EXPECT_EQ(45000, offsets[90]);
    CloseNormally(app, main);
}

namespace {

struct FailedScan {
    const char* name;
    const char* answer; // what the tool writes to Data.txt
    bool tool;
    const char* stale; // a Data.txt left from an earlier run
};

void PrintTo(const FailedScan& c, std::ostream* out) { *out << c.name; }

class ScanFailure : public Scanner, public ::testing::WithParamInterface<FailedScan> {};

const std::string kGoodData = DataFile({{90, 45000}});

const FailedScan kFailures[] = {
    {"a first line without Success", "Failed\nP0:45000\n", true, nullptr},
    {"success in lower case", "success\nP0:45000\n", true, nullptr},
    {"an empty file", "", true, nullptr},
    {"no file", nullptr, true, nullptr},
    {"no tool", nullptr, false, nullptr},
    {"a stale file and a tool that writes nothing", nullptr, true, kGoodData.c_str()},
};

} // namespace

TEST_P(ScanFailure, ShowsTheNoticeAndWritesNothing)
{
    const FailedScan& c = GetParam();
    Install(c.answer, nullptr, c.tool);
    ASSERT_TRUE(!c.stale || app.WriteFile(u"OC\\Data.txt", c.stale));
    Start(VfCard(kFirstScannerModel));
    Open();
    size_t from = app.JournalLines().size();
    Click(dialog, IDC_SCANER_YES);
    ExpectNotice(kScanError);
    EXPECT_TRUE(Calls(app, kSetControl, from).empty());
    EXPECT_EQ(u"0", ControlText(panel, IDC_ADV_GPU_EDIT));
    // The next opening starts again at the question.
    Open();
    PressButton(dialog, IDC_SCANER_NO);
    Pump(300);
    EXPECT_FALSE(IsWindowVisible(dialog));
    CloseNormally(app, main);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanFailure, ::testing::ValuesIn(kFailures));

// The driver refuses the writes: the notice, and the panel keeps its values.
TEST_F(Scanner, RefusedWriteShowsTheNotice)
{
    std::string data = DataFile({{90, 45000}}, "0:200");
    Install(data.c_str());
    Start(VfCard(kFirstScannerModel, "status.NvAPI_GPU_ClockClientClkVfPointsSetControl = -1\n"));
    Open();
    Scan(45);
    Click(dialog, IDC_SCANER_APPLY);
    ExpectNotice(kScanError);
    EXPECT_EQ(u"0", ControlText(panel, IDC_ADV_GPU_EDIT));
    EXPECT_EQ(u"0", ControlText(panel, IDC_ADV_MEM_EDIT));
    CloseNormally(app, main);
}

// While the tool runs the program goes on: the gauges read the temperature,
// Yes and the scanner button start nothing more. X ends the tool itself, not
// only the command interpreter, and nothing is written.
TEST_F(Scanner, XEndsARunningScan)
{
    std::string data = DataFile({{90, 45000}});
    // Far longer than the test takes: the tool ends only when it is ended.
    Install(data.c_str(), "30000");
    Start(VfCard(kFirstScannerModel));
    Open();
    size_t from = app.JournalLines().size();
    Click(dialog, IDC_SCANER_YES);
    std::string pid;
    for (DWORD start = GetTickCount(); pid.empty() && GetTickCount() - start < kWindowWait; Pump(50))
        pid = app.ReadFile(u"OC\\Scanner.pid");
    ASSERT_NE("", pid);
    EXPECT_FALSE(Visible(dialog, IDC_SCANER_YES) || Visible(dialog, IDC_SCANER_APPLY));

    size_t before = Calls(app, "NvAPI_GPU_GetThermalSettings", from).size();
    PressButton(dialog, IDC_SCANER_YES);
    PressButton(main, IDC_SCANNER);
    Pump(2000);
    // Timer 2 reads every 100 ms.
    EXPECT_GE(Calls(app, "NvAPI_GPU_GetThermalSettings", from).size() - before, 10u);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_NE(std::u16string::npos, ControlText(dialog, IDC_SCANER_TEXT).find(u"Analyzing..."));
    EXPECT_EQ(pid, app.ReadFile(u"OC\\Scanner.pid")) << "a second tool started";

    const DWORD tool = DWORD(std::stoul(pid));
    ASSERT_FALSE(ProcessEnds(tool, 0)) << "the tool is not running";
    Click(dialog, IDC_SCANER_X);
    EXPECT_TRUE(ProcessEnds(tool, 3000));
    EXPECT_EQ("", app.ReadFile(u"OC\\Scanner.done"));
    Pump(500);
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_EQ(nullptr, app.WaitMessageBox(kScanError, 500));
    EXPECT_TRUE(Calls(app, kSetControl, from).empty());
    CloseNormally(app, main);
}

// Two cards: each scan runs the scanner of the card it runs on, with that
// card's index, also after a GPU switch while the question shows; the
// offsets are the scanned card's, so a switch before Apply writes nothing
// and says so.
TEST_F(Scanner, ScansFollowTheCurrentCard)
{
    std::string data = DataFile({{90, 45000}}, "75:300");
    Install(data.c_str());
    // Device numbering runs against the enumeration: GPU 0 is the second card.
    Start(VfCard(kSecondScannerModel) + VfCard(kFirstScannerModel));
    Open();
    PressButton(main, IDC_GPU1);
    Pump(500);
    Scan(75);
    EXPECT_EQ("OVREK:1", app.ReadFile(u"OC\\Scanner30.args"));
    EXPECT_EQ("", app.ReadFile(u"OC\\Scanner.args"));

    PressButton(main, IDC_GPU0);
    Pump(500);
    size_t from = app.JournalLines().size();
    Click(dialog, IDC_SCANER_APPLY);
    ExpectNotice(u"The GPU was switched after the scan: nothing was applied. Please scan this GPU again.");
    EXPECT_TRUE(Calls(app, kSetControl, from).empty());

    Open();
    Scan(45);
    EXPECT_EQ("OVREK:0", app.ReadFile(u"OC\\Scanner.args"));
    from = app.JournalLines().size();
    std::map<int, int> offsets = Apply(128);
    EXPECT_EQ(45000, offsets[90]);
    for (const std::string& call : Calls(app, kSetControl, from))
        ASSERT_NE(std::string::npos, call.find("\"gpu\":1")) << call; // the second card of the scenario
    CloseNormally(app, main);
}
