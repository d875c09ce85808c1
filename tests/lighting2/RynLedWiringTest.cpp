// The framed-controller page in brenvalto2's main window, run in this test
// program against the simulated driver: made hidden at start-up in the
// panel rectangle, shown by the lighting button and the arrows, reloaded by
// a GPU switch to a card with the controller; every switch closes its
// custom-colour window, and on a card without the controller it sends
// nothing. The
// simulated controller is given the variant and block each switch's probe
// is to find.
#include "RynTestSupport.h"
#include "app2/BrenvaltoDlg.h"
#include "res2/brenvalto2_ids.h"
#include "tests/support/Screens.h"

using namespace ryntest;
using brv2::CRynLedDlg;

namespace {

using B = CRynLedDlg;
using Window = wtest::Driven<brv2::CBrenvaltoDlg>;

using RynWiringTest = RynWindowTest;

} // namespace

TEST_F(RynWiringTest, ThePageFollowsTheLightingButtonAndTheGpuSwitch)
{
    // Device GPU 0 is the scenario's second card (no controller), device
    // GPU 1 its first (the framed controller).
    Load("[gpu]\npci.device = 0x1B80\ni2c.90 = led-c variant=0x00\n"
         "[gpu]\npci.device = 0x1B06\n");
    Window window;
    window.watchdogMs = 30000; // each GPU switch runs the lighting probe (up to 1.6 s)
    CRynLedDlg* page = nullptr;
    std::vector<uint8_t> decoded = Block(0x0078, 0x0387, 0x0400);
    decoded[16] = 0xFF; // Idle Logo Green
    decoded[kLedCLightingOn] = 1;

    window.Then([&] {
        page = window.RynLedDlg;
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(window.m_hWnd, ::GetParent(page->m_hWnd));
        EXPECT_FALSE(Visible(page->m_hWnd));
        RECT r;
        page->GetWindowRect(&r);
        window.ScreenToClient(&r);
        EXPECT_EQ(window.PanelRect.left, r.left);
        EXPECT_EQ(window.PanelRect.top, r.top);
        // No controller found at start: the page is grey and sends nothing.
        EXPECT_EQ("Ryn_Off.ico", page->PictureOf(B::OnOff));
        EXPECT_FALSE(page->ControllerPresent());
        Mark();
        ClickItem(window.m_hWnd, IDC2_SHOW_LIGHTING);
    });
    window.Then([&] {
        EXPECT_FALSE(Visible(page->m_hWnd));
        Probed(window, 2, 1, Block(0, 0, 0));
        ClickItem(window.m_hWnd, IDC2_GPU1);
    });
    window.Then([&] {
        // The blank one-zone controller of the card switched to.
        EXPECT_EQ(10u, FramesTo(0).size());
        EXPECT_TRUE(FramesTo(1).empty());
        EXPECT_EQ("Ryn_On.ico", page->PictureOf(B::OnOff));
        EXPECT_EQ("Ryn_Front_D.ico", page->PictureOf(B::ZoneFront));
        EXPECT_FALSE(Visible(page->m_hWnd));
        ClickItem(window.m_hWnd, IDC2_SHOW_LIGHTING);
    });
    window.Then([&] {
        EXPECT_TRUE(Visible(page->m_hWnd));
        EXPECT_TRUE(Visible(::GetDlgItem(window.m_hWnd, IDC2_FAN_VOLT_PAGE)));
        SaveWindowPicture(window.m_hWnd, "brenvalto2-rynled-main");
        // The arrows swap it with the fan-stop page.
        ClickItem(window.m_hWnd, IDC2_FAN_VOLT_PAGE);
    });
    window.Then([&] {
        EXPECT_FALSE(Visible(page->m_hWnd));
        EXPECT_TRUE(Visible(::GetDlgItem(window.m_hWnd, IDC2_RYN_LED_PAGE)));
        ClickItem(window.m_hWnd, IDC2_RYN_LED_PAGE);
    });
    window.Then([&] {
        EXPECT_TRUE(Visible(page->m_hWnd));
        EXPECT_FALSE(Visible(::GetDlgItem(window.m_hWnd, IDC2_RYN_LED_PAGE)));
        Click(*page, B::ModeStatic); // the custom colour greys the levels
        Click(*page, B::Custom);
    });
    window.Then([&] {
        EXPECT_EQ(static_cast<brv2::RynColourHost*>(&window), brv2::g_MainDialog);
        EXPECT_EQ(1, page->BrightnessUnavailable);
        // To the card without the controller: the window closes, the page
        // hides, and its buttons send nothing there.
        Probed(window, 0, 1, Block(0, 0, 0));
        Mark();
        ClickItem(window.m_hWnd, IDC2_GPU0);
    });
    window.Then([&] {
        EXPECT_EQ(0, page->BrightnessUnavailable);
        EXPECT_FALSE(Visible(page->m_hWnd));
        Click(*page, B::OnOff);
        Click(*page, B::OnOff);
        Click(*page, B::Apply);
    });
    window.Then([&] {
        EXPECT_TRUE(PageTransfers().empty());
        // Back to the framed card, now a three-zone one in a known layout.
        Probed(window, 2, 0, decoded);
        ClickItem(window.m_hWnd, IDC2_GPU1);
    });
    window.Then([&] {
        EXPECT_TRUE(PageTransfers().empty());
        EXPECT_EQ("Led_Green_H.ico", page->PictureOf(B::Colour0 + LightingGreen));
        EXPECT_EQ("Ryn_Front.ico", page->PictureOf(B::ZoneFront));
        ClickItem(window.m_hWnd, IDC2_SHOW_LIGHTING);
        Click(*page, B::Apply);
    });
    window.Then([&] {
        EXPECT_EQ(ZoneFrames(0, 0, LedCStatic, 0, 0xFF, 0), FramesTo(0));
        window.EndDialog(IDOK);
    });
    ASSERT_EQ(IDOK, window.DoModal());
}
