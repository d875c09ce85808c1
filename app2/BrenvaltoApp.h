// The application object of brenvalto2: makes sure the user knows when
// another copy of either edition runs, then runs the main window modally;
// the process ends when that window closes. No GDI+ and no worker threads.
#pragma once
#include "framework/Framework.h"

namespace brv2 {

class CBrenvaltoApp : public CWinApp {
public:
    BOOL InitInstance() override;
};

// Both editions' single-instance mutex: either edition started while one
// runs asks the question.
extern const char16_t kSingleInstanceMutex[];

}  // namespace brv2
