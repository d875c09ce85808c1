// Helpers of the edition-2 chart and monitor-page tests: a plot rendered
// into a bitmap, a host window for a plot, messages pumped while waiting.
#pragma once
#include "tests/support/Gtest.h"
#include "framework/Framework.h"
#include "app2/Plot.h"
#include <functional>
#include <vector>

namespace m2test {

// The pixels a plot's owner draw gives, row by row, rendered into a bitmap
// of the plot's client size.
struct Rendered {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    // Rows of column x that hold colour, from the top.
    std::vector<int> RowsOf(int x, COLORREF colour) const;
    int Count(COLORREF colour) const;
};
Rendered Render(vornt::CPlot& plot);
// The plot as the screen shows it after a paint of its own.
Rendered Grab(HWND plot);

// A visible pop-up at (x, y) holding one static control of width x height,
// which the plot takes over.
class PlotHost : public CWnd {
public:
    PlotHost(vornt::CPlot& plot, int width, int height, int x = 40, int y = 40);
    ~PlotHost() override;
};

// Dispatches messages for ms milliseconds, or until done() holds (true then).
bool PumpUntil(const std::function<bool()>& done, DWORD ms);
void Pump(DWORD ms);

// The mouse pointer away from every test window.
void ParkCursor();

}  // namespace m2test
