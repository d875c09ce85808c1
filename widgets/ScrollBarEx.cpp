/*
 * Keeps a scroll range, page and position and turns them into the pixel offset of a thumb picture,
 * and mouse movement back into positions. Range and position come in through the SBM messages;
 * Measure derives the pixel lengths that ShowPosition and Drag share. A drag only reports
 * positions to the parent: it never writes m_position, so the parent has to store the new one with
 * SBM_SETSCROLLINFO, or the next drag starts from the old place.
 */
#include "framework/WinHeaders.h"
#include "widgets/ScrollBarEx.h"
#include "widgets/Component.h"
#include <algorithm>

void ScrollBarEx::PreSubclassWindow()
{
    m_owner = this;
    PrepareSubclassedWidget(this);
}

void ScrollBarEx::SetThumbImage(const std::u16string& path)
{
    // The loader turns the incoming size into an offset, so a leftover 20 x 40 rect would put the
    // new thumb at y 20.
    m_thumbRect = PictureRect();
    LoadGdiPlusImage(path, m_thumb, &m_thumbRect);
}

// With range 0 to 99 and page 10 the last position is 90, where the page ends exactly at 99.
int ScrollBarEx::LastPosition() const { return std::max(m_minimum, m_maximum - m_page + 1); }

LRESULT ScrollBarEx::SetInfo(const SCROLLINFO* info, BOOL redraw)
{
    if (!info) return 0;
    if (info->fMask & SIF_PAGE) m_page = int(info->nPage);
    // Stored unclamped, and the thumb stays where it is even with redraw set; ShowPosition clamps
    // and moves it.
    if (info->fMask & SIF_POS) m_position = info->nPos;
    if (info->fMask & SIF_RANGE) {
        m_minimum = info->nMin;
        m_maximum = info->nMax;
    }
    if (redraw) Invalidate();
    return 1;
}

LRESULT ScrollBarEx::GetInfo(SCROLLINFO* info) const
{
    if (!info) return FALSE;
    if (info->fMask & SIF_PAGE) info->nPage = UINT(m_page);
    if (info->fMask & SIF_POS) info->nPos = m_position;
    if (info->fMask & SIF_RANGE) {
        info->nMin = m_minimum;
        info->nMax = m_maximum;
    }
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = m_trackPosition;
    return TRUE;
}

LRESULT ScrollBarEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Swallowed, so the second press of a double click starts no drag.
    case WM_LBUTTONDBLCLK: return 0;
    case SBM_SETSCROLLINFO: return SetInfo(reinterpret_cast<const SCROLLINFO*>(lParam), BOOL(wParam));
    case SBM_GETSCROLLINFO: return GetInfo(reinterpret_cast<SCROLLINFO*>(lParam));
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}

// Draws nothing; it fits the bar to the thumb's width and the parent's client height, then
// measures anew.
void ScrollBarEx::OnDrawBackground(CDC*, gfx::Graphics*)
{
    CWnd* parent = GetParent();
    CRect parentClient;
    if (parent) parent->GetClientRect(&parentClient);
    SetWindowPos(nullptr, 0, 0, m_thumb ? m_thumb->Width() : m_client.right, parentClient.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Measure();
}

void ScrollBarEx::Measure()
{
    CWnd* parent = GetParent();
    CRect parentClient;
    if (parent) parent->GetClientRect(&parentClient);
    const int thumbHeight = m_thumb ? m_thumb->Height() : 0;
    m_trackLength = std::max(0, parentClient.Height() - thumbHeight);
    // An empty range shows the page as the whole track.
    const long long range = (long long)m_maximum - m_minimum + 1;
    // For a parent 300 high and a thumb 40 high the track is 260; range 0 to 99 with page 10 gives
    // a page length of 26 and a travel of 234. The 64-bit product cannot overflow on large ranges.
    m_pageLength = range > 0 ? int(std::min<long long>(m_trackLength, (long long)m_page * m_trackLength / range))
                             : m_trackLength;
    m_pageLength = std::max(0, m_pageLength);
    m_travel = m_trackLength - m_pageLength;
}

void ScrollBarEx::ShowPosition()
{
    // During a drag the mouse decides where the thumb is.
    if (m_dragging || !m_hWnd) return;
    Measure();
    const long long span = (long long)LastPosition() - m_minimum;
    const int position = std::max(m_minimum, std::min(LastPosition(), m_position));
    // With travel 234 and positions 0 to 90, position 45 puts the thumb at y 117.
    m_thumbRect.y = span > 0 ? int((long long)m_travel * (position - m_minimum) / span) : 0;
    Invalidate();
}

void ScrollBarEx::OnDraw(CDC*, gfx::Graphics* graphics)
{
    if (!m_thumb) return;
    graphics->DrawImage(*m_thumb->Get(), 0.0f, float(m_thumbRect.y), float(m_thumb->Width()),
                        float(m_thumb->Height()));
}

void ScrollBarEx::OnPaint()
{
    CPaintDC dc(this);
    Paint(&dc);
}

BOOL ScrollBarEx::OnEraseBkgnd(HDC) { return TRUE; }

void ScrollBarEx::Notify(int code, int position)
{
    // WM_VSCROLL carries only 16 bits of position; for larger ranges the parent reads
    // GetTrackPosition or SIF_TRACKPOS.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_VSCROLL, MAKEWPARAM(code, position), LPARAM(m_hWnd));
}

// No default handling: the system bar would start its own tracking.
void ScrollBarEx::OnLButtonDown(UINT, CPoint point)
{
    SetCapture();
    m_trackPosition = m_positionAtPress = m_position;
    m_dragging = 1;
    m_pressX = point.x;
    m_pressY = point.y;
    Notify(SB_THUMBPOSITION, m_position);
}

void ScrollBarEx::Drag(int y)
{
    // Positions run from the minimum to the last one; a range no larger
    // than the page has nowhere to go.
    const int last = LastPosition();
    const long long span = (long long)last - m_minimum;
    // Counted from the press, not from the previous move, so rounding does not add up: 26 pixels
    // down with travel 234 and span 90 is 10 positions.
    long long moved = m_travel > 0 ? (long long)(y - m_pressY) * span / m_travel : 0;
    const int next = int(std::max<long long>(m_minimum, std::min<long long>(last, m_positionAtPress + moved)));
    // Small moves within one position cause neither a repaint nor a message.
    if (next == m_trackPosition) return;
    m_trackPosition = next;
    m_thumbRect.y = span > 0 ? int((long long)m_travel * (next - m_minimum) / span) : 0;
    Invalidate();
    Notify(SB_THUMBTRACK, next);
}

void ScrollBarEx::OnMouseMove(UINT, CPoint point)
{
    if (m_dragging) Drag(point.y);
}

void ScrollBarEx::OnLButtonUp(UINT, CPoint)
{
    if (GetCapture() == m_hWnd) ReleaseCapture();
    if (!m_dragging) return;
    // Cleared before the parent is told, so that it may call ShowPosition in reply.
    m_dragging = 0;
    Notify(SB_THUMBPOSITION, m_trackPosition);
}
