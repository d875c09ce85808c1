/*
 * Checks that CLabel draws its text in the font and colour it was given and leaves no trace of a
 * text it has replaced. The label sits on the host's pattern, so a pixel can be told as ink,
 * background or something between. Steps run while the dialog is up and copy what they see into
 * locals; most checks wait until DoModal has returned, when the windows are gone.
 */
#include "framework/WinHeaders.h"
#include "Kit2TestSupport.h"
#include "kit2/Label.h"
#include "gdi/GdiHelpers.h"

namespace {

using k2test::ClientPixel;
using k2test::HostDialog;
using wtest::Driven;

// Differs from both pattern colours, so a match can only be text.
constexpr COLORREF kInk = RGB(255, 255, 1);

// Every pixel of the label: which show the ink, and whether all others
// show the host's background (smoothed text edges are neither).
struct Scan {
    std::vector<POINT> ink;
    bool restIsBackground = true;
};

// With text showing, smoothed edges make restIsBackground false, so it is only worth checking for
// an empty label.
Scan ScanLabel(HostDialog& host, CLabel& label)
{
    k2test::Repaint(host.m_hWnd);
    Scan scan;
    CRect r = host.ControlRect(IDC_K2_LABEL);
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
            COLORREF c = ClientPixel(label.m_hWnd, x, y);
            if (c == kInk)
                scan.ink.push_back({x, y});
            else if (c != host.PatternAt(IDC_K2_LABEL, x, y))
                scan.restIsBackground = false;
        }
    return scan;
}

TEST(Label, DrawsItsFaceHeightWeightAndColourOverTheBackground)
{
    Driven<HostDialog> host;
    CLabel label;
    LOGFONTW font = {};
    int characterHeight = 0;
    Scan scan;
    host.Then([&] {
        label.SubclassDlgItem(IDC_K2_LABEL, &host);
        label.MoveWindow(20, 120, 160, 24);
        label.SetFontName(u"DINPro").SetFontHeight(12).SetFontBold(TRUE).SetTextColour(kInk);
        label.SetText(u"V 2.0.0.026E Info");
        GetObjectW(label.GetLabelFont(), sizeof(font), &font);
        HDC dc = GetDC(label.m_hWnd);
        HGDIOBJ old = SelectObject(dc, label.GetLabelFont());
        TEXTMETRICW tm = {};
        GetTextMetricsW(dc, &tm);
        // The internal leading is the room for accents above the letters. Without it the height is
        // what a negative lfHeight asks for, here 12 for -12.
        characterHeight = tm.tmHeight - tm.tmInternalLeading;
        SelectObject(dc, old);
        ReleaseDC(label.m_hWnd, dc);
    });
    host.Then([&] {
        scan = ScanLabel(host, label);
        SaveWindowPicture(host.m_hWnd, "label2");
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(std::u16string(font.lfFaceName), ResolveFontFace(u"DINPro"));
    EXPECT_EQ(font.lfHeight, -12);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(characterHeight, 12);
    EXPECT_GT(scan.ink.size(), 40u);
}

// A shorter text, or none, leaves nothing of the longer one: what lay
// behind it shows again (also when the text is set through the window).
TEST(Label, NewTextRepaintsWhatLayBehindTheOld)
{
    Driven<HostDialog> host;
    CLabel label;
    std::vector<POINT> oldInk;
    std::vector<COLORREF> afterShort, afterEmpty, behind, behindAll;
    Scan emptyScan;
    // A value the label never gets, so the later check against an empty text cannot pass unless
    // the step ran.
    CString shownAfter = u"unset";
    host.Then([&] {
        label.SubclassDlgItem(IDC_K2_LABEL, &host);
        label.MoveWindow(20, 120, 160, 24);
        label.SetFontHeight(14).SetTextColour(kInk);
        label.SetText(u"WWWWWWWWWWWW");
    });
    host.Then([&] {
        oldInk = ScanLabel(host, label).ink;
        label.SetText(u"1");
    });
    // The new "1" may have ink of its own at the left, so only old ink beyond column 12 is
    // compared with the pattern.
    host.Then([&] {
        // Without a repaint of the host: only the label's own drawing.
        for (POINT p : oldInk)
            if (p.x > 12) {
                afterShort.push_back(ClientPixel(label.m_hWnd, p.x, p.y));
                behind.push_back(host.PatternAt(IDC_K2_LABEL, p.x, p.y));
            }
        ::SetWindowTextW(label.m_hWnd, u"");
    });
    host.Then([&] {
        // Has to come before ScanLabel, which repaints the host and would wipe away any leftovers
        // this loop looks for.
        for (POINT p : oldInk) {
            afterEmpty.push_back(ClientPixel(label.m_hWnd, p.x, p.y));
            behindAll.push_back(host.PatternAt(IDC_K2_LABEL, p.x, p.y));
        }
        emptyScan = ScanLabel(host, label);
        shownAfter = label.GetText();
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    // Guards the comparisons below, as two empty vectors would be equal and prove nothing.
    ASSERT_GT(oldInk.size(), 50u);
    EXPECT_EQ(afterShort, behind);
    EXPECT_TRUE(emptyScan.ink.empty());
    EXPECT_TRUE(emptyScan.restIsBackground);
    EXPECT_EQ(shownAfter, CString(u""));
    EXPECT_EQ(afterEmpty, behindAll);
}

}  // namespace
