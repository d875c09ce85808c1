/*
 * Starts and drives the program under test from outside and checks what it paints, pixel by pixel.
 * One group of helpers writes and reads configuration text and sends input to the program's
 * windows; another composes the picture a control should show and compares it with a capture of
 * the screen. Both sides of a comparison pass through Read, so they share one layout: rows from
 * the top, one COLORREF a pixel. The program paints in its own time, so the picture checks build
 * the expected image once, then poll fresh captures until one matches or the time runs out.
 */
#include "tests/app2/App2Support.h"

#include <cstdlib>
#include <sstream>

#include <shellapi.h>

#include "kit2/IconTools.h"
#include "res2/advance2_ids.h"
#include "res2/pictures2_ids.h"
#include "tests/support/Gtest.h"

namespace app2test {

namespace {

// A layer's pixels of exactly this colour are see-through; Mismatches compares it without
// tolerance, so a nearly equal colour counts as drawn.
constexpr COLORREF kKey = RGB(77, 0, 85);
// The number boxes of the gauges: 45 x 25 at (128, 125) and (128, 150).
constexpr RECT kNumberBoxes[] = {{128, 125, 173, 150}, {128, 150, 173, 175}};

// A 32-bit top-down DIB of width x height.
BITMAPINFO TopDownInfo(int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // The negative height puts the top row first in memory; with a positive one every picture
    // would be read upside down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows need no padding, so a buffer of width * height DWORDs fits
    // exactly.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// RGB of a 32-bit top-down DIB of the bitmap.
Pixels Read(HDC source, HBITMAP bitmap, int width, int height)
{
    Pixels out;
    BITMAPINFO info = TopDownInfo(width, height);
    std::vector<DWORD> raw(size_t(width) * height);
    // On failure the result stays empty with size 0 x 0, which callers recognise by data.empty().
    if (!GetDIBits(source, bitmap, 0, height, raw.data(), &info, DIB_RGB_COLORS))
        return out;
    out.width = width;
    out.height = height;
    // The DIB keeps red in the high byte and COLORREF keeps it in the low one: 0x00112233 becomes
    // RGB(0x11, 0x22, 0x33), which is 0x00332211.
    for (DWORD value : raw)
        out.data.push_back(RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF));
    return out;
}

// Loads from the test's own executable, which must therefore contain the bitmap under this id; an
// unknown id gives empty Pixels.
Pixels ResourceBitmap(unsigned id)
{
    HBITMAP bitmap = HBITMAP(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0,
                                        LR_CREATEDIBSECTION));
    BITMAP info = {};
    Pixels out;
    if (bitmap && GetObjectW(bitmap, sizeof info, &info)) {
        HDC screen = GetDC(nullptr);
        out = Read(screen, bitmap, info.bmWidth, std::abs(info.bmHeight));
        ReleaseDC(nullptr, screen);
    }
    if (bitmap)
        DeleteObject(bitmap);
    return out;
}

// Allows each channel to be off by up to 8: 100 against 108 still matches, 100 against 109 does
// not.
bool Near(COLORREF a, COLORREF b)
{
    auto close = [](int x, int y) { return std::abs(x - y) <= 8; };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) &&
           close(GetBValue(a), GetBValue(b));
}

// Right and bottom edges are exclusive, so the boxes cover x 128 to 172 and y 125 to 174, and row
// 150 belongs to the second box only.
bool InNumberBox(int x, int y)
{
    for (const RECT& box : kNumberBoxes)
        if (x >= box.left && x < box.right && y >= box.top && y < box.bottom)
            return true;
    return false;
}

// How many pixels that the layers decide differ on the screen.
int Mismatches(const Pixels& shown, const Pixels* layers[3])
{
    int wrong = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            if (InNumberBox(x, y))
                continue;
            // The topmost layer with a drawn pixel here decides, so the search runs from the last
            // drawn to the first. A pixel that is outside a layer or in the key colour passes to
            // the layer below; if no layer claims it, it is not checked.
            for (int layer = 2; layer >= 0; --layer) {
                const Pixels& picture = *layers[layer];
                if (x >= picture.width || y >= picture.height || picture.At(x, y) == kKey)
                    continue;
                wrong += !Near(picture.At(x, y), shown.At(x, y));
                // The layers below are covered here; comparing them too would count a correct
                // overlay as wrong.
                break;
            }
        }
    return wrong;
}

} // namespace

