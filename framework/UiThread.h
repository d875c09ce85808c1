// Running a function on the user-interface thread from a worker thread.
#pragma once
#include "framework/WinHeaders.h"
#include <functional>

// Runs fn on the thread of uiWindow and waits for it; called on that thread
// it runs fn directly. uiWindow must be a framework window (a CWnd created
// or subclassed by the framework, e.g. a dialog). The call is a posted
// message, sent as well when the post is not served within 200 ms, so it is
// served inside any message loop of that thread: our modal loops,
// MessageBox, menus, window moves, and a wait that serves sent messages only.
// Returns false, without running fn, when the window is or goes away before
// fn starts, when it is not a framework window, or when timeoutMs passes
// first; once fn has started the call always waits for its end. On success
// the result of fn is stored in *result.
bool RunOnUiThread(HWND uiWindow, const std::function<LRESULT()>& fn, LRESULT* result = nullptr,
                   DWORD timeoutMs = INFINITE);

namespace brv {
// Serves a call of RunOnUiThread; true when message was one.
bool HandleUiCall(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
}
