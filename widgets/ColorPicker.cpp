/*
 * Keeps one colour both as RGB and as hue, saturation and value, and lets the mouse change it on a
 * wheel and a bar. LoadImages sets up the geometry on which the hit tests and markers rest. A
 * press picks the drag mode, DragStep turns each mouse position into a colour and invalidates, and
 * the next paint draws that colour and reports it to the listener; the release reports it once
 * more as final. SetRgb enters the same state from outside.
 */
#include "widgets/ColorPicker.h"

#include <algorithm>
#include <cmath>

#include "gdi/Colour.h"
#include "widgets/AppResources.h"

namespace {

// Slightly below pi, so a right angle comes out just above 90 degrees and still truncates to 90.
constexpr double kPi = 3.14159265358;
constexpr int kValueMarkerWidth = 23, kValueMarkerHeight = 8;
constexpr int kDotSize = 15, kDotOffset = 18;

} // namespace

ColorPicker::ColorPicker() : m_framePen(gfx::Color(0xFFFFFFFF), 2.0f), m_brush(gfx::Color(0xFFFFFFFF))
{
    SetRgb(255, 255, 255, false);
}

ColorPicker::~ColorPicker()
{
    if (m_wheelRegion)
        DeleteObject(m_wheelRegion);
}

void ColorPicker::LoadImages(int x, int y, int style)
{
    m_style = style == SmallWithBar || style == LargeWithoutBar ? style : LargeWithBar;
    const char16_t* wheel = m_style == SmallWithBar ? u"Color_Plate_S.png" : u"Color_Plate.png";
    m_wheelRect = PictureRect();
    if (LoadGdiPlusImage(g_AppResources.GetResourcePath(wheel), m_wheel, &m_wheelRect)) {
        m_wheelRect.x = m_wheelRect.y = 0;
        // The circle's box inside the wheel picture: the large one gives radius 150 and centre
        // (210, 209), the small one radius 96 and centre (134, 124).
        m_circle = m_style == SmallWithBar ? RECT{38, 28, 230, 220} : RECT{60, 59, 360, 361};
        m_radius = (m_circle.right - m_circle.left) / 2;
        m_centreX = m_circle.left + m_radius;
        m_centreY = m_circle.top + m_radius;
        if (m_wheelRegion)
            DeleteObject(m_wheelRegion);
        m_wheelRegion = CreateEllipticRgn(m_circle.left, m_circle.top, m_circle.right, m_circle.bottom);
        if (m_hWnd)
            SetWindowPos(HWND_TOP, x, y, m_wheelRect.width + 24, m_wheelRect.height, SWP_SHOWWINDOW);
    }
    m_markerRect = PictureRect();
    if (!LoadGdiPlusImage(g_AppResources.GetResourcePath(u"Color_Point.png"), m_marker, &m_markerRect))
        m_markerRect = PictureRect();
    // The order matters: the value marker needs the bar's rectangle, and the wheel marker is
    // centred by the size of the picture just loaded.
    PrepareBar();
    PlaceMarkers(m_hue, m_saturation, m_value);
    if (m_hWnd)
        Invalidate();
}

void ColorPicker::PrepareBar()
{
    const int right = m_wheelRect.x + m_wheelRect.width;
    m_barRect = {right, m_circle.top, right + kBarWidth, m_circle.bottom};
    m_valueMarkerX = right - 2;
    // A bar taller than the palette shows its middle 256 rows.
    const int height = m_barRect.bottom - m_barRect.top;
    // The large circle spans 59 to 361, 302 rows, so 23 go at each end and the bar runs from 82 to
    // 338.
    if (height > kBarRows) {
        m_barRect.top += (height - kBarRows) / 2;
        m_barRect.bottom -= (height - kBarRows) / 2;
    }
    m_bar.Free();
    if (!HasBar() || !m_wheel)
        return;
    const int rows = m_barRect.bottom - m_barRect.top;
    if (!m_bar.Create(kBarWidth, rows))
        return;
    // Each pixel holds its row number as palette index, so a new hue or saturation needs only new
    // palette entries. The 256 row limit keeps the number within a byte.
    for (int r = 0; r < rows; ++r)
        std::fill(m_bar.Row(r), m_bar.Row(r) + kBarWidth, uint8_t(r));
    FillBarPalette();
}

