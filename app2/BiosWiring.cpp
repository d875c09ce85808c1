// The BIOS dialog as side dialog 3 of the main window: made with its window
// on the first command 1140 (the template keeps its button hidden), then only
// opened again.
#include "framework/WinHeaders.h"
#include "app2/BiosDlg.h"
#include "app2/BrenvaltoDlg.h"
#include "res2/bios2_ids.h"

namespace brv2 {

void CBrenvaltoDlg::OnShowBios()
{
    if (!BiosDlg) {
        BiosDlg = new CBiosDlg;
        AdoptSideDialog(kBiosSide, BiosDlg);
    }
    if (!BiosDlg->m_hWnd) {
        BiosDlg->MainWindow = this;
        BiosDlg->Transparence = Transparence;
        BiosDlg->TransPercent = TransPercent;
        // Hidden, owned by the main window.
        if (!BiosDlg->Create(IDD2_BIOS, this))
            return;
    }
    OpenSideDialog(kBiosSide);
}

}  // namespace brv2
