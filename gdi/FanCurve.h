// The fan-curve editor: an owner-drawn static over a grid picture on which
// the user shapes a fan curve, either ten columns clicked to a level (step
// mode) or three points dragged between two fixed ends (three-point mode).
// GDI only, so that both programs can host it.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/Sync.h"
#include "framework/Wnd.h"
#include "gdi/FanCurvePoint.h"
#include <functional>

// Sent (not posted) to the editor's parent after its points changed.
constexpr UINT WM_FANCURVE_CHANGED = WM_USER + 100;

class CFanCurve : public CWnd {
public:
    // pictureId: the grid bitmap resource of the program; its size gives the
    // editor's size and the cells (a tenth of it each way). pointForm: the
    // three-point mode with its drag and release handlers is offered;
    // without it the editor is the step form only (presses, no drags).
    explicit CFanCurve(UINT pictureId, bool pointForm = true);
    ~CFanCurve() override;

    // Loads the grid picture once; the first picture loaded fixes the size,
    // the editor rectangle and the cells. A missing picture leaves them 0.
    void LoadBackground();
    // Row, column and valid of each of the ten points; repaints and tells
    // the parent.
    void SetPoints(const FanCurvePoint* points);
    void GetPoints(FanCurvePoint* points) const;

    BOOL DrawItem(LPDRAWITEMSTRUCT item) override;
    void PreSubclassWindow() override;

    // The ten points: step mode the columns; three-point mode entry 0 the
    // start, 1-3 the draggable points, 4 the end.
    FanCurvePoint Points[kFanCurvePointCount] = {};
    int BackgroundLoaded = 0;
    // Set by the owner; 0 = step mode. Ignored by the step form.
    int ThreePointMode = 0;
    int Width = 0, Height = 0;
    HBITMAP Grid = nullptr;
    // Set by the owner.
    COLORREF LineColour = 0;
    int CellWidth = 0, CellHeight = 0;
    RECT EditorRect = {};
    // Three-point mode: 0, 1 or 2 for entries 1, 2, 3; -1 none yet.
    int DraggedPoint = -1;
    UINT PictureId;
    // Set by the owner: each accepted drag position (pixels).
    std::function<void(int x, int y)> PointCallback;
    CCriticalSection DrawingLock;

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

private:
    bool PointMode() const { return m_pointForm && ThreePointMode != 0; }
    // Whether a move of the dragged point to (x, y) keeps the curve rising.
    bool KeepsOrder(int x, int y) const;
    void DrawSteps(HDC dc) const;
    void DrawPoints(HDC dc) const;
    void NotifyParent();

    bool m_pointForm;
};
