/*
 * Gives the kit tests a background whose colour can be computed for any point, files to load or
 * miss, and ways to read pixels back. HostDialog paints Pattern into a bitmap once, and PatternAt
 * later computes the same colour for a point of a control, so a test can tell untouched background
 * from drawing. Repaint comes before ClientPixel when a test wants a fresh picture, as ClientPixel
 * reads whatever is on the window at that moment.
 */
#include "framework/WinHeaders.h"
#include "Kit2TestSupport.h"
#include "art/IcoFile.h"
#include <cstdlib>
#include <vector>

namespace k2test {

// The parity of the square's column plus row picks the colour: (8, 0) gives 1 and the first
// colour, (8, 8) gives 2 and the second.
COLORREF Pattern(int x, int y) { return ((x / 8 + y / 8) % 2) ? RGB(60, 30, 90) : RGB(30, 70, 40); }

HostDialog::~HostDialog()
{
    if (m_pattern) DeleteObject(m_pattern);
}

BOOL HostDialog::OnInitDialog()
{
    BOOL focus = CBkDialogST::OnInitDialog();
    const int w = 420, h = 320;
    SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    // A negative height makes the rows run from the top. Bottom-up, row 0 would land at 319, and
    // as 40 rows of squares is an even number, every square would show the other colour.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    m_pattern = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<DWORD*>(bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            COLORREF c = Pattern(x, y);
            // A COLORREF holds red in its low byte, a 32-bit DIB pixel holds blue there, so the
            // two swap: 0x5A1E3C becomes 0x3C1E5A.
            px[y * w + x] = (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c);
        }
    SetBitmap(m_pattern);
    return focus;
}

CRect HostDialog::ControlRect(int id) const
{
    CRect r;
    ::GetWindowRect(::GetDlgItem(m_hWnd, id), &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// For a control at (20, 120), its point (0, 0) is Pattern(20, 120): 2 + 15 is odd, so the first
// colour.
COLORREF HostDialog::PatternAt(int id, int x, int y) const
{
    CRect r = ControlRect(id);
    return Pattern(r.left + x, r.top + y);
}

namespace {

std::u16string TempFolder()
{
    char16_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return folder;
}

}  // namespace

std::u16string MakeIconFile(const char16_t* name, int width, int height, COLORREF colour, int rim)
{
    ico::Image image;
    image.w = width;
    image.h = height;
    const DWORD argb = 0xFF000000u | (DWORD(GetRValue(colour)) << 16) | (DWORD(GetGValue(colour)) << 8) |
                       GetBValue(colour);
    // A pixel is opaque when it lies at least rim from all four edges: 16 x 14 with a rim of 2
    // keeps 12 x 10.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.argb.push_back(x >= rim && y >= rim && x < width - rim && y < height - rim ? argb : 0u);
    const std::vector<BYTE> file = ico::Encode({image});

    std::u16string path = TempFolder() + name;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    WriteFile(h, file.data(), DWORD(file.size()), &written, nullptr);
    CloseHandle(h);
    EXPECT_EQ(written, file.size());
    return path;
}

std::u16string MissingFile(const char16_t* name)
{
    std::u16string path = TempFolder() + name;
    // The result is ignored, since failing because no such file exists is just as good.
    DeleteFileW(path.c_str());
    return path;
}

std::u16string ProgramFolder()
{
    char16_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::u16string p(path, n);
    // Cutting one past the last backslash keeps it, so a file name can be appended directly.
    return p.substr(0, p.find_last_of(u'\\') + 1);
}

COLORREF ClientPixel(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
}

void Repaint(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

std::vector<COLORREF> BitmapPixels(UINT bitmapId, int& width, int& height)
{
    width = height = 0;
    HBITMAP bitmap = HBITMAP(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0,
                                        LR_CREATEDIBSECTION));
    BITMAP info = {};
    // On failure both sizes stay 0 and the result is empty, which BitmapPixel relies on for its
    // range check.
    if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) {
        if (bitmap) DeleteObject(bitmap);
        return {};
    }
    width = info.bmWidth;
    height = std::abs(info.bmHeight);
    std::vector<COLORREF> pixels;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(dc, x, y));
    // The bitmap must leave the DC before DeleteObject, which fails on a selected one.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return pixels;
}

// Loads the whole bitmap for a single pixel, so BitmapPixels suits loops better. CLR_INVALID
// equals no RGB value.
COLORREF BitmapPixel(UINT bitmapId, int x, int y)
{
    int w = 0, h = 0;
    std::vector<COLORREF> pixels = BitmapPixels(bitmapId, w, h);
    if (x < 0 || y < 0 || x >= w || y >= h) return CLR_INVALID;
    return pixels[size_t(y) * size_t(w) + size_t(x)];
}

COLORREF Grey(COLORREF colour)
{
    // The weights add up to 100, so white stays 255. Division rounds down: RGB(60, 30, 90) gives
    // 4560 / 100, thus 45.
    const BYTE y = BYTE((GetRValue(colour) * 30 + GetGValue(colour) * 59 + GetBValue(colour) * 11) / 100);
    return RGB(y, y, y);
}

}  // namespace k2test
