/*
 * Draws a gauge as a stack of bitmaps with two numbers on top, directly on the control's own
 * window. DrawFrame records the layers and values and draws them when they differ from the last
 * frame; OnPaint replays that record, so a repaint needs no new reading. SetValueFont replaces the
 * default font made by the constructor and forces a repaint in the new face.
 */
#include "framework/WinHeaders.h"
#include "app2/Meter.h"
#include "framework/WinApp.h"
#include "gdi/GdiHelpers.h"
#include <algorithm>
#include <cstdlib>

CMeter::CMeter()
{
    // Fills every LOGFONT field with usable values; SetValueFont later changes just the face,
    // height and width.
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(m_logFont), &m_logFont);
    m_font = CreateFontIndirectW(&m_logFont);
}

CMeter::~CMeter()
{
    if (m_font) DeleteObject(m_font);
}

void CMeter::DrawBitmap(UINT bitmapId)
{
    if (!m_hWnd) return;
    // A DIB section keeps the picture's own colours instead of converting them to the screen's
    // format, so the transparent colour still matches exactly.
    HBITMAP bitmap = HBITMAP(LoadImageW(BrvGetInstanceHandle(), MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0,
                                        LR_CREATEDIBSECTION));
    BITMAP info = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) {
        if (bitmap) DeleteObject(bitmap);
        return;
    }
    HDC dc = ::GetDC(m_hWnd);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // A static control may draw on its parent's DC: keep to the control.
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const int height = std::abs(info.bmHeight);
    // Pixels of the transparent colour are left out, which lets the layers already drawn show
    // through.
    TransparentBlt(dc, 0, 0, info.bmWidth, height, memory, 0, 0, info.bmWidth, height, m_transparent);
    // The bitmap has to leave the memory DC first, since GDI does not delete a bitmap that is
    // still selected.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ::ReleaseDC(m_hWnd, dc);
}

void CMeter::DrawValue(HDC dc, POINT at, int value)
{
    const CString number = FormatString(u"%d", value);
    RECT box = {at.x, at.y, at.x + kValueBoxWidth, at.y + kValueBoxHeight};
    // Right alignment keeps the last digit in place when a value goes from 999 to 1000.
    DrawTextW(dc, number.GetString(), number.GetLength(), &box, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

void CMeter::DrawBitmapValues(UINT bitmapId, int first, int second)
{
    // The picture comes first, or it would cover the numbers.
    DrawBitmap(bitmapId);
    if (!m_hWnd) return;
    HDC dc = ::GetDC(m_hWnd);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, m_font ? HGDIOBJ(m_font) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, m_numberColour);
    DrawValue(dc, m_first, first);
    DrawValue(dc, m_second, second);
    SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
}

void CMeter::DrawFrame(std::initializer_list<UINT> layers, int first, int second)
{
    if (layers.size() == 0)
        return;
    // The same layers with the same values are not drawn again, which spares the gauge needless
    // flicker on regular updates.
    if (std::equal(layers.begin(), layers.end(), m_layers.begin(), m_layers.end()) && m_values[0] == first &&
        m_values[1] == second)
        return;
    m_layers.assign(layers.begin(), layers.end());
    m_values[0] = first;
    m_values[1] = second;
    DrawShownFrame();
}

void CMeter::DrawShownFrame()
{
    if (m_layers.empty())
        return;
    // Three layers draw 0 and 1 here and leave the last for the call that adds the numbers.
    // Writing i + 1 avoids subtracting from an unsigned size.
    for (size_t i = 0; i + 1 < m_layers.size(); ++i)
        DrawBitmap(m_layers[i]);
    DrawBitmapValues(m_layers.back(), m_values[0], m_values[1]);
}

void CMeter::OnPaint()
{
    // The static control validates (its hollow brush paints nothing), then
    // what the parent's background covered is drawn again.
    CWnd::OnPaint();
    DrawShownFrame();
}

void CMeter::SetValueFont(const std::u16string& face)
{
    std::u16string use = ResolveFontFace(face);
    std::fill(std::begin(m_logFont.lfFaceName), std::end(m_logFont.lfFaceName), u'\0');
    // At most LF_FACESIZE - 1 characters are copied, so a zero from the fill above always ends the
    // name.
    std::copy(use.begin(), use.begin() + std::min<size_t>(use.size(), LF_FACESIZE - 1), m_logFont.lfFaceName);
    HDC screen = ::GetDC(nullptr);
    // A negative height asks for character height without internal leading; 12 points at 96 dpi
    // would give -16.
    m_logFont.lfHeight = -MulDiv(kValuePoints, GetDeviceCaps(screen, LOGPIXELSY), 72);
    // Clears the width a previous call may have set while narrowing another face.
    m_logFont.lfWidth = 0;
    HFONT font = CreateFontIndirectW(&m_logFont);
    if (font && use != face) {
        // The LED face is narrow: a stand-in for it keeps the height but is
        // narrowed, when need be, so that a five-digit clock fits its box.
        HGDIOBJ old = SelectObject(screen, font);
        SIZE wide = {};
        TEXTMETRICW tm = {};
        GetTextExtentPoint32W(screen, u"00000", 5, &wide);
        GetTextMetricsW(screen, &tm);
        SelectObject(screen, old);
        if (wide.cx > kValueBoxWidth - 2 && tm.tmAveCharWidth > 0) {
            // Scales the average width by available over measured width. With 58 pixels free, a
            // text of 80 and an average of 14, the result is 14 * 58 / 80 = 10.
            m_logFont.lfWidth = std::max<LONG>(1, tm.tmAveCharWidth * (kValueBoxWidth - 2) / wide.cx);
            if (HFONT narrow = CreateFontIndirectW(&m_logFont)) {
                DeleteObject(font);
                font = narrow;
            }
        }
    }
    ::ReleaseDC(nullptr, screen);
    // The old font goes only once a new one exists, so a failed creation keeps the numbers
    // readable.
    if (font) {
        if (m_font) DeleteObject(m_font);
        m_font = font;
    }
    if (m_hWnd) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

HBRUSH CMeter::CtlColor(HDC dc, UINT)
{
    SetBkMode(dc, TRANSPARENT);
    // A stock brush needs no cleanup, and the hollow one leaves the parent's background visible
    // behind the gauge.
    return HBRUSH(GetStockObject(HOLLOW_BRUSH));
}
