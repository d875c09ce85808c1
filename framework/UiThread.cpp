#include "framework/WinHeaders.h"
#include "framework/UiThread.h"
#include "framework/Sync.h"
#include <atomic>
#include <memory>
#include <unordered_map>

namespace {

const WPARAM kCallTag = 0x42725655;  // tells our message from a stray one

// How long a caller watches for the end before it sleeps on its event: about
// as long as a short call takes to reach the thread and run. Waking a
// sleeping caller costs a thread switch and wineserver round trips, a good
// part of what a short call takes.
const LONGLONG kWatchMicroseconds = 500;

enum class CallState { Pending, Running, Done };

// The caller waits on an event of its own thread, made once: each new event
// would cost the wineserver more round trips than the call itself. The event
// is signalled only once the caller sleeps on it.
struct UiCall {
    std::function<LRESULT()> fn;
    LRESULT result = 0;
    std::atomic<CallState> state{CallState::Pending};  // written under the table's lock
    HANDLE done = nullptr;  // the caller's; set under the table's lock
    bool waiting = false;   // the caller waits on done; under the table's lock
};

struct ThreadEvent {
    HANDLE handle = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ~ThreadEvent()
    {
        if (handle) CloseHandle(handle);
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
    {
        // Signalled under the lock: a caller that sees the end may return
        // and its thread close the event.
        CScopedLock guard(table.lock);
        call->result = r;
        call->state = CallState::Done;
        if (call->waiting) SetEvent(call->done);
    }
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

    thread_local ThreadEvent done;
    if (!done.handle) return false;
    CallTable& table = Table();
    auto call = std::make_shared<UiCall>();
    call->fn = fn;
    call->done = done.handle;
    LPARAM id;
    {
        CScopedLock guard(table.lock);
        id = table.nextId++;
        table.calls.emplace(id, call);
    }

    // A posted message wakes the thread with the fewest server round trips
    // (a sent one costs about twice as many under Wine) and is dispatched by
    // every message loop we run; a loop that serves only sent messages (the
    // thread waiting in a send of its own) gets the same call sent after a
    // short wait. Whichever arrives first runs it; the other does nothing.
    const DWORD start = GetTickCount();
    bool send = !PostMessageW(uiWindow, CallMessage(), kCallTag, id);
    if (!send) {
        LARGE_INTEGER frequency, from, now;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&from);
        const LONGLONG limit = frequency.QuadPart * kWatchMicroseconds / 1000000;
        do {
            if (call->state.load() == CallState::Done) break;
            YieldProcessor();
            QueryPerformanceCounter(&now);
        } while (now.QuadPart - from.QuadPart < limit);
    }
    auto finished = [&](bool giveUp, CallState* state) {
        CScopedLock guard(table.lock);
        call->waiting = true;  // from here its end signals the event
        *state = call->state;
        if (*state == CallState::Running || (*state == CallState::Pending && !giveUp)) return false;
        table.calls.erase(id);
        if (*state == CallState::Done && result) *result = call->result;
        return true;
    };
    CallState ended;
    if (!send && finished(false, &ended)) return true;
    for (;;) {
        // Short waits and sends, so that a window that goes away while the
        // call waits is noticed.
        bool sent = false;
        bool waited = false;
        if (send) {
            DWORD_PTR answer = 0;
            DWORD sendStart = GetTickCount();
            sent = SendMessageTimeoutW(uiWindow, CallMessage(), kCallTag, id, SMTO_NORMAL, 200, &answer) != 0;
            if (!sent && GetTickCount() - sendStart < 10) Sleep(10);  // failed at once: don't spin
        } else {
            // A signal left over from an earlier call only wakes us early.
            waited = WaitForSingleObject(done.handle, 200) == WAIT_TIMEOUT;
        }
        CallState state;
        if (finished(false, &state)) return state == CallState::Done;
        if (state == CallState::Running) {
            send = false;  // its end signals the event
            continue;
        }
        bool expired = timeoutMs != INFINITE && GetTickCount() - start >= timeoutMs;
        // Still pending after a delivered send: not a framework window.
        if ((sent || !IsWindow(uiWindow) || expired) && finished(true, &state)) return state == CallState::Done;
        send = send || waited;
    }
}
