/*
 * Dresses a side dialog's window and ties its closing to the main window. SetUpSkin applies the
 * opacity fields, so they must be set before it runs. It also fills ResourcesFolder, which
 * SetCloseIcons reads, so the icons come after the skin. OnCancel leads to CloseAsSideDialog,
 * which releases the dock first and then ends the dialog.
 */
#include "app2/SidePage.h"

#include "app2/BrenvaltoDlg.h"
#include "gdi/GdiHelpers.h"

namespace brv2 {

namespace {

constexpr COLORREF kKeyColour = RGB(77, 0, 85);

}  // namespace

CSidePage::CSidePage(UINT templateId, int sideId, CBrenvaltoDlg* mainWindow)
    : CBkDialogST(templateId, mainWindow), MainWindow(mainWindow), m_sideId(sideId)
{
    SetSwallowEnterEscape(TRUE);
}

void CSidePage::SetUpSkin(const char16_t* caption, int width, int height, UINT background)
{
    SetWindowText(caption);
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyWindowOpacity(m_hWnd, Transparence, TransPercent);
    char16_t folder[MAX_PATH] = {};
    GetWindowModuleDir(m_hWnd, folder);
    ResourcesFolder = CString(folder) + u"\\Resources\\";
    SetBitmap(background);
    SetRegionFromBitmap(background, kKeyColour);
    ActivateEasyMoveMode(TRUE);
}

void CSidePage::SetCloseIcons(CButtonST& button) const
{
    if (button.m_hWnd)
        button.SetIconFiles((ResourcesFolder + u"CloseH.ico").Str(), (ResourcesFolder + u"Close.ico").Str());
}

void CSidePage::CloseAsSideDialog()
{
    if (MainWindow)
        MainWindow->ReleaseSideDialog(m_sideId);
    // Calls the base directly, as this class's own OnCancel would lead straight back here.
    CBkDialogST::OnCancel();
}

void CSidePage::OnCancel() { CloseAsSideDialog(); }

}  // namespace brv2
