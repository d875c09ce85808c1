// The framed controller's custom-colour window and fan-stop page in
// brenvalto2's main window, against the simulated controller, driven with
// mouse and key messages as a user gives them.
#include <algorithm>

#include "RynTestSupport.h"
#include "app2/RynAdvanceDlg.h"
#include "gdi/Colour.h"
#include "lighting2/FanVoltDlg.h"
#include "res2/brenvalto2_ids.h"
#include "res2/fanvolt_ids.h"
#include "res2/rynadv_ids.h"
#include "tests/support/Screens.h"

using namespace ryntest;
using brv2::CFanVoltDlg;
using brv2::CRynAdvanceDlg;
using brv2::CRynLedDlg;

namespace {

using B = CRynLedDlg;
using Window = wtest::Driven<brv2::CBrenvaltoDlg>;

// Device GPU 0 is the scenario's second card (no controller), device GPU 1
// its first (the framed controller, three zones).
const char kTwoCards[] = "[gpu]\npci.device = 0x1B80\ni2c.90 = led-c variant=0x00\n"
                         "[gpu]\npci.device = 0x1B06\n";

// Window drags the dialogs start (a press on the background), counted and
// dropped so that no move loop waits for a button the test never holds.
int g_drags = 0;
HHOOK g_hook = nullptr;

LRESULT CALLBACK CountDrags(int code, WPARAM remove, LPARAM lParam)
{
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && remove == PM_REMOVE && msg->message == WM_NCLBUTTONDOWN && msg->wParam == HTCAPTION) {
        ++g_drags;
        msg->message = WM_NULL;
    }
    return CallNextHookEx(g_hook, code, remove, lParam);
}

class RynSideTest : public RynWindowTest {
protected:
    void SetUp() override
    {
        RynWindowTest::SetUp();
        g_drags = 0;
        g_hook = SetWindowsHookExW(WH_GETMESSAGE, CountDrags, nullptr, GetCurrentThreadId());
    }
    void TearDown() override
    {
        UnhookWindowsHookEx(g_hook);
        RynWindowTest::TearDown();
    }

    // The framed card chosen and the lighting page shown.
    void ToFramedCard(Window& window, const std::vector<uint8_t>& block)
    {
        Probed(window, 2, 0, block);
        ClickItem(window.m_hWnd, IDC2_GPU1);
        ClickItem(window.m_hWnd, IDC2_SHOW_LIGHTING);
    }
    static std::vector<uint8_t> ThreeZoneBlock()
    {
        std::vector<uint8_t> block = Block(0x0078, 0x0387, 0x0400);
        block[kLedCLightingOn] = 1;
        return block;
    }
};

