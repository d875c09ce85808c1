// The board maker's tools in the "OC" folder (the NvLink check, the clock
// scanners) run through the system's command interpreter, elevated and
// hidden, in that folder; their answers come back as files there.
#pragma once
#include <string>

#include "framework/WinHeaders.h"

// Starts "cmd.exe <parameters>" from the system folder (never a cmd.exe
// found elsewhere) with the "runas" verb, hidden, in folder. The process
// handle, which the caller closes, or null when it did not start.
HANDLE StartOcTool(const std::u16string& folder, const std::u16string& parameters);

// Ends the tool and every process it started, theirs too. The handle stays
// the caller's.
void EndOcTool(HANDLE process);

// Waits for the tool on a thread of its own and posts message (wParam as
// given) to window when it has ended, so the window's thread goes on. The
// waiter holds a handle of its own; the caller keeps process. The thread's
// handle, which the caller closes, or null when no thread started.
HANDLE WatchOcTool(HANDLE process, HWND window, UINT message, WPARAM wParam);
