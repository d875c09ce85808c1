// The icon files of the main window's buttons ("Resources" beside the
// program). A selected button shows its highlighted file in both looks.
#include "app2/BrenvaltoDlg.h"

namespace brv2 {

namespace {

// normal: shown while the mouse is elsewhere; empty: the hover file in both
// looks.
void SetIcons(const CString& folder, CButtonST& button, const char16_t* normal, const char16_t* hover)
{
    // A button without a window is left alone, so the update methods below can be called while a
    // control does not exist.
    if (!button.m_hWnd)
        return;
    // SetIconFiles takes the hover file first, the reverse of this function's parameters. Keeping
    // the parameter order here would show the highlight while the mouse is elsewhere.
    button.SetIconFiles((folder + hover).Str(), normal ? (folder + normal).Str() : std::u16string());
}

// One file for both looks.
void SetIcon(const CString& folder, CButtonST& button, const char16_t* file)
{
    SetIcons(folder, button, nullptr, file);
}

}  // namespace

// ResourcesFolder, CurrentGpu, ProfileIndex, FanMode and LedControllerKind must hold their values
// before this runs, because the update calls choose files from them. Buttons that show a selection
// go through those calls, so a later change needs only the matching one.
void CBrenvaltoDlg::InitButtonIcons()
{
    const CString& folder = ResourcesFolder;
    UpdatePageIcons(1);
    SetIcons(folder, MinimizeButton, u"Min.ICO", u"MinH.ICO");
    SetIcons(folder, CloseButton, u"Close.ICO", u"CloseH.ICO");
    SetIcon(folder, RynLedPageButton, u"HScroll_Up.ICO");
    SetIcon(folder, FanVoltPageButton, u"HScroll_Down.ICO");
    UpdateGpuIcons(CurrentGpu);
    UpdateProfileIcons(ProfileIndex);
    SetIcons(folder, SaveProfileButton, u"Profile_Save.ICO", u"Profile_Save_H.ICO");
    SetIcons(folder, LoadProfileButton, u"Profile_Load.ICO", u"Profile_Load_H.ICO");
    UpdateFanModeIcons();
    SetIcons(folder, FanApplyButton, u"Fan_Apply.ICO", u"Fan_Apply_H.ICO");
    SetIcons(folder, MonitorButton, u"Brenvalto_Monitor.ICO", u"Brenvalto_Monitor_H.ICO");
    SetIcons(folder, SettingButton, u"Brenvalto_Setting.ICO", u"Brenvalto_Setting_H.ICO");
    SetIcons(folder, BiosButton, u"Brenvalto_Bios.ICO", u"Brenvalto_Bios_H.ICO");
    SetIcons(folder, HelpButton, u"Brenvalto_Help.ICO", u"Brenvalto_Help_H.ICO");
}

void CBrenvaltoDlg::UpdateFanModeIcons()
{
    // Another mode (a key the file lacks) lights none of the three.
    struct Row {
        CButtonST* button;
        const char16_t* plain;
        const char16_t* lit;
    };
    // The row number is the mode, so the order must stay automatic, manual, curve. With FanMode 1
    // the files are Fan_Auto.ICO, Fan_Manual_H.ICO and Fan_Advance.ICO.
    const Row rows[] = {{&FanAutoButton, u"Fan_Auto.ICO", u"Fan_Auto_H.ICO"},
                        {&FanManualButton, u"Fan_Manual.ICO", u"Fan_Manual_H.ICO"},
                        {&FanAdvanceButton, u"Fan_Advance.ICO", u"Fan_Advance_H.ICO"}};
    for (int mode = 0; mode < 3; ++mode)
        SetIcon(ResourcesFolder, *rows[mode].button, mode == FanMode ? rows[mode].lit : rows[mode].plain);
}

// One call moves the highlight, since the buttons other than index go back to their plain file. An
// index outside 0 to 2 lights none, and ProfileIndex itself is not changed here.
void CBrenvaltoDlg::UpdateProfileIcons(int index)
{
    static const char16_t* const plain[] = {u"Profile0.ICO", u"Profile1.ICO", u"Profile2.ICO"};
    static const char16_t* const lit[] = {u"Profile0_H.ICO", u"Profile1_H.ICO", u"Profile2_H.ICO"};
    for (int k = 0; k < 3; ++k)
        SetIcon(ResourcesFolder, ProfileButtons[k], k == index ? lit[k] : plain[k]);
}

void CBrenvaltoDlg::UpdateGpuIcons(int index)
{
    static const char16_t* const plain[] = {u"Sli_Gpu0.ICO", u"Sli_Gpu1.ICO", u"Sli_Gpu2.ICO", u"Sli_Gpu3.ICO"};
    static const char16_t* const lit[] = {u"Sli_Gpu0_H.ICO", u"Sli_Gpu1_H.ICO", u"Sli_Gpu2_H.ICO",
                                          u"Sli_Gpu3_H.ICO"};
    for (int n = 0; n < 4; ++n)
        SetIcon(ResourcesFolder, GpuButtons[n], n == index ? lit[n] : plain[n]);
}

void CBrenvaltoDlg::UpdatePageIcons(int tuningShown)
{
    const CString& folder = ResourcesFolder;
    if (tuningShown) {
        SetIcon(folder, OcPageButton, u"AdvanceH.ICO");
        // Only controller kinds 1 and 2 give the lighting button a hover look; with another kind
        // it keeps one file whether or not the mouse is over it.
        if (LedControllerKind == 1 || LedControllerKind == 2)
            SetIcons(folder, LightingPageButton, u"Elevs.ICO", u"ElevsH.ICO");
        else
            SetIcon(folder, LightingPageButton, u"ElevsD.ICO");
    } else {
        SetIcons(folder, OcPageButton, u"Advance.ICO", u"AdvanceH.ICO");
        SetIcons(folder, LightingPageButton, u"ElevsDH.ICO", u"ElevsH.ICO");
    }
}

}  // namespace brv2
