/*
 * Keeps a position within a range and turns it into a thumb offset in pixels and back, so that
 * painting, mouse and keys share the same arithmetic. Mouse and key input passes through MoveTo,
 * which reports whether the position changed; the handlers then post the matching message to the
 * parent. SetPos called directly changes the position without telling the parent. A drag starts in
 * OnLButtonDown and finishes in EndDrag, whether by release, lost capture or disabling.
 */
#include "framework/WinHeaders.h"
#include "kit2/BitmapSlider.h"
#include "kit2/MemoryDC.h"
#include "framework/WinApp.h"
#include <algorithm>
#include <cstdlib>

CBitmapSlider::CBitmapSlider()
{
    // Without this answer a dialog would use the arrow keys to move the focus between controls.
    MapMessage(WM_GETDLGCODE, [](WPARAM, LPARAM) { return LRESULT(DLGC_WANTARROWS); });
    MapMessage(WM_KEYDOWN, [this](WPARAM key, LPARAM) {
        OnKey(UINT(key));
        return LRESULT(0);
    });
    // A drag that loses the mouse ends where it stands.
    MapMessage(WM_CAPTURECHANGED, [this](WPARAM, LPARAM) {
        EndDrag();
        return LRESULT(0);
    });
    MapMessage(WM_ENABLE, [this](WPARAM, LPARAM) {
        if (!IsWindowEnabled()) EndDrag();
        Invalidate(FALSE);
        return LRESULT(0);
    });
}

CBitmapSlider::~CBitmapSlider()
{
    for (Picture* p : {&m_channel, &m_channelActive, &m_thumb, &m_thumbActive}) Free(*p);
}

bool CBitmapSlider::Load(UINT id, Picture& picture)
{
    Free(picture);
    // Id 0 means no picture: the old one is already freed, and the call still counts as a success.
    if (!id) return true;
    picture.bitmap = HBITMAP(LoadImageW(BrvGetInstanceHandle(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0,
                                        LR_CREATEDIBSECTION));
    BITMAP bm = {};
    if (!picture.bitmap || !GetObjectW(picture.bitmap, sizeof(bm), &bm)) {
        Free(picture);
        return false;
    }
    picture.size = {bm.bmWidth, std::abs(bm.bmHeight)};
    return true;
}

void CBitmapSlider::Free(Picture& picture)
{
    if (picture.bitmap) DeleteObject(picture.bitmap);
    // Clearing the handle and size makes a second Free harmless and lets the painter skip the
    // picture.
    picture = Picture();
}

BOOL CBitmapSlider::SetBitmapChannel(UINT normalId, UINT activeId)
{
    const bool normal = Load(normalId, m_channel);
    const bool active = Load(activeId, m_channelActive);
    if (m_hWnd) Invalidate(FALSE);
    return normal && active;
}

BOOL CBitmapSlider::SetBitmapThumb(UINT normalId, UINT activeId, BOOL transparent, COLORREF transColour)
{
    const bool normal = Load(normalId, m_thumb);
    const bool active = Load(activeId, m_thumbActive);
    m_thumbTransparent = transparent != FALSE;
    m_thumbKey = transColour;
    // The key colour is taken from the normal thumb alone and serves the active thumb too.
    if (m_thumbTransparent && m_thumbKey == CLR_DEFAULT && m_thumb.bitmap) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, m_thumb.bitmap);
        m_thumbKey = GetPixel(dc, 0, 0);
        // A bitmap still selected into a device context cannot be deleted, so it is taken out
        // before a later Free.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    if (m_hWnd) Invalidate(FALSE);
    return normal && active;
}

void CBitmapSlider::SetRange(int minimum, int maximum, BOOL redraw)
{
    if (maximum < minimum) std::swap(minimum, maximum);
    m_min = minimum;
    m_max = maximum;
    m_pos = std::clamp(m_pos, m_min, m_max);
    // Remembers a range change that was not drawn, since SetPos would otherwise skip the repaint
    // when the position stays the same.
    m_rangeUnpainted = !redraw;
    if (redraw && m_hWnd) Invalidate(FALSE);
}

void CBitmapSlider::SetPos(int position)
{
    // The same position again repaints nothing, unless a range change
    // waits for its repaint.
    const int pos = std::clamp(position, m_min, m_max);
    if (pos == m_pos && !m_rangeUnpainted)
        return;
    m_pos = pos;
    m_rangeUnpainted = false;
    if (m_hWnd) Invalidate(FALSE);
}

int CBitmapSlider::Span() const
{
    RECT client = {};
    if (m_hWnd) ::GetClientRect(m_hWnd, &client);
    // Gives 0 before the window exists or when the thumb is wider than the control; both
    // conversions check for that before dividing.
    return std::max(0, int(client.right - m_thumb.size.cx));
}

int CBitmapSlider::ThumbLeft(int position) const
{
    const int span = Span();
    if (m_max <= m_min || span == 0) return 0;
    const long long offset = (long long)(std::clamp(position, m_min, m_max)) - m_min;
    // Rounds down: with range 0 to 100 and span 180, position 26 gives 46.8, so 46.
    return int(offset * span / ((long long)(m_max) - m_min));
}

int CBitmapSlider::PositionAt(int thumbLeft) const
{
    const int span = Span();
    if (span == 0 || m_max <= m_min) return m_min;
    const long long range = (long long)(m_max) - m_min;
    const long long x = std::clamp(thumbLeft, 0, span);
    // Adding half the span rounds to the nearest position: with range 0 to 100 and span 180, x 46
    // gives (4600 + 90) / 180 = 26.
    return int(m_min + (x * range + span / 2) / span);
}

