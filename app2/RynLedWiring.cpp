// The framed-controller lighting page in the main window: made at start-up
// (step 12) in the panel rectangle, hidden, and loaded with the probe's
// block; after every GPU switch its custom-colour window closes, it sends
// only while the new card has its controller, and a card that has it is
// loaded again.
#include "app2/BrenvaltoDlg.h"
#include "lighting2/RynLedDlg.h"

namespace brv2 {

void CBrenvaltoDlg::CreateRynLedPage()
{
    auto* page = new CRynLedDlg(this);
    AdoptPage(kRynLedPage, page);
    RynLedDlg = page;
    page->Device = &Device;
    page->RynVariant = RynVariant;
    page->SetControllerPresent(LedControllerKind == 2);
    page->LoadState(LedCStateBlock);
    if (page->m_hWnd)
        page->MoveWindow(PanelRect, FALSE);
}

void CBrenvaltoDlg::FollowRynController()
{
    if (!RynLedDlg)
        return;
    RynLedDlg->CloseColorPicker();
    RynLedDlg->SetControllerPresent(LedControllerKind == 2);
}

void CBrenvaltoDlg::RefreshRynLedPage()
{
    if (!RynLedDlg || !RynLedDlg->m_hWnd)
        return;
    RynLedDlg->RynVariant = RynVariant;
    RynLedDlg->LoadState(LedCStateBlock);
}

}  // namespace brv2
