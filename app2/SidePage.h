// What the settings, information and help side dialogs share: the main
// window that opens them, the opacity it hands over, their skin and the
// close contract.
#pragma once
#include "framework/Framework.h"
#include "kit2/ButtonST.h"

namespace brv2 {

class CBrenvaltoDlg;

class CSidePage : public CBkDialogST {
public:
    // sideId: its SideDialogId. No window yet: the main window makes it
    // (hidden, owned by the main window) when the dialog is first opened.
    CSidePage(UINT templateId, int sideId, CBrenvaltoDlg* mainWindow);

    // The opacity settings, handed over before the window is made and
    // applied with it.
    int Transparence = 0;
    int TransPercent = 0;
    CString ResourcesFolder;  // with the trailing backslash

    // The close contract: the main window no longer has it docked; the
    // dialog hides and keeps its window for the next opening.
    void CloseAsSideDialog();

protected:
    // The skin, from OnInitDialog: the caption, the size where it stands,
    // its opacity, the Resources folder, the background bitmap with the
    // window cut to it, dragged from anywhere.
    void SetUpSkin(const char16_t* caption, int width, int height, UINT background);
    void SetCloseIcons(CButtonST& button) const;
    // Escape and WM_CLOSE end by the contract; Enter closes nothing.
    void OnCancel() override;
    void OnOK() override {}

    CBrenvaltoDlg* MainWindow;

private:
    int m_sideId;
};

}  // namespace brv2
