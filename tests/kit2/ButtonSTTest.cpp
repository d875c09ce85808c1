#include "framework/WinHeaders.h"
#include "Kit2TestSupport.h"
#include "kit2/ButtonST.h"

namespace {

using k2test::ClientPixel;
using k2test::HostDialog;
using wtest::Driven;

constexpr COLORREF kRed = RGB(200, 30, 30), kBlue = RGB(30, 40, 200);
// The icons have a transparent frame of this width, where the host's
// background must show.
constexpr int kRim = 3;
constexpr int kWidth = 60, kHeight = 30;

POINT ScreenCentre(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The button's look at its centre and in its icon's transparent frame,
// with the mouse away from it and then resting on it (real cursor, so the
// hover comes from mouse tracking), and after the mouse left again.
struct Looks {
    COLORREF normal = 0, hovered = 0, left = 0;
    COLORREF frame = 0, frameExpected = 0;
};

Looks Observe(const std::u16string& hover, const std::u16string& normal, const char* picture)
{
    Driven<HostDialog> host;
    CButtonST button;
    Looks seen;
    auto centre = [&] {
        k2test::Repaint(button.m_hWnd);
        return ClientPixel(button.m_hWnd, kWidth / 2, kHeight / 2);
    };
    host.Then([&] {
        button.SubclassDlgItem(IDC_K2_BUTTON, &host);
        button.MoveWindow(20, 20, kWidth, kHeight);
        button.SetIconFiles(hover, normal);
        RECT dialog;
        host.GetWindowRect(&dialog);
        SetCursorPos(dialog.right + 40, dialog.bottom + 40);
    });
    host.Then([&] {
        seen.normal = centre();
        seen.frame = ClientPixel(button.m_hWnd, 1, 1);
        seen.frameExpected = host.PatternAt(IDC_K2_BUTTON, 1, 1);
        POINT c = ScreenCentre(button.m_hWnd);
        SetCursorPos(c.x, c.y);
        PostMessageW(button.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(kWidth / 2, kHeight / 2));
    });
    host.steps.push_back([&] { return button.IsHovered(); });
    host.Then([&] {
        seen.hovered = centre();
        SaveWindowPicture(host.m_hWnd, picture);
        RECT dialog;
        host.GetWindowRect(&dialog);
        SetCursorPos(dialog.right + 40, dialog.bottom + 40);
        PostMessageW(button.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(kWidth / 2, kHeight / 2));
    });
    host.steps.push_back([&] { return !button.IsHovered(); });
    host.Then([&] {
        seen.left = centre();
        host.EndDialog(IDOK);
    });
    EXPECT_EQ(host.DoModal(), IDOK);
    return seen;
}

struct FilesCase {
    const char* name;
    bool hoverExists;
    int normal;   // 0 none given, 1 a file, 2 a missing file
    bool picture;
    COLORREF normalLook, hoverLook;
};

class ButtonSTFiles : public ::testing::TestWithParam<FilesCase> {};

TEST_P(ButtonSTFiles, ShowTheLooksTheirFilesGive)
{
    const FilesCase& c = GetParam();
    const std::u16string hover = c.hoverExists ? k2test::MakeIconFile(u"brv2_hover.ico", kWidth, kHeight, kRed, kRim)
                                               : k2test::MissingFile(u"brv2_hover_missing.ico");
    std::u16string normal;
    if (c.normal == 1) normal = k2test::MakeIconFile(u"brv2_normal.ico", kWidth, kHeight, kBlue, kRim);
    if (c.normal == 2) normal = k2test::MissingFile(u"brv2_normal_missing.ico");
    const Looks seen = Observe(hover, normal, (std::string("buttonst_") + c.name).c_str());
    // Without a picture the button shows what its parent paints under it.
    const COLORREF none = k2test::Pattern(20 + kWidth / 2, 20 + kHeight / 2);
    EXPECT_EQ(seen.normal, c.picture ? c.normalLook : none);
    EXPECT_EQ(seen.hovered, c.picture ? c.hoverLook : none);
    EXPECT_EQ(seen.left, seen.normal);
    EXPECT_EQ(seen.frame, seen.frameExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Icons, ButtonSTFiles,
    ::testing::Values(FilesCase{"both", true, 1, true, kBlue, kRed},
                      FilesCase{"hover_missing", false, 1, false, 0, 0},
                      FilesCase{"normal_missing", true, 2, true, kRed, kRed},
                      FilesCase{"normal_none", true, 0, true, kRed, kRed}),
    [](const ::testing::TestParamInfo<FilesCase>& info) { return std::string(info.param.name); });

// Disabled, the normal picture is drawn grey; enabled again, in colour.
TEST(ButtonST, DisabledLookIsGrey)
{
    const std::u16string hover = k2test::MakeIconFile(u"brv2_dis_h.ico", kWidth, kHeight, kRed);
    const std::u16string normal = k2test::MakeIconFile(u"brv2_dis_n.ico", kWidth, kHeight, kBlue);
    Driven<HostDialog> host;
    CButtonST button;
    COLORREF disabled = 0, enabled = 0;
    host.Then([&] {
        button.SubclassDlgItem(IDC_K2_BUTTON, &host);
        button.MoveWindow(20, 20, kWidth, kHeight);
        button.SetIconFiles(hover, normal);
        button.EnableWindow(FALSE);
    });
    host.Then([&] {
        k2test::Repaint(button.m_hWnd);
        disabled = ClientPixel(button.m_hWnd, 10, 10);
        button.EnableWindow(TRUE);
    });
    host.Then([&] {
        k2test::Repaint(button.m_hWnd);
        enabled = ClientPixel(button.m_hWnd, 10, 10);
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(disabled, k2test::Grey(kBlue));
    EXPECT_EQ(enabled, kBlue);
}

// Each file is loaded once for all buttons: a picture put back after
// another one was shown still draws, in both looks.
TEST(ButtonST, AFileShownAgainAfterAnotherStillDraws)
{
    const std::u16string red = k2test::MakeIconFile(u"brv2_again_r.ico", kWidth, kHeight, kRed);
    const std::u16string blue = k2test::MakeIconFile(u"brv2_again_b.ico", kWidth, kHeight, kBlue);
    Driven<HostDialog> host;
    CButtonST button;
    std::vector<COLORREF> seen;
    host.Then([&] {
        button.SubclassDlgItem(IDC_K2_BUTTON, &host);
        button.MoveWindow(20, 20, kWidth, kHeight);
        for (int i = 0; i < 2; ++i) {
            button.SetIconFiles(red, blue);
            k2test::Repaint(button.m_hWnd);
            seen.push_back(ClientPixel(button.m_hWnd, 10, 10));
            button.SetIconFiles(blue, red);
            k2test::Repaint(button.m_hWnd);
            seen.push_back(ClientPixel(button.m_hWnd, 10, 10));
        }
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(seen, (std::vector<COLORREF>{kBlue, kRed, kBlue, kRed}));
}

// Clicks come as the mouse gives them: a press and release is one click,
// and a quick second click (the system's double click) another; the
// focus the click leaves draws no rectangle.
TEST(ButtonST, EveryClickCountsAndFocusDrawsNothing)
{
    const std::u16string icon = k2test::MakeIconFile(u"brv2_click.ico", kWidth, kHeight, kBlue);
    Driven<HostDialog> host;
    CButtonST button;
    int clicks = 0;
    host.MapCommand(IDC_K2_BUTTON, BN_CLICKED, [&] { ++clicks; });
    std::vector<COLORREF> before, focused;
    auto border = [&] {
        k2test::Repaint(button.m_hWnd);
        std::vector<COLORREF> row;
        for (int x = 0; x < kWidth; ++x) {
            row.push_back(ClientPixel(button.m_hWnd, x, 1));
            row.push_back(ClientPixel(button.m_hWnd, x, 2));
        }
        return row;
    };
    host.Then([&] {
        button.SubclassDlgItem(IDC_K2_BUTTON, &host);
        button.MoveWindow(20, 20, kWidth, kHeight);
        button.SetIconFiles(icon);
        before = border();
        const LPARAM at = MAKELPARAM(10, 10);
        PostMessageW(button.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(button.m_hWnd, WM_LBUTTONUP, 0, at);
        PostMessageW(button.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageW(button.m_hWnd, WM_LBUTTONUP, 0, at);
    });
    host.Then([&] {
        EXPECT_EQ(GetFocus(), button.m_hWnd);
        focused = border();
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(focused, before);
}

}  // namespace
