// The gauge control of the brenvalto2 main window: a static control on
// which the owner blits prepared gauge bitmaps, leaving out their pixels of
// the transparent colour, and prints up to two numbers. It draws when the
// owner calls it, and a frame given by DrawFrame again when it is repainted;
// its own background is never painted.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/Wnd.h"
#include <initializer_list>
#include <string>
#include <vector>

class CMeter : public CWnd {
public:
    static constexpr int kValueBoxWidth = 45;
    static constexpr int kValueBoxHeight = 25;
    static constexpr int kValuePoints = 16;

    CMeter();
    ~CMeter() override;

    void SetTransparentColour(COLORREF colour) { m_transparent = colour; }
    COLORREF GetTransparentColour() const { return m_transparent; }
    // Top-left corners of the two numbers' boxes.
    void SetValuePositions(POINT first, POINT second)
    {
        m_first = first;
        m_second = second;
    }

    // The bitmap resource at (0, 0), its own size, without its pixels of the
    // transparent colour. A bitmap that does not load draws nothing.
    void DrawBitmap(UINT bitmapId);
    // DrawBitmap, then each number right-aligned at the top of its box,
    // clipped to the box.
    void DrawBitmapValues(UINT bitmapId, int first, int second);
    // The gauge's whole picture: the layers bottom to top, the numbers over
    // the top one (as DrawBitmap and DrawBitmapValues). The picture already
    // shown draws nothing; a repaint of the control shows it again.
    void DrawFrame(std::initializer_list<UINT> layers, int first, int second);
    // The face at 16 points, then the control is redrawn at once. A face
    // that is not installed is stood in for by a readable one, narrowed so
    // that five digits fit a box.
    void SetValueFont(const std::u16string& face);
    HFONT GetValueFont() const { return m_font; }

    // Reflected WM_CTLCOLORSTATIC: the hollow brush.
    HBRUSH CtlColor(HDC dc, UINT ctlType) override;

    void OnPaint() override;

private:
    void DrawValue(HDC dc, POINT at, int value);
    void DrawShownFrame();

    // The picture last drawn by DrawFrame (no layers: none yet).
    std::vector<UINT> m_layers;
    int m_values[2] = {0, 0};

    COLORREF m_numberColour = RGB(255, 255, 255);
    COLORREF m_transparent = RGB(77, 0, 85);
    LOGFONTW m_logFont = {};
    HFONT m_font = nullptr;
    POINT m_first = {0, 0};
    POINT m_second = {0, 0};
};
