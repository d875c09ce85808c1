// The main window's side of the generation-C and generation-D pages: made
// hidden at start-up in the panel rectangle, shown by the lighting button,
// brought to the current GPU by the GPU switch, and reached by Apply and
// Default. Each page takes the probe's data only for a card of its kind.
#include "app3/BrenvaltoDlg.h"
#include "app3/LedCDlg.h"
#include "app3/LedDDlg.h"

namespace {

// The page window in the panel rectangle, shown or hidden.
void ShowInPanel(CWnd* page, const RECT& panel, bool show)
{
    if (!page || !page->m_hWnd)
        return;
    if (show)
        page->MoveWindow(panel);
    page->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

} // namespace

void CBrenvaltoDlg::CreateLedCPage()
{
    LedCDlg = new CLedCDlg(this);
    LedCDlg->SetDevice(&Device);
    LedCDlg->SetTransparency(TransPercent, Transparence);
    LedCDlg->RynVariant = RynVariant;
    if (CurrentLightingKind == 2)
        LedCDlg->LoadState(LedCStateBlock, LedCStateRead);
    LedCDlg->MoveWindow(m_panelRect);
    LedCDlg->ShowWindow(SW_HIDE);
}

void CBrenvaltoDlg::CreateLedDPage()
{
    LedDDlg = new CLedDDlg(this);
    LedDDlg->SetDevice(&Device);
    LedDDlg->Linked = NvLinkActive;
    LedDDlg->BoardVariant = LedDVariant;
    LedDDlg->BuildPage();
    LedDDlg->SetTransparency(TransPercent, Transparence);
    if (CurrentLightingKind == 3)
        LedDDlg->LoadState(ControllerIdBlock, 0);
    LedDDlg->MoveWindow(m_panelRect);
    LedDDlg->ShowWindow(SW_HIDE);
}

void CBrenvaltoDlg::ShowLedCPage(bool show) { ShowInPanel(LedCDlg, m_panelRect, show); }

void CBrenvaltoDlg::ShowLedDPage(bool show) { ShowInPanel(LedDDlg, m_panelRect, show); }

void CBrenvaltoDlg::RefreshLedCPage()
{
    if (!LedCDlg)
        CreateLedCPage();
    // Nothing of the last card stays: a block this card's page cannot read
    // leaves the page as a new one.
    LedCDlg->ForgetState();
    LedCDlg->RynVariant = RynVariant;
    LedCDlg->LoadState(LedCStateBlock, LedCStateRead);
}

void CBrenvaltoDlg::RefreshLedDPage()
{
    if (!LedDDlg)
        CreateLedDPage();
    LedDDlg->BoardVariant = LedDVariant;
    LedDDlg->BuildPage();
    LedDDlg->LoadState(ControllerIdBlock, CurrentGpu);
}

void CBrenvaltoDlg::LedCApplyCurrentZone()
{
    if (LedCDlg)
        LedCDlg->ApplyCurrentZone();
}

void CBrenvaltoDlg::LedCResetDefaults()
{
    if (LedCDlg)
        LedCDlg->OnDefault();
}

void CBrenvaltoDlg::LedDApply()
{
    if (LedDDlg)
        LedDDlg->Apply();
}

void CBrenvaltoDlg::LedDDefault()
{
    if (LedDDlg)
        LedDDlg->OnDefault();
}

void CBrenvaltoDlg::PassTransparencyToLedCDPages()
{
    if (LedCDlg)
        LedCDlg->SetTransparency(TransPercent, Transparence);
    if (LedDDlg)
        LedDDlg->SetTransparency(TransPercent, Transparence);
}

void CBrenvaltoDlg::DeleteLedCDPages()
{
    delete LedCDlg;
    LedCDlg = nullptr;
    delete LedDDlg;
    LedDDlg = nullptr;
}
