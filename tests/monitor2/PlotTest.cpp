// The chart control alone, rendered into a bitmap: its grid and rows on
// the monitor page's 220 x 82 size, series styles and names, empty
// samples, the pointer's value, the grid scroll and a resize.
#include "framework/WinHeaders.h"
#include "Monitor2TestSupport.h"
#include <climits>

namespace {

using m2test::PlotHost;
using m2test::Render;
using m2test::Rendered;
using vornt::CPlot;
using vornt::PlotSeries;

constexpr int kWidth = 220, kHeight = 82;
constexpr COLORREF kFirstColour = RGB(0, 255, 0);
constexpr COLORREF kStyledColour = RGB(0, 220, 0);
const std::u16string kName = u"Engine Clock MHz";

void Fill(CPlot& plot, const std::u16string& name, int percent, int points = 221)
{
    for (int i = 0; i < points; ++i) plot.AddPoint(name, percent, i, u"", FALSE);
}

// A plot of the monitor page's size in a window of its own, the pointer
// away from it, its series in their own colour.
class Plot : public ::testing::Test {
protected:
    void SetUp() override
    {
        m2test::ParkCursor();
        plot.Blend = 1.0f;
    }

    CPlot plot;
    PlotHost host{plot, kWidth, kHeight};
};

}  // namespace

TEST_F(Plot, HoldsOnePointPerGridColumnAndDrawsEveryPercentInsideTheGrid)
{
    ASSERT_TRUE(plot.AddSeries(100, kName, 0, 0));
    EXPECT_EQ(221, plot.GridWidth());
    EXPECT_EQ(81, plot.GridHeight());
    PlotSeries series;
    ASSERT_TRUE(plot.GetSeries(kName, series));
    EXPECT_EQ(221u, series.points.size());

    // Far above 100 % lands on the top row, never outside the grid.
    const struct {
        int percent, row;
    } kCases[] = {{100, 0}, {0, 80}, {50, 40}, {150, 0}, {100000, 0}, {30000000, 0}, {INT_MAX, 0}};
    for (const auto& c : kCases) {
        Fill(plot, kName, c.percent);
        const Rendered seen = Render(plot);
        EXPECT_EQ(std::vector<int>{c.row}, seen.RowsOf(100, kFirstColour)) << c.percent << " %";
        // The newest sample reaches the rightmost column.
        EXPECT_EQ(std::vector<int>{c.row}, seen.RowsOf(kWidth - 1, kFirstColour)) << c.percent << " %";
    }
}

TEST_F(Plot, StyleTakesOnlyAnExistingSeriesAndNamesMatchWithoutCase)
{
    plot.SetSeriesStyle(kName);
    ASSERT_TRUE(plot.AddSeries(100, kName, 0, 0));
    Fill(plot, u"ENGINE clock mhz", 50);
    plot.AddPoint(u"No such series", 100, 0, u"", FALSE);
    EXPECT_EQ(kFirstColour, Render(plot).At(100, 40));

    plot.SetSeriesStyle(u"engine CLOCK MHz");
    EXPECT_EQ(kStyledColour, Render(plot).At(100, 40));

    // Half way between the grid colour and the series colour.
    plot.Blend = 0.5f;
    plot.GridColour = RGB(64, 96, 64);
    EXPECT_EQ(RGB(32, 158, 32), Render(plot).At(100, 40));
}

TEST_F(Plot, SeriesOfEmptyPointsDrawsOnlyTheGrid)
{
    plot.GridColour = RGB(0, 84, 107);
    ASSERT_TRUE(plot.AddSeries(100, kName, 0, 0));
    const Rendered seen = Render(plot);
    int other = 0;
    for (COLORREF c : seen.pixels) other += c != plot.BackgroundColour && c != plot.GridColour;
    EXPECT_EQ(0, other);
    // Vertical lines at x = -2 + 5k, horizontal ones at y = 5k.
    EXPECT_EQ(plot.GridColour, seen.At(3, 2));
    EXPECT_EQ(plot.GridColour, seen.At(8, 2));
    EXPECT_EQ(plot.BackgroundColour, seen.At(4, 2));
    EXPECT_EQ(plot.GridColour, seen.At(4, 0));
    EXPECT_EQ(plot.GridColour, seen.At(4, 80));
    EXPECT_EQ(plot.BackgroundColour, seen.At(4, 81));
}

