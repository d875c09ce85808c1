#include "framework/WinHeaders.h"
#include "gdi/TextFit.h"
#include "gdi/GdiHelpers.h"

HFONT CreateFittingFont(const std::u16string& face, int startPixels, int minPixels, const std::u16string& text,
                        int width, int height)
{
    // A memory DC measures as the screen does, without the display
    // driver's work for each font selected into a window DC.
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = nullptr;
    for (int pixels = startPixels; pixels >= minPixels; --pixels) {
        if (font) DeleteObject(font);
        font = CreateFaceFont(face, pixels);
        if (!font) break;
        HGDIOBJ old = SelectObject(dc, font);
        RECT box = {0, 0, width, 0};
        DrawTextW(dc, text.c_str(), int(text.size()), &box, DT_CALCRECT | DT_WORDBREAK | DT_LEFT);
        SelectObject(dc, old);
        if (box.bottom <= height && box.right <= width) break;
    }
    DeleteDC(dc);
    return font;
}
