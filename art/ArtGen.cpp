// Draws the programs' pictures from the table in pictures.txt: PNG pictures
// for the Resources folder, BMP dialog backgrounds and ICO icons for the
// resource compiler. Run by the build:
//   artgen <table> <png folder> <resource folder> <font file>
// One table line: name width height shape looks [key=value ...]. A name
// with an extension is written as it is; otherwise each letter of looks
// writes one file: N name.png, H name_H.png, D name_D.png.
#include "framework/WinHeaders.h"
#include "framework/gdiplus/Gfx.h"
#include "gdi/Colour.h"
#include "art/IcoFile.h"
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using gfx::Color;
using gfx::ARGB;
using gfx::BitmapData;

// The dark theme.
constexpr ARGB kBack = 0xFF14171C;       // window ground
constexpr ARGB kPanel = 0xFF1F252D;      // raised surfaces
constexpr ARGB kEdge = 0xFF3A4552;
constexpr ARGB kText = 0xFFD6DEE8;
constexpr ARGB kAccent = 0xFF2FB7C9;
constexpr ARGB kAccentHot = 0xFF63DDEB;
constexpr ARGB kAccentDeep = 0xFF1B5965;
constexpr ARGB kDanger = 0xFFE0524A;
constexpr ARGB kOffFill = 0xFF2A2D31;
constexpr ARGB kOffEdge = 0xFF3C4046;
constexpr ARGB kOffText = 0xFF6B7078;

struct Look {
    ARGB fill, edge, ink;
};
// Any letter other than H and D gets the normal colours, so an unfamiliar letter in a row still
// draws.
Look LookOf(char look)
{
    switch (look) {
    case 'H': return {kAccentDeep, kAccentHot, 0xFFFFFFFF};
    case 'D': return {kOffFill, kOffEdge, kOffText};
    default: return {kPanel, kEdge, kText};
    }
}

// One parsed table line. ParseRow fills it, and the drawing code reads the optional settings
// through Param, so a new key needs no new field.
struct Row {
    std::string name, shape, looks;
    int width = 0, height = 0;
    std::map<std::string, std::string> params;
    // The fallback serves only a key that is absent. A key written with an empty value returns the
    // empty string.
    std::string Param(const std::string& key, const std::string& fallback = "") const
    {
        auto it = params.find(key);
        return it == params.end() ? fallback : it->second;
    }
};

// The first call measures and the second converts. The length is passed explicitly, so no
// terminator is counted, and an empty string stays empty.
std::u16string Widen(const std::string& s)
{
    std::u16string out;
    int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), int(s.size()), nullptr, 0);
    out.resize(size_t(n));
    MultiByteToWideChar(CP_UTF8, 0, s.c_str(), int(s.size()), out.data(), n);
    return out;
}

// Unix paths from the build become Wine's Z: paths.
std::u16string WinPath(const std::string& path)
{
    std::string p = path;
    // Only an absolute path gets the drive: /tmp/a.png becomes Z:\tmp\a.png, while out/a.png
    // merely becomes out\a.png.
    if (!p.empty() && p[0] == '/') p = "Z:" + p;
    for (char& c : p)
        if (c == '/') c = '\\';
    return Widen(p);
}

// Takes exactly six hex digits and makes the colour opaque: 2FB7C9 gives 0xFF2FB7C9. Another
// length, including the empty string of a missing parameter, gives the fallback.
ARGB ParseColour(const std::string& hex, ARGB fallback)
{
    if (hex.size() != 6) return fallback;
    return 0xFF000000u | ARGB(std::stoul(hex, nullptr, 16));
}

// Points at the collection that main owns, and only while the table is being worked through. It
// stays null when the font did not load, and Text then draws nothing.
gfx::PrivateFontCollection* g_fonts = nullptr;

void RoundRect(gfx::GraphicsPath& path, float x, float y, float w, float h, float r)
{
    // The radius is held to half the shorter side, or opposite corners would overlap. A 20 x 10
    // box asked for radius 8 gets 5, which makes fully round ends.
    r = std::min(r, std::min(w, h) / 2);
    if (r <= 0.5f) {
        path.AddRectangle(gfx::RectF(x, y, w, h));
        return;
    }
    float d = 2 * r;
    // The arcs run clockwise from the left side, and GDI+ joins each to the one before with a
    // straight line. The top, right and bottom sides arise that way; closing the figure adds the
    // left one.
    path.AddArc(x, y, d, d, 180, 90);
    path.AddArc(x + w - d, y, d, d, 270, 90);
    path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
    path.AddArc(x, y + h - d, d, d, 90, 90);
    path.CloseFigure();
}

