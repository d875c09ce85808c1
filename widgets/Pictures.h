// Holders of loaded pictures and the loaders every painted widget uses.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/gdiplus/Gfx.h"
#include <cstdint>
#include <memory>
#include <string>

class CWnd;

// Where a picture is drawn inside a widget.
struct PictureRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// Pictures are decoded once per file content and handed out as copies; a
// file that changes on disk is decoded again. No file stays open.
//
// Decodes every PNG of folder into that cache on a thread of its own, so
// that the windows built later find their pictures decoded. One at a time;
// StopPrefetchingPictures ends it and must run before GDI+ shuts down.
void PrefetchPictures(const std::u16string& folder);
void StopPrefetchingPictures();

// Owns one GDI+ bitmap (empty when nothing is loaded).
class GdiPlusBitmap {
public:
    virtual ~GdiPlusBitmap() = default;
    // Drops the held picture, then loads the file; true when it decoded.
    bool Load(const std::u16string& path);
    // Null while nothing is loaded.
    gfx::Bitmap* Get() { return m_bitmap.IsValid() ? &m_bitmap : nullptr; }
    const gfx::Bitmap* Get() const { return m_bitmap.IsValid() ? &m_bitmap : nullptr; }
    int Width() const { return int(m_bitmap.GetWidth()); }
    int Height() const { return int(m_bitmap.GetHeight()); }

private:
    gfx::Bitmap m_bitmap;
};

// The holder the toolkit's loaders create; pictures come from files only.
class GdiPlusBitmapResource : public GdiPlusBitmap {};

using PictureHolder = std::unique_ptr<GdiPlusBitmapResource>;

// Loads path into a new holder stored in out (replacing what out held).
// On failure out is null and the result false. On success, when rect is
// given, its incoming width W and height H become the position
// (W / 2, H / 2) and its size the picture's.
bool LoadGdiPlusImage(const std::u16string& path, PictureHolder& out, PictureRect* rect = nullptr);

// Loads the picture with pad (zero when null) as the rect above, then moves
// widget to (x, y) sized W + picture width by max(H, picture height), shows
// it and brings it to the top of its siblings. On failure the window stays.
bool LoadImageAndPlaceWindow(PictureRect* pad, CWnd* widget, const std::u16string& path, int x, int y,
                             PictureHolder& out);
