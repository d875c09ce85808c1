/*
 * Turns drawing requests into flat calls on one native graphics handle, made from a device context
 * or an image. Settings, clip and transform go through Call; drawing with a pen, brush, font or
 * image goes through CallWith, which answers InvalidParameter for an empty one before GDI+ sees
 * it. Further arguments are checked inside the lambdas. Settings, clip and transform stay on the
 * handle and shape later drawing, so the order of calls matters.
 */
#include "framework/gdiplus/Graphics.h"
#include <vector>

namespace gfx {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

void FreeGraphics(void* p) { GdipDeleteGraphics(static_cast<GpGraphics*>(p)); }

// Copies the points into GDI+'s own type. A null pointer or a count of 0 or less gives an empty
// vector, which the callers turn into InvalidParameter; otherwise the size equals count, so they
// may pass count along with data().
std::vector<Gdiplus::PointF> ToNative(const PointF* points, int count)
{
    std::vector<Gdiplus::PointF> out;
    if (points && count > 0) {
        out.reserve(count);
        for (int i = 0; i < count; ++i)
            out.emplace_back(points[i].X, points[i].Y);
    }
    return out;
}

Gdiplus::RectF ToNative(const RectF& r) { return Gdiplus::RectF{r.X, r.Y, r.Width, r.Height}; }


} // namespace

Graphics::Graphics(HDC dc) : Wrapper(FreeGraphics)
{
    // The null test sits inside the lambda so that its result reaches LastStatus through Create
    // like any other failure. While GDI+ is down, GdiplusNotInitialized comes first.
    Create([&](GpGraphics** out) { return dc ? GdipCreateFromHDC(dc, out) : InvalidParameter; });
}

Graphics::Graphics(Image& image) : Wrapper(FreeGraphics)
{
    // Create holds the session lock while this runs, so a shut-down cannot free the image between
    // the test and its use.
    Create([&](GpGraphics** out) {
        Status s = detail::Needs(image.Native());
        return s == Ok ? GdipGetImageGraphicsContext(image.Native(), out) : s;
    });
}

Status Graphics::SetSmoothingMode(SmoothingMode mode)
{
    return Call([&](GpGraphics* g) { return GdipSetSmoothingMode(g, mode); });
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint)
{
    return Call([&](GpGraphics* g) { return GdipSetTextRenderingHint(g, hint); });
}

Status Graphics::SetInterpolationMode(InterpolationMode mode)
{
    return Call([&](GpGraphics* g) { return GdipSetInterpolationMode(g, mode); });
}

Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode)
{
    return Call([&](GpGraphics* g) { return GdipSetPixelOffsetMode(g, mode); });
}

// SourceOver blends by alpha; SourceCopy overwrites the target, alpha included.
Status Graphics::SetCompositingMode(CompositingMode mode)
{
    return Call([&](GpGraphics* g) { return GdipSetCompositingMode(g, mode); });
}

Status Graphics::SetCompositingQuality(CompositingQuality quality)
{
    return Call([&](GpGraphics* g) { return GdipSetCompositingQuality(g, quality); });
}

// Replaces pixels instead of blending, so clearing a bitmap with Color(0) makes it fully
// transparent.
Status Graphics::Clear(Color color)
{
    return Call([&](GpGraphics* g) { return GdipGraphicsClear(g, color.Value()); });
}

// GDI+'s own "draw at a point" scales by the file's resolution; a skin
// picture is meant pixel for pixel.
Status Graphics::DrawImage(const Image& image, float x, float y)
{
    return CallWith(image.Native(), [&](GpGraphics* g, GpImage* img) {
        // The pixel size is passed as an explicit destination size. A 100 by 50 picture marked 192
        // dpi would shrink to 50 by 25 on a 96 dpi surface if drawn at a point; here it stays 100
        // by 50, before any world transform.
        UINT w = 0, h = 0;
        Status s = GdipGetImageWidth(img, &w);
        if (s == Ok)
            s = GdipGetImageHeight(img, &h);
        return s == Ok ? GdipDrawImageRect(g, img, x, y, REAL(w), REAL(h)) : s;
    });
}

Status Graphics::DrawImage(const Image& image, float x, float y, float width, float height)
{
    return CallWith(image.Native(), [&](GpGraphics* g, GpImage* img) {
        return GdipDrawImageRect(g, img, x, y, width, height);
    });
}

