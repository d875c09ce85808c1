/*
 * Loads, creates, reads and saves images, and builds the colour adjustments used when drawing
 * them. The Bitmap factories return an object even on failure, so callers check IsValid or
 * LastStatus before use. Bitmaps are held as GpImage and cast down for calls that need a GpBitmap.
 * The matrix functions only compute values; they take effect once given to SetColorMatrix and the
 * attributes are passed to a draw.
 */
#include "framework/gdiplus/Image.h"
#include <shlwapi.h>
#include <string_view>
#include <vector>

namespace gfx {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

void FreeImage(void* p) { GdipDisposeImage(static_cast<GpImage*>(p)); }
void FreeAttributes(void* p) { GdipDisposeImageAttributes(static_cast<GpImageAttributes*>(p)); }

// Finds the encoder whose MIME type equals mime exactly, case included. *out is written only when
// Ok is returned.
Status FindEncoder(std::u16string_view mime, CLSID* out)
{
    UINT count = 0, size = 0;
    Status s = GdipGetImageEncodersSize(&count, &size);
    if (s != Ok)
        return s;
    // Guards the loop below, which reads count records from the block.
    if (count == 0 || size < count * sizeof(ImageCodecInfo))
        return UnknownImageFormat;
    // The codec records are followed by their strings in the same block.
    std::vector<ImageCodecInfo> block(size / sizeof(ImageCodecInfo) + 1);
    // size is in bytes and need not be a multiple of the record size, hence the extra record: with
    // 100-byte records and a size of 250, 250 / 100 + 1 = 3 records, or 300 bytes. The block must
    // live through the loop because MimeType points into it.
    s = GdipGetImageEncoders(count, size, block.data());
    if (s != Ok)
        return s;
    for (UINT i = 0; i < count; ++i) {
        const char16_t* type = block[i].MimeType;
        if (type && mime == type) {
            *out = block[i].Clsid;
            return Ok;
        }
    }
    return UnknownImageFormat;
}


} // namespace

Image::Image() : Wrapper(FreeImage) {}

// 0 when there is no handle or the call fails.
UINT Image::GetWidth() const
{
    UINT w = 0;
    Call([&](GpImage* img) { return GdipGetImageWidth(img, &w); });
    return w;
}

UINT Image::GetHeight() const
{
    UINT h = 0;
    Call([&](GpImage* img) { return GdipGetImageHeight(img, &h); });
    return h;
}

Status Image::SavePng(const std::u16string& path) const
{
    return Call([&](GpImage* img) {
        CLSID png;
        Status s = FindEncoder(u"image/png", &png);
        return s == Ok ? GdipSaveImageToFile(img, path.c_str(), &png, nullptr) : s;
    });
}

Bitmap::Bitmap(int width, int height)
{
    Create([&](GpImage** out) {
        if (width <= 0 || height <= 0)
            return InvalidParameter;
        GpBitmap* b = nullptr;
        // Stride 0 with null pixel data makes GDI+ allocate the pixels itself; they start out
        // transparent.
        Status s = GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &b);
        *out = b;
        return s;
    });
}

Bitmap Bitmap::FromFile(const std::u16string& path)
{
    Bitmap b;
    b.Create([&](GpImage** out) {
        GpBitmap* bmp = nullptr;
        Status s = GdipCreateBitmapFromFile(path.c_str(), &bmp);
        *out = bmp;
        return s;
    });
    return b;
}

Bitmap Bitmap::FromMemory(const void* bytes, size_t size)
{
    Bitmap b;
    b.Create([&](GpImage** out) {
        // The upper limit keeps the narrowing to UINT below from cutting the size short.
        if (!bytes || size == 0 || size > 0x7FFFFFFF)
            return InvalidParameter;
        // The stream takes a copy of the bytes, so the caller may free its buffer after this
        // returns.
        IStream* stream = SHCreateMemStream(static_cast<const BYTE*>(bytes), UINT(size));
        if (!stream)
            return OutOfMemory;
        GpBitmap* bmp = nullptr;
        Status s = GdipCreateBitmapFromStream(stream, &bmp);
        stream->Release();   // the decoder keeps its own reference
        *out = bmp;
        return s;
    });
    return b;
}

// GDI+ copies the pixels; the caller still owns bitmap and palette.
Bitmap Bitmap::FromHBITMAP(HBITMAP bitmap, HPALETTE palette)
{
    Bitmap b;
    b.Create([&](GpImage** out) {
        if (!bitmap)
            return InvalidParameter;
        GpBitmap* bmp = nullptr;
        Status s = GdipCreateBitmapFromHBITMAP(bitmap, palette, &bmp);
        *out = bmp;
        return s;
    });
    return b;
}

