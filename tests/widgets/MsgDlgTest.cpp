/*
 * Opens the message box once per kind and way of closing it, and checks both its looks and the
 * code DoModal returns. A queued step first records the running box in an Observed, then saves a
 * picture, and last posts the click or key that ends it. That order matters because the windows
 * can be measured only while the box is open. The recorded values are compared after DoModal
 * returns.
 */
#include "framework/WinHeaders.h"
#include "WidgetsTestSupport.h"
#include "tests/support/SkinnedWindow.h"
#include "widgets/MsgDlg.h"
#include "res3/widgets_ids.h"

namespace {

// Click posts a left button press and release to the case's control; Escape posts the key to the
// focused window and ignores the control, which is 0 in those cases.
enum class Action { Click, Escape };

struct Case {
    const char* name;
    int kind;
    Action action;
    int control;   // the clicked button
    int expected;
};

// What the box looked like while it ran.
struct Observed {
    wtest::SkinnedWindow skin;
    bool visible[4] = {};   // OK, Close, NO, X
    CRect text;
    CString shown;
    bool textFits = false;
};

// The order must match the slots of Observed::visible, since one index is used for both.
const int kButtons[] = {IDC_MSG_OK, IDC_MSG_CLOSE, IDC_MSG_NO, IDC_MSG_X};
const char16_t kLongMessage[] =
    u"Analysis complete.We have determined that most optimal GPU clock settings for your Geforce graphics card "
    u"is: 1995MHz.";

void Observe(CMsgDlg& box, Observed& seen)
{
    // (157, 67) is the middle of a 315 by 135 box, far from the corners that are expected to be
    // cut.
    seen.skin = wtest::LookAtSkinnedWindow(box.m_hWnd, {157, 67});
    for (int i = 0; i < 4; ++i) seen.visible[i] = IsWindowVisible(GetDlgItem(box.m_hWnd, kButtons[i]));
    HWND text = GetDlgItem(box.m_hWnd, IDC_MSG_TEXT);
    GetWindowRect(text, &seen.text);
    // GetWindowRect answers in screen coordinates. The left and top members, and likewise right
    // and bottom, lie together like a POINT, so two calls convert the whole rectangle to the box's
    // client area.
    ScreenToClient(box.m_hWnd, reinterpret_cast<POINT*>(&seen.text.left));
    ScreenToClient(box.m_hWnd, reinterpret_cast<POINT*>(&seen.text.right));
    char16_t buffer[300] = {};
    GetWindowTextW(text, buffer, 300);
    seen.shown = buffer;
    // The static's font holds the message within its area.
    HDC dc = GetDC(text);
    HGDIOBJ old = SelectObject(dc, HFONT(SendMessageW(text, WM_GETFONT, 0, 0)));
    // DT_CALCRECT draws nothing; it wraps the text at the given width and sets the bottom to the
    // height needed. A word wider than the area would push the right edge out, which is why the
    // width is compared too.
    RECT need = {0, 0, seen.text.Width(), 0};
    DrawTextW(dc, buffer, -1, &need, DT_CALCRECT | DT_WORDBREAK);
    seen.textFits = need.bottom <= seen.text.Height() && need.right <= seen.text.Width();
    SelectObject(dc, old);
    ReleaseDC(text, dc);
}

// The input is posted rather than sent, so it is handled by the box's own message loop after the
// step has returned. Escape falls back to the box itself when no window has the focus.
void Act(CMsgDlg& box, const Case& c)
{
    HWND target = c.action == Action::Click ? GetDlgItem(box.m_hWnd, c.control) : GetFocus();
    if (c.action == Action::Click) {
        PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        PostMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    } else {
        PostMessageW(target ? target : box.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    }
}

class MsgDlgResult : public ::testing::TestWithParam<Case> {};

TEST_P(MsgDlgResult, EndsWithTheButtonsCode)
{
    const Case& c = GetParam();
    wtest::Driven<CMsgDlg> box(c.kind);
    box.SetMessage(kLongMessage);
    Observed seen;
    box.Then([&] {
        Observe(box, seen);
        SaveWindowPicture(box.m_hWnd, (std::string("msgdlg_") + c.name).c_str());
        Act(box, c);
    });
    EXPECT_EQ(box.DoModal(), c.expected);
    EXPECT_FALSE(box.timedOut);

    EXPECT_EQ(seen.skin.window.Width(), CMsgDlg::kWidth);
    EXPECT_EQ(seen.skin.window.Height(), CMsgDlg::kHeight);
    EXPECT_TRUE(seen.skin.layered);
    // The integer arithmetic gives 20400 / 100 = 204, an opacity of 80 percent.
    EXPECT_EQ(seen.skin.alpha, 80 * 255 / 100);
    EXPECT_TRUE(seen.skin.cornerCut);
    EXPECT_TRUE(seen.skin.insideKept);
    // A question shows OK and NO and hides Close; a notice does the reverse with OK and Close and
    // hides NO. The X button is recorded but not compared.
    const bool question = c.kind == MsgDlgQuestion;
    EXPECT_EQ(seen.visible[0], question);   // OK
    EXPECT_EQ(seen.visible[1], !question);  // Close
    EXPECT_EQ(seen.visible[2], question);   // NO
    EXPECT_EQ(seen.text, CRect(20, 60, 290, 120));
    EXPECT_EQ(seen.shown, CString(kLongMessage));
    EXPECT_TRUE(seen.textFits);
}

// Only the OK button is expected to give IDOK; NO, X, Close and Escape all give IDCANCEL. The
// names become test names and parts of picture file names, so they must be unique and use just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Buttons, MsgDlgResult,
    ::testing::Values(Case{"question_ok", MsgDlgQuestion, Action::Click, IDC_MSG_OK, IDOK},
                      Case{"question_no", MsgDlgQuestion, Action::Click, IDC_MSG_NO, IDCANCEL},
                      Case{"question_x", MsgDlgQuestion, Action::Click, IDC_MSG_X, IDCANCEL},
                      Case{"question_escape", MsgDlgQuestion, Action::Escape, 0, IDCANCEL},
                      Case{"notice_close", MsgDlgNotice, Action::Click, IDC_MSG_CLOSE, IDCANCEL},
                      Case{"notice_escape", MsgDlgNotice, Action::Escape, 0, IDCANCEL}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(MsgDlg, OtherKindsKeepTheTemplatesButtons)
{
    // With this kind OK and Close are both visible, a combination that neither a question nor a
    // notice shows.
    wtest::Driven<CMsgDlg> box(7);
    Observed seen;
    box.Then([&] {
        Observe(box, seen);
        box.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    EXPECT_TRUE(seen.visible[0]);
    EXPECT_TRUE(seen.visible[1]);
    EXPECT_TRUE(seen.visible[2]);
}

}  // namespace
