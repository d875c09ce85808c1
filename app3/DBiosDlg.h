// The question that switches the card to its other BIOS: No sends the switch
// and leaves the restart to the user, Yes also restarts Windows, the close
// button sends nothing.
#pragma once
#include "framework/Framework.h"
#include "gpu/NvGpuDevice.h"
#include "widgets/Button.h"

class CDBiosDlg : public CBkDialogST {
public:
    // current: the active BIOS, 0 Amplify or 1 Quiet.
    explicit CDBiosDlg(int current);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    static constexpr int kWidth = 314;
    static constexpr int kHeight = 180;

    // The owner's device; the switch goes to its current GPU.
    NvGpuDevice* Device = nullptr;
    CString ResourcesFolder;
    int CurrentBios;
    Button CloseButton, YesButton, NoButton;

private:
    void OnYes();
    void OnNo();
    void SendSwitch();
};
