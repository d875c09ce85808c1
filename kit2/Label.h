// The text label of edition 2: a static control drawn over what its parent
// paints under it (transparent over a bitmap background), in a face,
// character height, weight and colour of the owner's choice. A new text
// first paints again what lay behind the old one.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/Wnd.h"
#include <string>

class CLabel : public CWnd {
public:
    CLabel();
    ~CLabel() override;

    CLabel& SetText(const CString& text);
    CLabel& SetTextColour(COLORREF colour);
    // A face that is not installed falls back to a readable one.
    CLabel& SetFontName(const std::u16string& face);
    // Character height in pixels.
    CLabel& SetFontHeight(int pixels);
    CLabel& SetFontBold(BOOL bold);

    COLORREF GetTextColour() const { return m_colour; }
    HFONT GetLabelFont() const { return m_font; }
    CString GetText() const;

protected:
    // Takes the control's font as the starting description.
    void PreSubclassWindow() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(HDC dc) override;

private:
    void RebuildFont();

    LOGFONTW m_logFont = {};
    HFONT m_font = nullptr;
    COLORREF m_colour = RGB(0, 0, 0);
};
