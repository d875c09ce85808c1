// The painting core of every painted widget: a working memory DC with a
// GDI+ graphics object over it, and a cache of the widget's static layer
// drawn over what the parent had painted under the widget at its first
// paint. Widgets never erase; the cache is never rebuilt.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/Wnd.h"
#include "framework/gdiplus/Gfx.h"
#include <memory>

class AbstractPaint {
public:
    AbstractPaint() = default;
    virtual ~AbstractPaint();
    AbstractPaint(const AbstractPaint&) = delete;
    AbstractPaint& operator=(const AbstractPaint&) = delete;

    // The whole paint step onto target (see the class comment).
    void Paint(CDC* target);
    // Copies the cache into the working DC; nothing before the first paint.
    void RestoreBackground();
    bool IsPrepared() const { return m_prepared != 0; }

protected:
    // The changing content, on every paint.
    virtual void OnDraw(CDC* working, gfx::Graphics* graphics) = 0;
    // The static layer, once, before the cache is taken.
    virtual void OnDrawBackground(CDC* working, gfx::Graphics* graphics) = 0;

    CWnd* m_owner = nullptr;
    std::unique_ptr<gfx::Graphics> m_graphics;
    CDC m_workDC;
    HBITMAP m_workBitmap = nullptr;
    CDC m_cacheDC;
    HBITMAP m_cacheBitmap = nullptr;
    RECT m_client = {};
    int m_prepared = 0;

private:
    HGDIOBJ m_workOld = nullptr, m_cacheOld = nullptr;
};

// A memory DC with a bitmap of its own; frees both.
class MemoryDC {
public:
    MemoryDC() = default;
    ~MemoryDC() { Reset(); }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    // A width x height surface compatible with like.
    bool Create(HDC like, int width, int height);
    void Reset();
    HDC Get() const { return m_dc; }
    explicit operator bool() const { return m_dc != nullptr; }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};
