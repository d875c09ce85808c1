// The dual-BIOS switch in the real program against the simulated card
// controller: the state read at start and on a GPU switch, the two pictures,
// the question for each active BIOS (its background, the switch command of
// No and Yes, nothing from Close), a restart that Windows refuses, and the
// controls of a board without the switch. The program installed here is
// the one whose restart only records the call (restart.log).
#include <string>
#include <vector>

#include "framework/WinePath.h"
#include "framework/gdiplus/Gfx.h"
#include "res3/dbios_ids.h"
#include "res3/resource.h"
#include "res3/widgets_ids.h"
#include "tests/app3/AppHarness.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;

namespace {

const char16_t kQuestionCaption[] = u"Brenvalto BIOS";
// The question's wording lies between its title and its buttons.
constexpr int kTextTop = 36, kTextBottom = 124;

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The card controller's transfers without a register since line from, on
// one journal GPU ("" any), as "w:<data>" and "r:<data>".
std::vector<std::string> BareTransfers(const AppUnderTest& app, size_t from, const std::string& gpu = "")
{
    std::vector<std::string> out;
    const std::vector<std::string> lines = app.JournalLines();
    for (size_t i = from; i < lines.size(); ++i) {
        const std::string fn = JournalField(lines[i], "fn");
        if ((fn != "NvAPI_I2CWrite" && fn != "NvAPI_I2CRead") || JournalField(lines[i], "dev") != "92" ||
            !JournalField(lines[i], "reg").empty() || (!gpu.empty() && JournalField(lines[i], "gpu") != gpu))
            continue;
        out.push_back(JournalField(lines[i], "dir") + ":" + JournalField(lines[i], "data"));
    }
    return out;
}

// The BIOS queries since line from: each B8 with the answer of the read
// that follows it ("b8:00"; "b8:" when the next transfer was no read).
std::vector<std::string> Queries(const AppUnderTest& app, size_t from, const std::string& gpu = "")
{
    const std::vector<std::string> bare = BareTransfers(app, from, gpu);
    std::vector<std::string> out;
    for (size_t i = 0; i < bare.size(); ++i)
        if (bare[i] == "w:b8")
            out.push_back("b8:" + (i + 1 < bare.size() && bare[i + 1][0] == 'r' ? bare[i + 1].substr(2) : ""));
    return out;
}

// The switch commands (writes starting B7) since line from.
std::vector<std::string> Switches(const AppUnderTest& app, size_t from)
{
    std::vector<std::string> out;
    for (const std::string& t : BareTransfers(app, from))
        if (t.compare(0, 4, "w:b7") == 0)
            out.push_back(t.substr(2));
    return out;
}

// The window's pixels as shown (its own surface), or an empty bitmap.
gfx::Bitmap Shot(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r = {};
    GetWindowRect(window, &r);
    HDC source = GetWindowDC(window);
    HDC mem = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateCompatibleBitmap(source, r.right - r.left, r.bottom - r.top);
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(mem, 0, 0, r.right - r.left, r.bottom - r.top, source, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(window, source);
    gfx::Bitmap shot = gfx::Bitmap::FromHBITMAP(bitmap);
    DeleteObject(bitmap);
    return shot;
}

bool Near(gfx::Color a, gfx::Color b)
{
    return abs(int(a.R()) - int(b.R())) < 8 && abs(int(a.G()) - int(b.G())) < 8 && abs(int(a.B()) - int(b.B())) < 8;
}

// Of the opaque pixels of the picture's rows top to bottom (0: its
// height), how many the shot shows otherwise at (x, y).
int Differing(const gfx::Bitmap& shot, int x0, int y0, const gfx::Bitmap& picture, int top, int bottom)
{
    const int width = int(picture.GetWidth()), height = bottom ? bottom : int(picture.GetHeight());
    int differing = 0;
    for (int y = top; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            gfx::Color want, seen;
            if (picture.GetPixel(x, y, &want) != Gdiplus::Ok || want.A() != 255 ||
                shot.GetPixel(x0 + x, y0 + y, &seen) != Gdiplus::Ok)
                continue;
            differing += !Near(want, seen);
        }
    return differing;
}

// True when the window shows the first picture rather than the second
// (files of the installation's Resources folder or of the build's art),
// comparing rows top to bottom (0: all). A child window is looked at in
// its top-level window, whose surface it shares.
bool ShowsFirst(HWND window, const std::u16string& first, const std::u16string& second, int top = 0,
                int bottom = 0)
{
    HWND root = GetAncestor(window, GA_ROOT);
    RECT outer = {}, inner = {};
    GetWindowRect(root, &outer);
    GetWindowRect(window, &inner);
    gfx::Bitmap shot = Shot(root);
    gfx::Bitmap a = gfx::Bitmap::FromFile(first), b = gfx::Bitmap::FromFile(second);
    if (!shot.IsValid() || !a.IsValid() || !b.IsValid())
        return false;
    const int x = inner.left - outer.left, y = inner.top - outer.top;
    const int missA = Differing(shot, x, y, a, top, bottom), missB = Differing(shot, x, y, b, top, bottom);
    return missA * 10 < missB && missB > 20;
}

void Click(HWND control)
{
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 8));
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(8, 8));
}

