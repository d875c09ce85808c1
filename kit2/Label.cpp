/*
 * Paints a static control's text over its parent's background in a font and colour of its own. The
 * font setters each change one part of m_logFont and call RebuildFont, which makes the font and
 * asks for a repaint. OnPaint then draws the window's current text into an off-screen picture,
 * laid out by the static's style bits.
 */
#include "framework/WinHeaders.h"
#include "kit2/Label.h"
#include "kit2/MemoryDC.h"
#include "gdi/GdiHelpers.h"
#include <algorithm>
#include <cstdlib>

CLabel::CLabel()
{
    // The static control would draw a new text at once, over the old one;
    // the label stores it and paints itself whole instead.
    MapMessage(WM_SETTEXT, [this](WPARAM w, LPARAM l) {
        LRESULT result = ::DefWindowProcW(m_hWnd, WM_SETTEXT, w, l);
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return result;
    });
    MapMessage(WM_ENABLE, [this](WPARAM, LPARAM) {
        Invalidate(FALSE);
        return LRESULT(0);
    });
}

CLabel::~CLabel()
{
    if (m_font) DeleteObject(m_font);
}

void CLabel::PreSubclassWindow()
{
    HFONT current = HFONT(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    if (!current) current = HFONT(GetStockObject(DEFAULT_GUI_FONT));
    // This overwrites the whole description, so a face, height or weight set before the window is
    // attached gives way to the control's font; the colour stays.
    GetObjectW(current, sizeof(m_logFont), &m_logFont);
    RebuildFont();
}

CString CLabel::GetText() const
{
    CString text;
    GetWindowText(text);
    return text;
}

CLabel& CLabel::SetText(const CString& text)
{
    // The same text again repaints nothing.
    if (m_hWnd && GetText() != text) ::SetWindowTextW(m_hWnd, text.GetString());
    return *this;
}

CLabel& CLabel::SetTextColour(COLORREF colour)
{
    m_colour = colour;
    if (m_hWnd) Invalidate(FALSE);
    return *this;
}

CLabel& CLabel::SetFontName(const std::u16string& face)
{
    std::u16string use = ResolveFontFace(face);
    // Clearing the whole array leaves a terminator behind the copy, which takes at most
    // LF_FACESIZE - 1 characters.
    std::fill(std::begin(m_logFont.lfFaceName), std::end(m_logFont.lfFaceName), u'\0');
    std::copy(use.begin(), use.begin() + std::min<size_t>(use.size(), LF_FACESIZE - 1), m_logFont.lfFaceName);
    RebuildFont();
    return *this;
}

CLabel& CLabel::SetFontHeight(int pixels)
{
    // A negative lfHeight means character height, a positive one cell height: 16 and -16 both
    // become -16. Width 0 lets the font mapper choose the matching width.
    m_logFont.lfHeight = -std::abs(pixels);
    m_logFont.lfWidth = 0;
    RebuildFont();
    return *this;
}

CLabel& CLabel::SetFontBold(BOOL bold)
{
    m_logFont.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    RebuildFont();
    return *this;
}

void CLabel::RebuildFont()
{
    HFONT font = CreateFontIndirectW(&m_logFont);
    // The old font is deleted only once a new one exists, so a failure leaves the label with the
    // font it had.
    if (!font) return;
    if (m_font) DeleteObject(m_font);
    m_font = font;
    if (m_hWnd) Invalidate(FALSE);
}

// Nothing is erased here, as OnPaint brings the background along with the text and the label does
// not flicker.
BOOL CLabel::OnEraseBkgnd(HDC) { return TRUE; }

void CLabel::OnPaint()
{
    CParentBackedPaintDC dc(this);
    RECT client = dc.Client();

    const DWORD style = GetStyle();
    UINT format = 0;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT | DT_EXPANDTABS; break;
    default: format |= DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS; break;
    }
    // DT_VCENTER works only together with DT_SINGLELINE, so word breaking is dropped.
    if (style & SS_CENTERIMAGE) format = (format & ~UINT(DT_WORDBREAK)) | DT_VCENTER | DT_SINGLELINE;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;

    CString text = GetText();
    HGDIOBJ old = SelectObject(dc, m_font ? HGDIOBJ(m_font) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, m_colour);
    DrawTextW(dc, text.GetString(), text.GetLength(), &client, format);
    SelectObject(dc, old);
}