void FillRound(gfx::Graphics& g, ARGB fill, ARGB edge, float x, float y, float w, float h, float r)
{
    gfx::GraphicsPath path;
    // The inset of half a pixel keeps the one-pixel outline within the box: a 10-pixel width gives
    // a path from 0.5 to 9.5, whose line covers 0 to 10.
    RoundRect(path, x + 0.5f, y + 0.5f, w - 1, h - 1, r);
    g.FillPath(gfx::SolidBrush(Color(fill)), path);
    // An edge of 0 means no outline.
    if (edge) g.DrawPath(gfx::Pen(Color(edge), 1.0f), path);
}

void Text(gfx::Graphics& g, const std::string& text, ARGB ink, const gfx::RectF& box, float size,
          Gdiplus::StringAlignment align = Gdiplus::StringAlignmentCenter)
{
    if (text.empty() || !g_fonts) return;
    std::vector<gfx::FontFamily> families = g_fonts->GetFamilies();
    if (families.empty()) return;
    // The art's font file is a bold face.
    gfx::Font font(families[0], size, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    gfx::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
    // This aligns along the line, the next call across it, so text is centred vertically in its
    // box whatever align says.
    format.SetAlignment(align);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    g.DrawString(Widen(text), font, box, &format, gfx::SolidBrush(Color(ink)));
}

// --- Glyphs, drawn into the square (x, y, s).
void Glyph(gfx::Graphics& g, const std::string& kind, ARGB ink, float x, float y, float s)
{
    // The line grows with the glyph but not below 1.5 pixels: a square of 36 gives 4, one of 9
    // would give 1 and is raised.
    gfx::Pen pen(Color(ink), std::max(1.5f, s / 9));
    pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound);
    const float c = s / 2, m = s * 0.28f;
    if (kind == "close") {
        g.DrawLine(pen, x + m, y + m, x + s - m, y + s - m);
        g.DrawLine(pen, x + s - m, y + m, x + m, y + s - m);
    } else if (kind == "min") {
        g.DrawLine(pen, x + m, y + s * 0.62f, x + s - m, y + s * 0.62f);
    } else if (kind == "gear") {
        // Eight teeth, 45 degrees apart, reach from 0.22 to 0.36 of the size. The ring drawn
        // afterwards has radius 0.18, so the teeth start just outside its line's middle.
        for (int i = 0; i < 8; ++i) {
            float a = float(i) * 3.14159f / 4;
            g.DrawLine(pen, x + c + std::cos(a) * s * 0.22f, y + c + std::sin(a) * s * 0.22f,
                       x + c + std::cos(a) * s * 0.36f, y + c + std::sin(a) * s * 0.36f);
        }
        g.DrawEllipse(pen, x + c - s * 0.18f, y + c - s * 0.18f, s * 0.36f, s * 0.36f);
    } else if (kind == "fan") {
        // Three blades of 60 degrees start at 0, 120 and 240, so the gaps are as wide as the
        // blades.
        gfx::SolidBrush brush{Color(ink)};
        for (int i = 0; i < 3; ++i)
            g.FillPie(brush, x + s * 0.15f, y + s * 0.15f, s * 0.7f, s * 0.7f, float(i) * 120, 60);
        // The hub is painted in the window ground colour, not cut out, so it shows dark on any
        // other fill.
        g.FillEllipse(gfx::SolidBrush(Color(kBack)), x + c - s * 0.08f, y + c - s * 0.08f, s * 0.16f, s * 0.16f);
    } else if (kind == "check") {
        g.DrawLine(pen, x + s * 0.25f, y + s * 0.52f, x + s * 0.43f, y + s * 0.7f);
        g.DrawLine(pen, x + s * 0.43f, y + s * 0.7f, x + s * 0.76f, y + s * 0.32f);
    } else if (kind == "lock" || kind == "unlock") {
        g.DrawRectangle(pen, x + s * 0.28f, y + s * 0.46f, s * 0.44f, s * 0.34f);
        // Both locks share the body. The open one only moves its shackle to the right by 0.14 of
        // the size.
        float shift = kind == "unlock" ? s * 0.14f : 0;
        // Angles run clockwise with y pointing down, so 180 degrees from 180 passes through the
        // top and gives the upper half of the ellipse.
        g.DrawArc(pen, x + s * 0.34f + shift, y + s * 0.2f, s * 0.32f, s * 0.4f, 180, 180);
    } else if (kind == "chip") {
        g.DrawRectangle(pen, x + s * 0.3f, y + s * 0.3f, s * 0.4f, s * 0.4f);
        for (int i = 0; i < 3; ++i) {
            // The pins stand at 0.38, 0.50 and 0.62 of the size, symmetrical about the middle.
            // Each step draws one above the body and one below.
            float t = s * (0.38f + 0.12f * float(i));
            g.DrawLine(pen, x + t, y + s * 0.14f, x + t, y + s * 0.26f);
            g.DrawLine(pen, x + t, y + s * 0.74f, x + t, y + s * 0.86f);
        }
    } else if (kind == "scan") {
        g.DrawEllipse(pen, x + s * 0.2f, y + s * 0.2f, s * 0.42f, s * 0.42f);
        g.DrawLine(pen, x + s * 0.56f, y + s * 0.56f, x + s * 0.8f, y + s * 0.8f);
    } else if (kind == "save") {
        g.DrawLine(pen, x + c, y + s * 0.2f, x + c, y + s * 0.62f);
        g.DrawLine(pen, x + s * 0.32f, y + s * 0.45f, x + c, y + s * 0.65f);
        g.DrawLine(pen, x + s * 0.68f, y + s * 0.45f, x + c, y + s * 0.65f);
        g.DrawLine(pen, x + s * 0.22f, y + s * 0.8f, x + s * 0.78f, y + s * 0.8f);
    } else if (kind == "load") {
        g.DrawLine(pen, x + c, y + s * 0.65f, x + c, y + s * 0.22f);
        g.DrawLine(pen, x + s * 0.32f, y + s * 0.42f, x + c, y + s * 0.22f);
        g.DrawLine(pen, x + s * 0.68f, y + s * 0.42f, x + c, y + s * 0.22f);
        g.DrawLine(pen, x + s * 0.22f, y + s * 0.8f, x + s * 0.78f, y + s * 0.8f);
    } else if (kind == "dot") {
        // A kind that matches no branch draws nothing, and the caller is not told.
        g.FillEllipse(gfx::SolidBrush(Color(ink)), x + c - s * 0.2f, y + c - s * 0.2f, s * 0.4f, s * 0.4f);
    }
}

