// Dispatchers for tests of the remote-control service: one that runs a
// handler on the calling thread, one that hands it to a window's thread and
// waits, as the main window's does.
#pragma once
#include <atomic>

#include "app3/remote/RemoteService.h"

namespace phone {

class DirectDispatcher : public RemoteDispatcher {
public:
    int Run(RemoteHandler handler, const RemoteMessage& request, RemoteMessage& reply) override
    {
        return handler(request, reply, nullptr);
    }
};

// A message-only window on a thread of its own; handlers run there with its
// HWND as the main window.
class WindowThreadDispatcher : public RemoteDispatcher {
public:
    WindowThreadDispatcher();
    ~WindowThreadDispatcher() override;
    int Run(RemoteHandler handler, const RemoteMessage& request, RemoteMessage& reply) override;

    HWND Window() const { return window_; }
    DWORD ThreadId() const { return threadId_; }
    // Destroys the window; later calls count as handlers that returned 0.
    void CloseWindow();

private:
    static DWORD WINAPI ThreadMain(void* param);
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HANDLE ready_ = nullptr;
    std::atomic<HWND> window_{nullptr};
};

}  // namespace phone
