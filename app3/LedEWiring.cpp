// The main window's side of the generation-E page.
#include "app3/BrenvaltoDlg.h"
#include "app3/LedEDlg.h"

namespace {

// The page with what the main window knows of the current board; its window
// is made hidden on first use.
CLedEDlg* EnsureLedEPage(CBrenvaltoDlg& main)
{
    if (main.LedEDlg && main.LedEDlg->m_hWnd)
        return main.LedEDlg;
    if (!main.LedEDlg)
        main.LedEDlg = new CLedEDlg(&main);
    CLedEDlg* page = main.LedEDlg;
    page->Device = &main.Device;
    page->LayoutType = main.LedELayout;
    page->SubVariant = main.LedESubVariant;
    page->ModelClass = main.GpuModelIndex;
    page->Linked = main.NvLinkActive;
    page->NvLinkTool = main.NvLinkToolGpu;
    page->AudioMsg = main.AudioMsg;
    page->IapBoard = main.IapBoard;
    page->SetConfigPath(main.ProgramFolder + u"\\" + main.ConfigFile);
    page->SetTransparency(main.TransPercent, main.Transparence);
    page->CreatePage();
    return page;
}

} // namespace

void CBrenvaltoDlg::OpenLedEPage()
{
    CLedEDlg* page = EnsureLedEPage(*this);
    RECT r = {};
    GetWindowRect(&r);
    page->SetWindowPos(nullptr, r.left, r.top, 1000, 470, SWP_NOZORDER | SWP_NOACTIVATE);
    page->ShowWindow(SW_SHOWNORMAL);
}

void CBrenvaltoDlg::RefreshLedEPage()
{
    CLedEDlg* page = EnsureLedEPage(*this);
    page->LayoutType = LedELayout;
    if (page->SelectedCard != 2)
        page->SetBackground();
    if (NvLinkActive)
        page->SelectCard(CurrentGpu);
    else
        page->ReadState(CurrentGpu);
}