std::string Scenario(const std::string& bios)
{
    return "[gpu]\nname = NVIDIA GeForce RTX 3080\npci.device = 0x2204\ni2c.92 = mcu-e code=K363E bios=" + bios + "\n";
}

class BiosSwitch : public ::testing::Test {
protected:
    void SetUp() override
    {
        gdiplus = gfx::GdiplusSession::Startup();
        ASSERT_TRUE(app.Install());
        // The program as built, with the restart that only records.
        const std::u16string program = WindowsPathFromUnix(Widen(BRV_RESTARTLESS_PROGRAM ".so"));
        ASSERT_TRUE(CopyFileW(program.c_str(), (app.Folder() + u"\\brenvalto3.exe.so").c_str(), FALSE));
    }
    void TearDown() override { gfx::GdiplusSession::Shutdown(gdiplus); }

    void Start(const std::string& scenario)
    {
        ASSERT_TRUE(app.Start(scenario));
        main = app.WaitWindow(kMainCaption, kWindowWait);
        ASSERT_NE(nullptr, main);
        Pump(500);
    }

    std::u16string Resource(const char16_t* name) const { return app.Folder() + u"\\Resources\\" + name; }
    static std::u16string Art(const char* name)
    {
        return WindowsPathFromUnix(Widen(std::string(BRV_ART_DIR) + "/" + name));
    }

    // Which BIOS the two pictures show: 0 Amplify, 1 Quiet, -1 neither look.
    int PicturesShow()
    {
        HWND amplify = GetDlgItem(main, IDC_AMPLIFY_PICTURE), quiet = GetDlgItem(main, IDC_QUIET_PICTURE);
        if (ShowsFirst(amplify, Resource(u"Amplify_H.png"), Resource(u"Amplify.png")) &&
            ShowsFirst(quiet, Resource(u"Quiet.png"), Resource(u"Quiet_H.png")))
            return 0;
        if (ShowsFirst(amplify, Resource(u"Amplify.png"), Resource(u"Amplify_H.png")) &&
            ShowsFirst(quiet, Resource(u"Quiet_H.png"), Resource(u"Quiet.png")))
            return 1;
        return -1;
    }

    HWND Question() { return app.WaitWindow(kQuestionCaption, 5000); }

    // Opens the question with the BIOS button, clicked as a user does.
    HWND Ask()
    {
        Click(GetDlgItem(main, IDC_BIOS));
        return Question();
    }

    std::string Restarts() { return app.ReadFile(u"restart.log"); }

