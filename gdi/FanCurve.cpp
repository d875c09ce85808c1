/*
 * Paints a fan curve over a copy of the grid picture and turns mouse input into changes of its
 * points. In step mode a press sets one column and tells the parent at once. In three-point mode a
 * press grabs a handle and captures the mouse, moves drag the handle as far as KeepsOrder allows,
 * and the release tells the parent. LoadBackground supplies the sizes both modes depend on: until
 * it has succeeded, nothing is drawn and presses change no point. Points holds cell numbers in one
 * mode and pixels in the other, so switching modes needs a new set of points.
 */
#include "framework/WinHeaders.h"
#include "gdi/FanCurve.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHandleRadius = 5;
// Entries 1 to 3 keep this far apart horizontally.
constexpr int kOrderGap = 2;

}  // namespace

CFanCurve::CFanCurve(UINT pictureId, bool pointForm) : PictureId(pictureId), m_pointForm(pointForm) {}

CFanCurve::~CFanCurve()
{
    if (Grid) DeleteObject(Grid);
}

void CFanCurve::PreSubclassWindow()
{
    // A static without SS_NOTIFY is transparent to the mouse: its presses
    // would reach the dialog (and drag it) instead of the editor.
    ModifyStyle(0, SS_NOTIFY);
}

void CFanCurve::LoadBackground()
{
    // The picture comes from the running program's own resources. A handle already in Grid is kept
    // and only measured.
    if (!Grid) Grid = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(PictureId));
    if (!Grid || BackgroundLoaded) return;
    BITMAP info = {};
    if (!GetObjectW(Grid, sizeof info, &info)) return;
    Width = info.bmWidth;
    Height = info.bmHeight;
    // PtInRect leaves out the right and bottom edges. The extra pixel lets a handle be dragged to
    // x = Width and y = Height.
    EditorRect = RECT{0, 0, Width + 1, Height + 1};
    // Whole-number division: a width of 305 gives cells of 30, and a picture less than 10 pixels
    // wide gives 0, which OnLButtonDown tests before dividing.
    CellWidth = Width / 10;
    CellHeight = Height / 10;
    BackgroundLoaded = 1;
}

void CFanCurve::SetPoints(const FanCurvePoint* points)
{
    for (int k = 0; k < kFanCurvePointCount; ++k) Points[k] = points[k];
    // Before the window exists the points are only stored; there is nothing to repaint and no
    // parent to tell.
    if (!m_hWnd) return;
    Invalidate(TRUE);
    NotifyParent();
}

void CFanCurve::GetPoints(FanCurvePoint* points) const
{
    for (int k = 0; k < kFanCurvePointCount; ++k) points[k] = Points[k];
}

void CFanCurve::NotifyParent()
{
    // The message carries no data. The parent's handler runs before this returns and can fetch the
    // new points with GetPoints.
    if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageW(parent, WM_FANCURVE_CHANGED, 0, 0);
}

void CFanCurve::DrawSteps(HDC dc) const
{
    MoveToEx(dc, 0, Height, nullptr);
    int previous = 0;
    for (const FanCurvePoint& p : Points) {
        if (p.Valid != 1) continue;
        // Each valid point adds a riser at the previous column and then a tread to its own. With
        // cells of 30 and a height of 300, column 1 and row 7 draw (0, 300) to (0, 210) to (30,
        // 210). A skipped entry leaves previous alone, so the next tread spans the gap.
        LineTo(dc, previous * CellWidth, p.Row * CellHeight);
        LineTo(dc, p.Column * CellWidth, p.Row * CellHeight);
        previous = p.Column;
    }
    // After the last valid point the curve rises to the top edge and runs along it to the right
    // side.
    LineTo(dc, previous * CellWidth, 0);
    LineTo(dc, Width, 0);
}

void CFanCurve::DrawPoints(HDC dc) const
{
    HBRUSH handle = CreateSolidBrush(RGB(255, 255, 0));
    HGDIOBJ oldBrush = SelectObject(dc, handle);
    MoveToEx(dc, Points[0].Column, Points[0].Row, nullptr);
    for (int j = 1; j <= 3; ++j) {
        const int x = Points[j].Column, y = Points[j].Row;
        LineTo(dc, x, y);
        // The handle does not move the pen's position.
        Ellipse(dc, x - kHandleRadius, y - kHandleRadius, x + kHandleRadius, y + kHandleRadius);
    }
    // The end point gets a line but no handle, like the start, because neither can be dragged.
    LineTo(dc, Points[4].Column, Points[4].Row);
    // The brush has to leave the device context before it can be deleted.
    SelectObject(dc, oldBrush);
    DeleteObject(handle);
}

