/*
 * Paints a bitmap behind a dialog's controls, cuts the window to a bitmap's outline and lets the
 * user drag it by its background. The stored bitmap and its ownership flag change together: a
 * handle loaded from resources is deleted on replacement or destruction, while a caller's handle
 * is merely dropped. The setters invalidate an existing window, and the erase handler later paints
 * in the current mode. The window shape takes a separate path, from pixels to runs to a region,
 * and needs the window to exist first.
 */
#include "framework/WinHeaders.h"
#include "framework/BkDialogST.h"
#include "framework/WinApp.h"
#include <cstdlib>
#include <vector>

namespace {

HBITMAP LoadBitmapResource(UINT id)
{
    // Zero sizes keep the bitmap's own dimensions. The caller has to delete the returned handle.
    return HBITMAP(LoadImageW(BrvGetInstanceHandle(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0,
                              LR_CREATEDIBSECTION));
}

HRGN RegionFromRects(const std::vector<RECT>& rects, const RECT& bounds)
{
    // No rectangles gives an empty region rather than null, so a bitmap that is all key colour
    // differs from a failure.
    if (rects.empty()) return CreateRectRgn(0, 0, 0, 0);
    // The rectangles follow the header directly: three of them take 32 + 3 * 16 = 80 bytes, of
    // which nRgnSize counts just the 48.
    std::vector<BYTE> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* rgn = reinterpret_cast<RGNDATA*>(data.data());
    rgn->rdh.dwSize = sizeof(RGNDATAHEADER);
    rgn->rdh.iType = RDH_RECTANGLES;
    rgn->rdh.nCount = DWORD(rects.size());
    rgn->rdh.nRgnSize = DWORD(rects.size() * sizeof(RECT));
    rgn->rdh.rcBound = bounds;
    memcpy(rgn->Buffer, rects.data(), rects.size() * sizeof(RECT));
    return ExtCreateRegion(nullptr, DWORD(data.size()), rgn);
}

}  // namespace

CBkDialogST::CBkDialogST(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CBkDialogST::~CBkDialogST() { FreeBitmap(); }

void CBkDialogST::FreeBitmap()
{
    if (m_bitmap && m_ownsBitmap) DeleteObject(m_bitmap);
    // Clearing both fields lets the setters and the destructor call this whether or not a bitmap
    // is stored.
    m_bitmap = nullptr;
    m_ownsBitmap = false;
}

bool CBkDialogST::SetBitmap(UINT bitmapResourceId)
{
    // Load before freeing, so a failed load leaves the old background in place.
    HBITMAP bitmap = LoadBitmapResource(bitmapResourceId);
    if (!bitmap) return false;
    FreeBitmap();
    m_bitmap = bitmap;
    m_ownsBitmap = true;
    if (m_hWnd) Invalidate();
    return true;
}

bool CBkDialogST::SetBitmap(HBITMAP bitmap)
{
    if (!bitmap) return false;
    // This also clears the ownership flag, so the new handle remains the caller's to delete.
    FreeBitmap();
    m_bitmap = bitmap;
    if (m_hWnd) Invalidate();
    return true;
}

void CBkDialogST::SetMode(Mode mode)
{
    m_mode = mode;
    if (m_hWnd) Invalidate();
}

HRGN CBkDialogST::RegionFromBitmap(HBITMAP bitmap, COLORREF keyColour)
{
    BITMAP info = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) return nullptr;
    const int width = info.bmWidth, height = std::abs(info.bmHeight);
    if (width <= 0 || height <= 0) return nullptr;

    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    // At 32 bits per pixel the rows need no padding, so row y starts at y * width.
    std::vector<DWORD> pixels(size_t(width) * size_t(height));
    HDC screen = GetDC(nullptr);
    int rows = GetDIBits(screen, bitmap, 0, UINT(height), pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != height) return nullptr;

    // A COLORREF has blue above red, a 32-bit DIB pixel has red above blue. RGB(255, 0, 128) is
    // 0x8000FF as a COLORREF and becomes 0xFF0080 here. The comparisons below mask off the pixel's
    // top byte, which carries no colour.
    const DWORD key = (DWORD(GetRValue(keyColour)) << 16) | (DWORD(GetGValue(keyColour)) << 8) | GetBValue(keyColour);
    std::vector<RECT> runs;
    runs.reserve(size_t(height) * 2);
    // Starts inside out, so the first run sets the edges and later ones widen them.
    RECT bounds = {width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        const DWORD* row = pixels.data() + size_t(y) * size_t(width);
        int x = 0;
        // Skip key pixels, then measure a run whose right edge x is exclusive. With K as the key
        // colour, the row K A A K B gives the runs [1, 3) and [4, 5).
        while (x < width) {
            while (x < width && (row[x] & 0xFFFFFF) == key) ++x;
            if (x == width) break;
            int start = x;
            while (x < width && (row[x] & 0xFFFFFF) != key) ++x;
            runs.push_back({start, y, x, y + 1});
            bounds.left = std::min<LONG>(bounds.left, start);
            bounds.right = std::max<LONG>(bounds.right, x);
            bounds.top = std::min<LONG>(bounds.top, y);
            bounds.bottom = y + 1;
        }
    }
    return RegionFromRects(runs, bounds);
}

bool CBkDialogST::SetRegionFromBitmap(UINT bitmapResourceId, COLORREF keyColour)
{
    if (!m_hWnd) return false;
    HBITMAP bitmap = LoadBitmapResource(bitmapResourceId);
    if (!bitmap) return false;
    HRGN region = RegionFromBitmap(bitmap, keyColour);
    // The region keeps its own rectangles, so the bitmap can go now, whether or not the region was
    // made.
    DeleteObject(bitmap);
    if (!region) return false;
    // The window owns the region from here on.
    if (!SetWindowRgn(m_hWnd, region, TRUE)) {
        // A failed call does not take the region over, so it is still ours to delete.
        DeleteObject(region);
        return false;
    }
    return true;
}

// Needs m_bitmap to be set, which OnEraseBkgnd checks before calling.
void CBkDialogST::PaintBackground(HDC dc)
{
    BITMAP info = {};
    GetObjectW(m_bitmap, sizeof(info), &info);
    const int bw = info.bmWidth, bh = std::abs(info.bmHeight);
    CRect client;
    GetClientRect(&client);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, m_bitmap);