// What the window shows, read from its top-level window's surface (a child
// of another process has none of its own here).
Pixels Capture(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    const int w = client.right, h = client.bottom;
    Pixels out;
    if (w <= 0 || h <= 0)
        return out;
    HWND root = GetAncestor(window, GA_ROOT);
    RECT rootRect;
    GetWindowRect(root, &rootRect);
    // The window DC starts at the corner of the root's frame, not of its client area. With the
    // root at (100, 50) and the control's client corner at (228, 181) on the screen, the copy
    // starts at (128, 131).
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    HDC source = GetWindowDC(root);
    HDC memory = CreateCompatibleDC(source);
    // Made from source, because a new memory DC holds a monochrome bitmap and a bitmap compatible
    // with it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(source, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, source, origin.x - rootRect.left, origin.y - rootRect.top, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a DC, so it is taken out before
    // Read.
    SelectObject(memory, old);
    out = Read(memory, bitmap, w, h);
    DeleteDC(memory);
    DeleteObject(bitmap);
    ReleaseDC(root, source);
    return out;
}

// The id is written as at least four upper-case hex digits: 0x1b80 gives Brenvalto_DID1B80.cfg, 0
// gives Brenvalto_DID0000.cfg.
std::u16string ConfigName(unsigned deviceId)
{
    char16_t name[64];
    wsprintfW(name, u"Brenvalto_DID%04X.cfg", deviceId);
    return name;
}

std::string Section2(const std::string& lines)
{
    std::string text = "[Brenvalto]\r\nInitialized=1\r\n" + lines;
    // The newline put before both texts makes a key match only at the start of a line. The given
    // lines must end in a line break, or the first added option would join the last of them.
    for (const char* key : {"Synchronize", "AutoOverClock", "StartupMinimize", "Transparence", "TransPercent", "Top"})
        if (("\n" + lines).find(std::string("\n") + key + "=") == std::string::npos)
            text += std::string(key) + "=0\r\n";
    return text;
}

HWND Start2(AppUnderTest& app, const std::string& scenario, unsigned deviceId, const std::string& config)
{
    // The order counts: the configuration is written after the installation and before the start.
    // The first step that fails ends the chain, and an empty config writes no file.
    if (!app.Install() || (!config.empty() && !app.WriteFile(ConfigName(deviceId), config)) || !app.Start(scenario))
        return nullptr;
    return app.WaitWindow(apptest::kMainCaption, apptest::kWindowWait);
}

bool MoveWindowTo(HWND window, int x, int y)
{
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The position is read back until it is right, so the result rests on where the window stands
    // and not on what SetWindowPos returned.
    return apptest::WaitFor(
        [&] {
            RECT r;
            GetWindowRect(window, &r);
            return r.left == x && r.top == y;
        },
        5000);
}

bool WaitShown(HWND window, bool shown)
{
    // IsWindowVisible also needs every parent to be visible, and is FALSE for a destroyed window,
    // which therefore counts as hidden.
    return apptest::WaitFor([&] { return (IsWindowVisible(window) != FALSE) == shown; }, 5000);
}

void Click(HWND window, int id)
{
    HWND control = GetDlgItem(window, id);
    // Posted, not sent, so the test is not held up when the click opens a modal box that it must
    // answer itself. The point (3, 3) is relative to the control.
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    apptest::Pump(300);
}

HWND TuningPanel(HWND main)
{
    return apptest::FindPageWith(main, IDC2_ADV_CORE_SLIDER, IDC2_ADV_CORE_EDIT);
}

