// A GDI+ drawing surface over a device context or an image.
#pragma once
#include "framework/gdiplus/Core.h"
#include "framework/gdiplus/Drawing.h"
#include "framework/gdiplus/Image.h"
#include "framework/gdiplus/Text.h"
#include <string_view>

namespace gfx {

class Graphics : public detail::Wrapper<Gdiplus::GpGraphics> {
public:
    explicit Graphics(HDC dc);
    // Draws into image, which must outlive this object.
    explicit Graphics(Image& image);
    Graphics(Graphics&&) = default;
    Graphics& operator=(Graphics&&) = default;

    Status SetSmoothingMode(Gdiplus::SmoothingMode mode);
    Status SetTextRenderingHint(Gdiplus::TextRenderingHint hint);
    Status SetInterpolationMode(Gdiplus::InterpolationMode mode);
    Status SetPixelOffsetMode(Gdiplus::PixelOffsetMode mode);
    Status SetCompositingMode(Gdiplus::CompositingMode mode);
    Status SetCompositingQuality(Gdiplus::CompositingQuality quality);

    Status Clear(Color color);

    // At the image's size in pixels, whatever resolution the file gives it.
    Status DrawImage(const Image& image, float x, float y);
    Status DrawImage(const Image& image, float x, float y, float width, float height);
    // The part src of image (in pixels) stretched over dest.
    Status DrawImage(const Image& image, const Rect& dest, const Rect& src,
                     const ImageAttributes* attributes = nullptr);

    Status DrawLine(const Pen& pen, float x1, float y1, float x2, float y2);
    Status DrawLines(const Pen& pen, const PointF* points, int count);
    Status DrawRectangle(const Pen& pen, float x, float y, float width, float height);
    Status FillRectangle(const Brush& brush, float x, float y, float width, float height);
    Status DrawEllipse(const Pen& pen, float x, float y, float width, float height);
    Status FillEllipse(const Brush& brush, float x, float y, float width, float height);
    // Angles in degrees, 0 at 3 o'clock, growing clockwise.
    Status DrawArc(const Pen& pen, float x, float y, float width, float height,
                   float startAngle, float sweepAngle);
    Status FillPie(const Brush& brush, float x, float y, float width, float height,
                   float startAngle, float sweepAngle);
    // Cardinal spline through the points.
    Status DrawCurve(const Pen& pen, const PointF* points, int count, float tension = 0.5f);
    Status DrawBezier(const Pen& pen, PointF p1, PointF p2, PointF p3, PointF p4);
    Status FillPolygon(const Brush& brush, const PointF* points, int count,
                       Gdiplus::FillMode mode = Gdiplus::FillModeAlternate);
    Status DrawPath(const Pen& pen, const GraphicsPath& path);
    Status FillPath(const Brush& brush, const GraphicsPath& path);

    // format may be null (GDI+'s default layout).
    Status DrawString(std::u16string_view text, const Font& font, const RectF& layout,
                      const StringFormat* format, const Brush& brush);
    Status DrawString(std::u16string_view text, const Font& font, PointF origin,
                      const StringFormat* format, const Brush& brush);
    Status MeasureString(std::u16string_view text, const Font& font, const RectF& layout,
                         const StringFormat* format, RectF* box);
    Status MeasureString(std::u16string_view text, const Font& font, PointF origin,
                         const StringFormat* format, RectF* box);

    Status SetClip(const RectF& rect, Gdiplus::CombineMode mode = Gdiplus::CombineModeReplace);
    Status ResetClip();
    Status TranslateTransform(float dx, float dy,
                              Gdiplus::MatrixOrder order = Gdiplus::MatrixOrderPrepend);
    Status RotateTransform(float degrees,
                           Gdiplus::MatrixOrder order = Gdiplus::MatrixOrderPrepend);
    Status ResetTransform();

    // A DC over the surface for GDI calls; null on failure. Give it back
    // with ReleaseHDC before drawing with this object again.
    HDC GetHDC();
    Status ReleaseHDC(HDC dc);
    Status Flush(Gdiplus::FlushIntention intention = Gdiplus::FlushIntentionFlush);
};

} // namespace gfx
