// The framed controller's two pages in the main window, made at start-up
// (steps 12 and 13) in the panel rectangle, hidden, and loaded with the
// probe's block; after every GPU switch the custom-colour window closes,
// both pages send only while the new card has the controller, and a card
// that has it is loaded again. The custom-colour window is side dialog 7.
#include "app2/BrenvaltoDlg.h"
#include "app2/RynAdvanceDlg.h"
#include "lighting2/FanVoltDlg.h"
#include "lighting2/RynLedDlg.h"

namespace brv2 {

void CBrenvaltoDlg::CreateRynLedPage()
{
    auto* page = new CRynLedDlg(this);
    AdoptPage(kRynLedPage, page);
    RynLedDlg = page;
    page->Device = &Device;
    // This card's own variant and block, never an earlier card's.
    const FramedControllerState probed = FramedHandOver();
    page->RynVariant = probed.Variant;
    page->SetControllerPresent(LedControllerKind == 2);
    page->LoadState(probed.Block);
    if (page->m_hWnd)
        page->MoveWindow(PanelRect, FALSE);
}

void CBrenvaltoDlg::CreateFanVoltPage()
{
    auto* page = new CFanVoltDlg(this);
    AdoptPage(kFanVoltPage, page);
    FanVoltDlg = page;
    page->Device = &Device;
    page->SetControllerPresent(LedControllerKind == 2);
    if (page->m_hWnd)
        page->MoveWindow(PanelRect, FALSE);
    RefreshFanVoltPage();
}

void CBrenvaltoDlg::FollowRynController()
{
    if (RynLedDlg) {
        RynLedDlg->CloseColorPicker();
        RynLedDlg->SetControllerPresent(LedControllerKind == 2);
    }
    if (FanVoltDlg)
        FanVoltDlg->SetControllerPresent(LedControllerKind == 2);
}

void CBrenvaltoDlg::RefreshRynLedPage()
{
    if (!RynLedDlg || !RynLedDlg->m_hWnd)
        return;
    const FramedControllerState probed = FramedHandOver();
    RynLedDlg->RynVariant = probed.Variant;
    RynLedDlg->LoadState(probed.Block);
}

void CBrenvaltoDlg::RefreshFanVoltPage()
{
    if (!FanVoltDlg || !FanVoltDlg->m_hWnd)
        return;
    FanVoltDlg->SwitchState = FramedHandOver().FanStop();
    FanVoltDlg->ShowFanStopState(FanVoltDlg->SwitchState);
}

// ---- the custom-colour window

void CBrenvaltoDlg::PrepareRynAdvanceDialog()
{
    if (!RynAdvanceDlg) {
        RynAdvanceDlg = new CRynAdvanceDlg(this);
        AdoptSideDialog(kRynAdvanceSide, RynAdvanceDlg);
    }
    RynAdvanceDlg->OwnerPage = RynLedDlg;
}

void CBrenvaltoDlg::ShowRynAdvanceDlg()
{
    PrepareRynAdvanceDialog();
    if (!RynAdvanceDlg->Create())
        return;
    OpenSideDialog(kRynAdvanceSide);
}

void CBrenvaltoDlg::SetRynAdvanceTarget(int state, int zone, uint8_t red, uint8_t green, uint8_t blue)
{
    if (RynAdvanceDlg)
        RynAdvanceDlg->SetTarget(state, zone, red, green, blue);
}

void CBrenvaltoDlg::CloseRynAdvanceDlg()
{
    if (RynAdvanceDlg && RynAdvanceDlg->m_hWnd)
        RynAdvanceDlg->OnClose();
}

}  // namespace brv2