bool CBitmapSlider::MoveTo(int position)
{
    position = std::clamp(position, m_min, m_max);
    if (position == m_pos) return false;
    SetPos(position);
    return true;
}

void CBitmapSlider::Notify(UINT message) const
{
    if (HWND parent = ::GetParent(m_hWnd))
        ::PostMessageW(parent, message, WPARAM(GetDlgCtrlID()), LPARAM(m_pos));
}

BOOL CBitmapSlider::OnEraseBkgnd(HDC) { return TRUE; }

LRESULT CBitmapSlider::OnNcHitTest(CPoint)
{
    // A static control lets the mouse through; the slider takes it.
    return HTCLIENT;
}

void CBitmapSlider::OnPaint()
{
    CParentBackedPaintDC dc(this);
    const RECT& client = dc.Client();

    HDC mem = CreateCompatibleDC(dc);
    const int thumbLeft = ThumbLeft(m_pos);
    if (m_channel.bitmap) {
        const int y = (client.bottom - m_channel.size.cy) / 2;
        HGDIOBJ old = SelectObject(mem, m_channel.bitmap);
        BitBlt(dc, 0, y, m_channel.size.cx, m_channel.size.cy, mem, 0, 0, SRCCOPY);
        // With the thumb at 45 and 20 wide, 55 pixels are filled, or fewer if the active bitmap is
        // narrower.
        if (m_channelActive.bitmap) {
            // The active channel up to the thumb's middle.
            const int filled = std::min<int>(thumbLeft + m_thumb.size.cx / 2, m_channelActive.size.cx);
            SelectObject(mem, m_channelActive.bitmap);
            BitBlt(dc, 0, (client.bottom - m_channelActive.size.cy) / 2, filled, m_channelActive.size.cy, mem, 0, 0,
                   SRCCOPY);
        }
        SelectObject(mem, old);
    }
    // The offset is reckoned from the normal thumb's width even while the active one is drawn.
    const Picture& thumb = m_dragging && m_thumbActive.bitmap ? m_thumbActive : m_thumb;
    if (thumb.bitmap && IsWindowEnabled()) {
        const int y = (client.bottom - thumb.size.cy) / 2;
        HGDIOBJ old = SelectObject(mem, thumb.bitmap);
        if (m_thumbTransparent)
            TransparentBlt(dc, thumbLeft, y, thumb.size.cx, thumb.size.cy, mem, 0, 0, thumb.size.cx, thumb.size.cy,
                           m_thumbKey);
        else
            BitBlt(dc, thumbLeft, y, thumb.size.cx, thumb.size.cy, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
    }
    DeleteDC(mem);
}

void CBitmapSlider::OnLButtonDown(UINT, CPoint point)
{
    if (!IsWindowEnabled()) return;
    // Brings the keyboard to the slider, so the arrow keys work after a click.
    SetFocus();
    const int left = ThumbLeft(m_pos);
    // A press on the thumb holds it where it was taken; elsewhere the
    // thumb's middle comes to the pointer.
    m_grab = point.x >= left && point.x < left + m_thumb.size.cx ? point.x - left : m_thumb.size.cx / 2;
    m_dragging = true;
    ::SetCapture(m_hWnd);
    // A press at 50 on a thumb at 45 gives a grab of 5 and keeps the left edge at 45.
    MoveTo(PositionAt(point.x - m_grab));
    // Needed even if the position stayed, because the active thumb now shows.
    Invalidate(FALSE);
    Notify(WM_SLIDER_MOVING);
}

void CBitmapSlider::OnMouseMove(UINT, CPoint point)
{
    if (m_dragging && MoveTo(PositionAt(point.x - m_grab))) Notify(WM_SLIDER_MOVING);
}

void CBitmapSlider::OnLButtonUp(UINT, CPoint point)
{
    if (!m_dragging) return;
    // The last move comes before the capture is released, so the closing message carries the final
    // position.
    MoveTo(PositionAt(point.x - m_grab));
    // Releasing the capture ends the drag (WM_CAPTURECHANGED).
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    else
        EndDrag();
}

void CBitmapSlider::EndDrag()
{
    if (!m_dragging) return;
    // Cleared first, so a further call for the same drag returns early and WM_SLIDER_MOVED is
    // posted once.
    m_dragging = false;
    Invalidate(FALSE);
    Notify(WM_SLIDER_MOVED);
}

void CBitmapSlider::OnKey(UINT key)
{
    if (!IsWindowEnabled()) return;
    // Wide arithmetic: a range may span the whole of int.
    const long long page = std::max(1LL, ((long long)(m_max) - m_min) / 10);
    long long target = m_pos;
    switch (key) {
    case VK_LEFT:
    case VK_DOWN: target -= 1; break;
    case VK_RIGHT:
    case VK_UP: target += 1; break;
    // A page is a tenth of the range but at least 1: 10 for 0 to 100, 1 for 0 to 5.
    case VK_NEXT: target -= page; break;
    case VK_PRIOR: target += page; break;
    case VK_HOME: target = m_min; break;
    case VK_END: target = m_max; break;
    default: Default(); return;
    }
    // A key pressed at the end of the range changes nothing and posts nothing.
    if (MoveTo(int(std::clamp<long long>(target, m_min, m_max)))) Notify(WM_SLIDER_MOVED);
}