    AppUnderTest app;
    HWND main = nullptr;
    ULONG_PTR gdiplus = 0;
};

struct Case {
    const char* name;
    const char* bios;
    int active;
    const char* background;     // the question's (bitmaps 159 and 158)
    const char* otherBackground;
    const char* next;           // the switch command
};

class BiosSwitchCases : public BiosSwitch, public ::testing::WithParamInterface<Case> {};

} // namespace

// Start-up reads the state, the pictures show it, and the question asks for
// the other BIOS: Close sends nothing, No sends the switch and closes, Yes
// sends it and restarts Windows once, the question staying until Windows
// ends the program; the hidden second button asks for the state read too.
TEST_P(BiosSwitchCases, TheQuestionSwitchesToTheOtherBios)
{
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(Scenario(c.bios)));
    SaveWindowPicture(main, (std::string("brenvalto3-bios-") + c.bios).c_str());
    // The probe and the start-up each ask once: B8, then one byte.
    const std::string answer = std::string("b8:0") + c.bios;
    EXPECT_EQ((std::vector<std::string>{answer, answer}), Queries(app, 0));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(main, IDC_BIOS)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(main, IDC_AMPLIFY_PICTURE)));
    EXPECT_EQ(c.active, PicturesShow());

    size_t from = app.JournalLines().size();
    HWND question = Ask();
    ASSERT_NE(nullptr, question);
    Pump(300);
    SaveWindowPicture(question, (std::string("brenvalto3-bios-question-") + c.bios).c_str());
    EXPECT_EQ(main, GetWindow(question, GW_OWNER));
    EXPECT_TRUE(ShowsFirst(question, Art(c.background), Art(c.otherBackground), kTextTop, kTextBottom));
    Click(GetDlgItem(question, IDC_DBIOS_CLOSE));
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(question); }, 5000));
    EXPECT_TRUE(Switches(app, from).empty());

    question = Ask();
    ASSERT_NE(nullptr, question);
    Click(GetDlgItem(question, IDC_DBIOS_NO));
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(question); }, 5000));
    EXPECT_EQ(std::vector<std::string>{c.next}, Switches(app, from));
    EXPECT_EQ("", Restarts());

    question = Ask();
    ASSERT_NE(nullptr, question);
    Click(GetDlgItem(question, IDC_DBIOS_YES));
    ASSERT_TRUE(WaitFor([&] { return !Restarts().empty(); }, 5000));
    EXPECT_EQ((std::vector<std::string>{c.next, c.next}), Switches(app, from));
    Pump(1000);
    EXPECT_TRUE(IsWindowVisible(question));
    EXPECT_EQ("restart\n", Restarts());
    Click(GetDlgItem(question, IDC_DBIOS_CLOSE));
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(question); }, 5000));

    // The state is not read again; the second button acts on it as well.
    PressButton(main, IDC_BIOS2);
    question = Question();
    ASSERT_NE(nullptr, question);
    EXPECT_TRUE(ShowsFirst(question, Art(c.background), Art(c.otherBackground), kTextTop, kTextBottom));
    PressButton(question, IDC_DBIOS_CLOSE);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(question); }, 5000));
    EXPECT_EQ(2u, Switches(app, from).size());
    EXPECT_EQ(2u, Queries(app, 0).size());
    EXPECT_EQ("restart\n", Restarts());
    CloseNormally(app, main);
}

