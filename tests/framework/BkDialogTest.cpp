/*
 * Runs real dialogs from test resources and checks how a bitmap background shapes the window,
 * paints it and lets the user drag it. A test fills in onInit for work that needs the window to
 * exist, queues later work with Then, and starts it with DoModal, which returns the code a step
 * gave to EndDialog. Messages are posted in one step and their effects checked in the next, so the
 * order of the steps matters. KeyedRuns describes the test bitmap by hand, giving the region test
 * an expected shape that doesn't come from the tested code.
 */
#include "tests/framework/TestSupport.h"
#include <memory>

using namespace fwtest;

namespace {

const COLORREF kKey = RGB(0, 255, 0);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// keyed.bmp is 16 x 8: row 0 and column 0 are key colour, so is (5..7, 3)
// and (15, 5); (10, 6) is RGB(0,254,0), which is not the key; the rest is
// red where x + y is even and blue where it is odd.
std::vector<RECT> KeyedRuns()
{
    // Rectangles are half-open, as GDI regions are: right and bottom lie outside. Row 3 splits
    // into columns 1 to 4 and 8 to 15 around the keyed gap, and row 5 ends at 15 because pixel
    // (15, 5) is keyed.
    std::vector<RECT> runs;
    for (int y = 1; y < 8; ++y) {
        if (y == 3) {
            runs.push_back({1, 3, 5, 4});
            runs.push_back({8, 3, 16, 4});
        } else {
            runs.push_back({1, y, y == 5 ? 15 : 16, y + 1});
        }
    }
    return runs;
}

// The caller owns the returned region and must delete it. An empty list gives an empty region, not
// null.
HRGN RegionOf(const std::vector<RECT>& rects)
{
    HRGN all = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : rects) {
        HRGN one = CreateRectRgnIndirect(&r);
        // CombineRgn needs a destination that already exists, hence the empty region to start
        // from. It copies the shape, so the single rectangle can be deleted straight away.
        CombineRgn(all, all, one, RGN_OR);
        DeleteObject(one);
    }
    return all;
}

// Records (and swallows) the drag start a background click posts.
template <class Base>
struct DragRecorder : Base {
    using Base::Base;
    // Holds copies of the messages, so they can be compared in a later step, after the loop has
    // moved on.
    std::vector<MSG> drags;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_NCLBUTTONDOWN) {
            drags.push_back(*msg);
            return TRUE;  // no real move loop in a test
        }
        return Base::PreTranslateMessage(msg);
    }
};

using Skin = DragRecorder<Scripted<CBkDialogST>>;

