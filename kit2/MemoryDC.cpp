/*
 * Lets controls draw off screen over their parent's background and shows the result in one copy. A
 * null m_bitmap marks the fallback, where m_dc is the target itself and the destructor has nothing
 * to copy or free.
 */
#include "framework/WinHeaders.h"
#include "kit2/MemoryDC.h"

CMemoryDC::CMemoryDC(HDC target, const RECT& area) : m_target(target), m_dc(target), m_area(area)
{
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (!target || width <= 0 || height <= 0) return;
    HDC dc = CreateCompatibleDC(target);
    HBITMAP bitmap = dc ? CreateCompatibleBitmap(target, width, height) : nullptr;
    if (!bitmap) {
        if (dc) DeleteDC(dc);
        return;
    }
    m_dc = dc;
    m_bitmap = bitmap;
    m_old = SelectObject(m_dc, m_bitmap);
    // Callers draw in the target's coordinates.
    SetWindowOrgEx(m_dc, area.left, area.top, nullptr);
}

CMemoryDC::~CMemoryDC()
{
    if (!m_bitmap) return;
    // The source uses the area's coordinates too, because the window origin was moved to its
    // corner.
    BitBlt(m_target, m_area.left, m_area.top, m_area.right - m_area.left, m_area.bottom - m_area.top, m_dc,
           m_area.left, m_area.top, SRCCOPY);
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

void PaintParentBackground(HWND window, HDC dc)
{
    HWND parent = window ? GetParent(window) : nullptr;
    if (!parent || !dc) return;
    POINT offset = {0, 0};
    MapWindowPoints(window, parent, &offset, 1);
    POINT previous;
    // For a control at (30, 40) in its parent, the parent's point (30, 40) now lands on the
    // control's (0, 0). The offset adds to an origin already set, as CMemoryDC does.
    OffsetWindowOrgEx(dc, offset.x, offset.y, &previous);
    SendMessageW(parent, WM_ERASEBKGND, WPARAM(dc), 0);
    SetWindowOrgEx(dc, previous.x, previous.y, nullptr);
}

RECT CParentBackedPaintDC::ClientOf(CWnd* control)
{
    RECT client = {};
    ::GetClientRect(control->m_hWnd, &client);
    return client;
}

// Members end in reverse order, so m_memory copies its picture while m_paint is still open;
// m_client must be filled before m_memory uses it.
CParentBackedPaintDC::CParentBackedPaintDC(CWnd* control)
    : m_paint(control), m_client(ClientOf(control)), m_memory(m_paint, m_client)
{
    PaintParentBackground(control->m_hWnd, m_memory);
}