INSTANTIATE_TEST_SUITE_P(ActiveBios, BiosSwitchCases,
                         ::testing::Values(Case{"Amplify", "0", 0, "dbios_bg0.bmp", "dbios_bg1.bmp", "b701"},
                                           Case{"Quiet", "1", 1, "dbios_bg1.bmp", "dbios_bg0.bmp", "b700"}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A restart that Windows refuses is told; the switch is sent and the
// question can still be closed.
TEST_F(BiosSwitch, ARefusedRestartIsToldAndTheQuestionCloses)
{
    ASSERT_TRUE(app.WriteFile(u"restart.refuse", ""));
    ASSERT_NO_FATAL_FAILURE(Start(Scenario("1")));
    HWND question = Ask();
    ASSERT_NE(nullptr, question);
    Click(GetDlgItem(question, IDC_DBIOS_YES));
    HWND told = app.WaitMessageBox(u"Windows did not restart. The card changes its BIOS at the next restart.", 8000);
    ASSERT_NE(nullptr, told);
    EXPECT_EQ("restart\n", Restarts());
    EXPECT_EQ(std::vector<std::string>{"b700"}, Switches(app, 0));
    PressButton(told, IDC_MSG_CLOSE);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(told); }, 5000));
    EXPECT_TRUE(IsWindowVisible(question));
    Click(GetDlgItem(question, IDC_DBIOS_CLOSE));
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(question); }, 5000));
    EXPECT_EQ(1u, Switches(app, 0).size());
    CloseNormally(app, main);
}

// A controller that answers FF knows no BIOS: the pictures stay as laid
// out and neither button asks anything.
TEST_F(BiosSwitch, AnUnknownAnswerLeavesThePicturesAndTheButtonsInert)
{
    ASSERT_NO_FATAL_FAILURE(Start(Scenario("0xff")));
    EXPECT_EQ((std::vector<std::string>{"b8:ff", "b8:ff"}), Queries(app, 0));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(main, IDC_BIOS)));
    EXPECT_EQ(0, PicturesShow());
    Click(GetDlgItem(main, IDC_BIOS));
    PressButton(main, IDC_BIOS2);
    Pump(1500);
    EXPECT_EQ(nullptr, app.WaitWindow(kQuestionCaption, 0));
    EXPECT_TRUE(Switches(app, 0).empty());
    CloseNormally(app, main);
}

// Another card hides the controls and forgets the state, also the card of
// the same generation without the switch; back on the first card the state
// is read again.
TEST_F(BiosSwitch, ACardWithoutTheSwitchHidesTheControlsAndForgetsTheState)
{
    // The device's GPU 0 is the scenario's second card.
    ASSERT_NO_FATAL_FAILURE(Start("[gpu]\nname = NVIDIA GeForce RTX 3070\npci.device = 0x2484\n"
                                  "i2c.92 = mcu-e code=K342A\n" +
                                  Scenario("1")));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(main, IDC_BIOS)));
    PressButton(main, IDC_GPU1);
    // The program hides the three one after another.
    auto shown = [&](int id) { return IsWindowVisible(GetDlgItem(main, id)) != FALSE; };
    EXPECT_TRUE(WaitFor([&] { return !shown(IDC_BIOS) && !shown(IDC_AMPLIFY_PICTURE) && !shown(IDC_QUIET_PICTURE); },
                        10000));
    EXPECT_FALSE(shown(IDC_BIOS));
    EXPECT_FALSE(shown(IDC_AMPLIFY_PICTURE));
    EXPECT_FALSE(shown(IDC_QUIET_PICTURE));
    // The other card was probed, but never asked.
    EXPECT_FALSE(BareTransfers(app, 0, "0").empty());
    EXPECT_TRUE(Queries(app, 0, "0").empty());
    PressButton(main, IDC_BIOS);
    PressButton(main, IDC_BIOS2);
    Pump(1500);
    EXPECT_EQ(nullptr, app.WaitWindow(kQuestionCaption, 0));

    size_t from = app.JournalLines().size();
    PressButton(main, IDC_GPU0);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(GetDlgItem(main, IDC_BIOS)) != FALSE; }, 10000));
    EXPECT_EQ(std::vector<std::string>{"b8:01"}, Queries(app, from, "1"));
    HWND question = Ask();
    ASSERT_NE(nullptr, question);
    Click(GetDlgItem(question, IDC_DBIOS_CLOSE));
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(question); }, 5000));
    CloseNormally(app, main);
}
