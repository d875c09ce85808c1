// Helpers every skinned window uses: opacity, the program folder, regions,
// fonts of the private collection or by face name, and GDI+ text.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/gdiplus/Gfx.h"
#include "gdi/GdiHelpers.h"
#include <memory>
#include <string>

class CWnd;

// Family n (counted from 1, in the collection's order) at pixelSize,
// regular; null for a null or empty collection or n outside 1..count.
std::unique_ptr<gfx::Font> CreateFontFromCollection(gfx::PrivateFontCollection* collection, int n,
                                                    float pixelSize);

// The region of the bitmap's pixels that are not white; null without a
// bitmap. The caller owns the region.
HRGN CreateRegionFromBitmap(HBITMAP bitmap, CWnd* widget);

// The text's box: at point, or centred on it. Without a font or graphics
// the box is zeroed.
void MeasureTextGdiPlus(const gfx::Font* font, gfx::PointF point, gfx::RectF* box, gfx::Graphics* graphics,
                        const std::u16string& text, bool centre);

// With a font: GDI+ text in colour into rect (format may be null). Without:
// the DC's text output in colour on a transparent background, one line,
// vertically centred, left aligned.
void DrawTextGdiPlus(HDC dc, gfx::Graphics* graphics, const gfx::StringFormat* format, gfx::ARGB colour,
                     const std::u16string& text, const gfx::RectF& rect, const gfx::Font* font);

// Sets the window's text only when it differs from the one it has: a timer
// that shows the same reading again sends no message (and makes no round
// trip to the server).
void ShowWindowText(HWND window, const std::u16string& text);

// Sizes a pop-up and centres it over its owner (where it stands when it
// has none).
void CentreOverOwner(HWND popup, int width, int height);