// A press (and its release) at a client point of a window.
void Press(HWND window, int x, int y)
{
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Typing into a field: it takes the focus, its text is selected and
// replaced by the keys.
void Type(HWND field, const char* text)
{
    SetFocus(field);
    SendMessageW(field, EM_SETSEL, 0, -1);
    for (const char* c = text; *c; ++c)
        SendMessageW(field, WM_CHAR, WPARAM(*c), 0);
}

std::string Text(HWND window)
{
    char buffer[32] = {};
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

std::vector<std::string> Fields(HWND dialog)
{
    return {Text(GetDlgItem(dialog, IDC_RA_RED)), Text(GetDlgItem(dialog, IDC_RA_GREEN)),
            Text(GetDlgItem(dialog, IDC_RA_BLUE))};
}

std::vector<std::string> Strings(const RgbColour& c)
{
    return {std::to_string(c.Red), std::to_string(c.Green), std::to_string(c.Blue)};
}

struct FindDialog {
    std::initializer_list<HWND> known;
    HWND found = nullptr;
};

BOOL CALLBACK FindOtherDialog(HWND w, LPARAM p)
{
    auto* f = reinterpret_cast<FindDialog*>(p);
    char cls[16] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (IsWindowVisible(w) && std::string(cls) == "#32770" &&
        std::find(f->known.begin(), f->known.end(), w) == f->known.end())
        f->found = w;
    return TRUE;
}

// A visible dialog of this thread's other than those named: a prompt.
HWND OtherDialog(std::initializer_list<HWND> known)
{
    FindDialog find{known};
    EnumThreadWindows(GetCurrentThreadId(), FindOtherDialog, LPARAM(&find));
    return find.found;
}

} // namespace

// The custom button docks the window at the main window's left edge with
// the zone's colour; presses on the wheel and the bar set the colour at
// once into that zone without moving the window; Apply sends that zone,
// unscaled, also after the page's Default selected another; Close undocks.
TEST_F(RynSideTest, ColourWindowTracksThePointerAndAppliesItsZone)
{
    Load(kTwoCards);
    Window window;
    window.watchdogMs = 30000; // each GPU switch runs the lighting probe (up to 1.6 s)
    CRynLedDlg* page = nullptr;
    CRynAdvanceDlg* dialog = nullptr;
    HWND dlg = nullptr;
    RECT placed = {};
    auto turboRear = [&] { return page->Lighting.States[RynActive].Zones[RynRear]; };
    window.Then([&] {
        // Room on the screen for the window at the left edge.
        window.SetWindowPos(nullptr, 360, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ToFramedCard(window, ThreeZoneBlock());
    });
    window.Then([&] {
        page = window.RynLedDlg;
        ASSERT_TRUE(Visible(page->m_hWnd));
        Click(*page, B::StateTurbo);
        Click(*page, B::ZoneRear);
        Click(*page, B::ModeStatic);
        Click(*page, B::Bright0 + 3);
        Click(*page, B::Custom);
    });
    window.Then([&] {
        dialog = window.RynAdvanceDlg;
        ASSERT_NE(nullptr, dialog);
        dlg = dialog->m_hWnd;
        ASSERT_TRUE(Visible(dlg));
        EXPECT_EQ(window.m_hWnd, GetWindow(dlg, GW_OWNER));
        EXPECT_EQ(brv2::kRynAdvanceSide, window.SideDialogId);
        EXPECT_EQ(1, window.SideDocked);
        RECT main = {};
        window.GetWindowRect(&main);
        GetWindowRect(dlg, &placed);
        EXPECT_EQ(main.left, placed.right);
        EXPECT_EQ(main.top + 59, placed.top);
        EXPECT_EQ(350, placed.right - placed.left);
        EXPECT_EQ(445, placed.bottom - placed.top);
        EXPECT_EQ(RynActive, dialog->TargetState);
        EXPECT_EQ(RynRear, dialog->TargetZone);
        const LedCZoneSetting rear = turboRear();
        EXPECT_EQ(Strings({rear.Red, rear.Green, rear.Blue}), Fields(dlg));
        Press(dlg, 290, 118); // the top of the bar
        Press(dlg, 255, 223); // the wheel's right rim
    });
    window.Then([&] {
        EXPECT_EQ(255, dialog->Value);
        EXPECT_EQ((std::vector<std::string>{"255", "0", "0"}), Fields(dlg));
        const LedCZoneSetting rear = turboRear();
        EXPECT_EQ((std::vector<int>{255, 0, 0}), (std::vector<int>{rear.Red, rear.Green, rear.Blue}));
        Press(dlg, 150, 118); // straight up
    });
    window.Then([&] {
        EXPECT_EQ(90, dialog->Hue);
        EXPECT_EQ(255, dialog->Saturation);
        EXPECT_EQ(Strings(HsvToRgb(90, 255, 255)), Fields(dlg));
        Press(dlg, 290, 327); // the bottom of the bar
    });
    window.Then([&] {
        EXPECT_EQ(1, dialog->Value);
        EXPECT_EQ(Strings(HsvToRgb(90, 255, 1)), Fields(dlg));
        // None of these presses moved the window.
        EXPECT_EQ(0, g_drags);
        RECT now = {};
        GetWindowRect(dlg, &now);
        EXPECT_TRUE(EqualRect(&placed, &now));
        // Inside the wheel's square but on neither: nothing is tracked, and
        // the press drags the window as anywhere else.
        Press(dlg, 268, 200);
    });
    window.Then([&] {
        EXPECT_EQ(1, dialog->Value);
        EXPECT_EQ(90, dialog->Hue);
        EXPECT_EQ(1, g_drags);
        // A drag from inside the wheel far beyond its rim.
        Press(dlg, 290, 118);
        PostMessageW(dlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 223));
        PostMessageW(dlg, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(400, 223));
        PostMessageW(dlg, WM_LBUTTONUP, 0, MAKELPARAM(400, 223));
    });
    window.Then([&] {
        EXPECT_EQ(0, dialog->Hue);
        EXPECT_EQ(255, dialog->Saturation);
        EXPECT_EQ(255 - 5, dialog->WheelMarker.left); // on the rim
        EXPECT_EQ(223 - 5, dialog->WheelMarker.top);
        Type(GetDlgItem(dlg, IDC_RA_RED), "300");
        Type(GetDlgItem(dlg, IDC_RA_GREEN), "52");
        Type(GetDlgItem(dlg, IDC_RA_BLUE), "86");
        SetFocus(GetDlgItem(dlg, IDC_RA_RED));
    });
    window.Then([&] {
        EXPECT_EQ((std::vector<std::string>{"255", "52", "86"}), Fields(dlg));
        SaveWindowPicture(dlg, "brenvalto2-rynadvance");
        Mark();
        ClickItem(dlg, IDC_RA_APPLY);
    });
    window.Then([&] {
        // The custom colour is sent as it is, not at the zone's level 3.
        EXPECT_EQ(ZoneFrames(RynActive, RynRear, LedCStatic, 255, 52, 86), FramesTo(0));
        EXPECT_EQ("Ryn_Custom_H.ico", page->PictureOf(B::Custom));
        Click(*page, B::Default);
    });
    window.Then([&] {
        // Default leaves the window open and shows Idle Logo; Apply still
        // sends the zone the window was opened for.
        EXPECT_TRUE(Visible(dlg));
        EXPECT_TRUE(page->Lighting.IdleSelected);
        Mark();
        ClickItem(dlg, IDC_RA_APPLY);
    });
    window.Then([&] {
        EXPECT_EQ(ZoneFrames(RynActive, RynRear, LedCStatic, 255, 52, 86), FramesTo(0));
        ClickItem(dlg, IDC_RA_CLOSE);
    });
    window.Then([&] {
        EXPECT_FALSE(Visible(dlg));
        EXPECT_EQ(brv2::kNoSideDialog, window.SideDialogId);
        EXPECT_EQ(0, window.SideDocked);
        EXPECT_TRUE(IsRectEmpty(&dialog->WheelMarker));
        window.EndDialog(IDOK);
    });
    ASSERT_EQ(IDOK, window.DoModal());
}

// The window's opacity; an emptied field takes its number back without a
// prompt, and the pointer still tracks; a GPU switch closes the window.
TEST_F(RynSideTest, ColourWindowKeepsAnEmptiedFieldAndClosesOnAGpuSwitch)
{
    Load(kTwoCards);
    Window window;
    window.watchdogMs = 30000; // each GPU switch runs the lighting probe (up to 1.6 s)
    HWND dlg = nullptr;
    window.Then([&] { ToFramedCard(window, ThreeZoneBlock()); });
    window.Then([&] {
        // The window keeps the opacity the main window hands its side
        // dialogs, and applies it when its window is made.
        ASSERT_NE(nullptr, window.RynAdvanceDlg);
        window.RynAdvanceDlg->TakeOpacity(1, 5);
        Click(*window.RynLedDlg, B::Custom);
    });
    window.Then([&] {
        ASSERT_NE(nullptr, window.RynAdvanceDlg);
        dlg = window.RynAdvanceDlg->m_hWnd;
        ASSERT_TRUE(Visible(dlg));
        BYTE alpha = 0;
        DWORD flags = 0;
        ASSERT_TRUE(GetLayeredWindowAttributes(dlg, nullptr, &alpha, &flags));
        EXPECT_EQ(153, alpha);
        Press(dlg, 290, 118);
        Press(dlg, 255, 223);
    });
    window.Then([&] {
        Type(GetDlgItem(dlg, IDC_RA_GREEN), "");
        SetWindowTextA(GetDlgItem(dlg, IDC_RA_GREEN), "");
        SetFocus(GetDlgItem(dlg, IDC_RA_BLUE));
    });
    window.Then([&] {
        EXPECT_EQ(nullptr, OtherDialog({dlg, window.m_hWnd}));
        EXPECT_EQ((std::vector<std::string>{"255", "0", "0"}), Fields(dlg));
        SetWindowTextA(GetDlgItem(dlg, IDC_RA_RED), "");
        Press(dlg, 150, 118);
    });
    window.Then([&] {
        EXPECT_EQ(nullptr, OtherDialog({dlg, window.m_hWnd}));
        EXPECT_EQ(Strings(HsvToRgb(90, 255, 255)), Fields(dlg));
        Probed(window, 0, 1, Block(0, 0, 0));
        ClickItem(window.m_hWnd, IDC2_GPU0);
    });
    window.Then([&] {
        EXPECT_FALSE(Visible(dlg));
        EXPECT_EQ(brv2::kNoSideDialog, window.SideDialogId);
        window.EndDialog(IDOK);
    });
    ASSERT_EQ(IDOK, window.DoModal());
}

// The fan-stop switch follows byte 384 of the card's block and sends
// command 12 at once, on the card with the controller only; the slider
// rows convert between slider and field and send nothing.
TEST_F(RynSideTest, FanStopPageSwitchesTheIndicatorAndKeepsItsRowsToItself)
{
    Load(kTwoCards);
    Window window;
    window.watchdogMs = 30000; // each GPU switch runs the lighting probe (up to 1.6 s)
    CFanVoltDlg* page = nullptr;
    std::vector<uint8_t> block = ThreeZoneBlock();
    block[kLedCFanStopByte] = 1;
    auto slide = [&](CBitmapSlider& slider, int position) {
        Press(slider.m_hWnd, slider.ThumbLeft(position) + 5, 7);
    };
    auto field = [&](int id) { return GetDlgItem(page->m_hWnd, id); };
    // The hidden fields take their text and lose the focus as typing
    // would leave them.
    auto enter = [&](int id, const char* text) {
        SetWindowTextA(field(id), text);
        SendMessageW(page->m_hWnd, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), LPARAM(field(id)));
    };
    window.Then([&] {
        page = window.FanVoltDlg;
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(window.m_hWnd, GetParent(page->m_hWnd));
        EXPECT_FALSE(Visible(page->m_hWnd));
        EXPECT_EQ("Fv_Off.ico", page->SwitchPicture());
        ToFramedCard(window, block);
        ClickItem(window.m_hWnd, IDC2_FAN_VOLT_PAGE);
    });
    window.Then([&] {
        ASSERT_TRUE(Visible(page->m_hWnd));
        EXPECT_EQ("Fv_On.ico", page->SwitchPicture());
        SaveWindowPicture(window.m_hWnd, "brenvalto2-fanstop");
        Mark();
        ClickItem(page->m_hWnd, IDC_FV_SWITCH);
    });
    window.Then([&] {
        std::vector<lighttest::Transfer> sent = Transfers();
        ASSERT_EQ(mark + 1, sent.size());
        EXPECT_EQ("ffaa0000312e30000c000100ff55", sent.back().data);
        EXPECT_EQ("90", sent.back().dev);
        EXPECT_EQ("00", sent.back().reg);
        EXPECT_EQ(0, sent.back().gpu);
        EXPECT_EQ("Fv_Off.ico", page->SwitchPicture());
        Mark();
        slide(page->UpperSlider, 7);
        slide(page->LowerSlider, 7);
    });
    window.Then([&] {
        EXPECT_EQ(7, page->UpperSlider.GetPos());
        EXPECT_EQ("140", Text(field(IDC_FV_UPPER_FIELD)));
        EXPECT_EQ("70", Text(field(IDC_FV_LOWER_FIELD)));
        const struct {
            int id;
            const char* typed;
            int position;
            const char* shown;
        } cases[] = {{IDC_FV_UPPER_FIELD, "45", 5, "50"},  {IDC_FV_UPPER_FIELD, "50", 20, "200"},
                     {IDC_FV_UPPER_FIELD, "0", 0, "0"},    {IDC_FV_LOWER_FIELD, "19", 2, "20"},
                     {IDC_FV_LOWER_FIELD, "20", 30, "300"}, {IDC_FV_LOWER_FIELD, "", 30, "300"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            enter(c.id, c.typed);
            CBitmapSlider& slider = c.id == IDC_FV_UPPER_FIELD ? page->UpperSlider : page->LowerSlider;
            EXPECT_EQ(c.position, slider.GetPos());
            EXPECT_EQ(c.shown, Text(field(c.id)));
        }
        EXPECT_EQ(mark, Transfers().size());
        // On the card without the controller the switch sends nothing.
        Probed(window, 0, 1, Block(0, 0, 0));
        ClickItem(window.m_hWnd, IDC2_GPU0);
        ClickItem(page->m_hWnd, IDC_FV_SWITCH);
    });
    window.Then([&] {
        EXPECT_TRUE(PageTransfers().empty());
        // Back to the framed card, whose block now holds 2.
        block[kLedCFanStopByte] = 2;
        ToFramedCard(window, block);
    });
    window.Then([&] {
        EXPECT_EQ("Fv_On.ico", page->SwitchPicture());
        Mark();
        ClickItem(window.m_hWnd, IDC2_FAN_VOLT_PAGE);
        ClickItem(page->m_hWnd, IDC_FV_SWITCH);
    });
    window.Then([&] {
        EXPECT_EQ((std::vector<std::string>{F(12, {0})}), FramesTo(0));
        EXPECT_EQ("Fv_Off.ico", page->SwitchPicture());
        window.EndDialog(IDOK);
    });
    ASSERT_EQ(IDOK, window.DoModal());
}
