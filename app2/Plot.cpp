/*
 * Draws named series as curves that move left by one pixel column per sample. AddSeries sizes a
 * series from the client area, AddPoint shifts its points and puts the newest at the end, and the
 * repaint this requests reaches DrawItem, which composes the whole picture in a memory DC.
 * DrawSeries stores each point's pixel position, which DrawHover then uses to find the sample
 * under the cursor, so that order matters. m_lock guards the series list in every method that
 * touches it. A percent of -1 marks an empty point.
 */
#include "framework/WinHeaders.h"
#include "app2/Plot.h"
#include "gdi/GdiHelpers.h"
#include "kit2/MemoryDC.h"
#include <algorithm>
#include <cstdint>
#include <new>

namespace vornt {

namespace {

constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kHoverText = RGB(222, 222, 222);
constexpr int kAxesLift = 15;
constexpr size_t kHoverTextChars = 8;

// Ignores case and compares by character code, so the result does not depend on the user's
// language.
bool SameName(const std::u16string& a, const std::u16string& b)
{
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

std::u16string Decimal(int value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// LineTo leaves out the end pixel, so callers pass an end one past the last pixel they want.
void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

void Label(HDC dc, int x, int y, const char16_t* text, COLORREF colour)
{
    SetTextColor(dc, colour);
    TextOutW(dc, x, y, text, lstrlenW(text));
}

}  // namespace

CPlot::CPlot()
{
    // The negative height asks for a character height of 10 pixels without the internal leading.
    // If creation fails m_font is null, and the drawing code uses the stock GUI font.
    m_font = CreateFontW(-10, 0, 0, 0, 100, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH,
                         ResolveFontFace(u"微软雅黑").c_str());
}

CPlot::~CPlot()
{
    if (m_font) DeleteObject(m_font);
}

// The caller must hold m_lock for as long as it uses the result, which points into m_series and
// can dangle once AddSeries grows the list. Of two series with the same name the first is found.
PlotSeries* CPlot::Find(const std::u16string& name)
{
    for (PlotSeries& series : m_series)
        if (SameName(series.name, name)) return &series;
    return nullptr;
}

bool CPlot::AddSeries(int maximum, const std::u16string& name, int minimum, int flag)
{
    RECT client = {};
    if (m_hWnd) GetClientRect(&client);
    const int width = client.right - client.left, height = client.bottom - client.top;
    CScopedLock lock(m_lock);
    m_gridLeft = m_gridTop = 0;
    // Rounded down to whole grid cells, plus one pixel for the line that closes the last cell.
    m_gridRight = m_gridWidth = width / kGridStep * kGridStep + 1;
    m_gridBottom = m_gridHeight = height / kGridStep * kGridStep + 1;
    try {
        PlotSeries series;
        series.name = name;
        series.maximum = maximum;
        series.minimum = minimum;
        series.flag = flag;
        // One point per pixel column. Without a window the width is 0, and a series left with no
        // points ignores AddPoint.
        series.points.resize(size_t(std::max(FitToGrid ? m_gridWidth : width, 0)));
        m_series.push_back(std::move(series));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (m_hWnd) Invalidate(FALSE);
    return true;
}

void CPlot::SetSeriesStyle(const std::u16string& name)
{
    {
        CScopedLock lock(m_lock);
        PlotSeries* series = Find(name);
        if (!series) return;
        series->colour = RGB(0, 220, 0);
        series->penStyle = PS_SOLID;
        // Pen width 0: one pixel, whatever the line width says.
        series->lineWidth = 1.0f;
    }
    if (m_hWnd) Invalidate(FALSE);
}

void CPlot::AddPoint(const std::u16string& name, int percent, int value, const std::u16string& text, BOOL repaint)
{
    {
        CScopedLock lock(m_lock);
        PlotSeries* series = Find(name);
        if (!series || series->points.empty()) return;
        std::vector<PlotPoint>& points = series->points;
        // Each sample moves one place towards the front and the oldest drops out. x and y are not
        // moved because DrawSeries computes them afresh. Swapping the texts avoids copying them
        // and carries the oldest one to the back, where the new text replaces it.
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            points[i].percent = points[i + 1].percent;
            points[i].value = points[i + 1].value;
            points[i].text.swap(points[i + 1].text);
        }
        PlotPoint& newest = points.back();
        newest.percent = percent;
        newest.value = value;
        newest.text = text;
    }
    if (repaint && m_hWnd) Invalidate(FALSE);
}

void CPlot::ClearSeries(const std::u16string& name)
{
    {
        CScopedLock lock(m_lock);
        PlotSeries* series = Find(name);
        if (!series) return;
        // The number of points stays the same, so new samples enter at the right edge as before.
        for (PlotPoint& point : series->points) point = PlotPoint();
    }
    if (m_hWnd) Invalidate(FALSE);
}

bool CPlot::GetSeries(const std::u16string& name, PlotSeries& copy)
{
    CScopedLock lock(m_lock);
    const PlotSeries* series = Find(name);
    if (!series) return false;
    // A full copy, so the caller can read it after the lock is released.
    copy = *series;
    return true;
}

COLORREF CPlot::Blended(COLORREF series) const
{
    auto mix = [this](int grid, int own) {
        // A grid part of 84 and a series part of 220 at Blend 0.5 give 152. Adding 0.5 rounds to
        // the nearest value, and the clamp covers a Blend outside 0 to 1.
        const float v = (1.0f - Blend) * float(grid) + Blend * float(own);
        return BYTE(std::clamp(int(v + 0.5f), 0, 255));
    };
    return RGB(mix(GetRValue(GridColour), GetRValue(series)), mix(GetGValue(GridColour), GetGValue(series)),
               mix(GetBValue(GridColour), GetBValue(series)));
}

BOOL CPlot::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!item || !m_hWnd) return FALSE;
    CScopedLock lock(m_lock);
    if (!IsWindowVisible()) return TRUE;
    RECT client = {};
    GetClientRect(&client);
    // The memory DC and its bitmap are freed when it goes out of scope.
    CMemoryDC dc(item->hDC, client);
    HBRUSH fill = CreateSolidBrush(BackgroundColour);
    FillRect(dc, &client, fill);
    DeleteObject(fill);
    if (ShowGrid) DrawGrid(dc, client);
    if (Axes || LeftTicks || RightTicks) DrawAxes(dc, client);
    HGDIOBJ oldFont = SelectObject(dc, m_font ? HGDIOBJ(m_font) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (PlotSeries& series : m_series) {
        // The hover text of a series comes right after its curve, because it needs the positions
        // just stored; a later series is drawn over it.
        DrawSeries(dc, series);
        DrawHover(dc, series, client);
    }
    SelectObject(dc, oldFont);
    return TRUE;
}

void CPlot::DrawGrid(HDC dc, const RECT& client)
{
    const int width = client.right / kGridStep * kGridStep + 1;
    const int height = client.bottom / kGridStep * kGridStep + 1;
    HPEN pen = CreatePen(GridPenStyle, 1, GridColour);
    HGDIOBJ old = SelectObject(dc, pen);
    for (int k = 0; k * kGridStep < width; ++k)
        Line(dc, GridOffsetX + k * kGridStep, 0, GridOffsetX + k * kGridStep, height);
    for (int k = 0; k * kGridStep < height; ++k)
        Line(dc, -1, GridOffsetY + k * kGridStep, width - 2, GridOffsetY + k * kGridStep);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void CPlot::DrawAxes(HDC dc, const RECT& client)
{
    // With axes the bottom 15 rows are left out of the scale. The lower limit of 1 keeps the tick
    // positions from going negative.
    const int usable = std::max(m_gridHeight - (Axes ? kAxesLift : 0), 1);
    HPEN pen = CreatePen(PS_SOLID, 1, kYellow);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    if (Axes) {
        Line(dc, m_gridLeft - 1, m_gridBottom - 1, m_gridRight, m_gridBottom - 1);
        Line(dc, m_gridLeft - 1, 0, m_gridLeft - 1, m_gridBottom);
    }
    // At least 1 each, since their product is a divisor below.
    const int majors = std::max(TickSpacing, 1), minors = std::max(TickDivider, 1);
    // Major ticks from `major`, minor ones from `minor`, both up to `end`.
    auto ticks = [&](int major, int minor, int end) {
        // With 2 major steps, a divider of 5 and 101 usable rows, ticks fall on every tenth row
        // from 0 to 100, and those at 0, 50 and 100 are major.
        for (int k = 0; k <= majors * minors; ++k) {
            const int y = k * (usable - 1) / (majors * minors);
            Line(dc, k % minors == 0 ? major : minor, y, end, y);
        }
    };
    HGDIOBJ oldFont = SelectObject(dc, m_font ? HGDIOBJ(m_font) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    auto labels = [&](int x) {
        Label(dc, x, 0, u"100%", kYellow);
        Label(dc, x, usable / 2 - 5, u" 50%", kYellow);
        Label(dc, x, usable - 11, u"  0%", kYellow);
    };
    if (LeftTicks) {
        ticks(28, 31, 34);
        labels(0);
    }
    if (RightTicks) {
        ticks(client.right - 6, client.right - 3, client.right);
        labels(client.right - 28);
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void CPlot::DrawSeries(HDC dc, PlotSeries& series)
{
    std::vector<PlotPoint>& points = series.points;
    if (points.empty()) return;
    const int lift = Axes ? kAxesLift : 0;
    // 64-bit, and inside the grid: a percent far above 100 lands on the top
    // row, one below 0 on the bottom row.
    auto row = [this, lift](int percent) {
        // Dividing by 101 keeps 100 percent inside the grid: with a height and bottom of 81, 100
        // percent lands on row 0, 50 on row 40 and 0 on row 80.
        const int64_t y = int64_t(m_gridBottom) - int64_t(percent) * m_gridHeight / 101 - 1;
        return int(std::clamp<int64_t>(y, m_gridTop, std::max(m_gridBottom - 1, m_gridTop))) - lift;
    };
    HPEN pen = CreatePen(series.penStyle, std::max(int(series.lineWidth), 1), Blended(series.colour));
    HGDIOBJ old = SelectObject(dc, pen);
    const size_t last = points.size() - 1;
    for (size_t i = 0; i < points.size(); ++i) {
        PlotPoint& point = points[i];
        point.x = m_gridLeft + int(i) - 1;
        if (point.percent == -1) continue;
        point.y = row(point.percent);
        if (i == last) {
            // The newest sample's own pixel, which the segment into it leaves out.
            Line(dc, point.x, point.y, point.x + 1, point.y);
            continue;
        }
        const PlotPoint& next = points[i + 1];
        // Before an empty point the segment runs level instead of dropping to the bottom row.
        const int nextY = next.percent == -1 ? point.y : row(next.percent);
        Line(dc, point.x, point.y, point.x + 1, nextY);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void CPlot::DrawHover(HDC dc, const PlotSeries& series, const RECT& client)
{
    POINT cursor = {};
    if (!GetCursorPos(&cursor)) return;
    ScreenToClient(&cursor);
    if (!PtInRect(&client, cursor)) return;
    // Points lie one pixel apart, so at most one per series matches the cursor column.
    for (const PlotPoint& point : series.points) {
        if (point.percent == -1 || point.x != cursor.x) continue;
        SetTextColor(dc, kHoverText);
        const std::u16string value = Decimal(point.value);
        TextOutW(dc, point.x, point.y - 15, value.c_str(), int(value.size()));
        // Only the last 8 characters are shown, below the grid: a text of 19 characters starts at
        // index 11.
        const size_t from = point.text.size() > kHoverTextChars ? point.text.size() - kHoverTextChars : 0;
        TextOutW(dc, point.x, m_gridBottom, point.text.c_str() + from, int(point.text.size() - from));
    }
}

void CPlot::OnTimer(UINT_PTR id)
{
    if (id == kScrollTimer) {
        // The timer is stopped and set again on each tick, so a changed Interval takes effect from
        // the next one.
        KillTimer(kScrollTimer);
        if (IsWindowVisible() && Interval != -1 && ShowGrid) {
            // The offset wraps: from 0 it goes to -2 and so to 5, then 3, 1, and from -1 back to
            // 5.
            GridOffsetX -= 2;
            if (GridOffsetX > 5) GridOffsetX = 0;
            if (GridOffsetX < 0) GridOffsetX = 5;
            Invalidate(FALSE);
        }
        // -1 arms the longest timer there is: the grid never scrolls.
        SetTimer(kScrollTimer, Interval == -1 ? USER_TIMER_MAXIMUM : UINT(std::max(Interval, 1)));
    }
    CWnd::OnTimer(id);
}

void CPlot::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (!IsWindowVisible() || cx <= 0 || cy <= 0) return;
    {
        CScopedLock lock(m_lock);
        // Tick labels take up kTickMargin columns, which then hold no samples.
        const size_t count = size_t(std::max(LeftTicks || RightTicks ? cx - kTickMargin : cx, 0));
        try {
            for (PlotSeries& series : m_series) {
                std::vector<PlotPoint> resized(count);
                const size_t kept = std::min(count, series.points.size());
                // k counts back from the newest sample, so the curve stays at the right edge.
                // Growing from 3 to 5 points fills indices 4, 3 and 2; shrinking drops the oldest.
                for (size_t k = 1; k <= kept; ++k)
                    resized[count - k].percent = series.points[series.points.size() - k].percent;
                series.points.swap(resized);
            }
        } catch (const std::bad_alloc&) {
            // The series that could not grow keep what they had.
        }
    }
    Invalidate(FALSE);
}

// Reports the background as done, because DrawItem fills the whole client area itself; erasing
// first would flicker.
BOOL CPlot::OnEraseBkgnd(HDC) { return TRUE; }

}  // namespace vornt
