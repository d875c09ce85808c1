/*
 * Turns a static control into a clickable link by replacing its window procedure. Attach stores
 * the object's address in the window's user data and keeps the old procedure; WindowProc then
 * finds the object again, and Handle deals with painting, the pointer and the click and hands
 * other messages to the old procedure. Hover rests on the mouse capture: it starts with the first
 * move over the static and ends with a move outside it or the loss of the capture. Detach gives
 * the old procedure back, from the destructor or at WM_DESTROY.
 */
#include "framework/WinHeaders.h"
#include "kit2/HyperLink.h"

#include <shellapi.h>

#include "kit2/MemoryDC.h"

namespace {

// Copies a text of at most max characters with its terminator; false
// (nothing copied) for a longer one.
bool CopyLimited(char16_t* to, const char16_t* from, int max)
{
    // A null text counts as an empty one, so passing null clears what was kept.
    const char16_t* text = from ? from : u"";
    int length = 0;
    while (text[length]) {
        // With max 31, a text of 31 characters passes and the 32nd ends the count, so the
        // terminator still fits in a buffer of max + 1.
        if (++length > max)
            return false;
    }
    for (int i = 0; i <= length; ++i)
        to[i] = text[i];
    return true;
}

}  // namespace

CHyperLink::~CHyperLink() { Detach(); }

int CHyperLink::Attach(HWND staticWindow)
{
    if (!staticWindow || !IsWindow(staticWindow) || m_window)
        return 0;
    m_window = staticWindow;
    // Without SS_NOTIFY a static is transparent to the mouse and its parent would get the moves
    // and clicks.
    SetWindowLongW(m_window, GWL_STYLE, GetWindowLongW(m_window, GWL_STYLE) | SS_NOTIFY);
    // Set before the procedure is replaced, since WindowProc finds the object only through the
    // user data.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, LONG_PTR(this));
    m_oldProc = WNDPROC(SetWindowLongPtrW(m_window, GWLP_WNDPROC, LONG_PTR(&CHyperLink::WindowProc)));

    HFONT parentFont = HFONT(SendMessageW(GetParent(m_window), WM_GETFONT, 0, 0));
    LOGFONTW description = {};
    // The description is copied, so the underlined font belongs to this object and the parent's
    // own stays untouched.
    GetObjectW(parentFont ? HGDIOBJ(parentFont) : GetStockObject(DEFAULT_GUI_FONT), sizeof description, &description);
    description.lfUnderline = TRUE;
    m_font = CreateFontIndirectW(&description);
    return 1;
}

void CHyperLink::Detach()
{
    if (!m_window)
        return;
    if (m_hover && GetCapture() == m_window)
        ReleaseCapture();
    SetWindowLongPtrW(m_window, GWLP_WNDPROC, LONG_PTR(m_oldProc));
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    if (m_font)
        DeleteObject(m_font);
    m_font = nullptr;
    m_window = nullptr;
    m_oldProc = nullptr;
    m_text[0] = 0;
    m_target[0] = 0;
    m_hover = false;
}

int CHyperLink::SetLink(const char16_t* text, const char16_t* target)
{
    char16_t newText[kMaxText + 1];
    char16_t newTarget[kMaxTarget + 1];
    // Both texts go to local buffers first, so a target that is too long leaves the kept text
    // unchanged too.
    if (!CopyLimited(newText, text, kMaxText) || !CopyLimited(newTarget, target, kMaxTarget))
        return 0;
    CopyLimited(m_text, newText, kMaxText);
    CopyLimited(m_target, newTarget, kMaxTarget);
    Redraw();
    return 1;
}

void CHyperLink::Redraw()
{
    if (!m_window)
        return;
    // The parent paints the ground under the link first.
    HWND parent = GetParent(m_window);
    RECT r;
    GetWindowRect(m_window, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(parent, &r, TRUE);
    InvalidateRect(m_window, nullptr, FALSE);
}

LRESULT CALLBACK CHyperLink::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* link = reinterpret_cast<CHyperLink*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!link || link->m_window != window)
        return DefWindowProcW(window, message, wParam, lParam);
    return link->Handle(message, wParam, lParam);
}

LRESULT CHyperLink::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    case WM_MOUSEMOVE:
        // The coordinates are signed: under capture a move 5 pixels left of the static arrives as
        // 0xFFFB, which must become -5 and not 65531.
        TrackHover(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
        return 0;
    case WM_LBUTTONDOWN:
        return 0;
    case WM_LBUTTONUP:
        Open();
        return 0;
    case WM_CAPTURECHANGED:
        if (m_hover) {
            m_hover = false;
            Redraw();
        }
        return 0;
    case WM_DESTROY: {
        // Detach clears both members, so they are saved first for the last call to the old
        // procedure.
        HWND window = m_window;
        WNDPROC old = m_oldProc;
        Detach();
        return CallWindowProcW(old, window, message, wParam, lParam);
    }
    default:
        return CallWindowProcW(m_oldProc, m_window, message, wParam, lParam);
    }
}

void CHyperLink::TrackHover(POINT point)
{
    if (!m_hover) {
        SetCapture(m_window);
        m_hover = true;
        Redraw();
        return;
    }
    RECT client;
    GetClientRect(m_window, &client);
    if (!PtInRect(&client, point)) {
        // Cleared first, so the capture's end finds nothing left to do.
        m_hover = false;
        ReleaseCapture();
        Redraw();
    }
}

void CHyperLink::Paint()
{
    PAINTSTRUCT ps;
    HDC target = BeginPaint(m_window, &ps);
    RECT client;
    GetClientRect(m_window, &client);
    {
        // The inner block makes dc end, and so copy its picture to the window, before EndPaint
        // releases the target.
        CMemoryDC dc(target, client);
        PaintParentBackground(m_window, dc);
        char16_t own[kMaxText + 2] = {};
        const char16_t* text = m_text;
        if (!text[0]) {
            // Without a text of its own the link shows the static's caption, of which at most 32
            // characters fit here.
            GetWindowTextW(m_window, own, kMaxText + 2);
            text = own;
        }
        HGDIOBJ old = SelectObject(dc, m_font ? HGDIOBJ(m_font) : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, m_hover ? kHoverColour : kColour);
        DrawTextW(dc, text, -1, &client, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SelectObject(dc, old);
    }
    EndPaint(m_window, &ps);
}

void CHyperLink::Open()
{
    char16_t own[kMaxText + 2] = {};
    const char16_t* target = m_target;
    if (!target[0]) {
        GetWindowTextW(m_window, own, kMaxText + 2);
        target = own;
    }
    if (target[0])
        ShellExecuteW(m_window, u"open", target, nullptr, nullptr, SW_SHOWNORMAL);
}
