#include "framework/WinHeaders.h"
#include "widgets/Pictures.h"
#include "framework/Wnd.h"
#include <algorithm>

bool GdiPlusBitmap::Load(const std::u16string& path)
{
    m_bitmap = gfx::Bitmap();
    m_bitmap = gfx::Bitmap::FromFile(path);
    return m_bitmap.IsValid() && m_bitmap.LastStatus() == Gdiplus::Ok;
}

bool LoadGdiPlusImage(const std::u16string& path, PictureHolder& out, PictureRect* rect)
{
    out = std::make_unique<GdiPlusBitmapResource>();
    if (!out->Load(path)) {
        out.reset();
        return false;
    }
    if (rect) {
        rect->x = rect->width / 2;
        rect->y = rect->height / 2;
        rect->width = out->Width();
        rect->height = out->Height();
    }
    return true;
}

bool LoadImageAndPlaceWindow(PictureRect* pad, CWnd* widget, const std::u16string& path, int x, int y,
                             PictureHolder& out)
{
    PictureRect zero;
    PictureRect* rect = pad ? pad : &zero;
    const int padWidth = rect->width, padHeight = rect->height;
    if (!LoadGdiPlusImage(path, out, rect)) return false;
    if (widget && widget->m_hWnd) {
        widget->SetWindowPos(HWND_TOP, x, y, padWidth + rect->width, std::max(padHeight, rect->height),
                             SWP_SHOWWINDOW);
    }
    return true;
}
