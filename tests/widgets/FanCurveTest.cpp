// The fan-curve editor on the program's 212 x 214 grid: step presses, the
// three-point drags and their order, what it draws, real mouse input, and
// the GDI objects its paints leave behind.
#include "framework/WinHeaders.h"
#include "ControlsHost.h"
#include "gdi/FanCurve.h"
#include "res3/fanadv_ids.h"
#include <vector>

namespace {

using wtest::ClientPixel;
using wtest::Driven;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// The point curve the driver's default gives on a 3000 RPM fan: 30 % at 30
// degrees, 60 % at 60, 100 % at 90, between the fixed ends.
const FanCurvePoint kThreePoints[kFanCurvePointCount] = {{214, 0, 1}, {150, 63, 1}, {86, 127, 1}, {0, 190, 1},
                                                         {0, 212, 1}};

void StraightCurve(FanCurvePoint* points)
{
    for (int k = 0; k < kFanCurvePointCount; ++k) points[k] = {9 - k, k + 1, 1};
}

class CurveHost : public CDialog {
public:
    CurveHost() : CDialog(IDD_CURVE_HOST)
    {
        MapMessage(WM_FANCURVE_CHANGED, [this](WPARAM, LPARAM) {
            ++changes;
            return LRESULT(0);
        });
    }
    int changes = 0;
    int dialogPresses = 0;

protected:
    void OnLButtonDown(UINT flags, CPoint point) override
    {
        ++dialogPresses;
        CDialog::OnLButtonDown(flags, point);
    }
    BOOL OnEraseBkgnd(HDC dc) override
    {
        RECT r;
        GetClientRect(&r);
        HBRUSH brush = CreateSolidBrush(RGB(200, 30, 30));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        return TRUE;
    }
};

class FanCurveFixture : public ::testing::Test {
protected:
    // The editor bound to the host's static at (10, 10), 216 x 216, as the
    // fan-curve window places it, with its grid and white lines.
    void Prepare(bool threePoint)
    {
        editor.SubclassDlgItem(IDC_CURVE_EDITOR, &host);
        editor.SetWindowPos(HWND_TOP, 10, 10, 216, 216, SWP_NOACTIVATE);
        editor.LoadBackground();
        editor.LineColour = kWhite;
        editor.ThreePointMode = threePoint;
        if (threePoint) {
            editor.SetPoints(kThreePoints);
        } else {
            FanCurvePoint straight[kFanCurvePointCount];
            StraightCurve(straight);
            editor.SetPoints(straight);
        }
        editor.PointCallback = [this](int x, int y) { reports.push_back({x, y}); };
        host.changes = 0;
    }

    void Post(UINT message, int x, int y, WPARAM keys = 0)
    {
        PostMessageW(editor.m_hWnd, message, keys, MAKELPARAM(x, y));
    }

    FanCurvePoint Point(int k) const { return editor.Points[k]; }

