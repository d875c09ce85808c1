/*
 * Loads one picture into a window and draws it at the rectangle the loader filled in; SetupImage
 * does so by resource name.
 */
#include "framework/WinHeaders.h"
#include "widgets/ImageEx.h"
#include "widgets/AppResources.h"

bool ImageEx::SetImage(const std::u16string& path, int x, int y)
{
    m_picture.reset();
    m_rect = PictureRect();
    const bool loaded = LoadImageAndPlaceWindow(&m_rect, this, path, x, y, m_picture);
    // Also after a failed load, since the old picture has been dropped.
    if (m_hWnd) Invalidate();
    return loaded;
}

void ImageEx::OnDraw(CDC*, gfx::Graphics* graphics)
{
    if (!m_picture) return;
    graphics->DrawImage(*m_picture->Get(), float(m_rect.x), float(m_rect.y), float(m_rect.width),
                        float(m_rect.height));
}

bool SetupImage(ImageEx* image, const std::u16string& name, int x, int y)
{
    return image && image->SetImage(g_AppResources.GetResourcePath(name), x, y);
}
