// The main window's dual-BIOS controls: the active BIOS on its two pictures,
// and the question that switches the card to the other one.
#include "app3/BrenvaltoDlg.h"
#include "app3/DBiosDlg.h"
#include "lighting3/BiosSwitch.h"
#include "res3/resource.h"

void CBrenvaltoDlg::MapBiosButtons()
{
    MapCommand(IDC_BIOS, BN_CLICKED, &CBrenvaltoDlg::OnBiosButton);
    MapCommand(IDC_BIOS2, BN_CLICKED, &CBrenvaltoDlg::OnQuietButton);
}

void CBrenvaltoDlg::ShowBiosPictures(uint8_t active)
{
    const std::u16string folder = ResourcesFolder.Str();
    const bool amplify = active == kBiosAmplify;
    if (AmplifyPicture.m_hWnd)
        AmplifyPicture.SetImage(folder + (amplify ? u"Amplify_H.png" : u"Amplify.png"), 22, 285);
    if (QuietPicture.m_hWnd)
        QuietPicture.SetImage(folder + (amplify ? u"Quiet.png" : u"Quiet_H.png"), 45, 305);
}

void CBrenvaltoDlg::ReadBiosSwitchState()
{
    DeviceI2cBus bus(&Device);
    BiosState = ReadBiosSwitch(bus);
    if (BiosKnown(BiosState))
        ShowBiosPictures(BiosState);
}

void CBrenvaltoDlg::ForgetBiosSwitch()
{
    BiosState = kBiosUnknown;
    ShowBiosControls(false);
}

void CBrenvaltoDlg::OnBiosButton()
{
    if (!BiosKnown(BiosState))
        return;
    ShowBiosPictures(BiosState);
    CDBiosDlg question(BiosState);
    question.Device = &Device;
    question.DoModal();
}

// The second button asks the same question: for the BIOS that was read,
// never for one it assumes.
void CBrenvaltoDlg::OnQuietButton()
{
    OnBiosButton();
}
