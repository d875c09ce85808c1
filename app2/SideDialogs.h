// The side dialogs' road back to the main window of brenvalto2.
#pragma once
#include "framework/Wnd.h"

namespace brv2 {

// The close contract of side dialog id: when the main window's docked
// side dialog is this one, it has none docked any more. mainWindow is the
// dialog's owner.
void ReleaseSideDialog(CWnd* mainWindow, int id);

}  // namespace brv2
