/*
 * Opens the message box for real and checks its look, its layout, the code it ends with and that
 * the callers' texts fit. In the first suite a queued step lets Observe fill an Observed, then
 * posts a click or Escape that ends the box; the expectations follow once DoModal has returned.
 * The second suite measures the text with the control's own font and ends the box itself. Both set
 * the message before DoModal.
 */
#include "framework/WinHeaders.h"
#include "Kit2TestSupport.h"
#include "tests/support/SkinnedWindow.h"
#include "app2/MsgDlg.h"
#include "res2/msgdlg_ids.h"

namespace {

using brv2::CMsgDlg;
using wtest::Driven;

enum class Action { Click, Escape };

// One way to end the box. For Escape the control is 0 and is not read.
struct Case {
    const char* name;
    int kind;
    Action action;
    int control;
    int expected;
};

struct Observed {
    wtest::SkinnedWindow skin;
    bool visible[3] = {};   // OK, Close, No
    CRect rects[3];
    bool pictures[3] = {};
    CRect text;
    bool whiteInk = false;
    // Between OK and No: the background only.
    bool gapIsBackground = false;
};

// The order fixes the index into the arrays of Observed: 0 is OK, 1 is Close, 2 is No.
const int kButtons[] = {IDC_MSG2_OK, IDC_MSG2_CLOSE, IDC_MSG2_NO};

CRect ChildRect(HWND dialog, int id)
{
    CRect r;
    GetWindowRect(GetDlgItem(dialog, id), &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Reads hidden buttons too, so the layout of all three is known for either kind of box. It must
// run before the closing input, while the windows exist.
void Observe(CMsgDlg& box, Observed& seen)
{
    k2test::Repaint(box.m_hWnd);
    seen.skin = wtest::LookAtSkinnedWindow(box.m_hWnd, {250, 111});
    for (int i = 0; i < 3; ++i) {
        HWND button = GetDlgItem(box.m_hWnd, kButtons[i]);
        seen.visible[i] = IsWindowVisible(button);
        seen.rects[i] = ChildRect(box.m_hWnd, kButtons[i]);
        // dynamic_cast gives null for a null pointer or another class, so such a button counts as
        // having no picture.
        auto* kit = dynamic_cast<CButtonST*>(CWnd::FromHandlePermanent(button));
        seen.pictures[i] = kit && kit->HasPicture();
    }
    seen.text = ChildRect(box.m_hWnd, IDC_MSG2_TEXT);
    HWND text = GetDlgItem(box.m_hWnd, IDC_MSG2_TEXT);
    // Both loop conditions test whiteInk, so the search ends at the first white pixel.
    for (int y = 0; y < seen.text.Height() && !seen.whiteInk; ++y)
        for (int x = 0; x < seen.text.Width() && !seen.whiteInk; ++x)
            seen.whiteInk = k2test::ClientPixel(text, x, y) == RGB(255, 255, 255);
    seen.gapIsBackground = true;
    // Samples every fourth pixel, 9 columns by 7 rows, in the gap from x 230 to 270. Each of the
    // 63 points loads the background bitmap again, so a finer grid would be slow.
    for (int x = 232; x < 268; x += 4)
        for (int y = 152; y < 180; y += 4)
            if (k2test::ClientPixel(box.m_hWnd, x, y) != k2test::BitmapPixel(IDB_MSGDLG2_BG, x, y))
                seen.gapIsBackground = false;
}

class MsgDlg2Result : public ::testing::TestWithParam<Case> {};

TEST_P(MsgDlg2Result, EndsWithTheButtonsCode)
{
    const Case& c = GetParam();
    Driven<CMsgDlg> box(c.kind);
    box.SetMessage(u"To Flash BIOS May Be Dangerous to Your Card,Will You Continue?");
    Observed seen;
    box.Then([&] {
        Observe(box, seen);
        SaveWindowPicture(box.m_hWnd, (std::string("msgdlg2_") + c.name).c_str());
        if (c.action == Action::Click) {
            HWND button = GetDlgItem(box.m_hWnd, c.control);
            // Posted, so the box's message loop handles the click after this step has returned.
            // The point (20, 10) lies inside a 100 x 32 button.
            PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
            PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(20, 10));
        } else {
            // A real key press goes to the window with the focus; the box itself stands in when
            // there is none.
            HWND focus = GetFocus();
            PostMessageW(focus ? focus : box.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
        }
    });
    EXPECT_EQ(box.DoModal(), c.expected);
    EXPECT_FALSE(box.timedOut);

    EXPECT_EQ(seen.skin.window.Width(), 500);
    EXPECT_EQ(seen.skin.window.Height(), 222);
    EXPECT_TRUE(seen.skin.layered);
    // 255 * 85 / 100 is 216.75, cut to 216.
    EXPECT_EQ(seen.skin.alpha, 216);   // 85 %
    EXPECT_TRUE(seen.skin.cornerCut);
    EXPECT_TRUE(seen.skin.insideKept);
    const bool question = c.kind == brv2::MsgDlgQuestion;
    EXPECT_EQ(seen.visible[0], question);
    EXPECT_EQ(seen.visible[1], !question);
    EXPECT_EQ(seen.visible[2], question);
    // OK and No leave 130 pixels at either side of the 500, and Close is centred on 250.
    EXPECT_EQ(seen.rects[0], CRect(130, 150, 230, 182));
    EXPECT_EQ(seen.rects[1], CRect(200, 150, 300, 182));
    EXPECT_EQ(seen.rects[2], CRect(270, 150, 370, 182));
    // Every button shows its pictures from the Resources folder.
    EXPECT_TRUE(seen.pictures[0] && seen.pictures[1] && seen.pictures[2]);
    EXPECT_EQ(seen.text, CRect(130, 30, 450, 130));
    EXPECT_TRUE(seen.whiteInk);
    // In a notice Close spans x 200 to 300 and covers the gap, so the background is only expected
    // there for a question.
    if (question) {
        EXPECT_TRUE(seen.gapIsBackground);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MsgDlg2Result,
    ::testing::Values(Case{"question_ok", brv2::MsgDlgQuestion, Action::Click, IDC_MSG2_OK, IDOK},
                      Case{"question_no", brv2::MsgDlgQuestion, Action::Click, IDC_MSG2_NO, IDCANCEL},
                      Case{"question_escape", brv2::MsgDlgQuestion, Action::Escape, 0, IDCANCEL},
                      Case{"notice_close", brv2::MsgDlgNotice, Action::Click, IDC_MSG2_CLOSE, IDCANCEL},
                      Case{"notice_escape", brv2::MsgDlgNotice, Action::Escape, 0, IDCANCEL}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The callers' texts, leading line breaks and double blanks included, fit
// the 320 x 100 message area in the font the box settles on.
class MsgDlg2Text : public ::testing::TestWithParam<const char16_t*> {};

TEST_P(MsgDlg2Text, FitsTheMessageArea)
{
    Driven<CMsgDlg> box(brv2::MsgDlgQuestion);
    box.SetMessage(GetParam());
    CString shown;
    RECT need = {};
    box.Then([&] {
        HWND text = GetDlgItem(box.m_hWnd, IDC_MSG2_TEXT);
        // A text of 300 characters or more would be cut here and fail the comparison with the
        // parameter.
        char16_t buffer[300] = {};
        GetWindowTextW(text, buffer, 300);
        shown = buffer;
        HDC dc = GetDC(text);
        // The font still belongs to the control, so it is only selected and put back, not deleted.
        HGDIOBJ old = SelectObject(dc, HFONT(SendMessageW(text, WM_GETFONT, 0, 0)));
        // The width is given and DrawTextW works out the height. It widens the rectangle only for
        // a word longer than 320, so the check on right catches such a word and the one on bottom
        // catches too many lines.
        need = {0, 0, 320, 0};
        DrawTextW(dc, buffer, -1, &need, DT_CALCRECT | DT_WORDBREAK);
        SelectObject(dc, old);
        ReleaseDC(text, dc);
        box.EndDialog(IDCANCEL);
    });
    ASSERT_EQ(box.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, CString(GetParam()));
    EXPECT_LE(need.right, 320);
    EXPECT_LE(need.bottom, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Callers, MsgDlg2Text,
    ::testing::Values(u"\r\n\r\n Increasing voltage may cause your GPU or System to be unstable or crash. Proceed?",
                      u"One of the program routine is already  running! Will you continue?",
                      u"\r\nThe setting may cause your system unstable.Do you want to continue?",
                      u"To Flash BIOS May Be Dangerous to Your Card,Will You Continue?",
                      u"The corresponding configuration file was not found !", u"Initialize Mutex  failed!"));

}  // namespace
