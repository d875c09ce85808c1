/*
 * Draws value gauges as arcs over a cached background, with number labels, a marker at the arc's
 * tip and, in two-fan mode, clickable fan pictures. SetValues clamps the incoming values and sets
 * the first arc's Target; StepAnimation moves Shown towards Target, and the sweep and marker
 * position are computed from Shown. The numbers print Target or the fan values, so they change at
 * once while the arc catches up. Neither SetValues nor StepAnimation asks for a repaint; that is
 * left to the caller.
 */
#include "framework/WinHeaders.h"
#include "widgets/ArcProgressBar.h"
#include "widgets/AppResources.h"
#include "widgets/WindowHelpers.h"
#include <algorithm>
#include <cmath>

namespace {

constexpr gfx::ARGB kArcColour = 0xFF00CCFF;
constexpr gfx::ARGB kLabelColour = 0xFF5B636D;
constexpr gfx::ARGB kValueColour = 0xFFFFFFFF;
constexpr double kPi = 3.141592653589793;

// Right and bottom are outside, as usual for a RECT: with left 10 and right 20, x = 10 hits and x
// = 20 does not.
bool Inside(const RECT& r, CPoint p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

ArcProgressBar::ArcProgressBar() : m_arcPen(gfx::Color(kArcColour), 1.6f), m_arcBrush(gfx::Color(kArcColour)) {}

void ArcProgressBar::SetBackground(int x, int y, const std::u16string& backgroundPath,
                                   const std::u16string& markerPath)
{
    if (LoadImageAndPlaceWindow(&m_backgroundRect, this, backgroundPath, x, y, m_background) && m_hWnd) {
        GetWindowRect(&m_windowRect);
        HRGN round = CreateRoundRectRgn(0, 0, m_windowRect.right - m_windowRect.left + 1,
                                        m_windowRect.bottom - m_windowRect.top + 1, 160, 160);
        // Once SetWindowRgn succeeds the system owns the region; only after a failure is it still
        // ours to delete.
        if (round && !SetWindowRgn(m_hWnd, round, TRUE)) DeleteObject(round);
    }
    LoadGdiPlusImage(markerPath, m_marker, &m_markerRect);
}

// The bar keeps ownership. Each arc has its own allocation, so the returned pointer stays valid
// when later calls make the vector grow. Width and Height both come from size.
ProgressInfo* ArcProgressBar::AddArc(int size, gfx::PointF valueLabel, int maximum, gfx::PointF minimumLabel,
                                     gfx::PointF maximumLabel, float startAngle, float endAngle, int x, int y,
                                     int step)
{
    auto arc = std::make_unique<ProgressInfo>();
    arc->MinimumLabel = minimumLabel;
    arc->MaximumLabel = maximumLabel;
    arc->ValueLabel = valueLabel;
    arc->StartAngle = startAngle;
    arc->EndAngle = endAngle;
    arc->X = x;
    arc->Y = y;
    arc->Width = arc->Height = size;
    arc->Maximum = maximum;
    arc->Step = step;
    m_arcs.push_back(std::move(arc));
    return m_arcs.back().get();
}

void ArcProgressBar::LoadFanImages(const std::u16string& folder, OnSelectListener* listener)
{
    // The order has to match the kFan indices that DrawArc uses on m_fans. The names are appended
    // directly, so folder needs its trailing backslash.
    static const char16_t* const names[kFanPictures] = {u"Fan_1.png", u"Fan_1_H.png", u"Fan_2.png", u"Fan_2_H.png",
                                                        u"FanBK.png"};
    for (int i = 0; i < kFanPictures; ++i) LoadGdiPlusImage(folder + names[i], m_fans[i]);
    m_fanListener = listener;
}

void ArcProgressBar::SetValues(int value1, int value2, int fan)
{
    if (m_arcs.empty()) return;
    ProgressInfo& first = *m_arcs.front();
    // The inner max keeps the upper bound from falling below Minimum. With a range of 0 to 100,
    // 130 becomes 100 and -5 becomes 0; if Maximum is below Minimum, every value becomes Minimum.
    auto clamp = [&](int v) { return std::max(first.Minimum, std::min(v, std::max(first.Minimum, first.Maximum))); };
    value1 = clamp(value1);
    value2 = clamp(value2);
    Fan1Value = value1;
    Fan2Value = value2;
    // Any other fan number leaves Target as it was, though both fan values and SelectedFan are
    // still updated.
    if (fan == 1) first.Target = value1;
    else if (fan == 2) first.Target = value2;
    SelectedFan = fan;
}

// Reports whether an arc was still off its target on entry, so the call that arrives also returns
// true. With Step 4, Shown 0 and Target 10, three calls give 4, 8 and 10, and the fourth returns
// false. Step has to be positive, or Shown never arrives.
bool ArcProgressBar::StepAnimation()
{
    bool moving = false;
    for (auto& arc : m_arcs) {
        if (arc->Target != arc->Shown) moving = true;
        if (arc->Shown > arc->Target) {
            arc->Shown -= arc->Step;
            if (arc->Shown < arc->Target) arc->Shown = arc->Target;
        } else if (arc->Shown < arc->Target) {
            arc->Shown += arc->Step;
            if (arc->Shown > arc->Target) arc->Shown = arc->Target;
        }
    }
    return moving;
}

// Degrees to draw from StartAngle for the current Shown. From 135 to 405 degrees with a range of 0
// to 100, Shown 50 gives 270 * 50 / 100 = 135. An empty range gives 0 instead of a division by
// zero.
float ArcProgressBar::Sweep(const ProgressInfo& arc)
{
    const double span = double(arc.Maximum) - double(arc.Minimum);
    if (span == 0) return 0;
    return float((double(arc.EndAngle) - arc.StartAngle) * arc.Shown / span);
}

// Top left corner that centres the marker on the arc's end, with the angle cut to whole degrees.
// For X = Y = 10, Width = Height = 200, an angle of 0 and a marker 20 wide, x is 100 + 100 + 10 -
// 10 = 200 and y is 0 + 100 + 10 - 10 = 100.
POINT ArcProgressBar::MarkerPosition(const ProgressInfo& arc, int markerWidth)
{
    const double angle = double(int(arc.StartAngle + Sweep(arc))) * kPi / 180.0;
    const int halfWidth = arc.Width / 2, halfHeight = arc.Height / 2;
    POINT at;
    at.x = LONG(std::cos(angle) * halfWidth + halfWidth + arc.X - markerWidth / 2);
    at.y = LONG(std::sin(angle) * halfWidth + halfHeight + arc.Y - markerWidth / 2);
    return at;
}

void ArcProgressBar::OnDrawBackground(CDC* working, gfx::Graphics* graphics)
{
    if (m_background) {
        graphics->DrawImage(*m_background->Get(), float(m_backgroundRect.x), float(m_backgroundRect.y),
                            float(m_backgroundRect.width), float(m_backgroundRect.height));
    } else {
        HBRUSH grey = CreateSolidBrush(RGB(240, 240, 240));
        ::FillRect(working->m_hDC, &m_client, grey);
        DeleteObject(grey);
    }
    // The fonts are made here because this runs once, before the first OnDraw; a font collection
    // stored after that is not picked up.
    m_labelFont = CreateFontFromCollection(g_AppResources.FontCollection(), 1, 13.0f);
    m_valueFont = CreateFontFromCollection(g_AppResources.FontCollection(), 2, 31.0f);
    m_format.SetFlags(m_format.GetFlags() | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
}

void ArcProgressBar::DrawNumber(CDC* working, gfx::Graphics* graphics, const gfx::Font* font, gfx::ARGB colour,
                                int value, gfx::PointF at, bool centre)
{
    const std::u16string text = FormatString(u"%d", value).Str();
    gfx::RectF box;
    MeasureTextGdiPlus(font, at, &box, graphics, text, centre);
    if (!font) box = gfx::RectF(at.X, at.Y, 60, 20); // the DC fallback needs a box of its own
    // Whole pixels keep the text from being placed between two pixels: 12.7 becomes 12.
    box.X = float(int(box.X));
    box.Y = float(int(box.Y));
    // Without a font the text goes straight to the DC, so pending GDI+ output has to land there
    // first to keep the drawing order.
    if (!font) graphics->Flush(Gdiplus::FlushIntentionSync);
    DrawTextGdiPlus(working->m_hDC, graphics, &m_format, colour, text, box, font);
}

void ArcProgressBar::DrawPicture(gfx::Graphics* graphics, GdiPlusBitmapResource* picture, const RECT& where)
{
    // A picture that is not there is skipped, and the rest of the gauge still draws.
    if (!picture) return;
    graphics->DrawImage(*picture->Get(), float(where.left), float(where.top), float(where.right - where.left),
                        float(where.bottom - where.top));
}

void ArcProgressBar::DrawArc(CDC* working, gfx::Graphics* graphics, const ProgressInfo& arc)
{
    // An empty range has no scale to draw on.
    if (arc.Maximum == arc.Minimum) return;
    const float sweep = Sweep(arc);
    graphics->DrawArc(m_arcPen, float(arc.X), float(arc.Y), float(arc.Width), float(arc.Height), arc.StartAngle,
                      sweep);

    DrawNumber(working, graphics, m_labelFont.get(), kLabelColour, arc.Minimum, arc.MinimumLabel, false);
    DrawNumber(working, graphics, m_labelFont.get(), kLabelColour, arc.Maximum, arc.MaximumLabel, false);
    // The arc's horizontal centre: X 10 and Width 200 give 110. The centred layouts use it in
    // place of ValueLabel.X.
    const float middle = float(arc.X + arc.Width / 2);
    if (TwoFans) {
        // With two fans, the values appear only in the centred layout and while fan 1 or 2 is
        // selected. For ValueLabel.Y = 100 the rows start from 81 and 112.
        if (CentreValue && (SelectedFan == 1 || SelectedFan == 2)) {
            DrawNumber(working, graphics, m_valueFont.get(), kValueColour, Fan1Value,
                       gfx::PointF(middle + 18, arc.ValueLabel.Y - 19), true);
            DrawNumber(working, graphics, m_valueFont.get(), kValueColour, Fan2Value,
                       gfx::PointF(middle + 18, arc.ValueLabel.Y + 12), true);
        }
    } else if (CentreValue) {
        DrawNumber(working, graphics, m_valueFont.get(), kValueColour, arc.Target,
                   gfx::PointF(middle, arc.ValueLabel.Y - 8), true);
    } else {
        DrawNumber(working, graphics, m_valueFont.get(), kValueColour, arc.Target,
                   gfx::PointF(arc.ValueLabel.X, arc.ValueLabel.Y - 8), false);
    }

    if (m_marker) {
        const POINT at = MarkerPosition(arc, m_marker->Width());
        m_markerRect.x = at.x;
        m_markerRect.y = at.y;
        graphics->DrawImage(*m_marker->Get(), float(at.x), float(at.y), float(m_marker->Width()),
                            float(m_marker->Height()));
    }

    if (TwoFans) {
        DrawPicture(graphics, m_fans[kFanBackground].get(), kFanBackgroundRect);
        const bool first = SelectedFan == 1, second = SelectedFan == 2;
        if (first || second) {
            // The selected fan gets its highlighted picture, the other one its plain picture.
            DrawPicture(graphics, m_fans[first ? kFan1Hot : kFan1].get(), kFan1Rect);
            DrawPicture(graphics, m_fans[second ? kFan2Hot : kFan2].get(), kFan2Rect);
        }
    }
}

void ArcProgressBar::OnDraw(CDC* working, gfx::Graphics* graphics)
{
    for (const auto& arc : m_arcs) DrawArc(working, graphics, *arc);
}

// Fan clicks count only while both switches are 1, and the base class gets the click in either
// case. A click does not move the arc's Target; that takes a SetValues call.
void ArcProgressBar::OnLButtonDown(UINT flags, CPoint point)
{
    if (TwoFans == 1 && PerFanControl == 1) {
        int fan = Inside(kFan1Rect, point) ? 1 : Inside(kFan2Rect, point) ? 2 : 0;
        if (fan != 0) {
            // Set before the listener is told, so the listener already sees the new selection.
            SelectedFan = fan;
            if (m_fanListener) m_fanListener->OnSelect(fan);
            Invalidate();
        }
    }
    Component::OnLButtonDown(flags, point);
}
