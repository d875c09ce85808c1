// The BIOS dialog as side dialog 3 of the main window: made before its first
// opening (its window with the first command 1140; the template keeps the
// button hidden), then only opened again.
#include "framework/WinHeaders.h"
#include "app2/BiosDlg.h"
#include "app2/BrenvaltoDlg.h"

namespace brv2 {

void CBrenvaltoDlg::PrepareBiosDialog()
{
    if (!BiosDlg) {
        BiosDlg = new CBiosDlg(this);
        AdoptSideDialog(kBiosSide, BiosDlg);
    }
}

}  // namespace brv2