void TypeAndLeave(HWND page, int id, const char16_t* text)
{
    HWND edit = GetDlgItem(page, id);
    // The timeout keeps a hung program from blocking the test for good.
    SendMessageTimeoutW(edit, WM_SETTEXT, 0, LPARAM(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    // Setting the text moves no focus, so the notification that the field was left is posted to
    // the page by hand.
    PostMessageW(page, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), LPARAM(edit));
}

void Answer(const AppUnderTest& app, const char16_t* text, int answer)
{
    HWND box = app.WaitMessageBox(text, apptest::kWindowWait);
    // A failed ASSERT leaves only this function; the calling test runs on unless it checks for the
    // failure.
    ASSERT_NE(nullptr, box) << "no message box";
    apptest::PressButton(box, answer);
}

bool TrayIconShown(HWND main)
{
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof(data);
    data.hWnd = main;
    data.uID = 128;
    data.uFlags = NIF_TIP;
    lstrcpynW(data.szTip, u"Brenvalto", ARRAYSIZE(data.szTip));
    // NIM_MODIFY succeeds only if an icon with this window and id exists, which makes it a probe.
    // It also sets the icon's tip to the text above.
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

std::vector<std::string> Sections(const std::string& file)
{
    std::vector<std::string> names;
    std::istringstream in(file);
    for (std::string line; std::getline(in, line);) {
        // getline splits at the line feed only, so the carriage return of a Windows line end is
        // still there and would hide the closing bracket.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            names.push_back(line.substr(1, line.size() - 2));
    }
    return names;
}

std::vector<std::string> SectionLines(const std::string& file, const std::string& section)
{
    std::vector<std::string> lines;
    std::istringstream in(file);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Any line starting with a bracket ends the current section. The name must match exactly,
        // and a section that occurs twice gives the lines of both.
        if (!line.empty() && line.front() == '[') {
            inside = line == "[" + section + "]";
            continue;
        }
        if (inside && !line.empty())
            lines.push_back(line);
    }
    return lines;
}

std::string FanSection2(int mode, int speed, const std::string& pointLines)
{
    std::string text = "[CoustomFanSpeed]\r\n";
    if (mode >= 0)
        text += "FanMode=" + std::to_string(mode) + "\r\n";
    if (speed >= 0)
        text += "FanSpeed=" + std::to_string(speed) + "\r\n";
    // Writes X then Y for each point. Without given lines, point 3 gets FanSpeedX3=4 and
    // FanSpeedY3=6.
    for (int d = 0; d < 10; ++d)
        for (const char* axis : {"X", "Y"}) {
            const std::string key = std::string("FanSpeed") + axis + std::to_string(d) + "=";
            // The match starts at the newline before the key in the prefixed text, which is the
            // same index as the key itself in pointLines. The line is copied with its line break,
            // so each given line must have one.
            const size_t given = ("\n" + pointLines).find("\n" + key);
            if (given != std::string::npos)
                text += pointLines.substr(given, pointLines.find('\n', given) + 1 - given);
            else
                text += key + std::to_string(*axis == 'X' ? d + 1 : 9 - d) + "\r\n";
        }
    return text;
}

int WindowAlpha(HWND window)
{
    BYTE alpha = 255;
    DWORD flags = 0;
    // A window that is not layered, whose attributes cannot be read, or that uses only a colour
    // key has no alpha of its own and counts as opaque.
    if (!(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED) ||
        !GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) || !(flags & LWA_ALPHA))
        return 255;
    return alpha;
}

bool ButtonShowsIcon(const AppUnderTest& app, HWND main, int id, const std::u16string& iconFile, unsigned backgroundId)
{
    HWND button = GetDlgItem(main, id);
    const Pixels background = ResourceBitmap(backgroundId);
    HICON icon = HICON(LoadImageW(nullptr, (app.Folder() + u"\\Resources\\" + iconFile).c_str(), IMAGE_ICON, 0, 0,
                                  LR_LOADFROMFILE));
    if (!button || !icon || background.data.empty())
        return false;
    RECT r;
    GetWindowRect(button, &r);
    // Moves both corners of the rectangle, as two points, to the client coordinates of main, since
    // the background bitmap is laid out from that origin.
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // The background under the button, the icon centred over it.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (r.left + x < background.width && r.top + y < background.height)
                SetPixel(memory, x, y, background.At(r.left + x, r.top + y));
    ICONINFO info = {};
    BITMAP mask = {};
    GetIconInfo(icon, &info);
    GetObjectW(info.hbmMask, sizeof mask, &mask);
    // An icon without a colour bitmap stacks its two masks in one of double height: a 32 x 64 mask
    // belongs to a 32 x 32 icon.
    const int iw = mask.bmWidth, ih = info.hbmColor ? mask.bmHeight : mask.bmHeight / 2;
    DrawIconEx(memory, (w - iw) / 2, (h - ih) / 2, icon, iw, ih, 0, nullptr, DI_NORMAL);
    SelectObject(memory, old);
    const Pixels expected = Read(memory, bitmap, w, h);
    // GetIconInfo hands out copies of the bitmaps, which the caller has to delete apart from the
    // icon.
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    DestroyIcon(icon);
    return apptest::WaitFor(
        [&] {
            const Pixels shown = Capture(button);
            // Equal sizes keep the shared index below within both pictures.
            if (shown.width != expected.width || shown.height != expected.height)
                return false;
            for (size_t i = 0; i < shown.data.size(); ++i)
                if (!Near(shown.data[i], expected.data[i]))
                    return false;
            return true;
        },
        3000);
}

