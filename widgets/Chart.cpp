/*
 * Draws a scrolling curve of recent values over a background picture, with the range ends, the
 * last value and an icon around it. SetImages fixes the geometry, OnDrawBackground turns it into
 * fonts and a sample buffer, and PushValue has nowhere to store a value until that buffer exists.
 * The newest sample sits at index 0 on the left, and older ones move right until they drop off.
 */
#include "framework/WinHeaders.h"
#include "widgets/Chart.h"
#include "widgets/AppResources.h"
#include "widgets/WindowHelpers.h"
#include <algorithm>

namespace {

constexpr gfx::ARGB kLabelColour = 0xFF5B636D;
constexpr gfx::ARGB kValueColour = 0xFFF6F8F6;

} // namespace

Chart::Chart() : m_format(Gdiplus::StringFormatFlagsMeasureTrailingSpaces), m_curvePen(gfx::Color(0xFF00CCFF), 1.0f)
{
}

void Chart::SetImages(const PictureRect& margins, const std::u16string& backgroundPath,
                      const std::u16string& iconPath, int x, int y)
{
    if (LoadGdiPlusImage(backgroundPath, m_background)) {
        m_backgroundRect = {margins.x, margins.y, m_background->Width(), m_background->Height()};
        if (m_hWnd) {
            // Margins hold left and top in x and y, right and bottom in width and height: 30, 10,
            // 5, 25 around a 100 by 50 background give a 135 by 85 window.
            SetWindowPos(HWND_TOP, x, y, margins.x + m_backgroundRect.width + margins.width,
                         margins.y + m_backgroundRect.height + margins.height, SWP_SHOWWINDOW);
            Invalidate();
        }
    }
    LoadGdiPlusImage(iconPath, m_icon);
}

void Chart::OnDrawBackground(CDC*, gfx::Graphics*)
{
    m_labelFont = CreateFontFromCollection(g_AppResources.FontCollection(), 1, 13.0f);
    m_valueFont = CreateFontFromCollection(g_AppResources.FontCollection(), 2, 15.0f);
    m_iconRect = {m_backgroundRect.x, m_backgroundRect.y + m_backgroundRect.height + 8, m_icon ? m_icon->Width() : 0,
                  m_icon ? m_icon->Height() : 0};
    // Without a background there is still room for the newest sample.
    const int capacity = std::max(1, m_backgroundRect.width - 1);
    // One point per pixel column, with X fixed here: a 120 wide background gives 119 samples.
    // PushValue then moves just the heights.
    m_samples.assign(capacity, gfx::PointF());
    for (int i = 0; i < capacity; ++i) m_samples[i].X = float(m_backgroundRect.x + i);
    m_bottom = m_backgroundRect.y + m_backgroundRect.height - 1;
    m_plotHeight = m_backgroundRect.height - 2;
}

int Chart::PushValue(int value)
{
    if (m_samples.empty()) return m_count;
    // The inner max covers a maximum below the minimum: every value then becomes the minimum.
    value = std::max(RangeMinimum, std::min(value, std::max(RangeMinimum, RangeMaximum)));
    // A full buffer loses its oldest height: with capacity 3, two heights are kept. The loop runs
    // from the end, so no height is overwritten before it has moved.
    const int kept = std::min(m_count, Capacity() - 1);
    for (int i = kept; i > 0; --i) m_samples[i].Y = m_samples[i - 1].Y;
    // Computed in 64 bits, since the difference of two ints can overflow an int. A zero span is
    // caught below, before the division.
    const long long span = (long long)RangeMaximum - RangeMinimum;
    m_samples[0].Y = span == 0 ? float(m_bottom) : float(m_bottom - (long long)value * m_plotHeight / span);
    m_count = std::min(m_count + 1, Capacity());
    m_lastValue = value;
    return m_count;
}

gfx::RectF Chart::LabelBox(gfx::Graphics* graphics, const gfx::Font* font, const std::u16string& text) const
{
    gfx::RectF box;
    MeasureTextGdiPlus(font, gfx::PointF(0, 0), &box, graphics, text, false);
    // The DC's own text, without a collection font, needs a box to go in.
    if (!font) box = gfx::RectF(0, 0, 8.0f * float(text.size()) + 4, 16);
    return box;
}

void Chart::DrawLabel(CDC* working, gfx::Graphics* graphics, const gfx::Font* font, gfx::ARGB colour,
                      const std::u16string& text, const gfx::RectF& box)
{
    // Without a font the text goes to the DC outside GDI+, so pending GDI+ drawing must land first
    // to keep the order.
    if (!font) graphics->Flush(Gdiplus::FlushIntentionSync);
    DrawTextGdiPlus(working->m_hDC, graphics, &m_format, colour, text, box, font);
}

void Chart::OnDraw(CDC* working, gfx::Graphics* graphics)
{
    if (!m_background || !m_icon) return;
    graphics->DrawImage(*m_icon->Get(), float(m_iconRect.x), float(m_iconRect.y), float(m_iconRect.width),
                        float(m_iconRect.height));

    const PictureRect& bg = m_backgroundRect;
    const std::u16string top = FormatString(u"%d", RangeMaximum).Str();
    gfx::RectF topBox = LabelBox(graphics, m_labelFont.get(), top);
    // The box is 7 wider than the text and reaches 5 pixels past the background's left edge.
    topBox = gfx::RectF(bg.x - (topBox.Width + 2), bg.y - (topBox.Height - 4), topBox.Width + 7, topBox.Height);
    DrawLabel(working, graphics, m_labelFont.get(), kLabelColour, top, topBox);

    const std::u16string bottom = FormatString(u"%d", RangeMinimum).Str();
    gfx::RectF bottomBox = LabelBox(graphics, m_labelFont.get(), bottom);
    bottomBox = gfx::RectF(bg.x - (bottomBox.Width + 2), float(bg.y + bg.height - 4), bottomBox.Width + 7,
                           bottomBox.Height);
    DrawLabel(working, graphics, m_labelFont.get(), kLabelColour, bottom, bottomBox);

    const std::u16string last = FormatString(u"%d", m_lastValue).Str();
    gfx::RectF lastBox = LabelBox(graphics, m_valueFont.get(), last);
    lastBox.X = bg.x + bg.width - lastBox.Width;
    lastBox.Y = float(bg.y + bg.height + 6);
    DrawLabel(working, graphics, m_valueFont.get(), kValueColour, last, lastBox);

    // Drawn after the labels, so it covers what reaches into it, and before the curve, which must
    // stay on top. A curve needs at least two points.
    graphics->DrawImage(*m_background->Get(), float(bg.x), float(bg.y), float(bg.width), float(bg.height));
    if (m_count > 1) graphics->DrawCurve(m_curvePen, m_samples.data(), m_count);
}

// The chart must not be null. Set the range before pushing values, because stored heights are not
// rescaled when it changes.
void SetupChart(Chart* chart, const std::u16string& iconName, int minimum, int maximum, int x, int y,
                const PictureRect& margins)
{
    chart->SetImages(margins, g_AppResources.GetResourcePath(u"Mon_Chart.png"), g_AppResources.GetResourcePath(iconName),
                     x, y);
    chart->RangeMinimum = minimum;
    chart->RangeMaximum = maximum;
}
