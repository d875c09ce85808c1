/*
 * Sizes a round swatch and paints it as one or two filled circles. SetBounds stores the geometry
 * and places the window, and OnDraw reads those fields afresh at each paint.
 */
#include "framework/WinHeaders.h"
#include "widgets/ColorImage.h"

void ColorImage::SetBounds(gfx::ARGB colour, int x, int y, int width, int height, float ringWidth)
{
    RingColour = colour;
    CircleX = -1;
    CircleY = -1;
    CircleWidth = int(ringWidth + float(width));
    CircleHeight = int(ringWidth + float(height));
    Hidden = 0;
    Ring = 0;
    if (m_hWnd) SetWindowPos(HWND_TOP, x, y, CircleWidth, CircleHeight, SWP_SHOWWINDOW);
}

void ColorImage::OnDraw(CDC*, gfx::Graphics* graphics)
{
    if (Hidden) return;
    float x = float(CircleX), y = float(CircleY), w = float(CircleWidth), h = float(CircleHeight);
    if (Ring) {
        m_brush.SetColor(gfx::Color(RingColour));
        graphics->FillEllipse(m_brush, x, y, w, h);
        // The ring is a full disc that the swatch covers except for its rim: a 42 pixel box at -1
        // with RingWidth 1 leaves a 40 pixel swatch at 0.
        x = float(int(x + RingWidth));
        y = float(int(y + RingWidth));
        w = float(int(w - 2 * RingWidth));
        h = float(int(h - 2 * RingWidth));
    }
    m_brush.SetColor(gfx::Color(SwatchColour));
    graphics->FillEllipse(m_brush, x, y, w, h);
}
