// What every docked side dialog of the main window shares: its number, the
// close contract with the main window, the opacity copies it applies when
// its window is made, and the Enter/Escape filter. Each side dialog derives
// from it in its own file, and its Prepare...Dialog step hands it to the
// main window (AdoptSideDialog).
#pragma once
#include "framework/Framework.h"
#include "kit2/ButtonST.h"

namespace brv2 {

class CBrenvaltoDlg;

class CSideDialog : public CBkDialogST {
public:
    // sideId: its SideDialogId. No window yet: the main window makes it
    // (hidden, owned by the main window) when the dialog is first opened.
    CSideDialog(UINT templateId, int sideId, CBrenvaltoDlg* mainWindow);
    ~CSideDialog() override;

    int SideId() const { return m_sideId; }

    // The close contract: when the main window has this dialog docked, it
    // has none docked any more; then the dialog ends with Cancel, which
    // hides it and keeps its window for the next opening.
    void CloseAsSideDialog();
    // How the main window closes the docked dialog (another one opens):
    // the close contract, unless the dialog has a close of its own.
    virtual void CloseDocked();
    // How the minimise button closes it: the close contract; a dialog that
    // stays open overrides this.
    virtual void CloseForMinimize();

    // The opacity settings: applied to the window when it exists, and kept
    // for the window made later.
    void TakeOpacity(int enabled, int transPercent);
    int Transparence = 0;
    int TransPercent = 0;

    // The opacity copies applied.
    BOOL OnInitDialog() override;

protected:
    // The skin of a side dialog, from its OnInitDialog: no title bar, the
    // caption (null: the template's), the size where it stands, the
    // background bitmap with the window cut to it, dragged from anywhere.
    // Gives the Resources folder (with the trailing backslash).
    CString SetUpSkin(const char16_t* caption, int width, int height, UINT background);
    // A close button's icons from the Resources folder.
    static void SetCloseIcons(CButtonST& button, const CString& resourcesFolder);
    // Escape, Alt+F4 and the dialog's own close end by the contract.
    void OnCancel() override;
    // Enter closes nothing.
    void OnOK() override {}

    CBrenvaltoDlg* m_main;

private:
    int m_sideId;
};

}  // namespace brv2
