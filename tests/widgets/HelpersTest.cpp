/*
 * Tests the window and drawing helpers against real windows, hooks, regions and memory bitmaps,
 * reading each result back through the system instead of trusting the helper's own word.
 * PopupWindow gives its tests a fresh visible window, for opacity, module folder, text and region.
 * The text drawing and measuring tests need no window and use Surface, a memory DC whose pixels
 * can be counted. Handles made here are released here, except a region given to SetWindowRgn,
 * which then belongs to the system.
 */
#include "framework/WinHeaders.h"
#include "WidgetsTestSupport.h"
#include "widgets/WindowHelpers.h"
#include <vector>

namespace {

struct PopupWindow : ::testing::Test {
    void SetUp() override
    {
        // Created without WS_EX_LAYERED, so the opacity test sees the helper add that style. A
        // failed assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(window.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, CRect(50, 50, 130, 90), nullptr, 0));
    }
    CWnd window;
};

TEST_F(PopupWindow, OpacityPercentBecomesAlpha)
{
    // The alpha is percent * 255 / 100 cut to a whole number: 10 gives 25.5 and so 25, 80 gives
    // 204. Percentages outside 0..100 are clamped first, so 150 counts as 100 and -5 as 0.
    struct Case {
        int percent, alpha;
    } cases[] = {{100, 255}, {10, 25}, {80, 204}, {0, 0}, {150, 255}, {-5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        SetWindowTransparency(c.percent, window.m_hWnd);
        BYTE alpha = 0;
        DWORD flags = 0;
        COLORREF key = 0;
        // This call fails for a window whose layered attributes were never set, so it also proves
        // that the helper set them.
        ASSERT_TRUE(GetLayeredWindowAttributes(window.m_hWnd, &key, &alpha, &flags));
        EXPECT_EQ(alpha, c.alpha);
        EXPECT_EQ(flags, DWORD(LWA_ALPHA));
        EXPECT_TRUE(window.GetExStyle() & WS_EX_LAYERED);
    }
    SaveWindowPicture(window.m_hWnd, "transparency");
}

TEST_F(PopupWindow, ModuleFolderIsTheProgramsWithoutBackslash)
{
    char16_t expected[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, expected, MAX_PATH);
    std::u16string exe(expected, n);
    // Filled beforehand so that a helper that writes nothing can't pass.
    char16_t folder[MAX_PATH] = u"junk";
    GetWindowModuleDir(window.m_hWnd, folder);
    EXPECT_EQ(std::u16string(folder), exe.substr(0, exe.find_last_of(u'\\')));
    // The buffer still holds the folder from the call before; without a window it must come back
    // as an empty string.
    GetWindowModuleDir(nullptr, folder);
    EXPECT_EQ(folder[0], 0);
}

// A hook procedure gets no pointer of the caller's, so the window to watch and the count are
// globals, set anew by the test.
HWND g_textWindow = nullptr;
int g_setTexts = 0;

LRESULT CALLBACK CountSetText(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // The code is tested first because lParam is known to point to a CWPSTRUCT only for HC_ACTION.
    // Checking the window leaves out texts set on others in the thread.
    if (code == HC_ACTION && message->hwnd == g_textWindow && message->message == WM_SETTEXT)
        ++g_setTexts;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A timer shows its reading again every second: only a new text reaches
// the window.
TEST_F(PopupWindow, TheSameTextAgainSendsNothing)
{
    // The hook sees messages sent to windows of this thread before their window procedures do.
    // Limited to the current thread, it needs no module handle.
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, CountSetText, nullptr, GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    g_textWindow = window.m_hWnd;
    g_setTexts = 0;
    ShowWindowText(window.m_hWnd, u"50 [0..100]");
    ShowWindowText(window.m_hWnd, u"50 [0..100]");
    const int afterSame = g_setTexts;
    ShowWindowText(window.m_hWnd, u"50 [0..1000]"); // longer
    // Equal in length to the text before but different in one digit, so comparing lengths alone
    // would miss it.
    ShowWindowText(window.m_hWnd, u"51 [0..1000]"); // as long
    ShowWindowText(window.m_hWnd, u"");
    ShowWindowText(window.m_hWnd, u"");
    UnhookWindowsHookEx(hook);
    g_textWindow = nullptr;
    EXPECT_EQ(1, afterSame);
    // One for the first text, one each for the longer text, the changed digit and the first empty
    // text; the two repeats add none.
    EXPECT_EQ(4, g_setTexts);
    char16_t text[8] = u"junk";
    EXPECT_EQ(0, GetWindowTextW(window.m_hWnd, text, 8));
    ShowWindowText(nullptr, u"x"); // no window: nothing
}

// A 12 x 4 top-down bitmap: column 0 in key, the rest in other.
HBITMAP KeyedBitmap(COLORREF key, COLORREF other)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = 12;
    // A negative height puts row 0 at the top in memory, so y in the loop below counts the same
    // way as y in the region.
    bi.bmiHeader.biHeight = -4;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<DWORD*>(bits);
    // COLORREF keeps red in the lowest byte, a 32-bit DIB pixel keeps blue there. RGB(77, 0, 85)
    // is 0x0055004D as a COLORREF and becomes 0x004D0055.
    auto bgr = [](COLORREF c) { return DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c); };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x) px[y * 12 + x] = bgr(x == 0 ? key : other);
    return bitmap;
}

