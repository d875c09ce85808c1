/*
 * Runs three widgets inside a real modal dialog and judges them by their pixels and window
 * rectangles. A test queues steps on the host before DoModal; the steps attach a control to a
 * dialog item, configure it and repaint, and a later step reads the screen and calls EndDialog.
 * The steps capture the test's locals by reference and store their readings there, so the locals
 * have to live until DoModal returns. Most expectations come after DoModal, behind an ASSERT that
 * the dialog ended with IDOK.
 */
#include "framework/WinHeaders.h"
#include "ControlsHost.h"
#include "widgets/ColorImage.h"
#include "widgets/ImageEx.h"
#include "widgets/StaticEx.h"

namespace {

using wtest::ClientPixel;
using wtest::ControlsDialog;
using wtest::Driven;

TEST(StaticEx, DrawsTheTemplateTextOnItsColours)
{
    Driven<ControlsDialog> host;
    StaticEx label, placedLabel;
    std::u16string shown;
    COLORREF border = 0, inside = 0;
    bool inkSeen = false;
    CRect setUp;
    host.Then([&] {
        label.SubclassDlgItem(IDC_CTL_LABEL, &host);
        // The widget takes its colours as alpha, red, green, blue, while ClientPixel is compared
        // with a COLORREF. 0xFF3050A0 is therefore expected back as RGB(0x30, 0x50, 0xA0).
        label.BackgroundColour = 0xFF3050A0;
        label.BorderColour = 0xFFFFC000;
        label.TextColour = 0xFFFFFFFF;
        wtest::RepaintAll(host.m_hWnd);
    });
    host.Then([&] {
        shown = label.GetText();
        // Column 0 lies on the frame and (2, 2) just within it, so the two samples tell the border
        // colour from the background.
        border = ClientPixel(label.m_hWnd, 0, 5);
        inside = ClientPixel(label.m_hWnd, 2, 2);
        // Without a collection font the text goes out through the DC.
        CRect r;
        label.GetClientRect(&r);
        // The search leaves out the top and bottom rows and stops at the first pixel that is
        // exactly white, the text colour. Neither the border nor the background is white, so a hit
        // can only come from the text.
        for (int x = 0; x < r.Width() && !inkSeen; ++x)
            for (int y = 1; y < r.Height() - 1 && !inkSeen; ++y)
                inkSeen = ClientPixel(label.m_hWnd, x, y) == RGB(255, 255, 255);
        placedLabel.SubclassDlgItem(IDC_CTL_IMAGE, &host);
        // The last two arguments are the new left and top. The expected rectangle runs from (200,
        // 150) to (270, 175), which makes the label 70 by 25.
        SetupLabel(&placedLabel, 0xFFD6DEE8, 14, 200, 150);
        setUp = host.ControlRect(IDC_CTL_IMAGE);
        SaveWindowPicture(host.m_hWnd, "label");
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(shown, u"Template text");
    EXPECT_EQ(border, RGB(0xFF, 0xC0, 0x00));
    EXPECT_EQ(inside, RGB(0x30, 0x50, 0xA0));
    EXPECT_TRUE(inkSeen);
    EXPECT_EQ(setUp, CRect(200, 150, 270, 175));
    EXPECT_EQ(placedLabel.FontFamily, 2);
    EXPECT_EQ(placedLabel.Border, 0);
    EXPECT_EQ(placedLabel.Transparent, 1);
}

TEST(ImageEx, ShowsItsPictureAtItsSize)
{
    wtest::UseTempResources();
    // The control must take the picture's size: 30 by 12 placed at (150, 120) ends at (180, 132).
    wtest::MakePicture(u"brv_image.png", 30, 12, gfx::Color::FromRgb(10, 200, 90));
    Driven<ControlsDialog> host;
    host.background = RGB(120, 20, 20);
    ImageEx image, missing;
    CRect placed;
    COLORREF shown = 0, underMissing = 0;
    bool missingLoaded = true;
    host.Then([&] {
        image.SubclassDlgItem(IDC_CTL_IMAGE, &host);
        EXPECT_TRUE(SetupImage(&image, u"brv_image.png", 150, 120));
        missing.SubclassDlgItem(IDC_CTL_SWATCH, &host);
        // A failed load has to return false and leave the control without a picture. The flag
        // starts as true, so a step that never ran would also fail the test.
        missingLoaded = SetupImage(&missing, u"brv_no_such_picture.png", 0, 0);
        wtest::RepaintAll(host.m_hWnd);
    });
    host.Then([&] {
        placed = host.ControlRect(IDC_CTL_IMAGE);
        shown = ClientPixel(image.m_hWnd, 15, 6);
        underMissing = ClientPixel(missing.m_hWnd, 3, 3);
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(placed, CRect(150, 120, 180, 132));
    EXPECT_EQ(shown, RGB(10, 200, 90));
    EXPECT_FALSE(missingLoaded);
    EXPECT_FALSE(missing.HasImage());
    EXPECT_EQ(underMissing, RGB(120, 20, 20)) << "the parent's pixels";
}

TEST(ColorImage, SwatchInItsRing)
{
    Driven<ControlsDialog> host;
    ColorImage swatch;
    CRect placed;
    COLORREF centre = 0, ring = 0, corner = 0, recoloured = 0;
    host.Then([&] {
        swatch.SubclassDlgItem(IDC_CTL_SWATCH, &host);
        // The window comes out larger than the 40 by 40 asked for: with the 2.0 passed last it is
        // 42 by 42, so it ends at (242, 142). The circle starts at -1 and is 42 across.
        swatch.SetBounds(0xFFFF8000, 200, 100, 40, 40, 2.0f);
        swatch.SwatchColour = 0xFF2040E0;
        swatch.Ring = 1;
        swatch.RingWidth = 4.0f;
        wtest::RepaintAll(host.m_hWnd);
    });
    host.Then([&] {
        placed = host.ControlRect(IDC_CTL_SWATCH);
        centre = ClientPixel(swatch.m_hWnd, 21, 21);
        // Row 1 at the middle column falls within the 4 pixel ring, while (21, 21) is well inside
        // the swatch.
        ring = ClientPixel(swatch.m_hWnd, 21, 1);
        corner = ClientPixel(swatch.m_hWnd, 0, 0);
        swatch.SwatchColour = 0xFF10A010;
        // Setting the colour field is followed by an explicit repaint. UpdateWindow paints before
        // it returns, so the pixel can be read in the same step.
        swatch.Invalidate();
        swatch.UpdateWindow();
        recoloured = ClientPixel(swatch.m_hWnd, 21, 21);
        SaveWindowPicture(host.m_hWnd, "swatch");
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(placed, CRect(200, 100, 242, 142));
    EXPECT_EQ(swatch.CircleX, -1);
    EXPECT_EQ(swatch.CircleY, -1);
    EXPECT_EQ(swatch.CircleWidth, 42);
    EXPECT_EQ(swatch.CircleHeight, 42);
    EXPECT_EQ(centre, RGB(0x20, 0x40, 0xE0));
    EXPECT_EQ(ring, RGB(0xFF, 0x80, 0x00));
    EXPECT_EQ(corner, RGB(20, 24, 30)) << "outside the circle: the parent";
    EXPECT_EQ(recoloured, RGB(0x10, 0xA0, 0x10));
}

}  // namespace
