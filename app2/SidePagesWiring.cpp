// The settings, information and help side dialogs of the main window:
// their objects and values before their windows exist (the side-dialog
// rule makes and opens them), the information page's refill on a GPU
// switch, and the opacity the settings page applies to the main window and
// every side dialog.
#include "framework/WinHeaders.h"
#include "app2/BrenvaltoDlg.h"
#include "app2/InfoDlg.h"
#include "app2/SettingDlg.h"
#include "gdi/GdiHelpers.h"
#include "res2/brenvalto2_ids.h"

namespace brv2 {

void CBrenvaltoDlg::PrepareSettingDialog()
{
    if (!SettingDlg) {
        SettingDlg = new CSettingDlg(this);
        AdoptSideDialog(kSettingSide, SettingDlg);
    }
    SettingDlg->ConfigFile = ConfigFile;
}

void CBrenvaltoDlg::PrepareHelpDialog()
{
    if (!HelpDlg) {
        HelpDlg = new CHelpDlg(this);
        AdoptSideDialog(kHelpSide, HelpDlg);
    }
    // The maker's page, the one the tray's Home opens.
    char16_t address[CHyperLink::kMaxText + 2] = {};
    LoadStringW(BrvGetInstanceHandle(), IDS2_HOME_PAGE, address, CHyperLink::kMaxText + 2);
    HelpDlg->WebAddress = address;
}

void CBrenvaltoDlg::PrepareInfoDialog()
{
    if (!InfoDlg) {
        InfoDlg = new CInfoDlg(this);
        AdoptSideDialog(kInfoSide, InfoDlg);
    }
    InfoDlg->Device = &Device;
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
    // The side dialogs in their order; one without a window takes the
    // values when it is made. The custom-colour window keeps those of the
    // start.
    for (int id = kMonitorSide; id <= kFanAdvanceSide; ++id)
        if (CSideDialog* dialog = SideDialogWindow(id))
            dialog->TakeOpacity(enabled, index);
}

}  // namespace brv2