TEST_F(Plot, SamplesEnterAtTheRightAndAResizeKeepsTheNewest)
{
    ASSERT_TRUE(plot.AddSeries(100, kName, 0, 0));
    plot.AddPoint(kName, 10, 1, u"a", FALSE);
    plot.AddPoint(kName, 20, 2, u"b", FALSE);
    plot.AddPoint(kName, 30, 3, u"c", FALSE);
    PlotSeries series;
    ASSERT_TRUE(plot.GetSeries(kName, series));
    ASSERT_EQ(221u, series.points.size());
    EXPECT_EQ(-1, series.points[217].percent);
    EXPECT_EQ(10, series.points[218].percent);
    EXPECT_EQ(2, series.points[219].value);
    EXPECT_EQ(u"c", series.points[220].text);

    plot.MoveWindow(10, 10, 120, kHeight);
    ASSERT_TRUE(plot.GetSeries(kName, series));
    ASSERT_EQ(120u, series.points.size());
    EXPECT_EQ(-1, series.points[116].percent);
    EXPECT_EQ(10, series.points[117].percent);
    EXPECT_EQ(20, series.points[118].percent);
    EXPECT_EQ(30, series.points[119].percent);
}

TEST_F(Plot, PointerOverAColumnPrintsItsValue)
{
    ASSERT_TRUE(plot.AddSeries(100, kName, 0, 0));
    for (int i = 0; i < 221; ++i) plot.AddPoint(kName, 50, 8888, u"0123456789", FALSE);
    // Text pixels: neither background, grid nor series, in the box above
    // the sample at row 40.
    auto textPixels = [&](const Rendered& seen) {
        int count = 0;
        for (int y = 22; y < 40; ++y)
            for (int x = 150; x < 200; ++x) {
                const COLORREF c = seen.At(x, y);
                count += c != plot.BackgroundColour && c != plot.GridColour && c != kFirstColour;
            }
        return count;
    };
    EXPECT_EQ(0, textPixels(Render(plot)));
    POINT over = {150, 10};
    ClientToScreen(plot.m_hWnd, &over);
    ASSERT_TRUE(SetCursorPos(over.x, over.y));
    EXPECT_GT(textPixels(Render(plot)), 10);
    m2test::ParkCursor();
}

TEST(PlotScroll, GridScrollsOnItsTimerOnlyWhenAskedTo)
{
    const struct {
        int interval;
        BYTE grid;
        std::vector<int> offsets;
    } kCases[] = {
        {1000, 1, {5, 3, 1, 5}},
        {-1, 1, {-2, -2}},
        {1000, 0, {-2, -2}},
    };
    for (const auto& c : kCases) {
        CPlot plot;
        PlotHost host(plot, kWidth, kHeight);
        plot.Interval = c.interval;
        plot.ShowGrid = c.grid;
        std::vector<int> seen;
        for (size_t i = 0; i < c.offsets.size(); ++i) {
            plot.SendMessage(WM_TIMER, CPlot::kScrollTimer, 0);
            seen.push_back(plot.GridOffsetX);
        }
        EXPECT_EQ(c.offsets, seen) << c.interval << " ms, grid " << int(c.grid);
    }
}

// The page paints six plots twice a second for as long as the program runs.
// The process is left room for 3000 more GDI objects only; a paint that kept
// one object of its own would use that room up long before 4000 paints end.
TEST_F(Plot, PaintsWithoutKeepingGdiObjects)
{
    ASSERT_TRUE(plot.AddSeries(100, kName, 0, 0));
    Fill(plot, kName, 50);
    RECT client = {};
    plot.GetClientRect(&client);
    HDC screen = GetDC(nullptr);
    HDC target = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(target, bitmap);
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_STATIC;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = plot.m_hWnd;
    item.hDC = target;
    item.rcItem = client;

    std::vector<HBRUSH> held;
    while (held.size() < 100000)
        if (HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3))) held.push_back(brush);
        else break;
    for (int i = 0; i < 3000 && !held.empty(); ++i) {
        DeleteObject(held.back());
        held.pop_back();
    }
    for (int i = 0; i < 4000; ++i) plot.DrawItem(&item);
    size_t room = 0;
    for (; room < 2000; ++room)
        if (HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3))) held.push_back(brush);
        else break;
    for (HBRUSH brush : held) DeleteObject(brush);
    SelectObject(target, old);
    DeleteObject(bitmap);
    DeleteDC(target);

    EXPECT_EQ(2000u, room);
    EXPECT_EQ(std::vector<int>{40}, Render(plot).RowsOf(100, kFirstColour));
}
