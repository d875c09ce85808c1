// The bitmap slider of edition 2: a channel bitmap (its active bitmap over
// the part left of the thumb) and a thumb bitmap, drawn over what the
// parent paints under it. Dragging posts WM_SLIDER_MOVING to the parent
// while the position changes and WM_SLIDER_MOVED on release; a key that
// moves it posts WM_SLIDER_MOVED. Both carry the control id (wParam) and
// the position (lParam). Disabled, it shows no thumb and takes no input.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/Wnd.h"

constexpr UINT WM_SLIDER_MOVING = WM_USER + 9425;
constexpr UINT WM_SLIDER_MOVED = WM_USER + 9426;

class CBitmapSlider : public CWnd {
public:
    CBitmapSlider();
    ~CBitmapSlider() override;

    // Bitmap resources of the program; activeId 0: none. A bitmap that
    // does not load is left out (FALSE). Repaints.
    BOOL SetBitmapChannel(UINT normalId, UINT activeId = 0);
    // transparent: the thumb's pixels of transColour are left out; with
    // CLR_DEFAULT the colour of its top-left pixel. The active thumb shows
    // while dragging.
    BOOL SetBitmapThumb(UINT normalId, UINT activeId = 0, BOOL transparent = FALSE,
                        COLORREF transColour = CLR_DEFAULT);

    // The position is kept within the range. Default 0 to 100.
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }
    void SetPos(int position);
    int GetPos() const { return m_pos; }
    bool IsDragging() const { return m_dragging; }

    // Where the thumb's left edge lies for a position, in client pixels.
    int ThumbLeft(int position) const;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(HDC dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    LRESULT OnNcHitTest(CPoint point) override;

private:
    struct Picture {
        HBITMAP bitmap = nullptr;
        SIZE size = {0, 0};
    };
    static bool Load(UINT id, Picture& picture);
    static void Free(Picture& picture);
    int Span() const;
    int PositionAt(int thumbLeft) const;
    bool MoveTo(int position);
    void EndDrag();
    void Notify(UINT message) const;
    void OnKey(UINT key);

    Picture m_channel, m_channelActive, m_thumb, m_thumbActive;
    bool m_thumbTransparent = false;
    COLORREF m_thumbKey = CLR_DEFAULT;
    int m_min = 0, m_max = 100, m_pos = 0;
    bool m_rangeUnpainted = false;  // SetRange without redraw: the next SetPos repaints
    bool m_dragging = false;
    int m_grab = 0;   // where in the thumb the drag holds it
};
