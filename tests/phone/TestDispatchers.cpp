/*
 * Runs remote handlers on a window's own thread while the caller waits. Run packs its arguments
 * into a Job and sends its address to the window; WindowProc calls the handler there and its
 * result travels back as the message result. The constructor waits until the thread has tried to
 * create its window, and the destructor closes the window before ending the message loop.
 */
#include "tests/phone/TestDispatchers.h"

namespace phone {
namespace {
constexpr UINT kRunHandler = WM_APP + 1;
constexpr char16_t kClassName[] = u"BrvTestDispatcher";

struct Job {
    RemoteHandler handler;
    const RemoteMessage* request;
    RemoteMessage* reply;
};
}  // namespace

WindowThreadDispatcher::WindowThreadDispatcher()
{
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, ThreadMain, this, 0, &threadId_);
    WaitForSingleObject(ready_, 10000);
}

WindowThreadDispatcher::~WindowThreadDispatcher()
{
    CloseWindow();
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    WaitForSingleObject(thread_, 10000);
    CloseHandle(thread_);
    CloseHandle(ready_);
}

void WindowThreadDispatcher::CloseWindow()
{
    // Exchanging first gives later Run calls a null handle and lets one caller alone send
    // WM_CLOSE. The window must be destroyed by its own thread, hence a message.
    HWND w = window_.exchange(nullptr);
    if (w) SendMessageW(w, WM_CLOSE, 0, 0);
}

int WindowThreadDispatcher::Run(RemoteHandler handler, const RemoteMessage& request, RemoteMessage& reply)
{
    // May live on the stack, since SendMessageW returns only after WindowProc has finished with
    // it.
    Job job = {handler, &request, &reply};
    HWND w = window_.load();
    // A window that is gone answers 0: nothing is sent.
    return w ? static_cast<int>(SendMessageW(w, kRunHandler, 0, reinterpret_cast<LPARAM>(&job))) : 0;
}

LRESULT CALLBACK WindowThreadDispatcher::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == kRunHandler) {
        const Job* job = reinterpret_cast<const Job*>(lp);
        return job->handler(*job->request, *job->reply, hwnd);
    }
    if (msg == WM_CLOSE) {
        DestroyWindow(hwnd);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

DWORD WINAPI WindowThreadDispatcher::ThreadMain(void* param)
{
    auto* self = static_cast<WindowThreadDispatcher*>(param);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc);  // fails harmlessly when registered already
    // Created on this thread because Windows delivers a window's messages to the thread that
    // created it.
    self->window_ = CreateWindowExW(0, kClassName, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    // Signalled after window_ is stored, so the waiting constructor finds the handle set.
    SetEvent(self->ready_);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

}  // namespace phone
