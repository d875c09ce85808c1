/*
 * Maps an integer value to a fill width in pixels for painting, and a mouse position back to a
 * value for dragging. SetImages lays out the three pictures, the background pass fixes m_barWidth,
 * and both directions of the mapping then use that width. Values set by the owner or the mouse go
 * through Clamp, and the listener hears the clamped result.
 */
#include "framework/WinHeaders.h"
#include "widgets/SliderBar.h"
#include <algorithm>

void SliderBar::SetImages(const std::u16string& trackPath, const std::u16string& fillPath,
                          const std::u16string& thumbPath, int x, int y)
{
    m_thumbRect = PictureRect();
    LoadGdiPlusImage(thumbPath, m_thumb, &m_thumbRect);
    PictureRect pad;
    // The thumb has to be loaded first, as its size is the padding of the other two. A 20 x 20
    // thumb and a 200 x 8 track put the track at (10, 10) in a window of 220 x 20.
    pad.width = m_thumb ? m_thumb->Width() : 0;
    pad.height = m_thumb ? m_thumb->Height() : 0;
    m_trackRect = pad;
    LoadImageAndPlaceWindow(&m_trackRect, this, trackPath, x, y, m_track);
    m_fillRect = pad;
    LoadGdiPlusImage(fillPath, m_fill, &m_fillRect);
}

int SliderBar::Clamp(int value) const
{
    // A reversed range holds only its minimum.
    return std::max(m_minimum, std::min(value, std::max(m_minimum, m_maximum)));
}

void SliderBar::SetRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    // The listener is not told when the new range changes the value.
    m_value = Clamp(m_value);
    if (m_hWnd) Invalidate();
}

void SliderBar::SetValue(int value, int notify)
{
    const int before = m_value;
    m_value = Clamp(value);
    // A timer sets the same value again and again: no repaint for it.
    if (m_hWnd && m_value != before) Invalidate();
    // Sent even when the value stayed the same.
    if (notify && m_listener) m_listener->OnValueChanged(GetDlgCtrlID(), m_value);
}

void SliderBar::OnDrawBackground(CDC* working, gfx::Graphics* graphics)
{
    if (m_track) {
        graphics->DrawImage(*m_track->Get(), float(m_trackRect.x), float(m_trackRect.y), float(m_trackRect.width),
                            float(m_trackRect.height));
    } else {
        HBRUSH grey = CreateSolidBrush(RGB(240, 240, 240));
        ::FillRect(working->m_hDC, &m_client, grey);
        DeleteObject(grey);
    }
    // Must read the fill picture's full width before OnDraw narrows m_fillRect.width to the filled
    // part.
    m_barWidth = m_fillRect.width;
    m_thumbRect.y = 2;
}

void SliderBar::OnDraw(CDC*, gfx::Graphics* graphics)
{
    if (!m_fill || !m_thumb) return;
    const double span = double(m_maximum) - double(m_minimum);
    // Value 25 in 0 to 100 on a 200 pixel bar fills 50. An empty or reversed range fills nothing.
    const int filled = span > 0 ? int((double(m_value) - m_minimum) * m_barWidth / span) : 0;
    m_fillRect.width = filled;
    m_thumbRect.x = filled;
    if (filled > 0)
        graphics->DrawImage(*m_fill->Get(), float(m_fillRect.x), float(m_fillRect.y), float(filled),
                            float(m_fillRect.height));
    // The fill starts half a thumb in, so a thumb drawn at x = filled has its centre on the fill's
    // end.
    graphics->DrawImage(*m_thumb->Get(), float(filled), 2.0f, float(m_thumb->Width()), float(m_thumb->Height()));
}

void SliderBar::Step(CPoint point, bool hitTest)
{
    // Only a press is tested, with 4 pixels of tolerance above and below; a drag may leave the
    // bar.
    if (hitTest) {
        CRect hit(m_fillRect.x, m_fillRect.y - 4, m_fillRect.x + m_barWidth, m_fillRect.y + m_fillRect.height + 4);
        if (!hit.PtInRect(point)) return;
    }
    // The width is 0 until the first paint, and the division below needs it positive.
    if (m_barWidth <= 0) {
        m_value = m_minimum;
    } else {
        const double value =
            m_minimum + (double(m_maximum) - double(m_minimum)) * double(point.x - m_fillRect.x) / m_barWidth;
        // Limited before the cast, because converting a double outside the int range is undefined.
        m_value = Clamp(int(std::max(-2e9, std::min(2e9, value))));
    }
    Invalidate();
    if (m_listener) m_listener->OnValueChanged(GetDlgCtrlID(), m_value);
}

void SliderBar::OnLButtonDown(UINT flags, CPoint point)
{
    m_dragging = 1;
    // Held until the release, wherever it happens.
    SetCapture();
    // A press outside the bar keeps the value, but the drag has begun and the next move sets it.
    Step(point, true);
    Component::OnLButtonDown(flags, point);
}

void SliderBar::OnMouseMove(UINT flags, CPoint point)
{
    if (m_dragging) Step(point, false);
    Component::OnMouseMove(flags, point);
}

void SliderBar::OnLButtonUp(UINT flags, CPoint point)
{
    // Remembered first, since the flag is cleared before the listener is called.
    const bool wasDragging = m_dragging != 0;
    m_dragging = 0;
    if (GetCapture() == m_hWnd) ReleaseCapture();
    if (wasDragging && m_listener) m_listener->OnValueReleased(GetDlgCtrlID(), m_value);
    Component::OnLButtonUp(flags, point);
}

// A drag lost to another window ends without OnValueReleased, because OnLButtonUp then finds the
// flag cleared.
LRESULT SliderBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Another window took the mouse: the drag is over.
    if (message == WM_CAPTURECHANGED && HWND(lParam) != m_hWnd) m_dragging = 0;
    return Component::WindowProc(message, wParam, lParam);
}