// The palette spans the rows shown, so the top row is the brightest and
// the bottom one value 0.
void ColorPicker::FillBarPalette()
{
    RGBQUAD* palette = m_bar.Palette();
    if (!palette)
        return;
    const int rows = m_bar.Height();
    for (int i = 0; i < rows && i < kBarRows; ++i) {
        // With 256 rows, row 0 gets 255 * 255 / 256 = 254 and row 255 gets 0.
        const RgbColour c = HsvToRgb(m_hue, m_saturation, (rows - 1 - i) * 255 / rows);
        palette[i] = RGBQUAD{BYTE(c.Blue), BYTE(c.Green), BYTE(c.Red), 0};
    }
}

COLORREF ColorPicker::BarColour(int row) const
{
    const uint8_t* line = m_bar.Row(row);
    if (!line)
        return CLR_INVALID;
    const RGBQUAD q = m_bar.Palette()[line[0]];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

void ColorPicker::SetRgb(int red, int green, int blue, bool repaint)
{
    m_red = std::clamp(red, 0, 255);
    m_green = std::clamp(green, 0, 255);
    m_blue = std::clamp(blue, 0, 255);
    const HsvColour hsv = RgbToHsv(m_red, m_green, m_blue);
    m_hue = hsv.Hue;
    m_saturation = hsv.Saturation;
    m_value = hsv.Value;
    PlaceMarkers(m_hue, m_saturation, m_value);
    // The bar follows a colour set from outside as it follows a drag.
    FillBarPalette();
    if (repaint && m_hWnd)
        Invalidate();
}

void ColorPicker::PlaceMarkers(int hue, int saturation, int value)
{
    PlaceWheelMarker(ColourWheelPoint(m_radius, hue, saturation, m_centreX, m_centreY));
    // Value 255 lands on the bar's top and 0 on its bottom; on a bar from 82 to 338, 128 gives 338
    // - 128 = 210.
    m_valueMarkerY = m_barRect.bottom - value * (m_barRect.bottom - m_barRect.top) / 255;
}

void ColorPicker::PlaceWheelMarker(POINT point)
{
    m_markerRect.x = point.x - m_markerRect.width / 2;
    m_markerRect.y = point.y - m_markerRect.height / 2 - kMarkerLift;
}

POINT ColorPicker::MarkerPoint() const
{
    // Undoes PlaceWheelMarker exactly, since both halve the same sizes with the same rounding.
    return POINT{m_markerRect.x + m_markerRect.width / 2, m_markerRect.y + m_markerRect.height / 2 + kMarkerLift};
}

void ColorPicker::OnDrawBackground(CDC*, gfx::Graphics* graphics)
{
    if (m_wheel)
        graphics->DrawImage(*m_wheel->Get(), float(m_wheelRect.x), float(m_wheelRect.y), float(m_wheelRect.width),
                            float(m_wheelRect.height));
}

void ColorPicker::OnDraw(CDC* working, gfx::Graphics* graphics)
{
    if (!m_marker)
        return;
    if (HasBar()) {
        if (m_bar.IsValid()) {
            // GDI+ may still hold queued drawing; it must land before plain GDI draws the bar, or
            // the two could come out in the wrong order.
            graphics->Flush(Gdiplus::FlushIntentionSync);
            m_bar.Draw(working->m_hDC, m_barRect.left, m_barRect.top);
        }
        graphics->DrawRectangle(m_framePen, float(m_barRect.left - 2), float(m_valueMarkerY), float(kValueMarkerWidth),
                                float(kValueMarkerHeight));
    }
    graphics->DrawImage(*m_marker->Get(), float(m_markerRect.x), float(m_markerRect.y), float(m_markerRect.width),
                        float(m_markerRect.height));
    m_brush.SetColor(gfx::Color::FromRgb(BYTE(m_red), BYTE(m_green), BYTE(m_blue)));
    graphics->FillEllipse(m_brush, float(m_markerRect.x + kDotOffset), float(m_markerRect.y + kDotOffset),
                          float(kDotSize), float(kDotSize));
    // Called within the paint: a listener that invalidates the picker here would make it repaint
    // without end.
    if (m_listener)
        m_listener->OnColorChanging(m_red, m_green, m_blue);
}

void ColorPicker::OnLButtonDown(UINT flags, CPoint point)
{
    int mode = NoDrag;
    if (m_wheelRegion && PtInRegion(m_wheelRegion, point.x, point.y))
        mode = WheelDrag;
    if (HasBar() && PtInRect(&m_barRect, point))
        mode = BarDrag;
    if (mode == NoDrag)
        return;
    m_drag = mode;
    // Capture keeps the moves and the release coming when the mouse leaves the window, and the
    // step below makes a plain click pick a colour.
    SetCapture();
    DragStep(point.x, point.y);
    Component::OnLButtonDown(flags, point);
}

void ColorPicker::OnMouseMove(UINT flags, CPoint point)
{
    if (m_drag != NoDrag)
        DragStep(point.x, point.y);
    Component::OnMouseMove(flags, point);
}

void ColorPicker::OnLButtonUp(UINT flags, CPoint point)
{
    if (GetCapture() != m_hWnd)
        return;
    m_drag = NoDrag;
    ReleaseCapture();
    if (m_listener)
        m_listener->OnColorSelected(m_red, m_green, m_blue);
    Component::OnLButtonUp(flags, point);
}

LRESULT ColorPicker::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Another window took the mouse: the drag is over, unreported.
    if (message == WM_CAPTURECHANGED && HWND(lParam) != m_hWnd)
        m_drag = NoDrag;
    return Component::WindowProc(message, wParam, lParam);
}