Status Graphics::DrawImage(const Image& image, const Rect& dest, const Rect& src,
                           const ImageAttributes* attributes)
{
    return CallWith(image.Native(), [&](GpGraphics* g, GpImage* img) {
        // Null attributes mean none, but a given object without a handle is an error: passing on
        // its null handle would draw the picture without the requested adjustments.
        if (attributes && !attributes->IsValid())
            return InvalidParameter;
        // UnitPixel applies to src; dest is in world coordinates. The last two nulls are the abort
        // callback and its data.
        return GdipDrawImageRectRectI(g, img, dest.X, dest.Y, dest.Width, dest.Height, src.X,
                                      src.Y, src.Width, src.Height, UnitPixel,
                                      attributes ? attributes->Native() : nullptr, nullptr,
                                      nullptr);
    });
}

Status Graphics::DrawLine(const Pen& pen, float x1, float y1, float x2, float y2)
{
    return CallWith(pen.Native(), [&](GpGraphics* g, GpPen* p) {
        return GdipDrawLine(g, p, x1, y1, x2, y2);
    });
}

Status Graphics::DrawLines(const Pen& pen, const PointF* points, int count)
{
    auto pts = ToNative(points, count);
    return CallWith(pen.Native(), [&](GpGraphics* g, GpPen* p) {
        // A single point passes this test and is left for GDI+ to judge.
        return pts.empty() ? InvalidParameter : GdipDrawLines(g, p, pts.data(), count);
    });
}

// The pen is centred on the edge, so with a width of 10 a 1-pixel outline covers 11 columns, while
// FillRectangle covers 10.
Status Graphics::DrawRectangle(const Pen& pen, float x, float y, float width, float height)
{
    return CallWith(pen.Native(), [&](GpGraphics* g, GpPen* p) {
        return GdipDrawRectangle(g, p, x, y, width, height);
    });
}

Status Graphics::FillRectangle(const Brush& brush, float x, float y, float width, float height)
{
    return CallWith(brush.Native(), [&](GpGraphics* g, GpBrush* b) {
        return GdipFillRectangle(g, b, x, y, width, height);
    });
}

Status Graphics::DrawEllipse(const Pen& pen, float x, float y, float width, float height)
{
    return CallWith(pen.Native(), [&](GpGraphics* g, GpPen* p) {
        return GdipDrawEllipse(g, p, x, y, width, height);
    });
}

Status Graphics::FillEllipse(const Brush& brush, float x, float y, float width, float height)
{
    return CallWith(brush.Native(), [&](GpGraphics* g, GpBrush* b) {
        return GdipFillEllipse(g, b, x, y, width, height);
    });
}

// The rectangle bounds the whole ellipse of which the arc is a part, not the arc itself.
Status Graphics::DrawArc(const Pen& pen, float x, float y, float width, float height,
                         float startAngle, float sweepAngle)
{
    return CallWith(pen.Native(), [&](GpGraphics* g, GpPen* p) {
        return GdipDrawArc(g, p, x, y, width, height, startAngle, sweepAngle);
    });
}

Status Graphics::FillPie(const Brush& brush, float x, float y, float width, float height,
                         float startAngle, float sweepAngle)
{
    return CallWith(brush.Native(), [&](GpGraphics* g, GpBrush* b) {
        return GdipFillPie(g, b, x, y, width, height, startAngle, sweepAngle);
    });
}

// tension 0 gives straight segments between the points; larger values bend the curve more.
Status Graphics::DrawCurve(const Pen& pen, const PointF* points, int count, float tension)
{
    auto pts = ToNative(points, count);
    return CallWith(pen.Native(), [&](GpGraphics* g, GpPen* p) {
        return pts.empty() ? InvalidParameter : GdipDrawCurve2(g, p, pts.data(), count, tension);
    });
}

