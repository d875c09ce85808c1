// The application object of brenvalto3: prepares the controls, the resource
// manager and GDI+, makes sure the user knows when another copy runs, then
// runs the main window modally; the process ends when that window closes.
#pragma once
#include "framework/Framework.h"

class CBrenvaltoApp : public CWinApp {
public:
    CBrenvaltoApp();

    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    int ExitInstance() override;

    // The second GDI+ start-up of the process, the application's own.
    ULONG_PTR GdiplusToken = 0;
};

// Shows a message box of the given kind (question or notice) modally and
// returns its result: 1 only for OK.
INT_PTR ShowMessage(int kind, const CString& text);

extern const char16_t kSingleInstanceMutex[];
