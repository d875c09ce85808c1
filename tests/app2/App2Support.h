// What the brenvalto2 tests share beside the program harness: starting the
// program on a scenario and a configuration file, clicking its buttons with
// the mouse, and reading its gauges back against the edition's bitmaps.
#pragma once
#include <string>
#include <vector>

#include "res2/pictures2_ids.h"
#include "tests/app3/AppHarness.h"

namespace app2test {

using apptest::AppUnderTest;

// The file name brenvalto2 gives the configuration of a device id.
std::u16string ConfigName(unsigned deviceId);

// Section "Brenvalto" of an initialised file: the given lines ("Key=Value\r\n"
// each), then each option they leave out at 0 (a missing "Top" would make
// the window topmost, a missing "TransPercent" reads 99).
std::string Section2(const std::string& lines = std::string());

// brenvalto2 installed, the configuration (when given) written under the
// name of deviceId, started on the scenario; its main window or null.
HWND Start2(AppUnderTest& app, const std::string& scenario, unsigned deviceId = 0,
            const std::string& config = std::string());

// Moves a window of the program to (x, y) of the screen, size unchanged;
// true once it stands there. Side dialogs dock left of the main window,
// so a test that looks at one leaves room for it on the screen.
bool MoveWindowTo(HWND window, int x, int y);

// True once the window is shown (or hidden, shown false), within 5 s.
bool WaitShown(HWND window, bool shown);

// A left click on a control of the window, as the mouse gives it.
void Click(HWND window, int id);

// The tuning panel: the main window's child page with the core slider and
// its field; null when there is none.
HWND TuningPanel(HWND main);
// Types text into an edit field of a page and leaves the field.
void TypeAndLeave(HWND page, int id, const char16_t* text);
// The program's message box showing text, answered with the button answer
// (AppUnderTest's MessageOkId, MessageNoId or MessageCloseId).
void Answer(const AppUnderTest& app, const char16_t* text, int answer);

// True while the shell holds the program's tray icon for that window (its
// handle stays the icon's key after the window is gone).
bool TrayIconShown(HWND main);

// The sections of a configuration file's text in their order.
std::vector<std::string> Sections(const std::string& file);
// The keys of one section in their order ("Key=Value" each).
std::vector<std::string> SectionLines(const std::string& file, const std::string& section);

// A window's pixels, row by row from the top.
struct Pixels {
    int width = 0, height = 0;
    std::vector<COLORREF> data;
    COLORREF At(int x, int y) const { return data[size_t(y) * width + x]; }
};
// What a window of the program shows, read from its top-level window's
// surface (a child of another process has none of its own here).
Pixels Capture(HWND window);

// True once the gauge control shows the three bitmaps of the edition drawn
// in this order (a background and two overlays, each without its pixels of
// the key colour), outside the two number boxes; waits up to timeoutMs,
// since the program draws its gauges only on its timer ticks.
bool GaugeShows(HWND gauge, unsigned background, unsigned first, unsigned second, unsigned timeoutMs = 5000);

// True once the icon button shows the icon file (at its own size, centred)
// over the parent's background bitmap; waits up to timeoutMs.
bool ButtonShows(HWND button, const std::u16string& iconFile, unsigned parentBitmap, unsigned timeoutMs = 3000);
// True once the picture control shows the bitmap of the edition.
bool PictureShows(HWND control, unsigned bitmap, unsigned timeoutMs = 3000);

// Section "CoustomFanSpeed": the mode and speed (each left out when
// negative) and the curve's columns and rows, point d at column d + 1 and
// row 9 - d unless the lines after give it otherwise ("FanSpeedY4=2\r\n").
std::string FanSection2(int mode, int speed, const std::string& pointLines = std::string());

// 255 for an opaque window, else its layered alpha.
int WindowAlpha(HWND window);

// True when control id of the main window (or of another window of the
// program with its background bitmap) shows the icon file of the
// installation's Resources folder (drawn as the icon button draws it,
// centred over the window's background).
bool ButtonShowsIcon(const AppUnderTest& app, HWND main, int id, const std::u16string& iconFile,
                     unsigned background = IDB2_MAIN_BG);

} // namespace app2test
