// Everything of the window framework in one include.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/Geometry.h"
#include "framework/Sync.h"
#include "framework/CString.h"
#include "framework/Wnd.h"
#include "framework/Dialog.h"
#include "framework/WinApp.h"
#include "framework/UiThread.h"
#include "framework/BkDialogST.h"