void ColorPicker::DragStep(int x, int y)
{
    if (m_drag == WheelDrag) {
        const int dx = x - m_centreX, dy = y - m_centreY;
        int hue = 0;
        if (dx != 0 || dy != 0) {
            // Screen y grows downwards, so dy is negated to count hue counter-clockwise from the
            // right. On the large wheel (210, 134) is 75 pixels above the centre: hue 90,
            // saturation 75 * 255 / 150 = 127.
            hue = int(std::trunc(std::atan2(double(-dy), double(dx)) * 180.0 / kPi));
            if (hue < 0)
                hue += 360;
        }
        const int distance = int(std::trunc(std::sqrt(double(dx) * dx + double(dy) * dy)));
        m_hue = hue;
        m_saturation = m_radius > 0 ? int(std::min<long long>(255, (long long)distance * 255 / m_radius)) : 0;
        const RgbColour c = HsvToRgb(m_hue, m_saturation, m_value);
        m_red = c.Red, m_green = c.Green, m_blue = c.Blue;
        POINT point = {x, y};
        // Inside the circle the marker stays under the mouse; outside, it goes to the wheel point
        // of the colour just worked out.
        if (!m_wheelRegion || !PtInRegion(m_wheelRegion, x, y))
            point = ColourWheelPoint(m_radius, m_hue, m_saturation, m_centreX, m_centreY);
        FillBarPalette();
        PlaceWheelMarker(point);
        Invalidate();
    } else if (m_drag == BarDrag) {
        const int top = m_barRect.top, bottom = m_barRect.bottom;
        if (bottom <= top)
            return;
        // On a bar from 82 to 338, y = 210 gives 255 * 128 / 256 = 127; beyond the ends the value
        // is clamped. Hue and saturation are kept rather than read back from the RGB, so dragging
        // down to black and up again brings the colour back.
        m_value = std::clamp(int(255LL * (bottom - y) / (bottom - top)), 0, 255);
        const RgbColour c = HsvToRgb(m_hue, m_saturation, m_value);
        m_red = c.Red, m_green = c.Green, m_blue = c.Blue;
        POINT p = {x, y};
        m_valueMarkerY = PtInRect(&m_barRect, p) ? y : bottom - (bottom - top) * m_value / 255;
        Invalidate();
    }
}
