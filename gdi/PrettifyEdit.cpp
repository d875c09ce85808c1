/*
 * Draws an edit control with its own font and a background chosen by BackgroundMode whenever its
 * colours are asked for. Owners write mode and colours straight into the fields, so CtlColor reads
 * them afresh and has to notice a changed colour itself. The object owns the font, the pattern
 * bitmap and both brushes; the stock brushes it hands out are not its own.
 */
#include "framework/WinHeaders.h"
#include "gdi/PrettifyEdit.h"
#include "gdi/GdiHelpers.h"

CPrettifyEdit::~CPrettifyEdit()
{
    if (m_font) DeleteObject(m_font);
    if (m_patternBrush) DeleteObject(m_patternBrush);
    if (m_pattern) DeleteObject(m_pattern);
    if (m_backgroundBrush) DeleteObject(m_backgroundBrush);
}

void CPrettifyEdit::SetFontName(const std::u16string& face) { SetFontName(kFontSize, face); }

void CPrettifyEdit::SetFontName(int size, const std::u16string& face)
{
    FontSize = size;
    FaceName = face;
    HDC screen = GetDC(nullptr);
    // 720 is 72 points to the inch times ten, as size is in tenths of a point: 145 at 96 dpi gives
    // 13920 / 720, rounded to 19 pixels.
    const int pixels = MulDiv(size, GetDeviceCaps(screen, LOGPIXELSY), 720);
    ReleaseDC(nullptr, screen);
    HFONT font = CreateFaceFont(face, pixels);
    if (!font) return;
    // Without a window the font is just kept; with one, the control must have the new font before
    // the old is deleted.
    if (m_hWnd) SetFont(font, FALSE);
    if (m_font) DeleteObject(m_font);
    m_font = font;
}

void CPrettifyEdit::SetBackgroundBitmap(UINT bitmapId)
{
    if (m_patternBrush) DeleteObject(m_patternBrush);
    if (m_pattern) DeleteObject(m_pattern);
    // Stays null when the bitmap does not load, and CtlColor then falls back to the hollow brush.
    m_patternBrush = nullptr;
    m_pattern = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(bitmapId));
    if (m_pattern) m_patternBrush = CreatePatternBrush(m_pattern);
}

BOOL CPrettifyEdit::PreTranslateMessage(MSG* msg)
{
    // Enter leaves the field instead of pressing the dialog's default button.
    if (msg->hwnd == m_hWnd && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        if (CWnd* parent = GetParent()) parent->SetFocus();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

HBRUSH CPrettifyEdit::CtlColor(HDC dc, UINT)
{
    switch (BackgroundMode) {
    case PrettifyPattern:
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, TextColour);
        if (m_patternBrush) SelectObject(dc, m_patternBrush);
        return m_patternBrush ? m_patternBrush : HBRUSH(GetStockObject(HOLLOW_BRUSH));
    case PrettifyBackground:
        SetTextColor(dc, TextColour);
        SetBkColor(dc, BackgroundColour);
        // A brush of the colour, so that the field is cleared where the
        // text got shorter.
        if (!m_backgroundBrush || m_backgroundBrushColour != BackgroundColour) {
            // Only a changed colour costs a new brush, and the old one goes first.
            if (m_backgroundBrush) DeleteObject(m_backgroundBrush);
            m_backgroundBrush = CreateSolidBrush(BackgroundColour);
            m_backgroundBrushColour = BackgroundColour;
        }
        return m_backgroundBrush;
    default:
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        return HBRUSH(GetStockObject(HOLLOW_BRUSH));
    }
}

BOOL CPrettifyEdit::OnReflectedCommand(UINT notifyCode)
{
    // Nothing clears a transparent field: the parent paints under it again
    // before the text is drawn anew.
    if (notifyCode == EN_CHANGE && m_hWnd && BackgroundMode != PrettifyPattern && BackgroundMode != PrettifyBackground) {
        if (CWnd* parent = GetParent()) {
            CRect area;
            GetWindowRect(&area);
            // GetWindowRect gives screen coordinates, but RedrawWindow expects the parent's client
            // coordinates.
            parent->ScreenToClient(&area);
            ::RedrawWindow(parent->m_hWnd, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        }
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    // The parent still hears the notification.
    return FALSE;
}
