/*
 * Stateless helpers for fonts, regions, text and window placement that share nothing but their
 * arguments. A font that can't be created comes back as null, and that null can be passed straight
 * on to the text functions: measuring then yields a zeroed box, while drawing falls back to plain
 * GDI on the device context.
 */
#include "framework/WinHeaders.h"
#include "widgets/WindowHelpers.h"
#include "framework/BkDialogST.h"
#include <psapi.h>
#include <algorithm>

std::unique_ptr<gfx::Font> CreateFontFromCollection(gfx::PrivateFontCollection* collection, int n,
                                                    float pixelSize)
{
    if (!collection) return nullptr;
    int count = collection->GetFamilyCount();
    if (count <= 0 || n < 1 || n > count) return nullptr;
    std::vector<gfx::FontFamily> families = collection->GetFamilies();
    // The list is fetched separately from the count, so the index is checked against its real size
    // too.
    if (size_t(n) > families.size()) return nullptr;
    auto font = std::make_unique<gfx::Font>(families[size_t(n - 1)], pixelSize, Gdiplus::FontStyleRegular,
                                            Gdiplus::UnitPixel);
    if (!font->IsValid()) return nullptr;
    return font;
}

HRGN CreateRegionFromBitmap(HBITMAP bitmap, CWnd*)
{
    // The same runs as the dialogs' regions, with white as the key.
    return bitmap ? CBkDialogST::RegionFromBitmap(bitmap, RGB(255, 255, 255)) : nullptr;
}

void MeasureTextGdiPlus(const gfx::Font* font, gfx::PointF point, gfx::RectF* box, gfx::Graphics* graphics,
                        const std::u16string& text, bool centre)
{
    if (!box) return;
    *box = gfx::RectF();
    if (!font || !graphics) return;
    if (graphics->MeasureString(text, *font, gfx::RectF(), nullptr, box) != Gdiplus::Ok) {
        *box = gfx::RectF();
        return;
    }
    if (centre) {
        // Only the measured size is kept. A 40 by 10 text centred on (100, 50) gets its corner at
        // (80, 45).
        box->X = point.X - box->Width / 2;
        box->Y = point.Y - box->Height / 2;
    } else {
        box->X = point.X;
        box->Y = point.Y;
    }
}

void DrawTextGdiPlus(HDC dc, gfx::Graphics* graphics, const gfx::StringFormat* format, gfx::ARGB colour,
                     const std::u16string& text, const gfx::RectF& rect, const gfx::Font* font)
{
    if (font && graphics) {
        gfx::SolidBrush brush{gfx::Color(colour)};
        graphics->DrawString(text, *font, rect, format, brush);
        return;
    }
    if (!dc) return;
    // GDI text under a GDI+ object on the same DC must come after its
    // pending drawing.
    if (graphics) graphics->Flush(Gdiplus::FlushIntentionSync);
    // The casts drop fractions, so the GDI rectangle can differ from the GDI+ one by part of a
    // pixel.
    RECT r = {LONG(rect.X), LONG(rect.Y), LONG(rect.X + rect.Width), LONG(rect.Y + rect.Height)};
    // Saving and restoring keeps the colour and background mode from leaking into the caller's
    // later drawing.
    int saved = SaveDC(dc);
    SetTextColor(dc, gfx::Color(colour).ToCOLORREF());
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    RestoreDC(dc, saved);
}

void ShowWindowText(HWND window, const std::u16string& text)
{
    if (!window)
        return;
    const int length = GetWindowTextLengthW(window);
    // Differing lengths already prove a change, so the text is read back only when they match. The
    // extra character holds the terminator, and the resize trims to what was actually copied.
    if (length == int(text.size())) {
        std::u16string shown(size_t(length) + 1, u'\0');
        shown.resize(size_t(GetWindowTextW(window, &shown[0], length + 1)));
        if (shown == text)
            return;
    }
    SetWindowTextW(window, text.c_str());
}

void CentreOverOwner(HWND popup, int width, int height)
{
    RECT over = {};
    HWND owner = GetWindow(popup, GW_OWNER);
    if (owner)
        GetWindowRect(owner, &over);
    // An owner spanning 100 to 500 across and a width of 200 give x = (600 - 200) / 2 = 200.
    // Without an owner the rectangle stays zero and SWP_NOMOVE discards the computed position.
    SetWindowPos(popup, nullptr, (over.left + over.right - width) / 2, (over.top + over.bottom - height) / 2, width,
                 height, SWP_NOZORDER | SWP_NOACTIVATE | (owner ? 0 : SWP_NOMOVE));
}
