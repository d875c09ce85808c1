// HSV colours of the colour wheels: hue 0-360 (0 points right, 90 up),
// saturation and value 0-255. Plain arithmetic, shared by both programs.
#pragma once
#include "framework/WinHeaders.h"

struct RgbColour {
    int Red = 0, Green = 0, Blue = 0;
};

struct HsvColour {
    int Hue = 0, Saturation = 0, Value = 0;
};

// Components outside their ranges are taken at the nearest end.
RgbColour HsvToRgb(int hue, int saturation, int value);
HsvColour RgbToHsv(int red, int green, int blue);

// Where a hue and saturation lie on a wheel of this radius around
// (centreX, centreY): full saturation on the rim.
POINT ColourWheelPoint(int radius, int hue, int saturation, int centreX, int centreY);
