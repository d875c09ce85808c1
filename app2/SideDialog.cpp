// The side dialogs' shared part, and the main window's side of them: the
// one-at-a-time opening rule, the dock point against the left edge, the
// closes and the openers of the side-dialog buttons.
#include "app2/SideDialog.h"

#include "app2/BrenvaltoDlg.h"
#include "gdi/GdiHelpers.h"

namespace brv2 {

namespace {

// The dock point lies this far below the main window's top edge.
constexpr int kDockDrop = 59;
constexpr COLORREF kKeyColour = RGB(77, 0, 85);

}  // namespace

CSideDialog::CSideDialog(UINT templateId, int sideId, CBrenvaltoDlg* mainWindow)
    : CBkDialogST(templateId, mainWindow), m_main(mainWindow), m_sideId(sideId)
{
    SetSwallowEnterEscape(TRUE);
}

CSideDialog::~CSideDialog() = default;

BOOL CSideDialog::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    ApplyWindowOpacity(m_hWnd, Transparence, TransPercent);
    return TRUE;
}

CString CSideDialog::SetUpSkin(const char16_t* caption, int width, int height, UINT background)
{
    ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
    if (caption)
        SetWindowText(caption);
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetBitmap(background);
    SetRegionFromBitmap(background, kKeyColour);
    ActivateEasyMoveMode(TRUE);
    return CString(ResourcesFolderOf(m_hWnd));
}

void CSideDialog::SetCloseIcons(CButtonST& button, const CString& resourcesFolder)
{
    if (button.m_hWnd)
        button.SetIconFiles((resourcesFolder + u"CloseH.ico").Str(), (resourcesFolder + u"Close.ico").Str());
}

void CSideDialog::CloseAsSideDialog()
{
    // Only the docked dialog clears the main window's state. One closed while another is docked,
    // as the minimise loop can do, leaves that other's number alone.
    if (m_main && m_main->SideDialogId == m_sideId) {
        m_main->SideDialogId = kNoSideDialog;
        m_main->SideDocked = 0;
    }
    // The base version is named outright: a plain OnCancel() is virtual, would come back here and
    // recurse without end.
    CBkDialogST::OnCancel();
}

void CSideDialog::CloseDocked() { CloseAsSideDialog(); }

void CSideDialog::CloseForMinimize() { CloseAsSideDialog(); }

void CSideDialog::OnCancel() { CloseAsSideDialog(); }

void CSideDialog::TakeOpacity(int enabled, int transPercent)
{
    Transparence = enabled;
    TransPercent = transPercent;
    if (m_hWnd)
        ApplyWindowOpacity(m_hWnd, Transparence, TransPercent);
}

// ---- the main window's side ----

void CBrenvaltoDlg::PrepareSideDialogs()
{
    PrepareMonitorDialog();
    PrepareSettingDialog();
    PrepareBiosDialog();
    PrepareHelpDialog();
    PrepareInfoDialog();
    PrepareFanAdvanceDialog();
    PrepareRynAdvanceDialog();
    // Runs after the Prepare steps so that it reaches the dialogs they made. One without a window
    // just stores the values until its OnInitDialog applies them.
    for (int id = kNoSideDialog + 1; id < kSideDialogCount; ++id)
        if (CSideDialog* dialog = SideDialogWindow(id))
            dialog->TakeOpacity(Transparence, TransPercent);
}

bool CBrenvaltoDlg::CreateSideDialogWindow(int id)
{
    CSideDialog* dialog = SideDialogWindow(id);
    if (!dialog)
        return false;
    // The window is made once: the close contract only hides it, so later openings find the handle
    // and skip Create.
    return dialog->m_hWnd || dialog->Create(dialog->GetTemplateId(), this);
}

void CBrenvaltoDlg::OpenSideDialog(int id)
{
    if (!CreateSideDialogWindow(id))
        return;
    CSideDialog* dialog = SideDialogWindow(id);
    // The old dialog must close before SideDialogId changes: CloseSideDialog finds it by that
    // number, and the contract compares the number with the dialog's own. With Help docked,
    // opening Info clears both fields through Help's close, then sets them for Info; opening Help
    // again only activates it.
    if (SideDocked) {
        if (SideDialogId == id) {
            ::SetActiveWindow(dialog->m_hWnd);
            return;
        }
        CloseSideDialog();
    }
    UpdateDockPoint();
    // Moved before it is shown, so it appears at the dock point and not where it last stood.
    MoveToDock(dialog);
    SideDocked = 1;
    SideDialogId = id;
    dialog->ShowWindow(SW_SHOW);
}

void CBrenvaltoDlg::CloseSideDialog()
{
    if (!SideDocked)
        return;
    if (CSideDialog* dialog = SideDialogWindow(SideDialogId)) {
        dialog->CloseDocked();
        return;
    }
    // Nothing of that number exists to close: nothing is docked.
    SideDialogId = kNoSideDialog;
    SideDocked = 0;
}

void CBrenvaltoDlg::CloseSideDialogsForMinimize()
{
    // Asks each dialog that has a window, docked or not, since one may be on screen without being
    // the docked one.
    for (int id = kNoSideDialog + 1; id < kSideDialogCount; ++id) {
        CSideDialog* dialog = SideDialogWindow(id);
        if (dialog && dialog->m_hWnd)
            dialog->CloseForMinimize();
    }
}

void CBrenvaltoDlg::UpdateDockPoint()
{
    if (!m_hWnd)
        return;
    RECT r = {};
    GetWindowRect(&r);
    DockPoint = POINT{r.left, r.top + kDockDrop};
}

void CBrenvaltoDlg::MoveToDock(CWnd* dialog) const
{
    if (!dialog || !dialog->m_hWnd)
        return;
    RECT r = {};
    dialog->GetWindowRect(&r);
    // The dialog's right edge meets the main window's left edge. With the main window at (400,
    // 100) the dock point is (400, 159), and a dialog 300 wide goes to x = 100, y = 159.
    dialog->SetWindowPos(nullptr, DockPoint.x - (r.right - r.left), DockPoint.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBrenvaltoDlg::OnMove(int x, int y)
{
    CBkDialogST::OnMove(x, y);
    // x and y give the client area's corner, so the dock point is taken afresh from the window
    // rectangle. It must be current before the docked dialog is moved to it.
    UpdateDockPoint();
    if (SideDocked)
        MoveToDock(SideDialogWindow(SideDialogId));
}

// The buttons and the version label that open a side dialog.
void CBrenvaltoDlg::OnShowSetting() { OpenSideDialog(kSettingSide); }
void CBrenvaltoDlg::OnShowBios() { OpenSideDialog(kBiosSide); }
void CBrenvaltoDlg::OnShowHelp() { OpenSideDialog(kHelpSide); }
void CBrenvaltoDlg::OnShowInfo() { OpenSideDialog(kInfoSide); }

}  // namespace brv2
