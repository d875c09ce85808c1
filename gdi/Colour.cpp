/*
 * Converts colours between RGB and HSV and places a hue and saturation on a colour wheel. The
 * arithmetic runs in double and is truncated to whole numbers at the end, so a round trip may come
 * back slightly lower. The functions share no state.
 */
#include "gdi/Colour.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358;

int Clamp(int v, int low, int high) { return std::min(std::max(v, low), high); }

// Truncation of a result whose exact value may be a whole number that the
// floating-point steps left a hair below it (v - C + C is not always v).
// Exact results that are not whole lie at least 1/15300 from one.
int Truncate(double x) { return int(std::trunc(x + (x >= 0 ? 1e-9 : -1e-9))); }

} // namespace

RgbColour HsvToRgb(int hue, int saturation, int value)
{
    const int h = Clamp(hue, 0, 360);
    const int s = Clamp(saturation, 0, 255);
    const int v = Clamp(value, 0, 255);
    // c is the spread between the highest and lowest channel, and m is the lowest. Each sixth of
    // the circle sets one channel to v, one to m and slides the third between them: hue 30,
    // saturation 255, value 200 gives c = 200, m = 0 and the colour (200, 100, 0).
    const double c = double(v) * s / 255.0;
    const double m = v - c;
    double r, g, b;
    if (h <= 60) {
        r = v, g = m + c * h / 60.0, b = m;
    } else if (h < 120) {
        r = m + c * (2.0 - h / 60.0), g = v, b = m;
    } else if (h < 180) {
        r = m, g = v, b = m + c * (h / 60.0 - 2.0);
    } else if (h < 240) {
        r = m, g = m + c * (4.0 - h / 60.0), b = v;
    } else if (h <= 300) {
        r = m + c * (h / 60.0 - 4.0), g = m, b = v;
    } else {
        r = v, g = m, b = m + c * (360 - h) / 60.0;
    }
    return {Clamp(Truncate(r), 0, 255), Clamp(Truncate(g), 0, 255), Clamp(Truncate(b), 0, 255)};
}

HsvColour RgbToHsv(int red, int green, int blue)
{
    const int r = Clamp(red, 0, 255), g = Clamp(green, 0, 255), b = Clamp(blue, 0, 255);
    const int max = std::max({r, g, b}), min = std::min({r, g, b});
    HsvColour out;
    out.Value = max;
    // Greys keep hue and saturation 0. Leaving here also keeps span and max above 0 for the
    // divisions below.
    if (max == min)
        return out;
    const double span = max - min;
    out.Saturation = Truncate(span / max * 255.0);
    double hue;
    if (r == max)
        hue = 60.0 * ((g - b) / span);
    else if (g == max)
        hue = 60.0 * ((b - r) / span + 2.0);
    else
        hue = 60.0 * ((r - g) / span + 4.0);
    // Reds leaning to blue come out negative: (255, 0, 128) gives about -30.1, which becomes 329.9
    // and then hue 329.
    if (hue < 0)
        hue += 360.0;
    out.Hue = Truncate(hue);
    if (out.Hue >= 360)
        out.Hue = 0;
    return out;
}

POINT ColourWheelPoint(int radius, int hue, int saturation, int centreX, int centreY)
{
    const double angle = hue * kPi / 180.0;
    const double r = double(radius) * saturation / 255.0;
    POINT p;
    p.x = LONG(std::trunc(std::cos(angle) * r)) + centreX;
    // Screen y grows downwards, so the sine is subtracted: radius 100, hue 90 and saturation 255
    // give the point 100 pixels above the centre.
    p.y = centreY - LONG(std::trunc(std::sin(angle) * r));
    return p;
}