TEST_F(PopupWindow, KeyColumnIsCutFromEveryRow)
{
    struct Case {
        const char* what;
        COLORREF key, other;
        bool white;  // the buttons' region: white is cut
    } cases[] = {{"edition 3 key", RGB(0, 255, 0), RGB(20, 24, 30), false},
                 {"edition 2 key", RGB(77, 0, 85), RGB(20, 24, 30), false},
                 {"button shape", RGB(255, 255, 255), RGB(0, 255, 0), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HBITMAP bitmap = KeyedBitmap(c.key, c.other);
        HRGN region = c.white ? CreateRegionFromBitmap(bitmap, &window) : CBkDialogST::RegionFromBitmap(bitmap, c.key);
        // The region is a separate object, so the bitmap can go before the region is used.
        DeleteObject(bitmap);
        ASSERT_NE(region, nullptr);
        ASSERT_TRUE(SetWindowRgn(window.m_hWnd, region, TRUE));
        // GetWindowRgn copies into a region that must already exist. The copy is the test's to
        // delete; the region passed to SetWindowRgn is not.
        HRGN applied = CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(GetWindowRgn(window.m_hWnd, applied), ERROR);
        RECT box;
        GetRgnBox(applied, &box);
        EXPECT_EQ(box.left, 1);
        EXPECT_EQ(box.right, 12);
        EXPECT_EQ(box.bottom, 4);
        // The box shows only the outer limits: a middle row missing altogether would leave it
        // unchanged, so each row is probed on both sides of the cut.
        for (int y = 0; y < 4; ++y) {
            EXPECT_FALSE(PtInRegion(applied, 0, y)) << y;
            EXPECT_TRUE(PtInRegion(applied, 1, y)) << y;
        }
        DeleteObject(applied);
    }
    EXPECT_EQ(CreateRegionFromBitmap(nullptr, &window), nullptr);
}

// A memory surface filled with one colour.
struct Surface {
    explicit Surface(COLORREF fill)
    {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO bi = {};
        bi.bmiHeader = {sizeof(bi.bmiHeader), 80, -24, 1, 32, BI_RGB};
        bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, nullptr, nullptr, 0);
        old = SelectObject(dc, bitmap);
        RECT r = {0, 0, 80, 24};
        HBRUSH brush = CreateSolidBrush(fill);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    ~Surface()
    {
        // The bitmap has to leave the DC before it is deleted, hence the old one goes back first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    int Count(COLORREF c) const
    {
        int n = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 80; ++x) n += GetPixel(dc, x, y) == c;
        return n;
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

TEST(DrawTextGdiPlus, FallbackDrawsInTheColourOverTheBackground)
{
    const COLORREF ground = RGB(10, 20, 200);
    Surface surface(ground);
    // The text colour, mode and background set here differ from what the call should draw with, so
    // using them or leaving them changed shows up below.
    SetTextColor(surface.dc, RGB(1, 2, 3));
    SetBkMode(surface.dc, OPAQUE);
    SetBkColor(surface.dc, RGB(255, 255, 255));
    HFONT font = CreateFaceFont(u"DejaVu Sans", 18);
    HGDIOBJ oldFont = SelectObject(surface.dc, font);
    // The colour is ARGB: full alpha, then red 0xFF, which the pixel count looks for as RGB(255,
    // 0, 0).
    DrawTextGdiPlus(surface.dc, nullptr, nullptr, 0xFFFF0000, u"WWWW", gfx::RectF(2, 0, 76, 24), nullptr);
    EXPECT_GT(surface.Count(RGB(255, 0, 0)), 0);       // the text's colour
    EXPECT_EQ(surface.Count(RGB(255, 255, 255)), 0);   // no opaque cell
    EXPECT_EQ(surface.Count(RGB(1, 2, 3)), 0);         // not the DC's colour
    // At least a third of the 1920 pixels, more than 640, must keep the ground colour.
    EXPECT_GT(surface.Count(ground), 80 * 24 / 3);      // the ground shows through
    // The DC's own settings come back.
    EXPECT_EQ(GetTextColor(surface.dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkMode(surface.dc), OPAQUE);
    SelectObject(surface.dc, oldFont);
    DeleteObject(font);
}

TEST(MeasureTextGdiPlus, NoFontGivesAZeroedBox)
{
    Surface surface(RGB(0, 0, 0));
    gfx::Graphics graphics(surface.dc);
    // Starts with four nonzero values, so the zeros can only come from the call.
    gfx::RectF box(5, 6, 7, 8);
    MeasureTextGdiPlus(nullptr, gfx::PointF(40, 12), &box, &graphics, u"text", true);
    EXPECT_EQ(box.X, 0);
    EXPECT_EQ(box.Y, 0);
    EXPECT_EQ(box.Width, 0);
    EXPECT_EQ(box.Height, 0);
}

TEST(MeasureTextGdiPlus, BoxSitsAtOrAroundThePoint)
{
    Surface surface(RGB(0, 0, 0));
    // Declared after the surface and so destroyed before it, while the DC still exists.
    gfx::Graphics graphics(surface.dc);
    gfx::FontFamily family(u"DejaVu Sans");
    gfx::Font font(family, 12.0f);
    ASSERT_TRUE(font.IsValid());
    for (bool centre : {false, true}) {
        SCOPED_TRACE(centre);
        gfx::RectF box;
        MeasureTextGdiPlus(&font, gfx::PointF(40, 12), &box, &graphics, u"measured", centre);
        EXPECT_GT(box.Width, 20);
        EXPECT_GT(box.Height, 8);
        if (centre) {
            // Centred, the corner is the point less half the size: a box 50 wide would start at 40
            // - 25 = 15. Halving and adding back may round, hence the float comparison; uncentred,
            // the point is taken over exactly.
            EXPECT_FLOAT_EQ(box.X + box.Width / 2, 40);
            EXPECT_FLOAT_EQ(box.Y + box.Height / 2, 12);
        } else {
            EXPECT_EQ(box.X, 40);
            EXPECT_EQ(box.Y, 12);
        }
    }
}

}  // namespace
