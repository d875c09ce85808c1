#include "framework/WinHeaders.h"
#include "Kit2TestSupport.h"
#include "app2/Meter.h"
#include "res2/pictures2_ids.h"
#include "gdi/GdiHelpers.h"

namespace {

using k2test::ClientPixel;
using k2test::HostDialog;
using wtest::Driven;

constexpr COLORREF kKey = RGB(77, 0, 85);
constexpr int kWidth = 286, kHeight = 228;

// All pixels of the meter, row by row.
std::vector<COLORREF> Grab(HWND meter)
{
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(meter);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(meter, dc);
    return pixels;
}

COLORREF At(const std::vector<COLORREF>& pixels, int x, int y) { return pixels[size_t(y) * kWidth + size_t(x)]; }

void SetUpMeter(HostDialog& host, CMeter& meter)
{
    meter.SubclassDlgItem(IDC_K2_METER, &host);
    meter.MoveWindow(120, 80, kWidth, kHeight);
    meter.SetTransparentColour(kKey);
    meter.SetValueFont(u"UniDreamLED");
    meter.SetValuePositions({128, 125}, {128, 150});
}

// The meter paints no background of its own; each bitmap leaves out its
// key-coloured pixels, so an overlay shows the gauge under it and the
// gauge's key corners show the dialog; a bitmap that does not load
// changes nothing.
TEST(Meter, KeyPixelsShowWhatLiesBelow)
{
    Driven<HostDialog> host;
    CMeter meter;
    std::vector<COLORREF> bare, gauge, overlaid, afterMissing;
    COLORREF dialogMiddle = 0, dialogCorner = 0;
    host.Then([&] {
        SetUpMeter(host, meter);
        k2test::Repaint(host.m_hWnd);
        bare = Grab(meter.m_hWnd);
        meter.DrawBitmap(IDB2_CLOCK_BG);
        gauge = Grab(meter.m_hWnd);
        meter.DrawBitmap(IDB2_CLOCK_CORE_FIRST + 19);
        overlaid = Grab(meter.m_hWnd);
        meter.DrawBitmap(9999);
        afterMissing = Grab(meter.m_hWnd);
        dialogMiddle = host.PatternAt(IDC_K2_METER, 140, 60);
        dialogCorner = host.PatternAt(IDC_K2_METER, 2, 2);
        SaveWindowPicture(host.m_hWnd, "meter_overlay");
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(At(bare, 140, 60), dialogMiddle);
    // A corner of the gauge is key: the dialog shows; its middle is drawn.
    EXPECT_EQ(At(gauge, 2, 2), dialogCorner);
    EXPECT_EQ(At(gauge, 143, 60), k2test::BitmapPixel(IDB2_CLOCK_BG, 143, 60));
    int w = 0, h = 0;
    const std::vector<COLORREF> needle = k2test::BitmapPixels(IDB2_CLOCK_CORE_FIRST + 19, w, h);
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    int keyPixels = 0, needlePixels = 0, wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const COLORREF over = At(needle, x, y);
            if (over == kKey) {
                ++keyPixels;
                wrong += At(overlaid, x, y) != At(gauge, x, y);
            } else {
                ++needlePixels;
                wrong += At(overlaid, x, y) != over;
            }
        }
    EXPECT_GT(keyPixels, kWidth * kHeight / 2);
    EXPECT_GT(needlePixels, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(afterMissing, overlaid);
}

// Numbers are drawn right-aligned in their 45 x 25 boxes at 16 points; a
// clock of four or five digits fits (the LED face's stand-in is narrowed),
// and a number wider than its box draws nothing outside it.
TEST(Meter, NumbersStayInTheirBoxes)
{
    Driven<HostDialog> host;
    CMeter meter;
    std::vector<COLORREF> plain, numbers, memory;
    LOGFONTW font = {};
    host.Then([&] {
        SetUpMeter(host, meter);
        GetObjectW(meter.GetValueFont(), sizeof(font), &font);
        meter.DrawBitmap(IDB2_CLOCK_BG);
        plain = Grab(meter.m_hWnd);
        meter.DrawBitmapValues(IDB2_CLOCK_BG, 2985, 1234567);
        numbers = Grab(meter.m_hWnd);
        meter.DrawBitmapValues(IDB2_CLOCK_BG, 16000, 0);
        memory = Grab(meter.m_hWnd);
        SaveWindowPicture(host.m_hWnd, "meter_numbers");
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(font.lfHeight, -MulDiv(16, GetDeviceCaps(screen, LOGPIXELSY), 72));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(std::u16string(font.lfFaceName), ResolveFontFace(u"UniDreamLED"));

    int rightmost = -1, leftmost = kWidth, outside = 0, secondInk = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (At(numbers, x, y) == At(plain, x, y)) continue;
            const bool first = x >= 128 && x < 173 && y >= 125 && y < 150;
            const bool second = x >= 128 && x < 173 && y >= 150 && y < 175;
            outside += !(first || second);
            secondInk += second;
            if (first) {
                rightmost = std::max(rightmost, x);
                leftmost = std::min(leftmost, x);
            }
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(secondInk, 0);
    // "2985" ends at the box's right edge, x 173.
    EXPECT_GE(rightmost, 173 - 5);
    EXPECT_LT(rightmost, 173);
    EXPECT_GT(leftmost, 128);
    int memoryLeft = kWidth;
    for (int y = 125; y < 150; ++y)
        for (int x = 128; x < 173; ++x)
            if (At(memory, x, y) != At(plain, x, y)) memoryLeft = std::min(memoryLeft, x);
    EXPECT_GT(memoryLeft, 128);
    EXPECT_LT(memoryLeft, 173);
}

}  // namespace
