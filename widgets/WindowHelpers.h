// Helpers every skinned window uses: opacity, the program folder, regions,
// fonts of the private collection or by face name, and GDI+ text.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/gdiplus/Gfx.h"
#include <memory>
#include <string>

class CWnd;

// Layered window with constant alpha = percent x 255 / 100 (percent is
// clamped to 0..100). Nothing when the system lacks layered windows.
void SetWindowTransparency(int percent, HWND window);

// Folder of the module that owns the window, without the trailing
// backslash, into buffer (260 characters); empty when it cannot be read.
void GetWindowModuleDir(HWND window, char16_t* buffer);

// Family n (counted from 1, in the collection's order) at pixelSize,
// regular; null for a null or empty collection or n outside 1..count.
std::unique_ptr<gfx::Font> CreateFontFromCollection(gfx::PrivateFontCollection* collection, int n,
                                                    float pixelSize);

// The region of the bitmap's pixels that are not white; null without a
// bitmap. The caller owns the region.
HRGN CreateRegionFromBitmap(HBITMAP bitmap, CWnd* widget);

// A GDI font of the face at a character height in pixels; when the face is
// not installed, the first readable face that is.
HFONT CreateFaceFont(const std::u16string& face, int pixelHeight);
// The face CreateFaceFont would use for face.
std::u16string ResolveFontFace(const std::u16string& face);

// The text's box: at point, or centred on it. Without a font or graphics
// the box is zeroed.
void MeasureTextGdiPlus(const gfx::Font* font, gfx::PointF point, gfx::RectF* box, gfx::Graphics* graphics,
                        const std::u16string& text, bool centre);

// With a font: GDI+ text in colour into rect (format may be null). Without:
// the DC's text output in colour on a transparent background, one line,
// vertically centred, left aligned.
void DrawTextGdiPlus(HDC dc, gfx::Graphics* graphics, const gfx::StringFormat* format, gfx::ARGB colour,
                     const std::u16string& text, const gfx::RectF& rect, const gfx::Font* font);