TEST(BkDialog, RegionLeavesOutTheKeyColour)
{
    Skin d(IDD_SKIN);
    EXPECT_FALSE(d.SetRegionFromBitmap(IDB_KEYED, kKey)) << "no window yet";
    d.onInit = [&] {
        EXPECT_TRUE(d.SetBitmap(IDB_KEYED));
        EXPECT_TRUE(d.SetRegionFromBitmap(IDB_KEYED, kKey));
        // A failed load must leave the region set just before in place, because the step below
        // reads it back from the window.
        EXPECT_FALSE(d.SetRegionFromBitmap(IDD_MISSING, kKey));
        return TRUE;
    };
    d.Then([&] {
        HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        // GetWindowRgn copies into an existing region, and returns ERROR when the window has none.
        ASSERT_NE(ERROR, GetWindowRgn(d.m_hWnd, rgn));
        HRGN expected = RegionOf(KeyedRuns());
        EXPECT_TRUE(EqualRgn(rgn, expected));
        struct Probe {
            int x, y;
            bool inside;
        };
        // Samples both sides of the edges: (10, 6) is one shade off the key and must stay, while
        // (16, 1) and (3, 8) lie just past the bitmap's right and bottom.
        const Probe probes[] = {
            {0, 1, false}, {0, 7, false}, {1, 1, true},  {5, 0, false}, {4, 3, true},  {5, 3, false},
            {7, 3, false}, {8, 3, true},  {14, 5, true}, {15, 5, false}, {15, 4, true}, {10, 6, true},
            {16, 1, false}, {3, 8, false},
        };
        for (const Probe& p : probes) EXPECT_EQ(p.inside, bool(PtInRegion(rgn, p.x, p.y))) << p.x << "," << p.y;
        RECT box;
        GetRgnBox(rgn, &box);
        EXPECT_EQ(CRect(1, 1, 16, 8), CRect(box));
        DeleteObject(rgn);
        DeleteObject(expected);
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(IDOK, d.DoModal());
}

TEST(BkDialog, RegionOfAWindowSizedBitmapIsQuick)
{
    // 1000 x 470 with rounded corners and a keyed ring, as skins have.
    const int w = 1000, h = 470;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    // A negative height makes the rows run top-down, so pixel (x, y) is at px[y * w + x]; 32-bit
    // rows have no padding.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(bitmap);
    auto* px = static_cast<DWORD*>(bits);
    // Clamps the point to the nearest centre of a 20-pixel corner circle, then compares squared
    // distances. For (5, 5) the centre is (20, 20) and 225 + 225 = 450 exceeds 400, so it is
    // keyed; (20, 0) gives exactly 400 and stays.
    auto keyed = [&](int x, int y) {
        int cx = x < 20 ? 20 : (x >= w - 20 ? w - 21 : x), cy = y < 20 ? 20 : (y >= h - 20 ? h - 21 : y);
        int dx = x - cx, dy = y - cy;
        if (dx * dx + dy * dy > 400) return true;  // outside a rounded corner
        int rx = x - 500, ry = y - 235;
        int d2 = rx * rx + ry * ry;
        // The ring is centred on (500, 235): (605, 235) gives 105 squared = 11025, between 10000
        // and 12100, so it is keyed.
        return d2 >= 100 * 100 && d2 < 110 * 110;
    };
    // DIB pixels hold red and blue in the opposite order to COLORREF, but pure green has the same
    // value in both. The other pixels change with x and have a green part of 0x10 or 0x11, so they
    // can't match the key.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[y * w + x] = keyed(x, y) ? 0x0000FF00 : DWORD(0x00101010 + (x & 0xFF));

    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    HRGN rgn = CBkDialogST::RegionFromBitmap(bitmap, kKey);
    QueryPerformanceCounter(&t1);
    ASSERT_TRUE(rgn);
    // Ticks divided by ticks per second, times 1000, gives milliseconds. Filling the bitmap is
    // outside the measured span.
    double ms = double(t1.QuadPart - t0.QuadPart) * 1000.0 / double(f.QuadPart);
    EXPECT_LT(ms, 500.0);
    RecordProperty("region_ms", int(ms));
    const int probes[][2] = {{0, 0}, {5, 5}, {20, 0}, {500, 0}, {999, 469}, {500, 235}, {605, 235}, {500, 130}};
    for (auto& p : probes)
        EXPECT_EQ(!keyed(p[0], p[1]), bool(PtInRegion(rgn, p[0], p[1]))) << p[0] << "," << p[1];
    DeleteObject(rgn);
    DeleteObject(bitmap);
}

TEST(BkDialog, PaintsTheBitmapInEachMode)
{
    struct Case {
        CBkDialogST::Mode mode;
        const char* name;
    };
    for (const Case& c : {Case{CBkDialogST::AsIs, "as is"}, Case{CBkDialogST::Tile, "tile"},
                          Case{CBkDialogST::Centre, "centre"}, Case{CBkDialogST::Stretch, "stretch"}}) {
        Skin d(IDD_SKIN);
        d.onInit = [&] {
            d.SetBitmap(IDB_KEYED);
            d.SetMode(c.mode);
            return TRUE;
        };
        d.Then([&] {
            CRect client;
            d.GetClientRect(&client);
            HDC screen = GetDC(nullptr);
            HDC mem = CreateCompatibleDC(screen);
            HBITMAP canvas = CreateCompatibleBitmap(screen, client.Width(), client.Height());
            HGDIOBJ old = SelectObject(mem, canvas);
            // Erasing into a memory DC lets the pixels be read back without depending on what
            // covers the window on screen.
            EXPECT_TRUE(d.SendMessage(WM_ERASEBKGND, WPARAM(mem)));
            // Where bitmap pixels (3, 2) (blue) and (4, 2) (red) land.
            int ox = 0, oy = 0, sx = 1, sy = 1;
            // Looks at the second tile across and down, which stays unpainted if the bitmap is
            // drawn just once.
            if (c.mode == CBkDialogST::Tile) {
                ox = 16;
                oy = 8;
            }
            if (c.mode == CBkDialogST::Centre) {
                ox = (client.Width() - 16) / 2;
                oy = (client.Height() - 8) / 2;
            }
            // Stretched pixels are sampled at their middle, away from blended or rounded edges.
            // With a client width of 320, bitmap column 3 covers 60 to 79 and (2 * 3 + 1) * 320 /
            // 32 reads 70.
            auto at = [&](int x, int y) {
                if (c.mode == CBkDialogST::Stretch)
                    return GetPixel(mem, (2 * x + 1) * client.Width() / 32, (2 * y + 1) * client.Height() / 16);
                return GetPixel(mem, ox + x * sx, oy + y * sy);
            };
            EXPECT_EQ(kBlue, at(3, 2)) << c.name;
            EXPECT_EQ(kRed, at(4, 2)) << c.name;
            if (c.mode == CBkDialogST::AsIs) {
                // The bitmap is 16 pixels wide, so x = 40 is beyond it and must show the plain
                // dialog colour.
                EXPECT_EQ(GetSysColor(COLOR_3DFACE), GetPixel(mem, 40, 4)) << "beside the bitmap";
            }
            // Labels draw over the background without a box of their own.
            LRESULT brush = d.SendMessage(WM_CTLCOLORSTATIC, WPARAM(mem), LPARAM(GetDlgItem(d.m_hWnd, IDC_LABEL)));
            EXPECT_EQ(LRESULT(GetStockObject(HOLLOW_BRUSH)), brush);
            EXPECT_EQ(TRANSPARENT, GetBkMode(mem));
            // A bitmap can't be deleted while it is selected into a DC, so the old one goes back
            // first.
            SelectObject(mem, old);
            DeleteObject(canvas);
            DeleteDC(mem);
            ReleaseDC(nullptr, screen);
            d.EndDialog(IDOK);
        });
        EXPECT_EQ(IDOK, d.DoModal()) << c.name;
    }
}

TEST(BkDialog, EasyMoveStartsADragOnlyFromTheBackground)
{
    Skin d(IDD_SKIN);
    POINT overButton = {};
    d.onInit = [&] {
        d.SetBitmap(IDB_KEYED);
        d.ActivateEasyMoveMode(TRUE);
        return TRUE;
    };
    d.Then([&] {
        // The disabled button gets no mouse input; its clicks land on the
        // dialog, and they must not drag.
        RECT r;
        GetWindowRect(GetDlgItem(d.m_hWnd, IDC_SKIN_BUTTON), &r);
        overButton = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // Mouse messages carry client coordinates, while GetWindowRect gives screen ones.
        ScreenToClient(d.m_hWnd, &overButton);
        d.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(overButton.x, overButton.y));
        d.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
    });
    d.Then([&] {
        // Two clicks were posted, and one drag is expected: the one at (5, 6).
        ASSERT_EQ(1u, d.drags.size());
        POINT screen = {5, 6};
        // WM_NCLBUTTONDOWN carries screen coordinates, so the client point is converted before
        // comparing.
        ClientToScreen(d.m_hWnd, &screen);
        EXPECT_EQ(d.m_hWnd, d.drags[0].hwnd);
        EXPECT_EQ(WPARAM(HTCAPTION), d.drags[0].wParam);
        EXPECT_EQ(MAKELPARAM(screen.x, screen.y), d.drags[0].lParam);
        // Emptied so that the next step can tell whether the click with the mode off adds a drag.
        d.drags.clear();
        d.ActivateEasyMoveMode(FALSE);
        d.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
    });
    d.Then([&] {
        EXPECT_TRUE(d.drags.empty());
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(IDOK, d.DoModal());
}

TEST(BkDialog, ChildPageDragsTheWindowItSitsIn)
{
    struct SkinPage : CBkDialogST {
        explicit SkinPage(CWnd* parent) : CBkDialogST(IDD_SKINPAGE, parent)
        {
            // The page creates its window in its own constructor, so the parent's window must
            // exist by then; the test therefore makes the page in onInit.
            Create(IDD_SKINPAGE, parent);
            ActivateEasyMoveMode(TRUE);
        }
    };
    Skin d(IDD_MAIN);
    std::unique_ptr<SkinPage> page;
    d.onInit = [&] {
        page = std::make_unique<SkinPage>(&d);
        return TRUE;
    };
    d.Then([&] { page->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4)); });
    d.Then([&] {
        ASSERT_EQ(1u, d.drags.size());
        POINT screen = {3, 4};
        ClientToScreen(page->m_hWnd, &screen);
        // The drag goes to the outer dialog's window, though its point is worked out from the page
        // that was clicked.
        EXPECT_EQ(d.m_hWnd, d.drags[0].hwnd);
        EXPECT_EQ(MAKELPARAM(screen.x, screen.y), d.drags[0].lParam);
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(IDOK, d.DoModal());
}

TEST(BkDialog, SwallowsEnterAndEscapeWhenAsked)
{
    for (bool swallow : {true, false}) {
        Skin d(IDD_MAIN);
        d.onInit = [&] {
            d.SetSwallowEnterEscape(swallow);
            return TRUE;
        };
        d.Then([&] {
            HWND edit = GetDlgItem(d.m_hWnd, IDC_EDIT);
            SetFocus(edit);
            PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
            PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
        });
        // Reached with the dialog still open when both keys were swallowed, giving 21. Otherwise
        // Enter, posted first, ends it with IDOK.
        d.Then([&] { d.EndDialog(21); });
        EXPECT_EQ(swallow ? 21 : IDOK, d.DoModal()) << swallow;
    }
}

}  // namespace
