// A vertical scroll bar that shows only a thumb picture. It keeps the
// scroll information itself and tells its parent the position with
// WM_VSCROLL while the thumb is dragged.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/Wnd.h"
#include "widgets/AbstractPaint.h"
#include "widgets/Pictures.h"
#include <string>

class ScrollBarEx : public CWnd, public AbstractPaint {
public:
    // Full path; no thumb is drawn when it fails.
    void SetThumbImage(const std::u16string& path);
    const PictureRect& ThumbRect() const { return m_thumbRect; }
    int GetTrackPosition() const { return m_trackPosition; }
    bool IsDragging() const { return m_dragging != 0; }
    // The last position the thumb can reach: maximum - page + 1, never
    // below the minimum.
    int LastPosition() const;
    // The thumb moved to the stored position and repainted (not while it is
    // dragged), for a parent that scrolled by other means.
    void ShowPosition();

    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnDraw(CDC* working, gfx::Graphics* graphics) override;
    void OnDrawBackground(CDC* working, gfx::Graphics* graphics) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(HDC dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

private:
    // Track, page and travel lengths from the parent's height and the thumb.
    void Measure();
    LRESULT SetInfo(const SCROLLINFO* info, BOOL redraw);
    LRESULT GetInfo(SCROLLINFO* info) const;
    void Drag(int y);
    void Notify(int code, int position);

    PictureHolder m_thumb;
    PictureRect m_thumbRect;
    int m_minimum = 0, m_maximum = 0, m_page = 0, m_position = 0;
    int m_trackPosition = -1;
    int m_pressX = 0, m_pressY = 0;
    int m_positionAtPress = 0;
    int m_dragging = 0;
    int m_trackLength = 0;
    int m_pageLength = 0;
    int m_travel = 0;
};
