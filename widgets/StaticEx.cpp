/*
 * Paints a text label from public fields that its owner may change at any time. The background
 * pass fetches missing text and makes the font; OnDraw then fills, writes the text and draws the
 * border, in that order. Changing FontFamily or FontSize takes effect only once RebuildFont is
 * set, and writing a field does not repaint by itself.
 */
#include "framework/WinHeaders.h"
#include "widgets/StaticEx.h"
#include "widgets/AppResources.h"
#include "widgets/Component.h"
#include "widgets/WindowHelpers.h"

StaticEx::StaticEx() = default;

void StaticEx::PreSubclassWindow()
{
    m_owner = this;
    PrepareSubclassedWidget(this);
}

void StaticEx::SetText(const std::u16string& text)
{
    Text = text;
    if (m_hWnd) Invalidate(TRUE);
}

void StaticEx::MakeFont()
{
    Font = CreateFontFromCollection(g_AppResources.FontCollection(), FontFamily, float(FontSize));
    // Cleared even if no font came back; OnDraw tries again because Font is then null.
    RebuildFont = 0;
}

void StaticEx::OnDrawBackground(CDC*, gfx::Graphics*)
{
    // Text that is empty here is replaced by the window's own, including text emptied through
    // SetText.
    if (Text.empty()) {
        CString own;
        GetWindowText(own);
        Text = own.Str();
    }
    MakeFont();
}

void StaticEx::OnDraw(CDC* working, gfx::Graphics* graphics)
{
    // Without a collection font yet, try again at every paint.
    if (!Font || RebuildFont) MakeFont();
    CRect label;
    GetClientRect(&label);
    if (!Transparent)
        graphics->FillRectangle(gfx::SolidBrush(gfx::Color(BackgroundColour)), float(label.left), float(label.top),
                                float(label.Width()), float(label.Height()));
    gfx::RectF layout(float(label.left), float(label.top), float(label.Width()), float(label.Height()));
    // Centring needs a font to measure with. A 40 x 15 text in a 70 x 25 label starts at (15, 5).
    if (Centred && Font) {
        gfx::RectF box;
        MeasureTextGdiPlus(Font.get(), gfx::PointF(0, 0), &box, graphics, Text, false);
        layout = gfx::RectF(label.left + (label.Width() - box.Width) / 2, label.top + (label.Height() - box.Height) / 2,
                            box.Width, box.Height);
    }
    if (!Font) graphics->Flush(Gdiplus::FlushIntentionSync);  // GDI text goes over what GDI+ drew
    DrawTextGdiPlus(working->m_hDC, graphics, &Format, TextColour, Text, layout, Font.get());
    // GDI+ draws the right and bottom edges at x + width and y + height, so one less keeps a thin
    // border inside the label.
    if (Border)
        graphics->DrawRectangle(gfx::Pen(gfx::Color(BorderColour), float(BorderWidth)), float(label.left),
                                float(label.top), float(label.Width() - 1), float(label.Height() - 1));
}

void StaticEx::OnPaint()
{
    CPaintDC dc(this);
    if (Transparent) SetBkMode(dc.m_hDC, TRANSPARENT);
    Paint(&dc);
}

// Reports the background as erased, so the system does not fill it before OnPaint.
BOOL StaticEx::OnEraseBkgnd(HDC) { return TRUE; }

void StyleLabel(StaticEx* label, gfx::ARGB textColour, int fontFamily, int fontSize)
{
    if (!label) return;
    label->TextColour = textColour;
    label->FontFamily = fontFamily;
    label->FontSize = fontSize;
    // Without this OnDraw would keep the font made for the former family and size.
    label->RebuildFont = 1;
    label->Border = 0;
    label->Transparent = 1;
}

void SetupLabel(StaticEx* label, gfx::ARGB textColour, int fontSize, int x, int y)
{
    if (!label) return;
    StyleLabel(label, textColour, 2, fontSize);
    // Comes after the styling, so the paint it causes shows the new look; a label without a window
    // only keeps the style.
    if (label->m_hWnd) label->SetWindowPos(HWND_TOP, x, y, 70, 25, SWP_SHOWWINDOW);
}
