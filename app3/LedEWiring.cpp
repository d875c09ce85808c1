// The main window's side of the generation-E page.
#include "app3/BrenvaltoDlg.h"
#include "app3/LedEDlg.h"

namespace {

// The page object with what the main window knows of the current board; its
// window, once made, keeps what it was made with until a GPU switch.
CLedEDlg* PreparedLedEPage(CBrenvaltoDlg& main)
{
    if (!main.LedEDlg)
        main.LedEDlg = new CLedEDlg(&main);
    CLedEDlg* page = main.LedEDlg;
    if (page->m_hWnd)
        return page;
    page->Device = &main.Device;
    page->LayoutType = main.LedELayout;
    page->SubVariant = main.LedESubVariant;
    page->ModelClass = main.GpuModelIndex;
    page->Linked = main.NvLinkActive;
    page->NvLinkTool = main.NvLinkToolGpu;
    page->AudioMsg = main.AudioMsg;
    page->IapBoard = main.IapBoard;
    page->FirmwareUpdateRunning = &main.FirmwareUpdateRunning;
    page->SetConfigPath(main.ProgramFolder + u"\\" + main.ConfigFile);
    page->SetTransparency(main.TransPercent, main.Transparence);
    return page;
}

// The page with its window, made hidden on first use.
CLedEDlg* EnsureLedEPage(CBrenvaltoDlg& main)
{
    CLedEDlg* page = PreparedLedEPage(main);
    if (!page->m_hWnd)
        page->CreatePage();
    return page;
}

} // namespace

// On a generation-E board the page's window exists from the start, hidden,
// so that its P-state watch drives the controller's idle and active states
// whether or not the page is ever opened.
void CBrenvaltoDlg::CreateLedEPageHidden()
{
    CLedEDlg* page = PreparedLedEPage(*this);
    page->OpenAudioMeter();
    if (CurrentLightingKind == 4 && !page->m_hWnd)
        page->CreatePage();
}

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
    page->ModelClass = GpuModelIndex;
    page->IapBoard = IapBoard;
    page->TakeLayout(LedELayout, LedESubVariant);
    if (page->SelectedCard != 2)
        page->SetBackground();
    if (NvLinkActive)
        page->SelectCard(CurrentGpu);
    else
        page->ReadState(CurrentGpu);
}
