#include "framework/WinHeaders.h"
#include "framework/UiThread.h"
#include "framework/Sync.h"
#include <memory>
#include <unordered_map>

namespace {

const WPARAM kCallTag = 0x42725655;  // tells our message from a stray one

enum class CallState { Pending, Running, Done };

// The event exists only when the caller had to wait for the end (a call
// that outlasted its send): most calls end inside the send, and each event
// would cost the wineserver four round trips.
struct UiCall {
    std::function<LRESULT()> fn;
    LRESULT result = 0;
    CallState state = CallState::Pending;
    HANDLE done = nullptr; // set by the caller under the table's lock
    ~UiCall()
    {
        if (done) CloseHandle(done);
    }
};

// Calls are looked up by number, so a message that arrives after its caller
// gave up finds nothing and does nothing.
struct CallTable {
    CCriticalSection lock;
    std::unordered_map<LPARAM, std::shared_ptr<UiCall>> calls;
    LPARAM nextId = 1;
};

CallTable& Table()
{
    static CallTable* table = new CallTable;
    return *table;
}

UINT CallMessage()
{
    static const UINT message = RegisterWindowMessageW(u"BrvRunOnUiThread");
    return message;
}

}  // namespace

namespace brv {

bool HandleUiCall(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != CallMessage() || wParam != kCallTag) return false;
    std::shared_ptr<UiCall> call;
    CallTable& table = Table();
    {
        CScopedLock guard(table.lock);
        auto it = table.calls.find(lParam);
        if (it != table.calls.end() && it->second->state == CallState::Pending) {
            call = it->second;
            call->state = CallState::Running;
        }
    }
    *result = 0;
    if (!call) return true;
    LRESULT r = call->fn();
    HANDLE waiting;
    {
        CScopedLock guard(table.lock);
        call->result = r;
        call->state = CallState::Done;
        waiting = call->done;
    }
    if (waiting) SetEvent(waiting);
    *result = 1;
    return true;
}

}  // namespace brv

bool RunOnUiThread(HWND uiWindow, const std::function<LRESULT()>& fn, LRESULT* result, DWORD timeoutMs)
{
    DWORD thread = uiWindow ? GetWindowThreadProcessId(uiWindow, nullptr) : 0;
    if (!thread || !fn) return false;
    if (thread == GetCurrentThreadId()) {
        LRESULT r = fn();
        if (result) *result = r;
        return true;
    }

    CallTable& table = Table();
    auto call = std::make_shared<UiCall>();
    call->fn = fn;
    LPARAM id;
    {
        CScopedLock guard(table.lock);
        id = table.nextId++;
        table.calls.emplace(id, call);
    }
    auto finish = [&](bool ok) {
        CScopedLock guard(table.lock);
        table.calls.erase(id);
        if (ok && result) *result = call->result;
        return ok;
    };

    const DWORD start = GetTickCount();
    for (;;) {
        // Short sends, so that a window that goes away while the call waits
        // is noticed; a repeated message for the same call does nothing.
        DWORD_PTR answer = 0;
        DWORD sendStart = GetTickCount();
        LRESULT sent = SendMessageTimeoutW(uiWindow, CallMessage(), kCallTag, id, SMTO_NORMAL, 200, &answer);
        if (!sent && GetTickCount() - sendStart < 10) Sleep(10);  // failed at once: don't spin
        bool expired = timeoutMs != INFINITE && GetTickCount() - start >= timeoutMs;
        // Still pending after a delivered message: not a framework window.
        bool giveUp = sent || !IsWindow(uiWindow) || expired;
        bool started;
        HANDLE wait = nullptr;
        {
            CScopedLock guard(table.lock);
            started = call->state != CallState::Pending;
            if (!started && giveUp) {
                table.calls.erase(id);
                return false;
            }
            if (call->state == CallState::Running) {
                if (!call->done) call->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
                wait = call->done;
            }
        }
        if (started) {
            if (wait) WaitForSingleObject(wait, INFINITE);
            return finish(true);
        }
    }
}