// --- Shapes. Each draws one look of a row into g (w x h).
void DrawGauge(gfx::Graphics& g, const Row& row, int w, int h)
{
    // The dial fills the largest centred square: a 200 x 160 picture gives s = 160, x = 20, y = 0.
    float s = float(std::min(w, h)), x = (float(w) - s) / 2, y = (float(h) - s) / 2;
    g.FillEllipse(gfx::SolidBrush(Color(kPanel)), x + 2, y + 2, s - 4, s - 4);
    g.DrawEllipse(gfx::Pen(Color(kEdge), 2), x + 2, y + 2, s - 4, s - 4);
    // The dial runs from 116 to 424 degrees, the gauges' arc.
    float inset = s * 0.07f;
    // A sweep of 308 degrees leaves a gap of 52, from 64 to 116, centred on 90, which points
    // straight down.
    g.DrawArc(gfx::Pen(Color(0xFF2A323C), s * 0.05f), x + inset, y + inset, s - 2 * inset, s - 2 * inset, 116, 308);
    gfx::Pen tick(Color(kEdge), 1.5f);
    // Eleven ticks bound ten steps of 30.8 degrees, together the 308 of the arc. Tick 5 lies at
    // 270, straight up. Ticks 0, 5 and 10 reach further inward. The angles must change along with
    // the arc above.
    for (int i = 0; i <= 10; ++i) {
        float a = (116.0f + 30.8f * float(i)) * 3.14159265f / 180;
        float r1 = s * 0.39f, r2 = s * (i % 5 == 0 ? 0.33f : 0.36f), c = s / 2;
        g.DrawLine(tick, x + c + std::cos(a) * r1, y + c + std::sin(a) * r1, x + c + std::cos(a) * r2,
                   y + c + std::sin(a) * r2);
    }
    Text(g, row.Param("text"), kAccent, gfx::RectF(x, y + s * 0.6f, s, s * 0.14f), s * 0.08f);
}

