// The colour wheel: a hue/saturation wheel picture with a draggable marker
// and, in styles 0 and 1, a value bar beside it drawn from a palette
// picture. It reports its own colour to one ColorSelectedListener: while it
// repaints (OnColorChanging) and when a drag ends (OnColorSelected).
#pragma once
#include "framework/WinHeaders.h"
#include "widgets/Component.h"
#include "widgets/DibHelper.h"
#include "widgets/Listeners.h"
#include "widgets/Pictures.h"

class ColorPicker : public Component {
public:
    // 0 large wheel with value bar, 1 small wheel with value bar, 2 large
    // wheel without value bar.
    enum Style { LargeWithBar = 0, SmallWithBar = 1, LargeWithoutBar = 2 };
    enum Drag { NoDrag = 0, WheelDrag = 1, BarDrag = 2 };

    ColorPicker();
    ~ColorPicker() override;

    // The style's wheel ("Color_Plate.png", or "Color_Plate_S.png" for
    // style 1) and marker ("Color_Point.png") from the Resources folder.
    // With the wheel the picker moves to (x, y), wheel width + 24 by wheel
    // height, and shows; without it the picker keeps its place and size.
    void LoadImages(int x, int y, int style);
    void SetListener(ColorSelectedListener* listener) { m_listener = listener; }

    // The colour, its markers and the value bar's colours; repaints when
    // asked (and the repaint reports the colour).
    void SetRgb(int red, int green, int blue, bool repaint);
    void PlaceMarkers(int hue, int saturation, int value);

    int Red() const { return m_red; }
    int Green() const { return m_green; }
    int Blue() const { return m_blue; }
    int Hue() const { return m_hue; }
    int Saturation() const { return m_saturation; }
    int Value() const { return m_value; }
    int GetStyle() const { return m_style; }
    int DragMode() const { return m_drag; }
    bool HasWheel() const { return m_wheel != nullptr; }
    // The point the marker picture points at (16 pixels below its centre).
    POINT MarkerPoint() const;
    const PictureRect& MarkerRect() const { return m_markerRect; }
    const RECT& ValueBarRect() const { return m_barRect; }
    int ValueMarkerY() const { return m_valueMarkerY; }
    // The value bar's colour at a row counted from the bar's top.
    COLORREF BarColour(int row) const;

protected:
    void OnDraw(CDC* working, gfx::Graphics* graphics) override;
    void OnDrawBackground(CDC* working, gfx::Graphics* graphics) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static constexpr int kMarkerLift = 16;  // the marker picture stands above its point
    static constexpr int kBarWidth = 20;
    static constexpr int kBarRows = 256;

    bool HasBar() const { return m_style != LargeWithoutBar; }
    void PrepareBar();
    void FillBarPalette();
    void DragStep(int x, int y);
    void PlaceWheelMarker(POINT point);

    PictureHolder m_wheel;
    PictureRect m_wheelRect;
    PictureHolder m_marker;
    PictureRect m_markerRect;
    ColorSelectedListener* m_listener = nullptr;
    gfx::Pen m_framePen;
    gfx::SolidBrush m_brush;
    int m_drag = NoDrag;
    DibHelper m_bar;
    int m_hue = 0, m_saturation = 0, m_value = 0;
    int m_red = 0, m_green = 0, m_blue = 0;
    RECT m_barRect = {};
    HRGN m_wheelRegion = nullptr;
    int m_centreX = 0, m_centreY = 0, m_radius = 0;
    RECT m_circle = {};
    int m_valueMarkerX = 0, m_valueMarkerY = 0;
    int m_style = LargeWithBar;
};
