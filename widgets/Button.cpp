#include "framework/WinHeaders.h"
#include "widgets/Button.h"
#include "widgets/Component.h"
#include "widgets/WindowHelpers.h"

void BaseButton::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_listener) m_listener->OnClick(this);
    CWnd::OnLButtonUp(flags, point);
}

Button::~Button()
{
    if (m_regionBitmap) DeleteObject(m_regionBitmap);
}

void Button::PreSubclassWindow()
{
    m_owner = this;
    PrepareSubclassedWidget(this);
}

bool Button::SetImages(int x, int y, const std::u16string& normal, const std::u16string& pressed,
                       const std::u16string& hover, const std::u16string& region)
{
    if (!pressed.empty()) LoadGdiPlusImage(pressed, m_pressed);
    if (!hover.empty()) LoadGdiPlusImage(hover, m_hoverPicture);
    if (region.empty()) return LoadImageAndPlaceWindow(nullptr, this, normal, x, y, m_normal);

    bool loaded = LoadGdiPlusImage(normal, m_normal);
    HBITMAP shape = HBITMAP(LoadImageW(nullptr, region.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!shape) return false;
    if (m_regionBitmap) DeleteObject(m_regionBitmap);
    m_regionBitmap = shape;
    if (m_hWnd) {
        if (HRGN rgn = CreateRegionFromBitmap(shape, this))
            if (!SetWindowRgn(m_hWnd, rgn, TRUE)) DeleteObject(rgn);
        SetWindowPos(HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
    }
    return loaded;
}

void Button::SetDisabledLook(int disabled)
{
    m_disabledLook = disabled;
    if (m_hWnd) Invalidate();
}

void Button::BuildLook(Look look, GdiPlusBitmapResource* picture, const gfx::ColorMatrix* matrix)
{
    const int w = m_client.right, h = m_client.bottom;
    RestoreBackground();
    if (picture && picture->Get()) {
        const gfx::Bitmap& image = *picture->Get();
        gfx::Rect src(0, 0, picture->Width(), picture->Height());
        if (matrix) {
            gfx::ImageAttributes attributes;
            attributes.SetColorMatrix(*matrix);
            m_graphics->DrawImage(image, src, src, &attributes);
        } else {
            m_graphics->DrawImage(image, gfx::Rect(0, 0, w, h), src);
        }
        m_graphics->Flush(Gdiplus::FlushIntentionSync);
    }
    if (m_looks[look].Create(m_workDC.m_hDC, w, h))
        BitBlt(m_looks[look].Get(), 0, 0, w, h, m_workDC.m_hDC, 0, 0, SRCCOPY);
}

void Button::OnDraw(CDC*, gfx::Graphics*)
{
    if (!m_normal || m_looks[LookNormal]) return;
    BuildLook(LookNormal, m_normal.get(), nullptr);
    BuildLook(LookPressed, m_pressed ? m_pressed.get() : m_normal.get(), nullptr);
    if (m_hoverPicture) {
        BuildLook(LookHover, m_hoverPicture.get(), nullptr);
    } else {
        gfx::ColorMatrix brighten = gfx::BrightenMatrix();
        BuildLook(LookHover, m_normal.get(), &brighten);
    }
    gfx::ColorMatrix grey = gfx::GreyMatrix();
    BuildLook(LookDisabled, m_normal.get(), &grey);
    // The working DC shows the background again, as before the looks.
    RestoreBackground();
}

BOOL Button::DrawItem(LPDRAWITEMSTRUCT item)
{
    Look look = LookNormal;
    if (m_disabledLook)
        look = LookDisabled;
    else if (item->itemState & ODS_SELECTED)
        look = LookPressed;
    else if (m_hover)
        look = LookHover;
    m_current = look;
    if (m_looks[look]) {
        CRect client;
        GetClientRect(&client);
        BitBlt(item->hDC, 0, 0, client.Width(), client.Height(), m_looks[look].Get(), 0, 0, SRCCOPY);
    }
    return TRUE;
}

HBRUSH Button::CtlColor(HDC dc, UINT)
{
    CDC target;
    target.m_hDC = dc;
    Paint(&target);
    return nullptr;
}

BOOL Button::PreTranslateMessage(MSG* msg)
{
    // Quick clicks all count: a double click is another press.
    if (msg->hwnd == m_hWnd && msg->message == WM_LBUTTONDBLCLK) msg->message = WM_LBUTTONDOWN;
    return BaseButton::PreTranslateMessage(msg);
}

BOOL Button::OnEraseBkgnd(HDC) { return TRUE; }

void Button::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_tracking) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE | TME_HOVER, m_hWnd, 1};
        m_tracking = TrackMouseEvent(&tme) ? 1 : 0;
    }
    BaseButton::OnMouseMove(flags, point);
}

void Button::OnMouseHover(UINT, CPoint)
{
    m_hover = 1;
    Invalidate();
}

void Button::OnMouseLeave()
{
    m_tracking = 0;
    m_hover = 0;
    Invalidate();
}
