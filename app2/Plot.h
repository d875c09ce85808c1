// The line chart of the brenvalto2 monitor page: an owner-drawn static
// control that keeps, per named series, one sample per pixel column and
// draws them as a polyline scaled 0-100 % over a dark background with a
// 5-pixel grid. Hovering a column prints that sample's value.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/Wnd.h"
#include "framework/Sync.h"
#include <string>
#include <vector>

namespace vornt {

struct PlotPoint {
    int y = 0;          // pixel row of the last paint
    int x = 0;          // pixel column of the last paint
    int percent = -1;   // -1: no sample
    int value = 0;      // the reading shown on hover
    std::u16string text;
};

struct PlotSeries {
    std::u16string name;  // compared without regard to case
    COLORREF colour = RGB(0, 255, 0);
    float lineWidth = 1.0f;
    int penStyle = PS_SOLID;
    int maximum = 0, minimum = 0, flag = 0;
    std::vector<PlotPoint> points;  // oldest first
};

class CPlot : public CWnd {
public:
    static constexpr int kGridStep = 5;
    static constexpr int kTickMargin = 30;
    static constexpr UINT_PTR kScrollTimer = 1;

    CPlot();
    ~CPlot() override;

    // Takes the client size for the grid and appends a series of empty
    // points, one per grid column (per client column without fit to grid).
    // False when memory runs out.
    bool AddSeries(int maximum, const std::u16string& name, int minimum, int flag);
    // The plain look for an existing series; a name without one changes
    // nothing.
    void SetSeriesStyle(const std::u16string& name);
    // The samples of the series move one to the left; the newest enters at
    // the right.
    void AddPoint(const std::u16string& name, int percent, int value, const std::u16string& text, BOOL repaint);
    // Every point of the series empty again.
    void ClearSeries(const std::u16string& name);

    BOOL DrawItem(LPDRAWITEMSTRUCT item) override;

    // What the owner reads back: a copy of a series, false when there is none.
    bool GetSeries(const std::u16string& name, PlotSeries& copy);
    int GridLeft() const { return m_gridLeft; }
    int GridRight() const { return m_gridRight; }
    int GridTop() const { return m_gridTop; }
    int GridBottom() const { return m_gridBottom; }
    int GridWidth() const { return m_gridWidth; }
    int GridHeight() const { return m_gridHeight; }

    COLORREF BackgroundColour = RGB(8, 36, 72);
    COLORREF GridColour = RGB(64, 96, 64);
    BYTE ShowGrid = 1;
    BYTE Axes = 0;
    BYTE LeftTicks = 0;
    BYTE RightTicks = 0;
    // Series colour = (1 - Blend) x grid colour + Blend x series colour.
    float Blend = 0.0f;
    int GridPenStyle = PS_SOLID;
    int GridOffsetX = -2, GridOffsetY = 0;
    // Milliseconds between grid scroll steps; -1: the grid stands still.
    int Interval = 1000;
    int TickSpacing = 10, TickDivider = 5;
    BYTE FitToGrid = 1;

protected:
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(HDC dc) override;

private:
    PlotSeries* Find(const std::u16string& name);
    COLORREF Blended(COLORREF series) const;
    void DrawGrid(HDC dc, const RECT& client);
    void DrawAxes(HDC dc, const RECT& client);
    void DrawSeries(HDC dc, PlotSeries& series);
    void DrawHover(HDC dc, const PlotSeries& series, const RECT& client);

    HFONT m_font = nullptr;
    std::vector<PlotSeries> m_series;
    int m_gridLeft = 0, m_gridRight = 0, m_gridTop = 0, m_gridBottom = 0, m_gridWidth = 0, m_gridHeight = 0;
    CCriticalSection m_lock;
};

}  // namespace vornt
