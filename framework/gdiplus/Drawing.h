// Pens, brushes and paths.
#pragma once
#include "framework/gdiplus/Core.h"

namespace gfx {

// Outline style for lines and shapes. Move-only, because the native handle has a single owner.
class Pen : public detail::Wrapper<Gdiplus::GpPen> {
public:
    explicit Pen(Color color, float width = 1.0f);
    Pen(Pen&&) = default;
    Pen& operator=(Pen&&) = default;

    Status SetColor(Color color);
    Status SetWidth(float width);
    // start and end shape the two ends of an open line; dash shapes the ends of the dashes inside
    // it, so it shows only with a dashed style.
    Status SetLineCap(Gdiplus::LineCap start, Gdiplus::LineCap end,
                      Gdiplus::DashCap dash = Gdiplus::DashCapFlat);
    Status SetDashStyle(Gdiplus::DashStyle style);
};

// What every fill takes; made through SolidBrush or LinearGradientBrush.
class Brush : public detail::Wrapper<Gdiplus::GpBrush> {
public:
    Brush(Brush&&) = default;
    Brush& operator=(Brush&&) = default;

protected:
    // Protected so that a bare Brush, which would hold no native handle, cannot be made directly.
    Brush();
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(Color color);
    SolidBrush(SolidBrush&&) = default;
    SolidBrush& operator=(SolidBrush&&) = default;

    Status SetColor(Color color);
    // Color(0) on failure; check LastStatus when that matters.
    Color GetColor() const;
};

class LinearGradientBrush : public Brush {
public:
    // from at point1 to to at point2, tiled beyond.
    LinearGradientBrush(PointF point1, PointF point2, Color from, Color to);
    LinearGradientBrush(LinearGradientBrush&&) = default;
    LinearGradientBrush& operator=(LinearGradientBrush&&) = default;
};

// A list of figures built up in call order. Within an open figure, GDI+ joins a new line or arc to
// the previous end point with a straight line.
class GraphicsPath : public detail::Wrapper<Gdiplus::GpPath> {
public:
    explicit GraphicsPath(Gdiplus::FillMode mode = Gdiplus::FillModeAlternate);
    GraphicsPath(GraphicsPath&&) = default;
    GraphicsPath& operator=(GraphicsPath&&) = default;

    Status AddLine(float x1, float y1, float x2, float y2);
    Status AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle);
    Status AddBezier(PointF p1, PointF p2, PointF p3, PointF p4);
    Status AddRectangle(const RectF& rect);
    Status AddEllipse(const RectF& rect);
    // The next segment begins a new figure; the current one is left open.
    Status StartFigure();
    // Joins the last point of the current figure to its first, then ends that figure.
    Status CloseFigure();
};

} // namespace gfx
