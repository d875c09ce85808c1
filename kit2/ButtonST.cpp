#include "framework/WinHeaders.h"
#include "kit2/ButtonST.h"
#include "kit2/IconTools.h"
#include "kit2/MemoryDC.h"

CButtonST::~CButtonST() { FreeIcons(); }

void CButtonST::FreeIcons()
{
    // One icon may serve both looks; the icons of files are shared.
    if (m_ownsIcons) {
        if (m_normalIcon && m_normalIcon != m_hoverIcon) DestroyIcon(m_normalIcon);
        if (m_hoverIcon) DestroyIcon(m_hoverIcon);
    }
    if (m_greyIcon) DestroyIcon(m_greyIcon);
    m_hoverIcon = m_normalIcon = m_greyIcon = nullptr;
}

void CButtonST::SetIcon(HICON hover, HICON normal)
{
    SetIcons(hover, normal, true);
}

void CButtonST::SetIcons(HICON hover, HICON normal, bool owned)
{
    if (hover == m_hoverIcon && (normal ? normal : hover) == m_normalIcon && !owned && !m_ownsIcons)
        return;  // the same shared pictures: nothing to draw again
    FreeIcons();
    m_ownsIcons = owned;
    if (!hover) {
        if (normal && owned) DestroyIcon(normal);
    } else {
        m_hoverIcon = hover;
        m_normalIcon = normal ? normal : hover;
    }
    if (m_hWnd) Invalidate(FALSE);
}

void CButtonST::SetIconFiles(const std::u16string& hoverFile, const std::u16string& normalFile)
{
    HICON hover = SharedIconFile(hoverFile);
    HICON normal = normalFile.empty() ? nullptr : SharedIconFile(normalFile);
    SetIcons(hover, normal, false);
}

void CButtonST::PreSubclassWindow()
{
    // Drawn by the button itself, whatever kind of push button the template
    // gave.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

HICON CButtonST::ShownIcon()
{
    if (!m_hoverIcon) return nullptr;
    if (!IsWindowEnabled()) {
        if (!m_greyIcon) m_greyIcon = CreateGreyIcon(m_normalIcon);
        return m_greyIcon ? m_greyIcon : m_normalIcon;
    }
    return m_hover ? m_hoverIcon : m_normalIcon;
}

BOOL CButtonST::DrawItem(LPDRAWITEMSTRUCT item)
{
    const RECT& area = item->rcItem;
    CMemoryDC dc(item->hDC, area);
    PaintParentBackground(m_hWnd, dc);
    if (HICON icon = ShownIcon()) {
        SIZE size = IconSize(icon);
        const int x = area.left + (area.right - area.left - size.cx) / 2;
        const int y = area.top + (area.bottom - area.top - size.cy) / 2;
        DrawIconEx(dc, x, y, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
    }
    return TRUE;
}

BOOL CButtonST::OnEraseBkgnd(HDC) { return TRUE; }

void CButtonST::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_tracking) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        m_tracking = TrackMouseEvent(&tme) != FALSE;
    }
    if (!m_hover) {
        m_hover = true;
        Invalidate(FALSE);
    }
    CWnd::OnMouseMove(flags, point);
}

void CButtonST::OnMouseLeave()
{
    m_tracking = false;
    if (m_hover) {
        m_hover = false;
        Invalidate(FALSE);
    }
    CWnd::OnMouseLeave();
}

void CButtonST::OnLButtonDblClk(UINT flags, CPoint point)
{
    // An owner-drawn button would only report a double click: the second
    // press of a quick pair is a press like the first.
    DefWindowProc(WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
}
