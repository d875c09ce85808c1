/*
 * Tests the edit control for three things: giving up the focus on Enter, clearing old text when it
 * gets shorter, and owning its font and pattern brush. The control is subclassed onto an edit of a
 * running dialog, and its messages pass through that parent, which the tests also use to listen in
 * or to ask for the brush. Steps that post input or set text are followed by a separate step that
 * reads the result, so the message loop can run in between. Handles are compared after the dialog
 * has closed, while the CPrettifyEdit object still exists.
 */
#include "framework/WinHeaders.h"
#include "ControlsHost.h"
#include "gdi/PrettifyEdit.h"

namespace {

using wtest::ClientPixel;
using wtest::ControlsDialog;
using wtest::Driven;

// The dialog hands its focus on to one of its controls (the dialog
// manager does that); what counts is that the field let go and the parent
// was given the focus.
TEST(PrettifyEdit, EnterMovesTheFocusToTheParent)
{
    Driven<ControlsDialog> host;
    CPrettifyEdit edit;
    HWND focusBefore = nullptr, focusAfter = nullptr, editWindow = nullptr;
    HWND parentFocusFrom = nullptr;
    int fieldLeft = 0;
    bool stillOpen = false;
    // The wParam of WM_SETFOCUS is the window that lost the focus. Returning the default result
    // keeps the dialog's normal handling, which passes the focus on to a control.
    host.MapMessage(WM_SETFOCUS, [&](WPARAM w, LPARAM) {
        parentFocusFrom = HWND(w);
        return host.Default();
    });
    host.MapCommand(IDC_CTL_EDIT, EN_KILLFOCUS, [&] { ++fieldLeft; });
    host.Then([&] {
        edit.SubclassDlgItem(IDC_CTL_EDIT, &host);
        edit.SetFocus();
        focusBefore = GetFocus();
        editWindow = edit.m_hWnd;
        // Reset after the field has the focus, so that only losses caused by the Enter key are
        // counted.
        fieldLeft = 0;
        // Posted, so that the key passes through the dialog's message loop, where Enter would
        // normally press the default button.
        PostMessageW(edit.m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
        // The high bits of the last argument mark a key that was down and is being released.
        PostMessageW(edit.m_hWnd, WM_KEYUP, VK_RETURN, 0xC0000001);
    });
    host.Then([&] {
        focusAfter = GetFocus();
        stillOpen = IsWindowVisible(host.m_hWnd);
        host.EndDialog(IDCANCEL);
    });
    // The step ends the dialog with IDCANCEL, which can be told from the IDOK that Enter on a
    // default button usually gives.
    EXPECT_EQ(host.DoModal(), IDCANCEL) << "Enter did not end the dialog";
    EXPECT_EQ(focusBefore, editWindow);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(parentFocusFrom, editWindow) << "the parent got the focus from the field";
    EXPECT_EQ(fieldLeft, 1);
    EXPECT_NE(focusAfter, editWindow);
}

// Whether the pixels where the long text was are clear again after the
// text got shorter.
struct ModeCase {
    const char* name;
    int mode;
    COLORREF ground;   // what must show where the old text was
};

class PrettifyEditMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(PrettifyEditMode, ShorterTextLeavesNoOldGlyphs)
{
    const ModeCase& c = GetParam();
    Driven<ControlsDialog> host;
    host.background = RGB(40, 140, 60);
    CPrettifyEdit edit;
    // Both flags start with the value that fails, so the test cannot pass if its steps never run.
    bool longInked = false, shortInked = true;
    CRect area;
    // Looks from the given column to the right edge, without the two top and bottom rows, for a
    // pixel that differs from the expected ground. It uses the area filled by the first step and
    // would find nothing if that were still empty.
    auto inked = [&](int fromX) {
        for (int x = fromX; x < area.Width(); ++x)
            for (int y = 2; y < area.Height() - 2; ++y)
                if (ClientPixel(edit.m_hWnd, x, y) != c.ground) return true;
        return false;
    };
    host.Then([&] {
        edit.SubclassDlgItem(IDC_CTL_EDIT, &host);
        edit.BackgroundMode = c.mode;
        // Set in both modes, though only the background mode may show it; the transparent one must
        // show the dialog's RGB(40, 140, 60).
        edit.BackgroundColour = RGB(250, 250, 210);
        edit.TextColour = RGB(0, 0, 160);
        edit.SetFontName(u"DejaVu Sans");
        edit.SetWindowText(u"88888888");
        edit.UpdateWindow();
        edit.GetClientRect(&area);
    });
    host.Then([&] {
        // Proves that the eight digits reach the right half. Otherwise finding it clear after the
        // change to one digit would prove nothing.
        longInked = inked(area.Width() / 2);
        edit.SetWindowText(u"1");
        edit.UpdateWindow();
    });
    host.Then([&] {
        shortInked = inked(area.Width() / 2);
        SaveWindowPicture(host.m_hWnd, (std::string("edit_") + c.name).c_str());
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_TRUE(longInked) << "the long text reaches the right half";
    EXPECT_FALSE(shortInked) << "old glyphs are left";
}

INSTANTIATE_TEST_SUITE_P(Modes, PrettifyEditMode,
                         ::testing::Values(ModeCase{"transparent", PrettifyTransparent, RGB(40, 140, 60)},
                                           ModeCase{"background", PrettifyBackground, RGB(250, 250, 210)}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST(PrettifyEdit, OwnsOneFontAndThePatternBrush)
{
    Driven<ControlsDialog> host;
    CPrettifyEdit edit;
    HFONT first = nullptr, second = nullptr, given = nullptr;
    HBRUSH pattern = nullptr, returned = nullptr;
    BITMAP picture = {};
    host.Then([&] {
        edit.SubclassDlgItem(IDC_CTL_EDIT, &host);
        edit.SetFontName(u"DejaVu Sans");
        // The handle is kept before the next SetFontName replaces the font, so its deletion can be
        // checked later.
        first = edit.GetEditFont();
        edit.SetFontName(u"DejaVu Sans Mono");
        second = edit.GetEditFont();
        given = edit.GetFont();
        edit.SetBackgroundBitmap();
        pattern = edit.GetPatternBrush();
        LOGBRUSH lb = {};
        // For a pattern brush lbHatch holds the bitmap's handle, from which the size is read. If
        // the brush is missing or of another style, the picture stays zeroed and the size checks
        // fail.
        if (pattern && GetObjectW(pattern, sizeof(lb), &lb) && lb.lbStyle == BS_PATTERN)
            GetObjectW(HBITMAP(lb.lbHatch), sizeof(picture), &picture);
        edit.BackgroundMode = PrettifyPattern;
        HDC dc = GetDC(edit.m_hWnd);
        // Asks the parent for the brush just as an edit does before painting. Getting the pattern
        // brush back shows that the control answers the message its parent receives.
        returned = HBRUSH(host.SendMessage(WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(edit.m_hWnd)));
        ReleaseDC(edit.m_hWnd, dc);
        edit.SetWindowText(u"1350");
        edit.UpdateWindow();
        SaveWindowPicture(host.m_hWnd, "edit_pattern");
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // GetObjectType gives 0 for a handle that is no longer a GDI object. The second font must
    // still be one here, after the dialog has closed, because the control object still holds it.
    EXPECT_EQ(GetObjectType(first), 0u) << "the first font is deleted";
    EXPECT_EQ(GetObjectType(second), DWORD(OBJ_FONT));
    EXPECT_EQ(given, second);
    EXPECT_EQ(edit.FontSize, 145);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(returned, pattern);
    EXPECT_EQ(picture.bmWidth, 46);
    EXPECT_EQ(picture.bmHeight, 14);
}

}  // namespace
