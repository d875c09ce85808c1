// The single-line number edit of the tuning panels: its own font, one of
// three background treatments, and Enter leaving the field.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/Wnd.h"
#include <string>

enum PrettifyEditMode {
    PrettifyTransparent = 0,   // black text over what the parent painted
    PrettifyPattern = 1,       // text over the pattern picture
    PrettifyBackground = 2     // text on the background colour
};

class CPrettifyEdit : public CWnd {
public:
    static constexpr UINT kPatternBitmapId = 143;   // 46 x 14
    static constexpr int kFontSize = 145;           // tenths of a point

    ~CPrettifyEdit() override;

    // At 14.5 points; replaces the previous font, without redrawing.
    void SetFontName(const std::u16string& face);
    // At size tenths of a point.
    void SetFontName(int size, const std::u16string& face);
    // The program's pattern picture, or the bitmap resource id.
    void SetBackgroundBitmap() { SetBackgroundBitmap(kPatternBitmapId); }
    void SetBackgroundBitmap(UINT bitmapId);
    HFONT GetEditFont() const { return m_font; }
    HBRUSH GetPatternBrush() const { return m_patternBrush; }

    BOOL PreTranslateMessage(MSG* msg) override;
    HBRUSH CtlColor(HDC dc, UINT ctlType) override;
    BOOL OnReflectedCommand(UINT notifyCode) override;

    // Owners set these directly.
    int BackgroundMode = PrettifyTransparent;
    int FontSize = 80;
    std::u16string FaceName = u"\u5B8B\u4F53";
    COLORREF TextColour = 0;
    COLORREF BackgroundColour = 0xFFFFFF;

private:
    HFONT m_font = nullptr;
    HBITMAP m_pattern = nullptr;
    HBRUSH m_patternBrush = nullptr;
    HBRUSH m_backgroundBrush = nullptr;
    COLORREF m_backgroundBrushColour = 0;
};