bool GaugeShows(HWND gauge, unsigned background, unsigned first, unsigned second, unsigned timeoutMs)
{
    const Pixels pictures[3] = {ResourceBitmap(background), ResourceBitmap(first), ResourceBitmap(second)};
    for (const Pixels& picture : pictures)
        if (picture.data.empty())
            return false;
    // The index is the drawing order, background first, as Mismatches expects.
    const Pixels* layers[3] = {&pictures[0], &pictures[1], &pictures[2]};
    return apptest::WaitFor(
        [&] {
            Pixels shown = Capture(gauge);
            // An empty capture has no pixels to differ and would give 0 mismatches, so it is ruled
            // out first.
            return !shown.data.empty() && Mismatches(shown, layers) == 0;
        },
        timeoutMs);
}

bool ButtonShows(HWND button, const std::u16string& iconFile, unsigned parentBitmap, unsigned timeoutMs)
{
    const Pixels ground = ResourceBitmap(parentBitmap);
    // The name is used as given, whereas ButtonShowsIcon puts the installation's Resources folder
    // before it.
    HICON icon = LoadIconFile(iconFile);
    RECT place;
    GetClientRect(button, &place);
    MapWindowPoints(button, GetParent(button), reinterpret_cast<POINT*>(&place), 2);
    const int w = place.right - place.left, h = place.bottom - place.top;
    // These cases cannot improve by waiting, so they fail at once; the background must cover the
    // whole button.
    if (!icon || ground.data.empty() || w <= 0 || h <= 0 || place.right > ground.width || place.bottom > ground.height) {
        if (icon)
            DestroyIcon(icon);
        return false;
    }
    // The parent's background under the button, then the icon as the
    // button draws it.
    std::vector<DWORD> bits(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = ground.At(place.left + x, place.top + y);
            // Packs the colour the opposite way to Read, with red back in the high byte as the DIB
            // section wants it.
            bits[size_t(y) * w + x] = DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c);
        }
    BITMAPINFO info = TopDownInfo(w, h);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* raw = nullptr;
    // The section has the same top-down layout as bits, so one plain copy fills it. Its memory
    // belongs to canvas and goes with it.
    HBITMAP canvas = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    memcpy(raw, bits.data(), bits.size() * sizeof(DWORD));
    HGDIOBJ old = SelectObject(memory, canvas);
    const SIZE size = IconSize(icon);
    DrawIconEx(memory, (w - size.cx) / 2, (h - size.cy) / 2, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
    SelectObject(memory, old);
    const Pixels expected = Read(memory, canvas, w, h);
    DeleteObject(canvas);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    DestroyIcon(icon);
    return apptest::WaitFor(
        [&] {
            Pixels shown = Capture(button);
            if (shown.width != w || shown.height != h)
                return false;
            for (size_t i = 0; i < shown.data.size(); ++i)
                if (!Near(shown.data[i], expected.data[i]))
                    return false;
            return true;
        },
        timeoutMs);
}

bool PictureShows(HWND control, unsigned bitmap, unsigned timeoutMs)
{
    const Pixels picture = ResourceBitmap(bitmap);
    if (picture.data.empty())
        return false;
    return apptest::WaitFor(
        [&] {
            Pixels shown = Capture(control);
            // The control may be larger than the picture; only the picture's area, from the top
            // left corner, is compared.
            if (shown.width < picture.width || shown.height < picture.height)
                return false;
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x)
                    if (!Near(shown.At(x, y), picture.At(x, y)))
                        return false;
            return true;
        },
        timeoutMs);
}

} // namespace app2test
