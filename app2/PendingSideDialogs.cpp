// The main window's side-dialog state is not built yet: nothing is docked,
// so there is nothing to release.
#include "framework/WinHeaders.h"
#include "app2/SideDialogs.h"

namespace brv2 {

void ReleaseSideDialog(CWnd*, int) {}

}  // namespace brv2
