// A text label drawn with a font of the private collection, with text,
// background and border colours. Owners write the fields and invalidate.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/Wnd.h"
#include "widgets/AbstractPaint.h"
#include <memory>
#include <string>

class StaticEx : public CWnd, public AbstractPaint {
public:
    StaticEx();
    void SetText(const std::u16string& text);
    const std::u16string& GetText() const { return Text; }

    void PreSubclassWindow() override;

    std::unique_ptr<gfx::Font> Font;
    // Empty at the first paint: the window's own text is taken.
    std::u16string Text;
    gfx::ARGB TextColour = 0xFF000000;
    gfx::ARGB BackgroundColour = 0xFFFFFFFF;
    gfx::ARGB BorderColour = 0xFFFFFFFF;
    int BorderWidth = 1;
    int Border = 1;
    int Transparent = 0;
    gfx::StringFormat Format;
    int FontSize = 18;      // pixels
    int FontFamily = 1;     // in the private collection, from 1
    int RebuildFont = 0;
    int Centred = 0;

protected:
    void OnDraw(CDC* working, gfx::Graphics* graphics) override;
    void OnDrawBackground(CDC* working, gfx::Graphics* graphics) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(HDC dc) override;

private:
    void MakeFont();
};

// Text colour, font family and size, no border, transparent; the font is
// built again at the next paint.
void StyleLabel(StaticEx* label, gfx::ARGB textColour, int fontFamily, int fontSize);
// StyleLabel with family 2; the label moves to (x, y) at 70 x 25 and shows.
void SetupLabel(StaticEx* label, gfx::ARGB textColour, int fontSize, int x, int y);
