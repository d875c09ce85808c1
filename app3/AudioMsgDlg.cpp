#include "app3/AudioMsgDlg.h"

#include "app3/FirmwareDlg.h"
#include "app3/LedEDlg.h"
#include "gpu/ProfileFile.h"
#include "res3/audiomsg_ids.h"
#include "widgets/WindowHelpers.h"

CAudioMsgDlg::CAudioMsgDlg(CWnd* parent, const CString& configPath, CLedEDlg* owner)
    : CBkDialogST(IDD_AUDIOMSG_DIALOG, parent), ConfigPath(configPath), Owner(owner)
{
    SetSwallowEnterEscape(TRUE);
}

void CAudioMsgDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    DDX_Control(dx, IDC_AUDIOMSG_CHECK, CheckButton);
    DDX_Control(dx, IDC_AUDIOMSG_OK, OkButton);
}

BOOL CAudioMsgDlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    // The skin of the firmware question, which has the notice's size and
    // opacity; over the middle of the window it answers for.
    ResourcesFolder = SkinFirmwareWindow(*this, kWidth, kHeight, IDB_AUDIOMSG_BG);
    CentreOverOwner(m_hWnd, kWidth, kHeight);

    const std::u16string path = ResourcesFolder.Str();
    // The checked picture is the toggled look; each click flips it.
    const std::u16string box = path + u"Audio_Check.png", checked = path + u"Audio_Check_H.png";
    ApplyButtonLook(CheckButton, 0, 24, 168, box, checked, std::u16string());
    ApplyButtonLook(CheckButton, 1, 24, 168, box, checked, checked);
    CheckButton.SetClickListener(this);
    const std::u16string ok = path + u"Audio_Ok_H.png";
    OkButton.SetImages(128, 204, ok, ok, ok);
    OkButton.SetClickListener(this);
    return TRUE;
}

void CAudioMsgDlg::OnClick(CWnd* source)
{
    if (source == &CheckButton)
        DoNotShow = CheckButton.GetToggled() ? 1 : 0;
    else if (source == &OkButton)
        OnOK();
}

void CAudioMsgDlg::OnOK()
{
    if (DoNotShow) {
        ProfileEntry entry = {};
        entry.SetSection(u"Brenvalto");
        entry.SetKey(u"AudioMsg");
        entry.Number = 1;
        // A failed write still keeps the notice away for this run.
        ProfileFile(ConfigPath.Str()).WriteEntry(entry);
        if (Owner)
            Owner->AudioMsg = 1;
    }
    EndDialog(IDOK);
}
