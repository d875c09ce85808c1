// The notice the generation-E page shows before the first audio effect; its
// check box keeps it from showing again (the "AudioMsg" setting).
#pragma once
#include "framework/Framework.h"
#include "widgets/Button.h"
#include "widgets/Listeners.h"

class CLedEDlg;

class CAudioMsgDlg : public CBkDialogST, public OnClickListener {
public:
    // parent: none from the page (the framework chooses the owner).
    CAudioMsgDlg(CWnd* parent, const CString& configPath, CLedEDlg* owner);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnClick(CWnd* source) override;
    // Stores the choice when the box is checked, then closes.
    void OnOK() override;

    static constexpr int kWidth = 287;
    static constexpr int kHeight = 237;

    CString ResourcesFolder;
    CString ConfigPath;
    Button CheckButton, OkButton;
    // 1 while the box is checked.
    int DoNotShow = 0;
    CLedEDlg* Owner;
};
