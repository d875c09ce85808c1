// The picture table of the skinned buttons of brenvalto3: every row names a
// button's normal, highlighted and pressed pictures, file names in the
// Resources folder (empty when the button has no such picture).
#pragma once

constexpr int kButtonImageRows = 199;
constexpr int kButtonImageNameSize = 20; // 19 characters and the terminator

struct ButtonImageEntry {
    char16_t Normal[kButtonImageNameSize];
    char16_t Highlighted[kButtonImageNameSize];
    char16_t Pressed[kButtonImageNameSize];
};

extern const ButtonImageEntry kButtonImages[kButtonImageRows];

// Rows the main window sets up its buttons from.
namespace ButtonRow {
enum : int {
    Min = 0,
    Close = 1,
    FanAuto = 5,
    FanManual = 6,
    FanCurve = 8,
    Gpu0 = 12,
    TuningPanel = 20,
    LightingPanel = 21,
    MoreSettings = 22,
    Bios = 23,
    Profile1 = 83,
};
} // namespace ButtonRow
