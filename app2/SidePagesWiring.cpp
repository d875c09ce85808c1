// The settings, information and help side dialogs of the main window: each
// made with its window on the first press of its button (the version label
// for the information page), then only opened again; the opacity the
// settings page applies to the main window and every side dialog made.
#include "framework/WinHeaders.h"
#include "app2/BrenvaltoDlg.h"
#include "app2/InfoDlg.h"
#include "app2/MonitorDlg.h"
#include "app2/SettingDlg.h"
#include "gdi/GdiHelpers.h"
#include "res2/brenvalto2_ids.h"
#include "res2/pages2_ids.h"

namespace brv2 {

namespace {

// Side dialog id, the main window's from now on, with its window: made
// hidden and owned by the main window with the opacity now in effect;
// false when it cannot be.
template <class Dialog>
bool Made(CBrenvaltoDlg& main, Dialog* dialog, int id, UINT templateId)
{
    if (main.SideDialogWindow(id) != dialog)
        main.AdoptSideDialog(id, dialog);
    if (dialog->m_hWnd)
        return true;
    dialog->Transparence = main.Transparence;
    dialog->TransPercent = main.TransPercent;
    return dialog->Create(templateId, &main) != FALSE;
}

template <class Dialog>
void TakeOpacity(Dialog* dialog, int enabled, int index)
{
    if (!dialog || !dialog->m_hWnd)
        return;
    dialog->Transparence = enabled;
    dialog->TransPercent = index;
    ApplyWindowOpacity(dialog->m_hWnd, enabled, index);
}

}  // namespace

void CBrenvaltoDlg::OnShowSetting()
{
    if (!SettingDlg)
        SettingDlg = new CSettingDlg(this);
    SettingDlg->ConfigFile = ConfigFile;
    if (Made(*this, SettingDlg, kSettingSide, IDD2_SETTING_DIALOG))
        OpenSideDialog(kSettingSide);
}

void CBrenvaltoDlg::OnShowHelp()
{
    if (!HelpDlg) {
        HelpDlg = new CHelpDlg(this);
        // The maker's page, the one the tray's Home opens.
        char16_t address[CHyperLink::kMaxText + 2] = {};
        LoadStringW(BrvGetInstanceHandle(), IDS2_HOME_PAGE, address, CHyperLink::kMaxText + 2);
        HelpDlg->WebAddress = address;
    }
    if (Made(*this, HelpDlg, kHelpSide, IDD2_HELP_DIALOG))
        OpenSideDialog(kHelpSide);
}

void CBrenvaltoDlg::OnShowInfo()
{
    if (!InfoDlg) {
        InfoDlg = new CInfoDlg(this);
        InfoDlg->Device = &Device;
    }
    if (Made(*this, InfoDlg, kInfoSide, IDD2_INFO_DIALOG))
        OpenSideDialog(kInfoSide);
}

void CBrenvaltoDlg::RefreshInfoPage()
{
    if (InfoDlg)
        InfoDlg->ShowGpuInfo();
}

void CBrenvaltoDlg::ApplyTransparency(int enabled, int index)
{
    Transparence = enabled;
    TransPercent = index;
    if (m_hWnd)
        ApplyWindowOpacity(m_hWnd, enabled, index);
    // The side dialogs made, in their order; one made later takes the
    // values then. The custom-colour window keeps those of the start.
    TakeOpacity(MonitorDlg, enabled, index);
    TakeOpacity(SettingDlg, enabled, index);
    TakeOpacity(HelpDlg, enabled, index);
    TakeOpacity(InfoDlg, enabled, index);
}

}  // namespace brv2