// Chooses the drawing by the row's shape name. A name that no branch knows draws nothing, yet
// Produce still saves the picture.
void DrawShape(gfx::Graphics& g, const Row& row, char look)
{
    const int w = row.width, h = row.height;
    const float fw = float(w), fh = float(h);
    Look l = LookOf(look);
    const std::string& shape = row.shape;
    const std::string text = row.Param("text");
    if (shape == "button") {
        // The corner radius is a quarter of the height, up to 5: height 16 gives 4, height 30
        // gives 5.
        FillRound(g, l.fill, l.edge, 0, 0, fw, fh, std::min(fh / 4, 5.0f));
        Text(g, text, l.ink, gfx::RectF(0, 0, fw, fh), std::max(7.0f, fh * 0.55f));
    } else if (shape == "tab") {
        // Panel switch: the highlighted look carries an accent underline.
        FillRound(g, l.fill, l.edge, 0, 0, fw, fh, 3);
        // Drawn after the fill so that it lies on top. It covers two pixel rows and leaves the
        // bottom row to the outline.
        if (look == 'H') g.FillRectangle(gfx::SolidBrush(Color(kAccentHot)), 3, fh - 3, fw - 6, 2);
        Text(g, text, l.ink, gfx::RectF(0, 0, fw, fh - 2), fh * 0.5f);
    } else if (shape == "glyph") {
        // A picture button; "hot=danger" paints the highlighted look red.
        ARGB fill = l.fill;
        if (look == 'H' && row.Param("hot") == "danger") fill = kDanger;
        if (row.Param("frame") == "round")
            g.FillEllipse(gfx::SolidBrush(Color(fill)), 0.5f, 0.5f, fw - 1, fh - 1);
        else
            FillRound(g, fill, l.edge, 0, 0, fw, fh, std::min(fw, fh) / 4);
        // Without text the glyph is centred. With text it takes a square at the left and the text
        // gets the rest: at 120 x 24 the glyph spans 0 to 24 and the text box is 94 wide, leaving
        // 2 pixels at the right.
        float s = std::min(fw, fh);
        if (text.empty()) {
            Glyph(g, row.Param("glyph"), l.ink, (fw - s) / 2, (fh - s) / 2, s);
        } else {
            Glyph(g, row.Param("glyph"), l.ink, 0, 0, s);
            Text(g, text, l.ink, gfx::RectF(s, 0, fw - s - 2, fh), fh * 0.5f, Gdiplus::StringAlignmentNear);
        }
    } else if (shape == "label") {
        // The ink parameter colours the normal look alone; the other looks keep their own ink.
        ARGB ink = look == 'N' ? ParseColour(row.Param("ink"), kText) : l.ink;
        // "|" stacks lines, each in its share of the height.
        std::vector<std::string> lines;
        // The loop pushes a line before it tests for the end, so even an empty text yields one
        // line and the division by the count below is valid. For "A|B" in a height of 40, each
        // line gets a band of 20 and text of 14 pixels.
        for (size_t from = 0;;) {
            size_t bar = text.find('|', from);
            lines.push_back(text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
        const float lh = fh / float(lines.size());
        const auto align = row.Param("align") == "right" ? Gdiplus::StringAlignmentFar : Gdiplus::StringAlignmentCenter;
        for (size_t i = 0; i < lines.size(); ++i)
            Text(g, lines[i], ink, gfx::RectF(0, lh * float(i), fw, lh), lh * 0.7f, align);
    } else if (shape == "gauge") {
        DrawGauge(g, row, w, h);
    } else if (shape == "marker") {
        // A halo at alpha 0x60, about 38 percent, lies under a solid core of half the width and
        // height.
        g.FillEllipse(gfx::SolidBrush(Color(0x602FB7C9)), 0, 0, fw, fh);
        g.FillEllipse(gfx::SolidBrush(Color(kAccentHot)), fw * 0.25f, fh * 0.25f, fw * 0.5f, fh * 0.5f);
    } else if (shape == "rail") {
        // Slider rail: the normal look is the empty track, the highlighted
        // look the filled part.
        ARGB fill = look == 'H' ? kAccent : 0xFF2A323C;
        // The track takes the middle 40 percent of the height, with a radius of half its
        // thickness. Height 20 gives a bar 8 high from y = 6 with radius 4, so its ends are round.
        FillRound(g, fill, look == 'H' ? 0 : kEdge, 0, fh * 0.3f, fw, fh * 0.4f, fh * 0.2f);
    } else if (shape == "thumb") {
        g.FillEllipse(gfx::SolidBrush(Color(0xFFFFFFFF)), 1, 1, fw - 2, fh - 2);
        g.DrawEllipse(gfx::Pen(Color(kAccent), 2), 1.5f, 1.5f, fw - 3, fh - 3);
    } else if (shape == "switch") {
        // On/off track; state=on lights it.
        bool on = row.Param("state") == "on";
        FillRound(g, on ? kAccent : kOffFill, on ? kAccentHot : kOffEdge, 0, 0, fw, fh, fh / 2);
        // ON is written in the left half and OFF in the right, each 4 pixels off the end, which
        // leaves the other half of the track free.
        Text(g, on ? "ON" : "OFF", on ? 0xFF0E2A30 : kOffText,
             on ? gfx::RectF(4, 0, fw / 2, fh) : gfx::RectF(fw / 2 - 4, 0, fw / 2, fh), fh * 0.45f);
    } else if (shape == "swatch") {
        // A colour dot; the highlighted look rings it.
        const ARGB fill = ParseColour(row.Param("fill"), kText);
        // The ring covers the outer two pixels, and the dot begins at 3.5, so a narrow gap
        // separates them.
        if (look == 'H') g.DrawEllipse(gfx::Pen(Color(kAccentHot), 2), 1, 1, fw - 2, fh - 2);
        g.FillEllipse(gfx::SolidBrush(Color(fill)), 3.5f, 3.5f, fw - 7, fh - 7);
        g.DrawEllipse(gfx::Pen(Color(kEdge), 1), 3.5f, 3.5f, fw - 7, fh - 7);
    } else if (shape == "knob") {
        g.FillEllipse(gfx::SolidBrush(Color(0xFFF2F5F8)), 0.5f, 0.5f, fw - 1, fh - 1);
    } else if (shape == "pin") {
        // A ring round the picture's centre (the picker fills it with the
        // colour) on a stem whose tip lies 16 px below the centre.
        const float cx = float(w / 2) + 0.5f, cy = float(h / 2) + 0.5f, tip = cy + 16;
        const gfx::PointF stem[3] = {{cx - 6, cy + 6}, {cx + 6, cy + 6}, {cx, tip}};
        // The order matters: the dark disc joins the stem, then the smaller white disc covers its
        // middle and leaves a dark ring 1.5 pixels wide.
        g.FillPolygon(gfx::SolidBrush(Color(0xFF14171C)), stem, 3);
        g.FillEllipse(gfx::SolidBrush(Color(0xFF14171C)), cx - 12, cy - 12, 24, 24);
        g.FillEllipse(gfx::SolidBrush(Color(0xFFFFFFFF)), cx - 10.5f, cy - 10.5f, 21, 21);
    } else if (shape == "panel") {
        // A chart's plot area: framed, with three faint grid lines.
        FillRound(g, 0xFF181C22, kEdge, 0, 0, fw, fh, 4);
        for (int i = 1; i < 4; ++i)
            g.DrawLine(gfx::Pen(Color(0xFF262D36), 1), 2.0f, fh * i / 4, fw - 2, fh * i / 4);
    }
}

// --- Backgrounds and icons.
// The curve editor's grid: a line at every tenth of each side (whole cells
// of width / 10 and height / 10 pixels, as the editor counts them), the
// middle lines brighter.
void DrawGrid(gfx::Graphics& g, const Row& row)
{
    // The cell size is rounded down, so leftover pixels gather at the right and bottom: width 205
    // gives cells of 20 and a last line at 200. A width of 201 puts the last line exactly on the
    // last pixel.
    const int w = row.width, h = row.height, cw = w / 10, ch = h / 10;
    // With smoothing off, the one-pixel lines stay sharp and are not spread over two pixel rows.
    g.SetSmoothingMode(Gdiplus::SmoothingModeNone);
    g.Clear(Color(0xFF101317));
    gfx::Pen line(Color(0xFF2A323C), 1), middle(Color(kEdge), 1);
    for (int i = 0; i <= 10; ++i) {
        gfx::Pen& pen = i == 5 ? middle : line;
        g.DrawLine(pen, float(i * cw), 0.0f, float(i * cw), float(h - 1));
        g.DrawLine(pen, 0.0f, float(i * ch), float(w - 1), float(i * ch));
    }
}


// labels="x,y,TEXT|x,y,TEXT...": captions and lines of text printed on a
// background at labelsize pixels (13 unless given).
void DrawLabels(gfx::Graphics& g, const Row& row)
{
    const std::string all = row.Param("labels");
    const float size = std::stof(row.Param("labelsize", "13"));
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('|', start);
        if (end == std::string::npos) end = all.size();
        const std::string item = all.substr(start, end - start);
        start = end + 1;
        // Only the first two commas separate, so the text may hold commas itself: "14,60,A,B"
        // prints "A,B" at 14, 60. An item with fewer than two commas is skipped.
        const size_t a = item.find(','), b = a == std::string::npos ? a : item.find(',', a + 1);
        if (b == std::string::npos) continue;
        const float x = std::stof(item.substr(0, a)), y = std::stof(item.substr(a + 1, b - a - 1));
        // The y value is the top of a box 1.6 times the text size, 20.8 pixels for 13, in which
        // the text is centred; it is not a baseline. The box ends 8 pixels short of the right
        // side.
        Text(g, item.substr(b + 1), kText, gfx::RectF(x, y, float(row.width) - x - 8, size * 1.6f), size,
             Gdiplus::StringAlignmentNear);
    }
}

// Shape "grid" and shape "box" have branches of their own, and every other name gets the main
// window's picture. Only the box uses the key colour.
void DrawBackground(gfx::Graphics& g, const Row& row, ARGB key)
{
    const float w = float(row.width), h = float(row.height);
    if (row.shape == "grid") {
        DrawGrid(g, row);
        return;
    }
    if (row.shape == "box") {
        // Rounded corners are cut away: key colour, no blending at the edge.
        g.Clear(Color(key));
        g.SetSmoothingMode(Gdiplus::SmoothingModeNone);
        FillRound(g, kBack, 0, 0, 0, w, h, 10);
        // Smoothing may return for the frame because it lies one pixel inside the fill. Its
        // corners share their centres with the fill's, 0.5 + 10 and 1.5 + 9 both being 10.5, so
        // its soft pixels mix with the ground and not with the key.
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        gfx::GraphicsPath frame;
        RoundRect(frame, 1.5f, 1.5f, w - 3, h - 3, 9);
        g.DrawPath(gfx::Pen(Color(kEdge), 1), frame);
        // rule=0: no accent line under the title.
        if (row.Param("rule") != "0") g.FillRectangle(gfx::SolidBrush(Color(kAccent)), 14, 30, w - 28, 2);
        Text(g, row.Param("text"), kAccent, gfx::RectF(14, 6, w - 60, 22), 14, Gdiplus::StringAlignmentNear);
        DrawLabels(g, row);
        return;
    }
    // The main window: a rectangle, fully opaque.
    g.Clear(Color(kBack));
    // The header, the panel frame and the left box stand at fixed pixels. Only the bars' widths
    // and the bottom bar's position follow the row's size, so another window size needs these
    // numbers changed as well.
    g.FillRectangle(gfx::SolidBrush(Color(0xFF191D23)), 0, 0, w, 44);
    g.FillRectangle(gfx::SolidBrush(Color(kAccent)), 0, 44, w, 2);
    Text(g, row.Param("text"), kText, gfx::RectF(14, 6, 300, 32), 22, Gdiplus::StringAlignmentNear);
    // Panel frame at the panel rectangle, bottom bar.
    FillRound(g, 0xFF181C22, kEdge, 764, 52, 234, 352, 6);
    g.FillRectangle(gfx::SolidBrush(Color(0xFF191D23)), 0, h - 40, w, 40);
    g.DrawLine(gfx::Pen(Color(kEdge), 1), 0, h - 40, w, h - 40);
    FillRound(g, 0xFF181C22, kEdge, 0, 90, 98, 130, 6);
    (void)key;
}

using Pixels = ico::Image;

// Copies the bitmap into a plain array, top row first and without gaps, the form that the BMP and
// icon writers take.
bool Read(gfx::Bitmap& bitmap, Pixels& out)
{
    out.w = int(bitmap.GetWidth());
    out.h = int(bitmap.GetHeight());
    out.argb.assign(size_t(out.w) * size_t(out.h), 0);
    BitmapData data = {};
    if (bitmap.LockBits(gfx::Rect(0, 0, out.w, out.h), Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) !=
        Gdiplus::Ok)
        return false;
    // Copied row by row because the bitmap's stride is its own and need not equal four bytes times
    // the width.
    for (int y = 0; y < out.h; ++y)
        memcpy(&out.argb[size_t(y) * size_t(out.w)], static_cast<BYTE*>(data.Scan0) + y * data.Stride,
               size_t(out.w) * 4);
    bitmap.UnlockBits(&data);
    return true;
}

// Appends the value's bytes as they lie in memory, which on Windows is the little-endian order
// that BMP needs.
template <class T>
void Put(std::vector<BYTE>& out, T value)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

bool SaveBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    // Binary mode keeps a byte 0x0A from growing into two. If the file cannot be opened, the write
    // fails too, so the final test reports both cases.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

// 24-bit bottom-up BMP: exact colours, so key pixels stay exact.
bool WriteBmp(const std::string& path, const Pixels& px)
{
    // BMP rows are padded to a multiple of four bytes: five pixels take 15 bytes and a stride of
    // 16.
    const int stride = (px.w * 3 + 3) & ~3;
    std::vector<BYTE> out;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + DWORD(stride * px.h);
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = px.w;
    info.biHeight = px.h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    Put(out, file);
    Put(out, info);
    // A positive height in the header means that the bottom row comes first, hence the downward
    // count.
    for (int y = px.h - 1; y >= 0; --y) {
        size_t start = out.size();
        for (int x = 0; x < px.w; ++x) {
            // The lowest byte is blue, so the three pushes give the file's order of blue, green,
            // red. Alpha is dropped.
            DWORD c = px.argb[size_t(y) * size_t(px.w) + size_t(x)];
            out.push_back(BYTE(c));
            out.push_back(BYTE(c >> 8));
            out.push_back(BYTE(c >> 16));
        }
        // Fills the row up to the stride with zeros, one byte for a width of 5.
        out.resize(start + size_t(stride), 0);
    }
    return SaveBytes(path, out);
}

void DrawIcon(gfx::Graphics& g, int s, const Row& row)
{
    float fs = float(s);
    g.FillEllipse(gfx::SolidBrush(Color(kPanel)), 0.5f, 0.5f, fs - 1, fs - 1);
    // The ring's line is 1, 2 and 3 pixels wide at the sizes 16, 32 and 48.
    g.DrawEllipse(gfx::Pen(Color(kAccent), std::max(1.0f, fs / 16)), 1, 1, fs - 2, fs - 2);
    Glyph(g, row.Param("glyph", "fan"), kAccentHot, fs * 0.1f, fs * 0.1f, fs * 0.8f);
}

bool WriteIcoImages(const std::string& path, const std::vector<Pixels>& pictures)
{
    return SaveBytes(path, ico::Encode(pictures));
}

// The program icon in three sizes.
bool WriteIco(const std::string& path, const Row& row)
{
    // Each size is drawn afresh and not scaled, so line widths suit it. The row's own width and
    // height play no part here.
    std::vector<Pixels> pictures;
    for (int s : {16, 32, 48}) {
        gfx::Bitmap bitmap(s, s);
        {
            gfx::Graphics g(bitmap);
            g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            DrawIcon(g, s, row);
        }
        Pixels px;
        if (!Read(bitmap, px)) return false;
        pictures.push_back(std::move(px));
    }
    return WriteIcoImages(path, pictures);
}

// Reads five fields separated by white space, then the optional settings from the rest of the
// line. A row returned as false may be partly filled and must not be used.
bool ParseRow(const std::string& line, Row& row)
{
    std::istringstream in(line);
    if (!(in >> row.name >> row.width >> row.height >> row.shape >> row.looks)) return false;
    std::string rest, token;
    std::getline(in, rest);
    // key=value, values in double quotes may hold spaces.
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && rest[i] == ' ') ++i;
        // The key is everything up to the next equals sign. For text="Fan speed" ink=FFFFFF the
        // first round stores Fan speed and stops behind the closing quote; the second skips the
        // space and stores FFFFFF. Trailing words without an equals sign end the loop.
        size_t eq = rest.find('=', i);
        if (eq == std::string::npos) break;
        std::string key = rest.substr(i, eq - i), value;
        i = eq + 1;
        if (i < rest.size() && rest[i] == '"') {
            size_t end = rest.find('"', i + 1);
            // Without a closing quote the count is huge and substr cuts it at the end, so the
            // value takes the rest of the line.
            value = rest.substr(i + 1, end - i - 1);
            i = end == std::string::npos ? rest.size() : end + 1;
        } else {
            size_t end = rest.find(' ', i);
            value = rest.substr(i, end - i);
            i = end == std::string::npos ? rest.size() : end;
        }
        // A key given twice keeps its last value.
        row.params[key] = value;
    }
    // Both sizes must be positive, even for an icon row, which does not use them.
    return row.width > 0 && row.height > 0;
}

bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A hue wheel, pixel by pixel: hue 0 right, 90 up, saturation from 0 at
// the centre to 255 on the rim, value 255; the rim's last pixel blended.
bool DrawWheel(gfx::Bitmap& bitmap, const Row& row)
{
    const double cx = std::stod(row.Param("cx", "0")), cy = std::stod(row.Param("cy", "0"));
    const double radius = std::stod(row.Param("r", "1"));
    BitmapData data = {};
    if (bitmap.LockBits(gfx::Rect(0, 0, row.width, row.height), Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB,
                        &data) != Gdiplus::Ok)
        return false;
    for (int y = 0; y < row.height; ++y) {
        // The stride counts bytes, so the row is found through a byte pointer before the cast to
        // pixels.
        auto* line = reinterpret_cast<DWORD*>(static_cast<BYTE*>(data.Scan0) + y * data.Stride);
        for (int x = 0; x < row.width; ++x) {
            // As the picker measures a press: from the centre pixel.
            const double dx = x - cx, dy = cy - y;
            const double distance = std::sqrt(dx * dx + dy * dy);
            // Coverage falls from 1 to 0 over one pixel about the rim. With radius 100, distance
            // 99.5 gives 1, 100 gives 0.5 and 100.5 gives 0.
            const double cover = std::min(1.0, std::max(0.0, radius - distance + 0.5));
            if (cover <= 0) {
                // Pixels outside are written too: a lock for writing only does not promise their
                // earlier contents.
                line[x] = 0;
                continue;
            }
            double hue = std::atan2(dy, dx) * 180.0 / 3.14159265358;
            // atan2 yields -180 to 180, so the lower half must be turned up: straight down is -90
            // and becomes 270.
            if (hue < 0) hue += 360;
            // Whole-number steps: distance 50.7 at radius 100 gives 50 * 255 / 100 = 127. The
            // limit catches rim pixels beyond a fractional radius.
            const int saturation = std::min(255, int(distance) * 255 / int(radius));
            const RgbColour c = HsvToRgb(int(hue), saturation, 255);
            // Coverage goes into alpha alone. The format is not premultiplied, so the colour stays
            // at full strength.
            line[x] = DWORD(cover * 255) << 24 | DWORD(c.Red) << 16 | DWORD(c.Green) << 8 | DWORD(c.Blue);
        }
    }
    return bitmap.UnlockBits(&data) == Gdiplus::Ok;
}
// Edition 2's shapes (pictures2.txt).
#include "art/Edition2Art.inc"