    if (m_mode == Stretch) {
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, 0, 0, client.Width(), client.Height(), mem, 0, 0, bw, bh, SRCCOPY);
    } else if (m_mode == Tile) {
        // Tiles start at the top left and the last ones are clipped: a client width of 250 with a
        // bitmap width of 100 draws at 0, 100 and 200.
        for (int y = 0; y < client.bottom; y += bh)
            for (int x = 0; x < client.right; x += bw) BitBlt(dc, x, y, bw, bh, mem, 0, 0, SRCCOPY);
    } else {
        int x = 0, y = 0;
        if (m_mode == Centre) {
            // A bitmap larger than the client area gets a negative offset and loses both sides
            // evenly: (300 - 400) / 2 = -50.
            x = (client.Width() - bw) / 2;
            y = (client.Height() - bh) / 2;
        }
        // Fill just the area around the bitmap, so no pixel is painted twice and flickers. The
        // clip must be restored before the BitBlt, or the bitmap itself would be clipped away.
        int saved = SaveDC(dc);
        ExcludeClipRect(dc, x, y, x + bw, y + bh);
        FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
        RestoreDC(dc, saved);
        BitBlt(dc, x, y, bw, bh, mem, 0, 0, SRCCOPY);
    }
    // A bitmap must not stay selected in a DC that is being deleted, and m_bitmap is needed for
    // the next paint.
    SelectObject(mem, old);
    DeleteDC(mem);
}

BOOL CBkDialogST::OnEraseBkgnd(HDC dc)
{
    if (!m_bitmap) return CDialog::OnEraseBkgnd(dc);
    PaintBackground(dc);
    return TRUE;
}

void CBkDialogST::OnLButtonDown(UINT flags, CPoint point)
{
    // The call returns the dialog itself when no child is under the point. Disabled children are
    // not skipped, so a press on one does not start a drag.
    if (m_easyMove && ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT) == m_hWnd) {
        // A press on the caption of the top-level window lets the system run
        // the move; a child page moves the window it sits in.
        HWND root = GetAncestor(m_hWnd, GA_ROOT);
        // The mouse message carries client coordinates, but the non-client message expects screen
        // coordinates.
        POINT screen = point;
        ::ClientToScreen(m_hWnd, &screen);
        ::PostMessageW(root, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        return;
    }
    CDialog::OnLButtonDown(flags, point);
}

HBRUSH CBkDialogST::OnCtlColor(HDC dc, CWnd* wnd, UINT ctlType)
{
    if (m_bitmap && ctlType == CTLCOLOR_STATIC) {
        // The hollow brush paints nothing, so the bitmap shows behind the text. It is a stock
        // object and needs no deleting.
        SetBkMode(dc, TRANSPARENT);
        return HBRUSH(GetStockObject(HOLLOW_BRUSH));
    }
    return CDialog::OnCtlColor(dc, wnd, ctlType);
}

BOOL CBkDialogST::PreTranslateMessage(MSG* msg)
{
    // Alt+Enter arrives as WM_SYSKEYDOWN and is therefore not dropped.
    if (m_swallowKeys && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}
