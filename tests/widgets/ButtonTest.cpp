/*
 * Runs real button windows inside a dialog, feeds them mouse messages, and compares their state,
 * their notifications and the pixels they draw with expected values. Each test queues lambdas on
 * its host, and they run once DoModal is under way. A message posted in one step is looked at in a
 * later one, since it has to pass through the dialog's message loop first. The lambdas write into
 * the test's locals by reference, the last one ends the dialog, and the recorded values are
 * compared after DoModal has returned. Pictures are of one colour each, so a single pixel tells
 * which look was drawn.
 */
#include "framework/WinHeaders.h"
#include "ControlsHost.h"
#include "widgets/Button.h"

// The program defines its resource object with its other program-wide
// objects; this test program does it here.
AppResources g_AppResources;

namespace {

using wtest::ClientPixel;
using wtest::ControlsDialog;
using wtest::Driven;
using wtest::PostClick;
using wtest::PostMouse;

struct ClickCounter : OnClickListener {
    int clicks = 0;
    CWnd* last = nullptr;
    void OnClick(CWnd* source) override
    {
        ++clicks;
        last = source;
    }
};

// Keeps the reports in order of arrival. Their number shows that a second click on the selected
// button, or a selection made by code, adds none.
struct SelectRecorder : OnSelectListener {
    std::vector<int> selected;
    void OnSelect(int index) override { selected.push_back(index); }
};

struct Rgb {
    int r, g, b;
};

// Lets each channel be off by 3, because the expected looks are products cut to whole numbers:
// 222.75 is written as 222, and a drawing that rounds to 223 still passes.
void ExpectColour(COLORREF pixel, Rgb expected, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(GetRValue(pixel), expected.r, 3);
    EXPECT_NEAR(GetGValue(pixel), expected.g, 3);
    EXPECT_NEAR(GetBValue(pixel), expected.b, 3);
}

// The looks derived from red lie well outside the tolerance of 3: hovered it is 222, 12, 12 (210 +
// 12.75, truncated) and disabled 60, 60, 60, so neither can pass for plain red.
const Rgb kRed = {200, 0, 0}, kBlue = {0, 0, 200}, kGreen = {0, 160, 0};
// red x 1.05 + 0.05, the hover look of the red picture.
const Rgb kRedHover = {int(200 * 1.05 + 0.05 * 255), int(0.05 * 255), int(0.05 * 255)};
// 0.3 R + 0.59 G + 0.11 B, the disabled look of the red picture.
const Rgb kRedGrey = {int(0.3 * 200), int(0.3 * 200), int(0.3 * 200)};

// Channels have to lie in 0 to 255, as they are cut to a BYTE. The default size of 24 x 14 covers
// the pixel (8, 7) that Repainted reads.
std::u16string Picture(const char16_t* name, Rgb c, int w = 24, int h = 14)
{
    return wtest::MakePicture(name, w, h, gfx::Color::FromRgb(BYTE(c.r), BYTE(c.g), BYTE(c.b)));
}

// RDW_UPDATENOW makes the window paint before the call returns, so the pixel belongs to the
// current state and not to an earlier picture. A call is therefore also one more paint, which the
// pair test relies on.
COLORREF Repainted(Button& button)
{
    ::RedrawWindow(button.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return ClientPixel(button.m_hWnd, 8, 7);
}

POINT ScreenCentre(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The real cursor rests on the button: tracking reports the hover, and the
// leave when the cursor goes.
TEST(Button, HoverComesFromMouseTracking)
{
    const std::u16string red = Picture(u"brv_hover_n.png", kRed);
    Driven<ControlsDialog> host;
    Button button;
    button.SetTooltipText(u"Minimise");
    COLORREF normal = 0, hovered = 0, left = 0;
    HWND firstTip = nullptr;
    bool tipHasTool = false, secondTipReplaced = false;
    host.Then([&] {
        // Attaching waits for a step because the control exists only once DoModal has made the
        // dialog. A failing ASSERT in here leaves just this lambda, not the test.
        button.SubclassDlgItem(IDC_CTL_BUTTON0, &host);
        ASSERT_TRUE(button.SetImages(10, 10, red, u"", u""));
    });
    host.Then([&] { normal = Repainted(button); });
    host.Then([&] {
        // The system's mouse tracking goes by where the cursor really is, so a posted move alone
        // would not do: the cursor is put on the button before the move is posted.
        POINT c = ScreenCentre(button.m_hWnd);
        SetCursorPos(c.x, c.y);
        PostMouse(button.m_hWnd, WM_MOUSEMOVE, 8, 7);
    });
    host.steps.push_back([&] { return button.IsHovered(); });
    host.Then([&] {
        hovered = Repainted(button);
        firstTip = button.GetTooltip();
        tipHasTool = firstTip && SendMessageW(firstTip, TTM_GETTOOLCOUNT, 0, 0) == 1;
        SaveWindowPicture(host.m_hWnd, "button_hover");
        // A later hover makes a new tooltip in place of the old one.
        button.SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(8, 7));
        // The old handle was kept for this: IsWindow turning false shows that the first tooltip
        // was destroyed, not merely forgotten.
        secondTipReplaced = button.GetTooltip() && !IsWindow(firstTip);
        RECT dialog;
        host.GetWindowRect(&dialog);
        // A point 40 pixels beyond the dialog's lower right corner is outside the button wherever
        // the dialog stands.
        SetCursorPos(dialog.right + 40, dialog.bottom + 40);
        PostMouse(button.m_hWnd, WM_MOUSEMOVE, 8, 7);
    });
    host.steps.push_back([&] { return !button.IsHovered(); });
    host.Then([&] {
        left = Repainted(button);
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    ExpectColour(normal, kRed, "normal");
    ExpectColour(hovered, kRedHover, "hovered");
    ExpectColour(left, kRed, "after the leave");
    EXPECT_TRUE(tipHasTool);
    EXPECT_TRUE(secondTipReplaced);
}

// A pair button (set up by picture name) flips between its two sets once
// per press: not once per repaint while held, twice for a fast double
// click, and not at all for a press that is released elsewhere.
TEST(Button, PairButtonFlipsOncePerPress)
{
    wtest::UseTempResources();
    Picture(u"brv_pair_a.png", kRed);
    Picture(u"brv_pair_b.png", kBlue);
    Driven<ControlsDialog> host;
    int commands = 0;
    // Counts the notification to the parent separately from the listener's call; the table expects
    // the two to stay equal.
    host.MapCommand(IDC_CTL_PAIR, BN_CLICKED, [&] { ++commands; });
    Button pair;
    ClickCounter counter;
    struct Seen {
        const char* what;
        int toggled, clicks, commands;
        COLORREF pixel;
    };
    std::vector<Seen> seen;
    // A braced list is evaluated left to right, so the toggle state is read before the repaint. A
    // flip caused by painting would show as a pixel that disagrees with the state beside it.
    auto note = [&](const char* what) {
        seen.push_back({what, pair.GetToggled(), counter.clicks, commands, Repainted(pair)});
    };
    host.Then([&] {
        pair.SubclassDlgItem(IDC_CTL_PAIR, &host);
        SetupButtonImages(&pair, 40, 10, u"brv_pair_a.png", u"brv_pair_b.png", &counter, 1);
    });
    host.Then([&] {
        note("set up");
        PostClick(pair.m_hWnd);
    });
    host.Then([&] {
        note("one click");
        PostMouse(pair.m_hWnd, WM_LBUTTONDOWN, 3, 3, MK_LBUTTON);
    });
    host.Then([&] {
        // With the repaint inside note, the button paints four times while held. The state must
        // still be the one flip made by the press, 1 to 0, with clicks at 1 until the release.
        for (int i = 0; i < 3; ++i) Repainted(pair);
        note("held, repainted");
        PostMouse(pair.m_hWnd, WM_LBUTTONUP, 3, 3);
    });
    host.Then([&] {
        note("released");
        // What the system sends for a fast double click.
        PostMouse(pair.m_hWnd, WM_LBUTTONDOWN, 3, 3, MK_LBUTTON);
        PostMouse(pair.m_hWnd, WM_LBUTTONUP, 3, 3);
        // The second press of a double click arrives as this message and not as WM_LBUTTONDOWN. A
        // button deaf to it would flip once and count 3 clicks, where two flips and 4 are
        // expected.
        PostMouse(pair.m_hWnd, WM_LBUTTONDBLCLK, 3, 3, MK_LBUTTON);
        PostMouse(pair.m_hWnd, WM_LBUTTONUP, 3, 3);
    });
    host.Then([&] {
        note("double click");
        // The button holds the capture: the release outside still reaches it.
        PostMouse(pair.m_hWnd, WM_LBUTTONDOWN, 3, 3, MK_LBUTTON);
        // Mouse coordinates are signed 16-bit values, so -40 lies to the left of the button.
        // Toggle state and both counts must end as they were before the press.
        PostMouse(pair.m_hWnd, WM_LBUTTONUP, short(-40), 3);
    });
    host.Then([&] {
        note("released outside");
        SaveWindowPicture(host.m_hWnd, "button_pair");
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    // Guards the loop below, which indexes the expected rows by the position in seen.
    ASSERT_EQ(seen.size(), 6u);
    struct Expect {
        int toggled, clicks, commands;
        Rgb colour;
    } expect[] = {{0, 0, 0, kRed}, {1, 1, 1, kBlue}, {0, 1, 1, kRed}, {0, 2, 2, kRed},
                  {0, 4, 4, kRed}, {0, 4, 4, kRed}};
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(seen[i].what);
        EXPECT_EQ(seen[i].toggled, expect[i].toggled);
        EXPECT_EQ(seen[i].clicks, expect[i].clicks);
        EXPECT_EQ(seen[i].commands, expect[i].commands);
        ExpectColour(seen[i].pixel, expect[i].colour, seen[i].what);
    }
    EXPECT_EQ(counter.last, &pair);
}

// Three buttons in a group: two with looks 0 and 1 (their highlighted
// picture is the toggled look), one with look 2 only (no toggled pictures).
TEST(GroupButton, SelectsOnClickAndIgnoresClicksWhenDisabled)
{
    const std::u16string red = Picture(u"brv_group_n.png", kRed);
    const std::u16string green = Picture(u"brv_group_p.png", kGreen);
    const std::u16string blue = Picture(u"brv_group_h.png", kBlue);
    Driven<ControlsDialog> host;
    Button buttons[3];
    const int ids[3] = {IDC_CTL_BUTTON0, IDC_CTL_BUTTON1, IDC_CTL_BUTTON2};
    GroupButton group;
    SelectRecorder listener;
    struct Seen {
        const char* what;
        int selected;
        size_t reports;
        Button::Look looks[3];
        COLORREF pixels[3];
    };
    std::vector<Seen> seen;
    auto note = [&](const char* what) {
        Seen s = {what, group.GetSelected(), listener.selected.size(), {}, {}};
        for (int i = 0; i < 3; ++i) {
            // The paint comes before the look is asked for, so both describe the button after the
            // same state change.
            s.pixels[i] = Repainted(buttons[i]);
            s.looks[i] = buttons[i].CurrentLook();
        }
        seen.push_back(s);
    };
    host.Then([&] {
        for (int i = 0; i < 3; ++i) {
            buttons[i].SubclassDlgItem(UINT(ids[i]), &host);
            // The buttons stand at x = 10, 50 and 90; with pictures 24 wide they do not overlap,
            // so each can be sampled alone.
            ApplyButtonLook(buttons[i], i < 2 ? 0 : 2, 10 + 40 * i, 40, red, green, blue);
            if (i < 2) ApplyButtonLook(buttons[i], 1, 10 + 40 * i, 40, red, green, blue);
            // The order of adding gives the index that Select takes and the listener reports,
            // starting at 0.
            group.AddButton(&buttons[i]);
        }
        group.SetSelectListener(&listener);
    });
    host.Then([&] {
        note("set up");
        PostClick(buttons[1].m_hWnd);
    });
    host.Then([&] {
        note("second clicked");
        PostClick(buttons[1].m_hWnd);
    });
    host.Then([&] {
        note("second clicked again");
        // The click is only handled after this step returns, so it meets a group that is already
        // disabled.
        group.SetEnabled(0);
        PostClick(buttons[0].m_hWnd);
    });
    host.Then([&] {
        note("disabled, first clicked");
        // Disabling stops clicks but not Select: the selection moves to 2 while the looks stay
        // disabled and no report is added.
        group.Select(2);
        note("disabled, third selected");
        SaveWindowPicture(host.m_hWnd, "group_disabled");
        group.SetEnabled(1);
        group.Select(2);
        note("enabled, third selected");
        group.Select(0);
        note("enabled, first selected");
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    ASSERT_EQ(seen.size(), 7u);
    using L = Button::Look;
    // A selection of -1 means none yet. Reports stay at 1 from the first click on, through the
    // repeated click and the three calls to Select.
    struct Expect {
        int selected;
        size_t reports;
        L looks[3];
        Rgb colours[3];
    } expect[] = {
        {-1, 0, {L::LookNormal, L::LookNormal, L::LookNormal}, {kRed, kRed, kRed}},
        {1, 1, {L::LookNormal, L::LookToggledNormal, L::LookNormal}, {kRed, kBlue, kRed}},
        {1, 1, {L::LookNormal, L::LookToggledNormal, L::LookNormal}, {kRed, kBlue, kRed}},
        {1, 1, {L::LookDisabled, L::LookDisabled, L::LookDisabled}, {kRedGrey, kRedGrey, kRedGrey}},
        {2, 1, {L::LookDisabled, L::LookDisabled, L::LookDisabled}, {kRedGrey, kRedGrey, kRedGrey}},
        // Toggled without toggled pictures: its normal look.
        {2, 1, {L::LookNormal, L::LookNormal, L::LookNormal}, {kRed, kRed, kRed}},
        {0, 1, {L::LookToggledNormal, L::LookNormal, L::LookNormal}, {kBlue, kRed, kRed}},
    };
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(seen[i].what);
        EXPECT_EQ(seen[i].selected, expect[i].selected);
        EXPECT_EQ(seen[i].reports, expect[i].reports);
        for (int b = 0; b < 3; ++b) {
            EXPECT_EQ(seen[i].looks[b], expect[i].looks[b]) << "button " << b;
            ExpectColour(seen[i].pixels[b], expect[i].colours[b], "pixel");
        }
    }
    ASSERT_FALSE(listener.selected.empty());
    EXPECT_EQ(listener.selected[0], 1);
}

// A 60-pixel on track with a 20-pixel knob: the knob slides over
// x = 2..38 in 37 frames after a click and ends at the other end.
TEST(CheckButton, KnobSlidesToItsEndPositions)
{
    wtest::UseTempResources();
    Picture(u"brv_check_on.png", kBlue, 60, 20);
    Picture(u"brv_check_off.png", kRed, 60, 20);
    Picture(u"brv_check_knob.png", {240, 240, 240}, 20, 16);
    Driven<ControlsDialog> host;
    CheckButton check;
    ClickCounter counter;
    struct Seen {
        int checked, clicks;
        std::vector<int> positions;
        COLORREF track;
    };
    std::vector<Seen> seen;
    CRect placed;
    // Reads the pixel without forcing a paint, since a plain redraw would replace the recorded
    // slide by a single position. Row 1 lies above the knob, which starts at y = 2, so the track
    // shows wherever the knob is.
    auto note = [&] {
        seen.push_back({check.GetChecked(), counter.clicks, check.LastKnobPositions(),
                        ClientPixel(check.m_hWnd, 30, 1)});
    };
    host.Then([&] {
        check.SubclassDlgItem(IDC_CTL_CHECK, &host);
        SetupCheckButtonImages(&check, u"brv_check_on.png", u"brv_check_off.png", u"brv_check_knob.png", 100, 40,
                               &counter);
        check.GetWindowRect(&placed);
        check.UpdateWindow();
    });
    host.Then([&] {
        note();
        PostClick(check.m_hWnd, 10, 10);
    });
    host.steps.push_back([&] { return !check.LastKnobPositions().empty() && check.GetChecked(); });
    host.Then([&] {
        note();
        SaveWindowPicture(host.m_hWnd, "check_on");
        PostClick(check.m_hWnd, 10, 10);
    });
    host.steps.push_back([&] { return !check.GetChecked(); });
    host.Then([&] {
        note();
        // Released elsewhere: no flip.
        PostMouse(check.m_hWnd, WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
        // The track is 60 wide, so x = 300 is well outside it.
        PostMouse(check.m_hWnd, WM_LBUTTONUP, 300, 10);
    });
    host.Then([&] {
        check.Invalidate();
        check.UpdateWindow();
        note();
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(placed.Width(), 60);
    EXPECT_EQ(placed.Height(), 20);
    ASSERT_EQ(seen.size(), 4u);
    // The end positions follow from the sizes: 60 - 20 - 2 = 38 across and (20 - 16) / 2 = 2 down.
    // Each list holds the 37 frames and then the end position once more, for the paint at rest.
    std::vector<int> up, down;
    for (int x = 2; x <= 38; ++x) up.push_back(x);
    for (int x = 38; x >= 2; --x) down.push_back(x);
    up.push_back(38);
    down.push_back(2);
    EXPECT_EQ(seen[0].checked, 0);
    EXPECT_EQ(seen[0].positions, std::vector<int>{2});
    ExpectColour(seen[0].track, kRed, "off track");
    EXPECT_EQ(seen[1].checked, 1);
    EXPECT_EQ(seen[1].clicks, 1);
    EXPECT_EQ(seen[1].positions, up);
    ExpectColour(seen[1].track, kBlue, "on track");
    EXPECT_EQ(seen[2].checked, 0);
    EXPECT_EQ(seen[2].clicks, 2);
    EXPECT_EQ(seen[2].positions, down);
    EXPECT_EQ(seen[3].checked, 0);
    EXPECT_EQ(seen[3].clicks, 2);
    EXPECT_EQ(seen[3].positions, std::vector<int>{2}) << "a redraw shows the knob at its end, unmoving";
    EXPECT_EQ(check.KnobRect().x, 2);
    EXPECT_EQ(check.KnobRect().y, 2);
}

}  // namespace
