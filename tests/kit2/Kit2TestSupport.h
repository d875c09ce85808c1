// Helpers of the edition-2 kit tests: a host with a patterned bitmap
// background, icon files made on the fly, pixels read back. GDI only, as
// in brenvalto2.
#pragma once
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"
#include "tests/support/DrivenDialog.h"
#include "framework/Framework.h"
#include "kit2_test_res.h"
#include <string>
#include <vector>

namespace k2test {

// The host's background: 8 x 8 squares of two colours.
COLORREF Pattern(int x, int y);

// A dialog with the pattern as its bitmap background (the kit's dialog
// base), client size 420 x 320.
class HostDialog : public CBkDialogST {
public:
    HostDialog() : CBkDialogST(IDD_KIT2_HOST) {}
    ~HostDialog() override;
    BOOL OnInitDialog() override;
    // Client coordinates of a control.
    CRect ControlRect(int id) const;
    // The pattern at a point of a control.
    COLORREF PatternAt(int id, int x, int y) const;

private:
    HBITMAP m_pattern = nullptr;
};

// A 32-bit icon file under the temporary folder, one colour, fully opaque
// but for a transparent frame of `rim` pixels; its path.
std::u16string MakeIconFile(const char16_t* name, int width, int height, COLORREF colour, int rim = 0);
// A path under the temporary folder that holds no file.
std::u16string MissingFile(const char16_t* name);
// The folder of the test program with a trailing backslash.
std::u16string ProgramFolder();

COLORREF ClientPixel(HWND window, int x, int y);
// The window painted again now, children included.
void Repaint(HWND window);
// Pixel (x, y) of a bitmap resource of the test program.
COLORREF BitmapPixel(UINT bitmapId, int x, int y);
// All its pixels, row by row from the top; empty when it does not load.
std::vector<COLORREF> BitmapPixels(UINT bitmapId, int& width, int& height);
// 0.3 R + 0.59 G + 0.11 B in every channel.
COLORREF Grey(COLORREF colour);

}  // namespace k2test
