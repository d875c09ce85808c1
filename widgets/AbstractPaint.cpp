/*
 * Composes each frame in a memory DC and copies it to the target in one blit, which avoids
 * flicker. The first Paint builds the surfaces and the cached static layer; each full paint then
 * starts from that cache, lets OnDraw add the changing content and copies the result out. MemoryDC
 * is a separate owner for a single DC and bitmap pair.
 */
#include "framework/WinHeaders.h"
#include "widgets/AbstractPaint.h"
#include <algorithm>

bool MemoryDC::Create(HDC like, int width, int height)
{
    Reset();
    m_dc = CreateCompatibleDC(like);
    m_bitmap = CreateCompatibleBitmap(like, std::max(width, 1), std::max(height, 1));
    if (!m_dc || !m_bitmap) {
        // Reset copes with a half-made pair: m_old is still null here, so nothing is selected
        // back.
        Reset();
        return false;
    }
    m_old = SelectObject(m_dc, m_bitmap);
    return true;
}

void MemoryDC::Reset()
{
    if (m_dc) {
        // A bitmap cannot be deleted while it is selected into a DC.
        if (m_old) SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
    }
    if (m_bitmap) DeleteObject(m_bitmap);
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_old = nullptr;
}

AbstractPaint::~AbstractPaint()
{
    if (!m_graphics) return;
    // The Graphics draws on the working DC, so it goes before that DC. It also serves as the sign
    // that the GDI objects were created.
    m_graphics.reset();
    SelectObject(m_workDC.m_hDC, m_workOld);
    SelectObject(m_cacheDC.m_hDC, m_cacheOld);
    DeleteDC(m_workDC.m_hDC);
    DeleteDC(m_cacheDC.m_hDC);
    DeleteObject(m_workBitmap);
    DeleteObject(m_cacheBitmap);
}

void AbstractPaint::Paint(CDC* target)
{
    if (!target || !target->m_hDC || !m_owner || !m_owner->m_hWnd) return;
    const int w = m_client.right, h = m_client.bottom;
    if (!m_prepared) {
        // The size is taken only here; later paints keep using it.
        m_owner->GetClientRect(&m_client);
        const int cw = m_client.right, ch = m_client.bottom;
        m_workDC.m_hDC = CreateCompatibleDC(target->m_hDC);
        m_workBitmap = CreateCompatibleBitmap(target->m_hDC, std::max(cw, 1), std::max(ch, 1));
        m_workOld = SelectObject(m_workDC.m_hDC, m_workBitmap);
        // Widgets don't erase: this is what the parent painted under us.
        BitBlt(m_workDC.m_hDC, 0, 0, cw, ch, target->m_hDC, 0, 0, SRCCOPY);
        m_graphics = std::make_unique<gfx::Graphics>(m_workDC.m_hDC);
        m_graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        m_graphics->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        m_cacheDC.m_hDC = CreateCompatibleDC(m_workDC.m_hDC);
        m_cacheBitmap = CreateCompatibleBitmap(m_workDC.m_hDC, std::max(cw, 1), std::max(ch, 1));
        m_cacheOld = SelectObject(m_cacheDC.m_hDC, m_cacheBitmap);
        OnDrawBackground(&m_workDC, m_graphics.get());
        // GDI+ may hold back drawing, so it must be flushed before BitBlt reads the same DC.
        m_graphics->Flush(Gdiplus::FlushIntentionSync);
        BitBlt(m_cacheDC.m_hDC, 0, 0, cw, ch, m_workDC.m_hDC, 0, 0, SRCCOPY);
        m_prepared = 1;
        // w and h were read before m_client was filled, so a second call picks up the real size.
        // m_prepared is already set, which keeps this to one level.
        return Paint(target);
    }
    BitBlt(m_workDC.m_hDC, 0, 0, w, h, m_cacheDC.m_hDC, 0, 0, SRCCOPY);
    OnDraw(&m_workDC, m_graphics.get());
    m_graphics->Flush(Gdiplus::FlushIntentionSync);
    BitBlt(target->m_hDC, 0, 0, w, h, m_workDC.m_hDC, 0, 0, SRCCOPY);
}

void AbstractPaint::RestoreBackground()
{
    if (!m_prepared) return;
    BitBlt(m_workDC.m_hDC, 0, 0, m_client.right, m_client.bottom, m_cacheDC.m_hDC, 0, 0, SRCCOPY);
}
