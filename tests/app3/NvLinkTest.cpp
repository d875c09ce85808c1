// Whether the program takes two cards for linked, in the real program: the
// NvLink tool (our stand-in in the OC folder) for the models it knows, the
// driver's SLI state of a Direct3D device for the others. The answer shows
// on the lighting page, whose card tabs appear only for linked cards.
#include <string>
#include <vector>

#include "framework/WinePath.h"
#include "res3/lede_ids.h"
#include "res3/resource.h"
#include "tests/app3/AppHarness.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;

namespace {

// A model of the NvLink tool's list (0x2206 is 8710) and one outside it.
constexpr int kToolModel = 0x2206;
constexpr int kSliModel = 0x1E07;

std::string Gpus(int count, int device, const std::string& more = std::string())
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "[gpu]\nname = NVIDIA GeForce RTX\npci.device = " + std::to_string(device) +
                "\ni2c.92 = mcu-e code=K281E\n" + more;
    return text;
}

bool InstallStandIn(AppUnderTest& app)
{
    std::string unix = BRV_NVLINK_STANDIN ".so";
    std::u16string from(unix.begin(), unix.end());
    return CopyFileW(WindowsPathFromUnix(from).c_str(), (app.Folder() + u"\\OC\\NvLink.exe").c_str(), FALSE) !=
           FALSE;
}

struct Case {
    const char* name;
    std::string scenario;
    bool tool = true;          // the stand-in is installed
    const char* wait = nullptr; // NvLink.wait: ms the tool takes
    const char* answer = nullptr; // NvLink.answer: what it writes to NvLink.txt
    const char* stale = nullptr;  // an NvLink.txt left by an earlier run
    bool toolRuns = false;
    bool sliQuery = false;
    bool linked = false;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class NvLinkCheck : public ::testing::TestWithParam<Case> {};

const Case kCases[] = {
    {"one GPU: no check, the stale file stays", Gpus(1, kToolModel), true, nullptr, "Success\n", "Success\n",
     false, false, false},
    {"one GPU: no SLI query", "[driver]\nsli.afr_groups = 2\n" + Gpus(1, kSliModel), true, nullptr, "Success\n",
     nullptr, false, false, false},
    {"Success on the second line links", Gpus(2, kToolModel), true, nullptr, "Failed\r\nSuccess\r\n", nullptr,
     true, false, true},
    {"blanks before Success do not link", Gpus(2, kToolModel), true, nullptr, "Failed\n  Success\n", nullptr,
     true, false, false},
    {"a stale file is deleted before the tool runs", Gpus(2, kToolModel), true, nullptr, nullptr, "Success\n",
     true, false, false},
    {"a tool that takes its time is waited for", Gpus(2, kToolModel), true, "3000", "Success\n", nullptr, true,
     false, true},
    {"no tool: not linked", Gpus(2, kToolModel), false, nullptr, nullptr, nullptr, false, false, false},
    {"SLI with two AFR groups links", "[driver]\nsli.afr_groups = 2\n" + Gpus(2, kSliModel), true, nullptr,
     "Success\n", nullptr, false, true, true},
    {"SLI without AFR groups does not", Gpus(2, kSliModel), true, nullptr, "Success\n", nullptr, false, true,
     false},
    {"a failed SLI query does not",
     "[driver]\nsli.afr_groups = 2\nstatus.NvAPI_D3D_GetCurrentSLIState = -1\n" + Gpus(2, kSliModel), true,
     nullptr, "Success\n", nullptr, false, true, false},
};

} // namespace

TEST_P(NvLinkCheck, DecidesWhetherTheCardsAreLinked)
{
    const Case& c = GetParam();
    AppUnderTest app;
    ASSERT_TRUE(app.Install());
    if (c.tool)
        ASSERT_TRUE(InstallStandIn(app));
    if (c.wait)
        ASSERT_TRUE(app.WriteFile(u"OC\\NvLink.wait", c.wait));
    if (c.answer)
        ASSERT_TRUE(app.WriteFile(u"OC\\NvLink.answer", c.answer));
    if (c.stale)
        ASSERT_TRUE(app.WriteFile(u"OC\\NvLink.txt", c.stale));
    ASSERT_TRUE(app.Start(c.scenario));
    HWND main = app.WaitWindow(kMainCaption, kWindowWait);
    ASSERT_NE(nullptr, main);

    // The tool gets the ids in decimal.
    EXPECT_EQ(c.toolRuns ? "VenID:4318,DevID:8710" : "", app.ReadFile(u"OC\\NvLink.args"));
    if (c.toolRuns && !c.answer)
        EXPECT_EQ("", app.ReadFile(u"OC\\NvLink.txt")) << "the stale result was read";
    if (!c.toolRuns && c.stale)
        EXPECT_EQ(c.stale, app.ReadFile(u"OC\\NvLink.txt"));
    std::vector<std::string> sli = Calls(app, "NvAPI_D3D_GetCurrentSLIState");
    ASSERT_EQ(c.sliQuery ? 1u : 0u, sli.size());
    if (c.sliQuery && c.linked)
        EXPECT_NE(std::string::npos, sli[0].find("\"ver\":1,\"size\":32")) << sli[0];

    PressButton(main, IDC_LIGHTING_PANEL);
    HWND page = app.WaitWindow(u"Brenvalto Lighting", kWindowWait);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(c.linked, IsWindowVisible(GetDlgItem(page, IDC_LEDE_CARD1)) != FALSE);
    EXPECT_EQ(c.linked, IsWindowVisible(GetDlgItem(page, IDC_LEDE_CARD2)) != FALSE);
    // The bridge tab is the SLI models' only.
    EXPECT_EQ(c.linked && c.sliQuery, IsWindowVisible(GetDlgItem(page, IDC_LEDE_NVLINK)) != FALSE);
    if (c.linked && c.sliQuery)
        SaveWindowPicture(page, "brenvalto3-lede-linked");
    PressButton(page, IDC_LEDE_CLOSE);
    DWORD code = 99;
    ASSERT_TRUE(app.WaitExit(20000, &code));
    EXPECT_EQ(0u, code);
}

INSTANTIATE_TEST_SUITE_P(Cases, NvLinkCheck, ::testing::ValuesIn(kCases));