Status Graphics::DrawBezier(const Pen& pen, PointF p1, PointF p2, PointF p3, PointF p4)
{
    return CallWith(pen.Native(), [&](GpGraphics* g, GpPen* p) {
        return GdipDrawBezier(g, p, p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
    });
}

// GDI+ joins the last point to the first, so the caller need not repeat it.
Status Graphics::FillPolygon(const Brush& brush, const PointF* points, int count, FillMode mode)
{
    auto pts = ToNative(points, count);
    return CallWith(brush.Native(), [&](GpGraphics* g, GpBrush* b) {
        return pts.empty() ? InvalidParameter : GdipFillPolygon(g, b, pts.data(), count, mode);
    });
}

Status Graphics::DrawPath(const Pen& pen, const GraphicsPath& path)
{
    return CallWith(pen.Native(), [&](GpGraphics* g, GpPen* p) {
        // CallWith covers one argument, the pen, so the path needs its own test.
        return path.IsValid() ? GdipDrawPath(g, p, path.Native()) : InvalidParameter;
    });
}

Status Graphics::FillPath(const Brush& brush, const GraphicsPath& path)
{
    return CallWith(brush.Native(), [&](GpGraphics* g, GpBrush* b) {
        return path.IsValid() ? GdipFillPath(g, b, path.Native()) : InvalidParameter;
    });
}

Status Graphics::DrawString(std::u16string_view text, const Font& font, const RectF& layout,
                            const StringFormat* format, const Brush& brush)
{
    Gdiplus::RectF rect = ToNative(layout);
    return CallWith(font.Native(), [&](GpGraphics* g, GpFont* f) {
        // A null format is allowed and an empty one is not, because its null handle would quietly
        // select the default layout. The brush is tested here since CallWith looks only at the
        // font.
        if ((format && !format->IsValid()) || !brush.IsValid())
            return InvalidParameter;
        // The length is passed explicitly, so the view need not end in a null character.
        return GdipDrawString(g, text.data(), INT(text.size()), f, &rect,
                              format ? format->Native() : nullptr, brush.Native());
    });
}

Status Graphics::DrawString(std::u16string_view text, const Font& font, PointF origin,
                            const StringFormat* format, const Brush& brush)
{
    // A layout of zero width and height sets no bounds in GDI+: the text starts at origin and is
    // not wrapped or clipped to a box.
    return DrawString(text, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
}

Status Graphics::MeasureString(std::u16string_view text, const Font& font, const RectF& layout,
                               const StringFormat* format, RectF* box)
{
    // Cleared before anything can fail, so a caller that ignores the status reads an empty box
    // rather than old values.
    if (box)
        *box = RectF();
    Gdiplus::RectF rect = ToNative(layout), out{};
    return CallWith(font.Native(), [&](GpGraphics* g, GpFont* f) {
        if ((format && !format->IsValid()) || !box)
            return InvalidParameter;
        // Measures into a local that is copied to box only on success. The two nulls decline the
        // counts of characters and lines that fit.
        Status s = GdipMeasureString(g, text.data(), INT(text.size()), f, &rect,
                                     format ? format->Native() : nullptr, &out, nullptr, nullptr);
        if (s == Ok)
            *box = RectF(out.X, out.Y, out.Width, out.Height);
        return s;
    });
}

Status Graphics::MeasureString(std::u16string_view text, const Font& font, PointF origin,
                               const StringFormat* format, RectF* box)
{
    return MeasureString(text, font, RectF(origin.X, origin.Y, 0, 0), format, box);
}

// Replace drops the old clip, while Intersect narrows it. The rectangle goes through the world
// transform in force at this call; later transforms do not move the clip.
Status Graphics::SetClip(const RectF& r, CombineMode mode)
{
    return Call([&](GpGraphics* g) { return GdipSetClipRect(g, r.X, r.Y, r.Width, r.Height, mode); });
}

Status Graphics::ResetClip()
{
    return Call([](GpGraphics* g) { return GdipResetClip(g); });
}

// With Prepend the new step acts on points before the existing transform. After
// RotateTransform(90), TranslateTransform(10, 0) takes (0, 0) to (10, 0) and then to (0, 10), so
// drawing moves down, not right.
Status Graphics::TranslateTransform(float dx, float dy, MatrixOrder order)
{
    return Call([&](GpGraphics* g) { return GdipTranslateWorldTransform(g, dx, dy, order); });
}

// Turns clockwise about the origin. To turn about (50, 50) with Prepend, translate by (50, 50),
// rotate, then translate by (-50, -50).
Status Graphics::RotateTransform(float degrees, MatrixOrder order)
{
    return Call([&](GpGraphics* g) { return GdipRotateWorldTransform(g, degrees, order); });
}

Status Graphics::ResetTransform()
{
    return Call([](GpGraphics* g) { return GdipResetWorldTransform(g); });
}

HDC Graphics::GetHDC()
{
    HDC dc = nullptr;
    // The session lock is held for this call only, not until ReleaseHDC. Until the DC is given
    // back, GDI+ answers other calls on this surface with ObjectBusy.
    Status s = Call([&](GpGraphics* g) { return GdipGetDC(g, &dc); });
    return s == Ok ? dc : nullptr;
}

Status Graphics::ReleaseHDC(HDC dc)
{
    return Call([&](GpGraphics* g) { return dc ? GdipReleaseDC(g, dc) : InvalidParameter; });
}

// FlushIntentionFlush starts pending work without waiting; FlushIntentionSync returns once it is
// done.
Status Graphics::Flush(FlushIntention intention)
{
    return Call([&](GpGraphics* g) { return GdipFlush(g, intention); });
}

} // namespace gfx
