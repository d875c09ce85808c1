/*
 * Checks the picture files and bitmap resources themselves, without opening a dialog. Icons are
 * loaded by name from disk and measured against the control that shows them; bitmaps are read from
 * the test program's resources through BitmapPixels and checked for size and for the key colour.
 * The tables and number ranges here are the expected side, so a picture that is renamed, resized
 * or renumbered has to be changed here as well. Each loop sets a trace, so a failure names the
 * icon or bitmap concerned.
 */
#include "framework/WinHeaders.h"
#include "Kit2TestSupport.h"
#include "kit2/IconTools.h"
#include "res2/pictures2_ids.h"
#include "res2/msgdlg_ids.h"

namespace {

struct IconName {
    const char16_t* name;
    int width, height;   // of the control that shows it
};

// Every icon file the main window, the tuning panel, the side dialogs and
// the message box name, spelt as they name it, with the size of its button.
const IconName kIcons[] = {
    // Main window.
    {u"Min.ICO", 16, 14}, {u"MinH.ICO", 16, 14}, {u"Close.ICO", 16, 14}, {u"CloseH.ICO", 16, 14},
    {u"HScroll_Up.ICO", 12, 30}, {u"HScroll_Down.ICO", 12, 30},
    {u"Profile_Save.ICO", 64, 20}, {u"Profile_Save_H.ICO", 64, 20},
    {u"Profile_Load.ICO", 64, 20}, {u"Profile_Load_H.ICO", 64, 20},
    {u"Fan_Apply.ICO", 56, 32}, {u"Fan_Apply_H.ICO", 56, 32},
    {u"Brenvalto_Monitor.ICO", 44, 42}, {u"Brenvalto_Monitor_H.ICO", 44, 42},
    {u"Brenvalto_Setting.ICO", 44, 42}, {u"Brenvalto_Setting_H.ICO", 44, 42},
    {u"Brenvalto_Bios.ICO", 44, 42}, {u"Brenvalto_Bios_H.ICO", 44, 42},
    {u"Brenvalto_Help.ICO", 44, 42}, {u"Brenvalto_Help_H.ICO", 44, 42},
    {u"Fan_Auto.ICO", 56, 32}, {u"Fan_Auto_H.ICO", 56, 32}, {u"Fan_Manual.ICO", 56, 32},
    {u"Fan_Manual_H.ICO", 56, 32}, {u"Fan_Advance.ICO", 56, 32}, {u"Fan_Advance_H.ICO", 56, 32},
    {u"Profile0.ICO", 20, 20}, {u"Profile0_H.ICO", 20, 20}, {u"Profile1.ICO", 20, 20},
    {u"Profile1_H.ICO", 20, 20}, {u"Profile2.ICO", 20, 20}, {u"Profile2_H.ICO", 20, 20},
    {u"Sli_Gpu0.ICO", 56, 32}, {u"Sli_Gpu0_H.ICO", 56, 32}, {u"Sli_Gpu1.ICO", 56, 32},
    {u"Sli_Gpu1_H.ICO", 56, 32}, {u"Sli_Gpu2.ICO", 56, 32}, {u"Sli_Gpu2_H.ICO", 56, 32},
    {u"Sli_Gpu3.ICO", 56, 32}, {u"Sli_Gpu3_H.ICO", 56, 32},
    {u"Advance.ICO", 110, 34}, {u"AdvanceH.ICO", 110, 34}, {u"Elevs.ICO", 110, 34},
    {u"ElevsH.ICO", 110, 34}, {u"ElevsD.ICO", 110, 34}, {u"ElevsDH.ICO", 110, 34},
    // Tuning panel.
    {u"Lock.ico", 14, 16}, {u"LockH.ico", 14, 16}, {u"UnLock.ico", 14, 16}, {u"UnLockH.ico", 14, 16},
    {u"Adv_Default.ico", 64, 20}, {u"Adv_Default_H.ico", 64, 20}, {u"Adv_Apply.ico", 64, 20},
    {u"Adv_Apply_H.ico", 64, 20}, {u"Key_OC.ico", 64, 18}, {u"Key_OC_H.ico", 64, 18},
    {u"KeyLoad.ico", 64, 18}, {u"KeyLoad_H.ico", 64, 18},
    // LED page.
    {u"Led_Static.ico", 46, 12}, {u"Led_Static_H.ico", 46, 12}, {u"Led_Static_D.ico", 46, 12},
    {u"Led_Breath.ico", 68, 12}, {u"Led_Breath_H.ico", 68, 12}, {u"Led_Breath_D.ico", 68, 12},
    {u"Led_Strobe.ico", 52, 12}, {u"Led_Strobe_H.ico", 52, 12}, {u"Led_Strobe_D.ico", 52, 12},
    {u"Led_Cycle.ico", 44, 12}, {u"Led_Cycle_H.ico", 44, 12}, {u"Led_Cycle_D.ico", 44, 12},
    {u"Led_Red.ico", 16, 16}, {u"Led_Red_H.ico", 16, 16}, {u"Led_Yellow.ico", 16, 16},
    {u"Led_Yellow_H.ico", 16, 16}, {u"Led_Green.ico", 16, 16}, {u"Led_Green_H.ico", 16, 16},
    {u"Led_Cyan.ico", 16, 16}, {u"Led_Cyan_H.ico", 16, 16}, {u"Led_Blue.ico", 16, 16},
    {u"Led_Blue_H.ico", 16, 16}, {u"Led_Purple.ico", 16, 16}, {u"Led_Purple_H.ico", 16, 16},
    {u"Led_White.ico", 16, 16}, {u"Led_White_H.ico", 16, 16}, {u"Led_Clr_D.ico", 16, 16},
    {u"Led_Bright0.ico", 12, 22}, {u"Led_Bright0_H.ico", 12, 22}, {u"Led_Bright0_D.ico", 12, 22},
    {u"Led_Bright7.ico", 12, 22}, {u"Led_Bright7_H.ico", 12, 22}, {u"Led_Bright7_D.ico", 12, 22},
    {u"Led_ON.ico", 52, 14}, {u"Led_OFF.ico", 52, 14}, {u"Led_OnOffD.ico", 52, 14},
    {u"Adv_Default_D.ico", 64, 20}, {u"Adv_Apply_D.ico", 64, 20},
    // Fan-curve window.
    {u"Close.ico", 16, 14}, {u"CloseH.ico", 16, 14}, {u"Setting_Def.ico", 78, 24},
    {u"Setting_Def_H.ico", 78, 24}, {u"Setting_Apply.ico", 78, 24}, {u"Setting_Apply_H.ico", 78, 24},
    {u"Setting_Reset.ico", 78, 24}, {u"Setting_Reset_H.ico", 78, 24},
    // Message box.
    {u"Msg_Yes.ico", 100, 32}, {u"Msg_Yes_H.ico", 100, 32}, {u"Msg_Close.ico", 100, 32},
    {u"Msg_Close_H.ico", 100, 32}, {u"Msg_No.ico", 100, 32}, {u"Msg_No_H.ico", 100, 32},
};

// They open from the Resources folder beside the program, as the buttons
// load them, and fit their buttons.
TEST(Pictures2, EveryIconNameOpensAndFitsItsButton)
{
    // Built from the program's own path, so the test does not depend on the current directory.
    const std::u16string folder = k2test::ProgramFolder() + u"Resources\\";
    // Some names appear twice in different case, such as Close.ICO and Close.ico; where file names
    // ignore case both open the same file.
    for (const IconName& icon : kIcons) {
        SCOPED_TRACE(CString(icon.name).ToUtf8());
        HICON loaded = LoadIconFile(folder + icon.name);
        // Stops the test at the first icon that does not load, so IconSize and DestroyIcon are not
        // given a null handle.
        ASSERT_NE(loaded, nullptr);
        SIZE size = IconSize(loaded);
        EXPECT_GT(size.cx, 0);
        // The control's size is an upper limit only: a picture for a 100 x 32 button may be
        // smaller, but a larger one would not fit.
        EXPECT_LE(size.cx, icon.width);
        EXPECT_LE(size.cy, icon.height);
        // The loop owns each icon it loads. The size checks above do not leave the test when they
        // fail, so this line is still reached.
        DestroyIcon(loaded);
    }
}

// Gauge pictures by number, all at the gauges' size; backgrounds and
// overlays keyed outside what they draw, the first fan and memory bars
// empty, the needles of two readings apart.
TEST(Pictures2, GaugeBitmapsAreKeyedOverlays)
{
    constexpr COLORREF kKey = RGB(77, 0, 85);
    std::vector<UINT> ids;
    // Two runs of numbers, 53 from 159 to 211 and 42 from 234 to 275, make 95 pictures. The
    // numbers 212 to 233 between them are not checked here.
    for (UINT id = 159; id <= 211; ++id) ids.push_back(id);
    for (UINT id = 234; id <= 275; ++id) ids.push_back(id);
    for (UINT id : ids) {
        SCOPED_TRACE(id);
        int w = 0, h = 0;
        std::vector<COLORREF> pixels = k2test::BitmapPixels(id, w, h);
        // Also protects front() and back() below: a bitmap that does not load comes back as 0 x 0
        // with no pixels, and the test ends here.
        ASSERT_EQ(w, 286);
        ASSERT_EQ(h, 228);
        // The first and last pixels are the top left and bottom right corners.
        EXPECT_EQ(pixels.front(), kKey);
        EXPECT_EQ(pixels.back(), kKey);
        size_t drawn = 0;
        // Each comparison adds 1 or 0, so drawn is the number of pixels that are not key. For the
        // two empty bars it must be exactly 0, which means the whole picture is key.
        for (COLORREF c : pixels) drawn += c != kKey;
        if (id == IDB2_CLOCK_MEM_FIRST || id == IDB2_FAN_FIRST)
            EXPECT_EQ(drawn, 0u);
        else
            EXPECT_GT(drawn, 0u);
    }
    // Both calls below write to w and h; the sizes are not read, only the pixels are compared.
    int w = 0, h = 0;
    EXPECT_NE(k2test::BitmapPixels(IDB2_CLOCK_CORE_FIRST, w, h), k2test::BitmapPixels(IDB2_CLOCK_CORE_FIRST + 1, w, h));
}

// The skinned backgrounds are cut at their key-coloured corners.
TEST(Pictures2, SkinnedBackgroundsHaveKeyedCorners)
{
    // The expected size of a background, which also tells where its middle lies.
    struct Background {
        UINT id;
        int width, height;
    };
    const Background kBackgrounds[] = {{IDB2_MAIN_BG, 1000, 504},  {IDB_MSGDLG2_BG, 500, 222},
                                       {IDB2_FANADV_BG, 453, 445}, {IDB2_SETTING_BG, 350, 445},
                                       {IDB2_INFO_BG, 350, 445},   {IDB2_HELP_BG, 650, 445},
                                       {IDB2_MONITOR_BG, 650, 445}, {IDB2_BIOS_BG, 350, 445},
                                       {IDB2_COLOUR_BG, 350, 445}};
    for (const Background& b : kBackgrounds) {
        SCOPED_TRACE(b.id);
        int w = 0, h = 0;
        std::vector<COLORREF> pixels = k2test::BitmapPixels(b.id, w, h);
        // A failed load gives 0 x 0 and ends the test here, before the pixels are indexed.
        ASSERT_EQ(w, b.width);
        ASSERT_EQ(h, b.height);
        EXPECT_EQ(pixels[0], RGB(77, 0, 85));
        // The middle must not be key, or a picture of nothing but key colour would pass. For 500 x
        // 222 it is index 111 * 500 + 250, which is 55750.
        EXPECT_NE(pixels[size_t(h / 2) * size_t(w) + size_t(w / 2)], RGB(77, 0, 85));
    }
}

}  // namespace
