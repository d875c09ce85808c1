// Pictures: images, bitmaps, and the attributes (colour matrix, colour key)
// they are drawn with.
#pragma once
#include "framework/gdiplus/Core.h"
#include <string>

namespace gfx {

class Image : public detail::Wrapper<Gdiplus::GpImage> {
public:
    Image(Image&&) = default;
    Image& operator=(Image&&) = default;

    // Size in pixels; 0 for an empty image.
    UINT GetWidth() const;
    UINT GetHeight() const;
    // Writes the image as PNG (the encoder found through GDI+'s list).
    Status SavePng(const std::u16string& path) const;

protected:
    Image();
};

class Bitmap : public Image {
public:
    // Empty: nothing loaded yet.
    Bitmap() = default;
    // 32 bpp ARGB, all pixels transparent black.
    Bitmap(int width, int height);
    Bitmap(Bitmap&&) = default;
    Bitmap& operator=(Bitmap&&) = default;

    // A missing or undecodable file gives an empty bitmap with its status.
    static Bitmap FromFile(const std::u16string& path);
    static Bitmap FromHBITMAP(HBITMAP bitmap, HPALETTE palette = nullptr);
    // Decodes an encoded picture (PNG, BMP, ...) held in memory; the bytes
    // are copied, so no file stays open behind the bitmap.
    static Bitmap FromMemory(const void* bytes, size_t size);

    Gdiplus::GpBitmap* NativeBitmap() const;

    Status GetPixel(int x, int y, Color* out) const;
    Status SetPixel(int x, int y, Color c);
    // An independent copy; empty when this is.
    Bitmap Clone() const;
    // flags: Gdiplus::ImageLockMode bits.
    Status LockBits(const Rect& rect, UINT flags, PixelFormat format, BitmapData* data);
    Status UnlockBits(BitmapData* data);
    // A new GDI bitmap (the caller deletes it); transparent pixels are
    // blended over background.
    Status GetHBITMAP(Color background, HBITMAP* out) const;
};

// The two looks the skinned widgets derive from a picture.
ColorMatrix IdentityMatrix();
ColorMatrix BrightenMatrix();   // r, g, b x 1.05 + 0.05 (hover)
ColorMatrix GreyMatrix();       // 0.3 R + 0.59 G + 0.11 B in each channel (disabled)

class ImageAttributes : public detail::Wrapper<Gdiplus::GpImageAttributes> {
public:
    ImageAttributes();
    ImageAttributes(ImageAttributes&&) = default;
    ImageAttributes& operator=(ImageAttributes&&) = default;

    Status SetColorMatrix(const ColorMatrix& matrix);
    // Pixels with every channel within [low, high] are drawn transparent.
    Status SetColorKey(Color low, Color high);
};

} // namespace gfx
