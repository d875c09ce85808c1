#include "app3/DBiosDlg.h"

#include "app3/BrenvaltoApp.h"
#include "app3/SystemRestart.h"
#include "lighting3/BiosSwitch.h"
#include "res3/dbios_ids.h"
#include "widgets/MsgDlg.h"
#include "widgets/WindowHelpers.h"

namespace {

// The controller takes its time before the switch holds.
constexpr DWORD kSwitchPauseMs = 1000;

} // namespace

CDBiosDlg::CDBiosDlg(int current) : CBkDialogST(IDD_DBIOS_DIALOG), CurrentBios(current)
{
    MapCommand(IDC_DBIOS_CLOSE, BN_CLICKED, [this] { EndDialog(IDOK); });
    MapCommand(IDC_DBIOS_YES, BN_CLICKED, &CDBiosDlg::OnYes);
    MapCommand(IDC_DBIOS_NO, BN_CLICKED, &CDBiosDlg::OnNo);
    SetSwallowEnterEscape(TRUE);
}

void CDBiosDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    DDX_Control(dx, IDC_DBIOS_CLOSE, CloseButton);
    DDX_Control(dx, IDC_DBIOS_YES, YesButton);
    DDX_Control(dx, IDC_DBIOS_NO, NoButton);
}

BOOL CDBiosDlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
    // Over the middle of the window it answers for.
    CentreOverOwner(m_hWnd, kWidth, kHeight);
    char16_t folder[MAX_PATH] = {};
    GetWindowModuleDir(m_hWnd, folder);
    ResourcesFolder = CString(folder) + u"\\Resources\\";
    const UINT background = CurrentBios == 0 ? IDB_DBIOS_AMPLIFY_BG : IDB_DBIOS_QUIET_BG;
    SetBitmap(background);
    SetRegionFromBitmap(background, RGB(0, 255, 0));
    ActivateEasyMoveMode(TRUE);

    const std::u16string path = ResourcesFolder.Str();
    auto single = [&](Button& button, const char16_t* name, int x, int y) {
        button.SetImages(x, y, path + name, path + name, path + name);
    };
    single(CloseButton, u"Close_H.png", kWidth - 28, 8);
    single(YesButton, u"DBios_Yes_H.png", 40, 130);
    single(NoButton, u"DBios_No_H.png", 150, 130);
    return TRUE;
}

void CDBiosDlg::SendSwitch()
{
    DeviceI2cBus bus(Device);
    SendBiosSwitch(bus, uint8_t(CurrentBios));
    bus.Pause(kSwitchPauseMs);
}

void CDBiosDlg::OnNo()
{
    SendSwitch();
    EndDialog(IDOK);
}

// The dialog stays until Windows ends the program; when Windows refuses,
// the user is told and can close it (the switch is sent either way).
void CDBiosDlg::OnYes()
{
    SendSwitch();
    if (!RestartWindows())
        ShowMessage(MsgDlgNotice, u"Windows did not restart. The card changes its BIOS at the next restart.");
}
