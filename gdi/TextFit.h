// A font size at which a text fits its box.
#pragma once
#include "framework/WinHeaders.h"
#include <string>

// The face (CreateFaceFont) at the largest character height from
// startPixels down to minPixels at which text, broken at words as a
// word-wrapping static shows it (line breaks included), fits width x
// height; at minPixels when none fits. Null when no font can be made. The
// caller deletes it.
HFONT CreateFittingFont(const std::u16string& face, int startPixels, int minPixels, const std::u16string& text,
                        int width, int height);