BOOL CFanCurve::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!m_hWnd || !IsWindowVisible()) return TRUE;
    CScopedLock lock(DrawingLock);
    if (!Grid || Width <= 0 || Height <= 0) return TRUE;
    // The grid stays as loaded: the curve goes onto a copy of it.
    HDC gridDc = CreateCompatibleDC(item->hDC);
    HDC work = CreateCompatibleDC(item->hDC);
    // Made compatible with the target and not with work: a new memory context holds a monochrome
    // bitmap, and the copy would be monochrome too.
    HBITMAP copy = CreateCompatibleBitmap(item->hDC, Width, Height);
    HPEN pen = CreatePen(PS_SOLID, 1, LineColour);
    // If one of the four could not be created, nothing is drawn, and those that were are freed
    // below.
    if (gridDc && work && copy && pen) {
        HGDIOBJ oldGrid = SelectObject(gridDc, Grid);
        HGDIOBJ oldCopy = SelectObject(work, copy);
        BitBlt(work, 0, 0, Width, Height, gridDc, 0, 0, SRCCOPY);
        HGDIOBJ oldPen = SelectObject(work, pen);
        if (PointMode())
            DrawPoints(work);
        else
            DrawSteps(work);
        BitBlt(item->hDC, 0, 0, Width, Height, work, 0, 0, SRCCOPY);
        SelectObject(work, oldPen);
        SelectObject(work, oldCopy);
        // A bitmap can be selected into only one device context at a time, so Grid must be let go
        // for the next paint.
        SelectObject(gridDc, oldGrid);
    }
    if (pen) DeleteObject(pen);
    if (copy) DeleteObject(copy);
    if (work) DeleteDC(work);
    if (gridDc) DeleteDC(gridDc);
    return TRUE;
}

void CFanCurve::OnLButtonDown(UINT, CPoint point)
{
    // Without the grid there are no cells to press.
    if (CellWidth <= 0 || CellHeight <= 0) {
        Default();
        return;
    }
    if (!PointMode()) {
        // With cells of 30, a press at x = 95 falls on index 3 and sets column 4. Presses beyond
        // the tenth cell count for the last entry.
        const int index = std::clamp(point.x / CellWidth, 0, kFanCurvePointCount - 1);
        Points[index].Column = index + 1;
        // Row 10 is the bottom edge (0 %); a press below the picture is too.
        Points[index].Row = std::clamp(point.y / CellHeight, 0, 10);
        Invalidate(TRUE);
        NotifyParent();
    } else {
        for (int j = 1; j <= 3; ++j) {
            const double dx = point.x - Points[j].Column, dy = point.y - Points[j].Row;
            // The distance is truncated before the comparison, so a press up to just under 6
            // pixels away still grabs the handle.
            if (static_cast<int>(std::sqrt(dx * dx + dy * dy)) <= kHandleRadius) {
                Points[j].Column = point.x;
                Points[j].Row = point.y;
                DraggedPoint = j - 1;
            }
        }
        // Capture keeps moves and the release coming when the pointer leaves the editor.
        // OnMouseMove and OnLButtonUp also take it as the sign that a drag is under way.
        SetCapture();
        Invalidate(TRUE);
    }
    Default();
}

bool CFanCurve::KeepsOrder(int x, int y) const
{
    // Rows are pixels counted from the top, so a rising curve has rows that do not increase from
    // left to right. With the second point at (150, 100), the first may go no further right than x
    // = 147 and no higher than row 100.
    const FanCurvePoint &first = Points[1], &second = Points[2], &third = Points[3];
    switch (DraggedPoint) {
    case 0: return x < second.Column - kOrderGap && y >= second.Row;
    case 1:
        return first.Column + kOrderGap < x && x < third.Column - kOrderGap && third.Row <= y && y <= first.Row;
    case 2: return x > second.Column + kOrderGap && y <= second.Row;
    default: return true;  // nothing grabbed: nothing moves
    }
}

void CFanCurve::OnMouseMove(UINT, CPoint point)
{
    if (!PointMode() || ::GetCapture() != m_hWnd || !PtInRect(&EditorRect, point)) {
        Default();
        return;
    }
    if (!KeepsOrder(point.x, point.y)) return;
    if (DraggedPoint >= 0 && DraggedPoint <= 2) {
        Points[DraggedPoint + 1].Column = point.x;
        Points[DraggedPoint + 1].Row = point.y;
    }
    if (PointCallback) PointCallback(point.x, point.y);
    // No erasing is needed, as DrawItem covers the picture's whole area in one copy; this avoids
    // flicker.
    Invalidate(FALSE);
    Default();
}

void CFanCurve::OnLButtonUp(UINT, CPoint)
{
    if (PointMode() && ::GetCapture() == m_hWnd) {
        ReleaseCapture();
        // The parent hears of a drag once, at its end; the positions in between go to
        // PointCallback only.
        NotifyParent();
    }
    Default();
}
