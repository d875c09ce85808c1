// Flicker-free painting of the edition-2 controls: a memory DC over a
// rectangle of a target DC, and the parent's background under a control.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/Wnd.h"

// Drawing goes to an off-screen bitmap in the target's own coordinates and
// is copied to the target when the object ends. When no bitmap can be made
// it draws on the target directly.
class CMemoryDC {
public:
    CMemoryDC(HDC target, const RECT& area);
    ~CMemoryDC();
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    HDC GetSafeHdc() const { return m_dc; }
    operator HDC() const { return m_dc; }
    const RECT& Area() const { return m_area; }

private:
    HDC m_target;
    HDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    RECT m_area;
};

// What the parent of window paints under it (its WM_ERASEBKGND), drawn
// into dc, which is in the window's client coordinates. Nothing without a
// parent.
void PaintParentBackground(HWND window, HDC dc);

// The WM_PAINT of a control drawn over its parent: a memory DC over the
// client area that holds the parent's background to begin with and reaches
// the screen when the object ends.
class CParentBackedPaintDC {
public:
    explicit CParentBackedPaintDC(CWnd* control);
    operator HDC() const { return m_memory; }
    const RECT& Client() const { return m_client; }

private:
    static RECT ClientOf(CWnd* control);

    CPaintDC m_paint;
    RECT m_client;
    CMemoryDC m_memory;
};