// Tests the shape prefix before the name's extension, so an e2 row goes to its own producer even
// if it is named .ico or .bmp. False means that some file of the row was not written; looks saved
// before the failure remain.
bool Produce(const Row& row, const std::string& pngDir, const std::string& resDir)
{
    if (row.shape.rfind("e2", 0) == 0) return ProduceEdition2(row, pngDir, resDir);
    if (EndsWith(row.name, ".ico")) return WriteIco(resDir + "/" + row.name, row);
    if (EndsWith(row.name, ".bmp")) {
        gfx::Bitmap bitmap(row.width, row.height);
        {
            // The inner block ends the Graphics, and with it the drawing, before Read locks the
            // bitmap.
            gfx::Graphics g(bitmap);
            g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            DrawBackground(g, row, ParseColour(row.Param("key"), 0xFF00FF00));
        }
        Pixels px;
        return Read(bitmap, px) && WriteBmp(resDir + "/" + row.name, px);
    }
    for (char look : row.looks) {
        std::string suffix = look == 'H' ? "_H" : look == 'D' ? "_D" : "";
        // Every look starts from a new bitmap, so nothing of the previous look shows through.
        gfx::Bitmap bitmap(row.width, row.height);
        if (row.shape == "wheel") {
            if (!DrawWheel(bitmap, row)) return false;
        } else {
            gfx::Graphics g(bitmap);
            g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            // This smoothing works through grey levels and so suits transparent pictures; subpixel
            // smoothing needs a known background colour.
            g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
            DrawShape(g, row, look);
        }
        if (bitmap.SavePng(WinPath(pngDir + "/" + row.name + suffix + ".png")) != Gdiplus::Ok) return false;
    }
    return true;
}

}  // namespace

