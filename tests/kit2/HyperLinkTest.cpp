/*
 * Runs CHyperLink on a static control inside a live modal dialog and reads back its state, its
 * pixels, the mouse capture and the cursor. Steps are queued with Then before DoModal, because the
 * controls exist only while the dialog runs; the last step ends the dialog with IDOK, which
 * DoModal hands back. What one step finds is passed to the next through locals captured by
 * reference, such as label. Each link is declared after its host and so is destroyed before it.
 */
#include "framework/WinHeaders.h"
#include "Kit2TestSupport.h"
#include "kit2/HyperLink.h"

#include <string>

namespace {

using k2test::ClientPixel;
using k2test::HostDialog;
using wtest::Driven;

struct Colours {
    int white = 0, orange = 0;
};

// Colours are compared exactly, so a smoothed text edge counts as neither. That is why the tests
// ask for more than 10 pixels of the expected colour but exactly 0 of the other.
Colours CountColours(HWND window)
{
    // The parent is repainted, not just the label, so that the background behind the text is drawn
    // afresh too.
    k2test::Repaint(GetParent(window));
    RECT r;
    GetClientRect(window, &r);
    Colours count;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) {
            const COLORREF c = ClientPixel(window, x, y);
            count.white += c == CHyperLink::kColour;
            count.orange += c == CHyperLink::kHoverColour;
        }
    return count;
}

// Sent, not posted: the handler has run on return, so hover and capture can be checked on the next
// line. MAKELPARAM keeps 16 bits of each coordinate, so -3 travels as 0xFFFD and reads as -3 again
// when taken as signed.
LRESULT MouseMove(HWND window, int x, int y)
{
    return SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

} // namespace

TEST(HyperLink, AttachesOnceAndKeepsTextsWithinTheirLimits)
{
    Driven<HostDialog> host;
    CHyperLink link;
    host.Then([&] {
        HWND label = GetDlgItem(host.m_hWnd, IDC_K2_LABEL);
        const LONG_PTR ownProc = GetWindowLongPtrW(label, GWLP_WNDPROC);
        EXPECT_EQ(0, link.Attach(nullptr));
        EXPECT_EQ(1, link.Attach(label));
        EXPECT_EQ(0, link.Attach(label));
        EXPECT_EQ(0, link.Attach(GetDlgItem(host.m_hWnd, IDC_K2_BUTTON)));
        EXPECT_EQ(label, link.Window());
        // A static without SS_NOTIFY is transparent to hit testing, and its mouse messages would
        // go to the dialog instead.
        EXPECT_NE(0, GetWindowLongW(label, GWL_STYLE) & SS_NOTIFY);
        EXPECT_NE(ownProc, GetWindowLongPtrW(label, GWLP_WNDPROC));

        const std::u16string text31(31, u't'), text32(32, u'u');
        const std::u16string target1023(1023, u'a'), target1024(1024, u'b');
        struct Case {
            const std::u16string* text;
            const std::u16string* target;
            int taken;
        };
        // The accepted pair has to come first: the two refused ones, each one character too long
        // on one side, are checked against what it left.
        const Case cases[] = {
            {&text31, &target1023, 1},
            {&text32, &target1023, 0},
            {&text31, &target1024, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.text->size()) + " / " + std::to_string(c.target->size()));
            EXPECT_EQ(c.taken, link.SetLink(c.text->c_str(), c.target->c_str()));
            // A refused link leaves the one before.
            EXPECT_EQ(text31, link.Text());
            EXPECT_EQ(target1023, link.Target());
        }

        link.Detach();
        EXPECT_EQ(ownProc, GetWindowLongPtrW(label, GWLP_WNDPROC));
        EXPECT_EQ(0, GetWindowLongPtrW(label, GWLP_USERDATA));
        EXPECT_EQ(nullptr, link.Window());
        EXPECT_EQ(std::u16string(), link.Text());
        EXPECT_EQ(std::u16string(), link.Target());
        // Free again for a window.
        EXPECT_EQ(1, link.Attach(label));
    });
    host.Then([&] { host.EndDialog(IDOK); });
    EXPECT_EQ(IDOK, host.DoModal());
}

TEST(HyperLink, LightsWhileThePointerIsOverIt)
{
    Driven<HostDialog> host;
    CHyperLink link;
    HWND label = nullptr;
    host.Then([&] {
        label = GetDlgItem(host.m_hWnd, IDC_K2_LABEL);
        ASSERT_EQ(1, link.Attach(label));
        ASSERT_EQ(1, link.SetLink(u"brenvalto.example", u"https://brenvalto.example/"));
    });
    host.Then([&] {
        Colours before = CountColours(label);
        EXPECT_GT(before.white, 10);
        EXPECT_EQ(0, before.orange);

        MouseMove(label, 5, 5);
        EXPECT_TRUE(link.IsHovering());
        // The capture is what lets the link see the pointer leave, since moves outside the static
        // still reach it then.
        EXPECT_EQ(label, GetCapture());
        Colours over = CountColours(label);
        EXPECT_GT(over.orange, 10);
        EXPECT_EQ(0, over.white);
        SaveWindowPicture(host.m_hWnd, "hyperlink2-hover");
        // Moving within it changes nothing.
        MouseMove(label, 20, 6);
        EXPECT_TRUE(link.IsHovering());

        // Out of the static: the capture goes and the link is white again.
        MouseMove(label, -3, 40);
        EXPECT_FALSE(link.IsHovering());
        EXPECT_NE(label, GetCapture());
        Colours after = CountColours(label);
        EXPECT_GT(after.white, 10);
        EXPECT_EQ(0, after.orange);

        // Whoever takes the mouse away ends the hover too.
        MouseMove(label, 5, 5);
        ASSERT_TRUE(link.IsHovering());
        // The window losing the capture is told by WM_CAPTURECHANGED before SetCapture returns, so
        // the hover is over by the next line.
        SetCapture(host.m_hWnd);
        EXPECT_FALSE(link.IsHovering());
        ReleaseCapture();

        // The hand over it.
        EXPECT_EQ(TRUE, SendMessageW(label, WM_SETCURSOR, WPARAM(label), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
        // System cursors are shared, so loading the hand again gives the same handle and the two
        // can be compared.
        EXPECT_EQ(LoadCursorW(nullptr, IDC_HAND), GetCursor());
    });
    host.Then([&] { host.EndDialog(IDOK); });
    EXPECT_EQ(IDOK, host.DoModal());
}

TEST(HyperLink, WithoutATextItDrawsTheStaticsOwnAndLetsGoWhenTheStaticGoes)
{
    Driven<HostDialog> host;
    CHyperLink link;
    HWND label = nullptr;
    host.Then([&] {
        label = GetDlgItem(host.m_hWnd, IDC_K2_LABEL);
        // No SetLink follows in this test, so any white pixels must come from the static's own
        // text.
        SetWindowTextW(label, u"Own text");
        ASSERT_EQ(1, link.Attach(label));
    });
    host.Then([&] {
        EXPECT_GT(CountColours(label).white, 10);
        SetWindowTextW(label, u"");
        EXPECT_EQ(0, CountColours(label).white);
        // The destroy messages are handled inside this call, so the link has dropped its window
        // before the next check.
        DestroyWindow(label);
        EXPECT_EQ(nullptr, link.Window());
    });
    host.Then([&] { host.EndDialog(IDOK); });
    EXPECT_EQ(IDOK, host.DoModal());
}