    Driven<CurveHost> host;
    CFanCurve editor{IDB_FAN_GRID};
    std::vector<POINT> reports;
};

// Presses in step mode on the 212 x 214 grid (cells of 21): the column of
// the press takes the row; the last pixels and the strip below the picture
// count as the last column and row; the valid flag stays as it was.
TEST_F(FanCurveFixture, StepPressesSetTheColumnToTheRow)
{
    struct Case {
        const char* what;
        int x, y, index, row;
    } const cases[] = {
        {"50 degrees at 80 %", 100, 50, 4, 2},
        {"the grid's last pixel", 211, 213, 9, 10},
        {"the first cell", 0, 0, 0, 0},
        {"below and right of the picture", 215, 215, 9, 10},
        {"a point not taking part", 150, 105, 7, 5},
    };
    std::vector<FanCurvePoint> seen;
    std::vector<int> changes;
    host.Then([&] {
        Prepare(false);
        editor.Points[7].Valid = 0;
    });
    for (const Case& c : cases) {
        host.Then([&] {
            host.changes = 0;
            Post(WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
            Post(WM_LBUTTONUP, c.x, c.y);
        });
        host.Then([&] {
            seen.push_back(Point(c.index));
            changes.push_back(host.changes);
        });
    }
    host.Then([&] { host.EndDialog(IDOK); });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(editor.Width, 212);
    EXPECT_EQ(editor.Height, 214);
    EXPECT_EQ(editor.CellWidth, 21);
    EXPECT_EQ(editor.CellHeight, 21);
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(seen[i].Column, cases[i].index + 1);
        EXPECT_EQ(seen[i].Row, cases[i].row);
        EXPECT_EQ(seen[i].Valid, cases[i].index == 7 ? 0 : 1);
        EXPECT_EQ(changes[i], 1) << "one change told per press, none per release";
    }
}

// A real click lands on the editor, not on the dialog under it: a plain
// static lets the mouse through to its parent.
TEST_F(FanCurveFixture, RealClickReachesTheEditor)
{
    host.Then([&] {
        Prepare(false);
        SetForegroundWindow(host.m_hWnd);
        POINT at = {100, 50};
        ClientToScreen(editor.m_hWnd, &at);
        wtest::SendMouse(0, at);
        wtest::SendMouse(MOUSEEVENTF_LEFTDOWN, at);
        wtest::SendMouse(MOUSEEVENTF_LEFTUP, at);
    });
    host.steps.push_back([&] { return host.changes > 0 || host.dialogPresses > 0; });
    host.Then([&] { host.EndDialog(IDOK); });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_FALSE(host.timedOut);
    EXPECT_EQ(host.dialogPresses, 0);
    EXPECT_EQ(Point(4).Row, 2);
}

// The straight curve (rows 9 down to 0) draws a staircase from the bottom
// left to the top right over the grid; the three points are joined with a
// yellow handle on each.
TEST_F(FanCurveFixture, DrawsTheStaircaseAndThePoints)
{
    std::vector<COLORREF> onSteps, offSteps;
    COLORREF start = 0, end = 0;
    std::vector<COLORREF> handles, joins;
    host.Then([&] { Prepare(false); });
    host.Then([&] {
        editor.UpdateWindow();
        for (int k = 0; k < 10; ++k) {
            onSteps.push_back(ClientPixel(editor.m_hWnd, k * 21 + 10, (9 - k) * 21));
            offSteps.push_back(ClientPixel(editor.m_hWnd, k * 21 + 10, (9 - k) * 21 + 10));
        }
        start = ClientPixel(editor.m_hWnd, 0, 200);
        end = ClientPixel(editor.m_hWnd, 211, 0);
        SaveWindowPicture(host.m_hWnd, "fan-curve-steps");
        editor.ThreePointMode = 1;
        editor.SetPoints(kThreePoints);
    });
    host.Then([&] {
        editor.UpdateWindow();
        for (int j = 1; j <= 3; ++j) handles.push_back(ClientPixel(editor.m_hWnd, kThreePoints[j].Column, kThreePoints[j].Row + 3));
        // Halfway between entries 1 and 2, and on the last stretch to the end.
        joins.push_back(ClientPixel(editor.m_hWnd, 95, 118));
        joins.push_back(ClientPixel(editor.m_hWnd, 201, 0));
        SaveWindowPicture(host.m_hWnd, "fan-curve-points");
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(onSteps[k], kWhite);
        EXPECT_NE(offSteps[k], kWhite);
    }
    EXPECT_EQ(start, kWhite) << "the curve rises from the bottom-left corner";
    EXPECT_EQ(end, kWhite) << "and ends along the top edge";
    EXPECT_EQ(handles, (std::vector<COLORREF>{kYellow, kYellow, kYellow}));
    EXPECT_EQ(joins, (std::vector<COLORREF>{kWhite, kWhite}));
}

// Drags in three-point mode follow the order table; a press near no handle
// still holds the mouse and drags the handle grabbed last; the release
// tells the change once.
TEST_F(FanCurveFixture, DragsKeepTheCurveRising)
{
    enum Press { None, Grab, Miss };
    struct Move {
        const char* what;
        Press press;
        int pressX, pressY;
        int x, y;
        bool accepted;
        int entry; // the entry that moves
    } const moves[] = {
        {"entry 2 grabbed and moved", Grab, 127, 86, 106, 107, true, 2},
        {"entry 2 left of entry 1 + 2", None, 0, 0, 64, 100, false, 2},
        {"entry 2 below entry 1", None, 0, 0, 110, 151, false, 2},
        {"a press near no handle drags entry 2 again", Miss, 20, 20, 110, 100, true, 2},
        {"outside the editor", None, 0, 0, 213, 10, false, 2},
        {"entry 1 right of entry 2 - 2", Grab, 63, 150, 108, 160, false, 1},
        {"entry 1 moved", None, 0, 0, 50, 160, true, 1},
        {"entry 3 not right of entry 2 + 2", Grab, 190, 0, 112, 0, false, 3},
        {"entry 3 below entry 2", None, 0, 0, 200, 101, false, 3},
        {"entry 3 moved", None, 0, 0, 200, 5, true, 3},
    };
    struct Seen {
        FanCurvePoint point;
        size_t reports;
        bool captured;
    };
    std::vector<Seen> seen;
    std::vector<int> releases;
    host.Then([&] { Prepare(true); });
    for (const Move& m : moves) {
        host.Then([&] {
            if (m.press != None) Post(WM_LBUTTONDOWN, m.pressX, m.pressY, MK_LBUTTON);
            Post(WM_MOUSEMOVE, m.x, m.y, MK_LBUTTON);
        });
        host.Then([&] { seen.push_back({Point(m.entry), reports.size(), GetCapture() == editor.m_hWnd}); });
    }
    host.Then([&] {
        host.changes = 0;
        Post(WM_LBUTTONUP, 200, 5);
    });
    host.Then([&] {
        releases.push_back(host.changes);
        releases.push_back(GetCapture() == editor.m_hWnd);
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    ASSERT_EQ(seen.size(), std::size(moves));
    size_t reported = 0;
    FanCurvePoint last[4] = {kThreePoints[0], kThreePoints[1], kThreePoints[2], kThreePoints[3]};
    for (size_t i = 0; i < seen.size(); ++i) {
        const Move& m = moves[i];
        SCOPED_TRACE(m.what);
        if (m.press == Grab) last[m.entry] = {m.pressY, m.pressX, 1}; // the grabbed entry jumps to the press
        if (m.accepted) {
            last[m.entry] = {m.y, m.x, 1};
            ++reported;
        }
        EXPECT_EQ(seen[i].point.Column, last[m.entry].Column);
        EXPECT_EQ(seen[i].point.Row, last[m.entry].Row);
        EXPECT_EQ(seen[i].reports, reported) << "only accepted positions are reported";
        EXPECT_TRUE(seen[i].captured);
    }
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].x, 106);
    EXPECT_EQ(reports[0].y, 107);
    EXPECT_EQ(releases, (std::vector<int>{1, 0}));
}

// Before any handle was grabbed a drag moves nothing; without its grid
// picture the editor takes no presses and draws nothing.
TEST_F(FanCurveFixture, NothingMovesWithoutAGrabOrAGrid)
{
    CFanCurve blind{9999};
    bool unmoved = false, captured = false;
    FanCurvePoint afterPress = {};
    COLORREF drawn = 0;
    host.Then([&] {
        Prepare(true);
        Post(WM_LBUTTONDOWN, 30, 30, MK_LBUTTON);
        Post(WM_MOUSEMOVE, 40, 40, MK_LBUTTON);
    });
    host.Then([&] {
        captured = GetCapture() == editor.m_hWnd;
        unmoved = std::equal(std::begin(kThreePoints), std::begin(kThreePoints) + 5, editor.Points,
                             [](const FanCurvePoint& a, const FanCurvePoint& b) {
                                 return a.Row == b.Row && a.Column == b.Column;
                             });
        Post(WM_LBUTTONUP, 40, 40);
    });
    host.Then([&] {
        HWND window = editor.UnsubclassWindow();
        blind.SubclassWindow(window);
        blind.LoadBackground();
        FanCurvePoint straight[kFanCurvePointCount];
        StraightCurve(straight);
        blind.SetPoints(straight);
        host.changes = 0;
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 50));
        PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(100, 50));
    });
    host.Then([&] {
        afterPress = blind.Points[4];
        RedrawWindow(host.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        drawn = ClientPixel(blind.m_hWnd, 52, 147); // on the staircase, were it drawn
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_TRUE(captured) << "a press near no handle still holds the mouse";
    EXPECT_TRUE(unmoved);
    EXPECT_EQ(blind.Width, 0);
    EXPECT_EQ(afterPress.Row, 5) << "the press changed nothing";
    EXPECT_EQ(host.changes, 0);
    EXPECT_NE(drawn, kWhite);
}

// Live GDI objects of a type. A handle whose upper word is 0 names its slot
// in Wine's handle table whatever the slot's generation, so every slot can
// be asked.
int LiveObjects(DWORD type)
{
    int n = 0;
    for (UINT_PTR slot = 1; slot < 0x10000; ++slot)
        n += GetObjectType(reinterpret_cast<HGDIOBJ>(slot)) == type;
    return n;
}

// Thousands of paints in either mode leave no bitmap, brush, pen or DC
// behind, and the last one still draws.
TEST_F(FanCurveFixture, PaintsLeaveNoGdiObjectsBehind)
{
    const DWORD types[] = {OBJ_BITMAP, OBJ_BRUSH, OBJ_PEN, OBJ_MEMDC};
    std::vector<int> before, after;
    COLORREF handle = 0;
    int probe = 0;
    host.Then([&] {
        Prepare(true);
        editor.UpdateWindow();
        for (DWORD t : types) before.push_back(LiveObjects(t));
        HBRUSH mine = CreateSolidBrush(RGB(1, 2, 3));
        probe = LiveObjects(OBJ_BRUSH) - before[1];
        DeleteObject(mine);
        for (int i = 0; i < 3000; ++i) {
            editor.ThreePointMode = i % 3 != 0;
            RedrawWindow(editor.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
        editor.ThreePointMode = 1;
        RedrawWindow(editor.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        for (DWORD t : types) after.push_back(LiveObjects(t));
        handle = ClientPixel(editor.m_hWnd, kThreePoints[2].Column, kThreePoints[2].Row + 3);
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    ASSERT_EQ(probe, 1) << "the count sees a brush being made";
    EXPECT_EQ(after, before);
    EXPECT_EQ(handle, kYellow);
}

}  // namespace