// Returns 2 for a wrong argument count, and 1 if GDI+ did not start or any row failed. A bad row
// is reported and the following ones still run, so one build shows all the failures.
int main(int argc, char** argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: artgen <table> <png folder> <resource folder> <font file>\n");
        return 2;
    }
    ULONG_PTR token = gfx::GdiplusSession::Startup();
    if (!token) {
        fprintf(stderr, "artgen: GDI+ did not start\n");
        return 1;
    }
    int failures = 0;
    {
        // The block makes the fonts end before GDI+ is shut down, since its objects must not
        // outlive the session.
        gfx::PrivateFontCollection fonts;
        if (fonts.AddFontFile(WinPath(argv[4])) == Gdiplus::Ok) g_fonts = &fonts;
        else fprintf(stderr, "artgen: font %s not loaded; pictures without text\n", argv[4]);
        std::ifstream table(argv[1]);
        std::string line;
        int number = 0;
        while (std::getline(table, line)) {
            // Blank lines and comments count as well, so the reported number matches the line in
            // the table.
            ++number;
            size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line[first] == '#') continue;
            Row row;
            if (!ParseRow(line, row)) {
                fprintf(stderr, "%s:%d: bad row\n", argv[1], number);
                ++failures;
                continue;
            }
            if (!Produce(row, argv[2], argv[3])) {
                fprintf(stderr, "%s:%d: %s not written\n", argv[1], number, row.name.c_str());
                ++failures;
            }
        }
        // Cleared while the collection still exists, so the pointer does not outlive it.
        g_fonts = nullptr;
    }
    gfx::GdiplusSession::Shutdown(token);
    return failures ? 1 : 0;
}
