// The colour swatch: a filled circle, optionally inside a ring.
#pragma once
#include "framework/WinHeaders.h"
#include "widgets/Component.h"

class ColorImage : public Component {
public:
    // Ring colour = colour; the circle box starts at (-1, -1) and is the
    // rectangle grown by the ring width; the window moves to (x, y) at the
    // box's size and shows.
    void SetBounds(gfx::ARGB colour, int x, int y, int width, int height, float ringWidth);

    // Owners change these and invalidate.
    gfx::ARGB SwatchColour = 0xFFFFFFFF;
    gfx::ARGB RingColour = 0xFFFFFFFF;
    int Hidden = 0;
    int CircleX = 0, CircleY = 0, CircleWidth = 0, CircleHeight = 0;
    int Ring = 0;
    float RingWidth = 1.0f;

protected:
    void OnDraw(CDC* working, gfx::Graphics* graphics) override;
    void OnDrawBackground(CDC*, gfx::Graphics*) override {}

private:
    gfx::SolidBrush m_brush{gfx::Color(0xFFFFFFFF)};
};