GpBitmap* Bitmap::NativeBitmap() const
{
    return static_cast<GpBitmap*>(handle_.Get());
}

Status Bitmap::GetPixel(int x, int y, Color* out) const
{
    return Call([&](GpImage* img) {
        if (!out)
            return InvalidParameter;
        ARGB argb = 0;
        Status s = GdipBitmapGetPixel(static_cast<GpBitmap*>(img), x, y, &argb);
        // On failure, such as a point outside the bitmap, *out keeps its old value.
        if (s == Ok)
            *out = Color(argb);
        return s;
    });
}

Status Bitmap::SetPixel(int x, int y, Color c)
{
    return Call([&](GpImage* img) {
        return GdipBitmapSetPixel(static_cast<GpBitmap*>(img), x, y, c.Value());
    });
}

Bitmap Bitmap::Clone() const
{
    Bitmap copy;
    // Create takes the session lock again inside Call, which works because that lock is recursive.
    Status s = Call([&](GpImage* img) {
        return copy.Create([&](GpImage** out) { return GdipCloneImage(img, out); });
    });
    // When this bitmap is empty the lambda never runs, so the copy would report only its initial
    // status; this hands it the real reason.
    copy.Set(s);
    return copy;
}

// On success, data describes the locked pixels. Its Scan0 is usable until the same data goes to
// UnlockBits, which also writes changes back if flags asked for writing.
Status Bitmap::LockBits(const Rect& rect, UINT flags, PixelFormat format, BitmapData* data)
{
    return Call([&](GpImage* img) {
        if (!data)
            return InvalidParameter;
        Gdiplus::Rect r{rect.X, rect.Y, rect.Width, rect.Height};
        return GdipBitmapLockBits(static_cast<GpBitmap*>(img), &r, flags, format, data);
    });
}

Status Bitmap::UnlockBits(BitmapData* data)
{
    return Call([&](GpImage* img) {
        return data ? GdipBitmapUnlockBits(static_cast<GpBitmap*>(img), data) : InvalidParameter;
    });
}

Status Bitmap::GetHBITMAP(Color background, HBITMAP* out) const
{
    return Call([&](GpImage* img) {
        if (!out)
            return InvalidParameter;
        *out = nullptr;
        // background shows through where the bitmap is transparent. The caller owns the new
        // HBITMAP and frees it with DeleteObject.
        return GdipCreateHBITMAPFromBitmap(static_cast<GpBitmap*>(img), out, background.Value());
    });
}

// Leaves colours as they are; the base the other matrices start from.
ColorMatrix IdentityMatrix()
{
    ColorMatrix m{};
    for (int i = 0; i < 5; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

// GDI+ multiplies the row vector (r, g, b, a, 1) by the matrix, so row 4
// holds the offsets (in units of full scale) and column j makes channel j.
ColorMatrix BrightenMatrix()
{
    // A channel at 0.5 becomes 0.5 * 1.05 + 0.05 = 0.575, black rises to 0.05, and white exceeds 1
    // and is clamped. Alpha keeps its identity column.
    ColorMatrix m = IdentityMatrix();
    for (int c = 0; c < 3; ++c) {
        m.m[c][c] = 1.05f;
        m.m[4][c] = 0.05f;
    }
    return m;
}

ColorMatrix GreyMatrix()
{
    // The weights add up to 1, so white stays white and greys keep their level. The three output
    // columns are alike: pure red (1, 0, 0) gives 0.3 in each channel.
    static const float weight[3] = {0.3f, 0.59f, 0.11f};
    ColorMatrix m = IdentityMatrix();
    for (int in = 0; in < 3; ++in)
        for (int out = 0; out < 3; ++out)
            m.m[in][out] = weight[in];
    return m;
}

ImageAttributes::ImageAttributes() : Wrapper(FreeAttributes)
{
    Create([](GpImageAttributes** out) { return GdipCreateImageAttributes(out); });
}

Status ImageAttributes::SetColorMatrix(const ColorMatrix& matrix)
{
    return Call([&](GpImageAttributes* a) {
        // TRUE switches the adjustment on. A second call replaces the first matrix, so effects to
        // be combined must be multiplied into one.
        return GdipSetImageAttributesColorMatrix(a, ColorAdjustTypeDefault, TRUE, &matrix,
                                                 nullptr, ColorMatrixFlagsDefault);
    });
}

// Pixels whose red, green and blue each lie between low and high are drawn transparent; equal
// bounds key out a single colour.
Status ImageAttributes::SetColorKey(Color low, Color high)
{
    return Call([&](GpImageAttributes* a) {
        return GdipSetImageAttributesColorKeys(a, ColorAdjustTypeDefault, TRUE, low.Value(),
                                               high.Value());
    });
}

} // namespace gfx
