/*
 * Makes native pens, brushes and paths and forwards later changes to GDI+'s flat calls. A
 * constructor hands its free function to the base and then runs Create, so a failed creation
 * throws nothing: it leaves an empty object with the reason in LastStatus. The other methods go
 * through Call, which holds the session lock and skips GDI+ when there is no handle.
 */
#include "framework/gdiplus/Drawing.h"

namespace gfx {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {
// These take void* because Tracked stores one untyped function pointer; the cast must match the
// type the wrapper's Create makes.
void FreePen(void* p) { GdipDeletePen(static_cast<GpPen*>(p)); }
void FreeBrush(void* p) { GdipDeleteBrush(static_cast<GpBrush*>(p)); }
void FreePath(void* p) { GdipDeletePath(static_cast<GpPath*>(p)); }
} // namespace

// UnitWorld makes width follow the world transform of the surface drawn on: a width of 2 under a
// scale of 3 comes out 6 wide.
Pen::Pen(Color color, float width) : Wrapper(FreePen)
{
    Create([&](GpPen** out) { return GdipCreatePen1(color.Value(), width, UnitWorld, out); });
}

Status Pen::SetColor(Color color)
{
    return Call([&](GpPen* p) { return GdipSetPenColor(p, color.Value()); });
}

Status Pen::SetWidth(float width)
{
    return Call([&](GpPen* p) { return GdipSetPenWidth(p, width); });
}

Status Pen::SetLineCap(LineCap start, LineCap end, DashCap dash)
{
    return Call([&](GpPen* p) { return GdipSetPenLineCap197819(p, start, end, dash); });
}

Status Pen::SetDashStyle(DashStyle style)
{
    return Call([&](GpPen* p) { return GdipSetPenDashStyle(p, style); });
}

// Registers the deleter but creates nothing. The derived constructor must run Create; until then
// the status is WrongState.
Brush::Brush() : Wrapper(FreeBrush) {}

SolidBrush::SolidBrush(Color color)
{
    Create([&](GpBrush** out) {
        // The flat call wants a GpSolidFill**, which does not convert to GpBrush**, so a typed
        // local takes the result and is upcast afterwards. On failure Create ignores *out.
        GpSolidFill* fill = nullptr;
        Status s = GdipCreateSolidFill(color.Value(), &fill);
        *out = fill;
        return s;
    });
}

Status SolidBrush::SetColor(Color color)
{
    return Call([&](GpBrush* b) {
        // The downcast matches because the constructor made this handle as a GpSolidFill.
        return GdipSetSolidFillColor(static_cast<GpSolidFill*>(b), color.Value());
    });
}

Color SolidBrush::GetColor() const
{
    // Stays 0 when the call fails, so the caller gets transparent black; LastStatus tells that
    // apart from a brush really of that colour.
    ARGB argb = 0;
    Call([&](GpBrush* b) { return GdipGetSolidFillColor(static_cast<GpSolidFill*>(b), &argb); });
    return Color(argb);
}

LinearGradientBrush::LinearGradientBrush(PointF point1, PointF point2, Color from, Color to)
{
    Create([&](GpBrush** out) {
        // Must be qualified: inside gfx a plain PointF is the wrapper's own type, which the flat
        // call does not accept.
        Gdiplus::PointF a(point1.X, point1.Y), b(point2.X, point2.Y);
        GpLineGradient* line = nullptr;
        Status s = GdipCreateLineBrush(&a, &b, from.Value(), to.Value(), WrapModeTile, &line);
        *out = line;
        return s;
    });
}

GraphicsPath::GraphicsPath(FillMode mode) : Wrapper(FreePath)
{
    Create([&](GpPath** out) { return GdipCreatePath(mode, out); });
}

Status GraphicsPath::AddLine(float x1, float y1, float x2, float y2)
{
    return Call([&](GpPath* p) { return GdipAddPathLine(p, x1, y1, x2, y2); });
}

Status GraphicsPath::AddArc(float x, float y, float width, float height, float startAngle,
                            float sweepAngle)
{
    return Call([&](GpPath* p) {
        return GdipAddPathArc(p, x, y, width, height, startAngle, sweepAngle);
    });
}

Status GraphicsPath::AddBezier(PointF p1, PointF p2, PointF p3, PointF p4)
{
    return Call([&](GpPath* p) {
        return GdipAddPathBezier(p, p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
    });
}

Status GraphicsPath::AddRectangle(const RectF& r)
{
    return Call([&](GpPath* p) { return GdipAddPathRectangle(p, r.X, r.Y, r.Width, r.Height); });
}

Status GraphicsPath::AddEllipse(const RectF& r)
{
    return Call([&](GpPath* p) { return GdipAddPathEllipse(p, r.X, r.Y, r.Width, r.Height); });
}

Status GraphicsPath::StartFigure()
{
    return Call([](GpPath* p) { return GdipStartPathFigure(p); });
}

Status GraphicsPath::CloseFigure()
{
    return Call([](GpPath* p) { return GdipClosePathFigure(p); });
}

} // namespace gfx
