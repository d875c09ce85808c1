// Start-up steps of the GPU state table and the remote-control service.
// Their worker threads reach the main window only through its HWND.
#include <memory>

#include "app3/BrenvaltoDlg.h"
#include "app3/RemoteHandlers.h"
#include "app3/remote/RemoteService.h"
#include "framework/UiThread.h"
#include "gpu/GpuState.h"

namespace {

// The pause and the sequence the running handler asked for; touched by the
// user-interface thread only.
DWORD g_ReplyPauseMs = 0;

struct ReplySequence {
    int key = -1;
    RemoteHandler first = nullptr;
    DWORD ms = 0;
    RemoteHandler second = nullptr;
};
ReplySequence g_ReplySequence;

// Held by a service thread from a sequence's first step to its second.
CCriticalSection& SequenceLock(int key)
{
    static CCriticalSection locks[kReplySequenceKeys];
    return locks[key];
}

// Runs each command handler as a whole on the main window's thread; a pause
// it asks for is waited out here, before the reply, on the service's thread.
class MainWindowDispatcher : public RemoteDispatcher {
public:
    explicit MainWindowDispatcher(HWND window) : window_(window) {}

    int Run(RemoteHandler handler, const RemoteMessage& request, RemoteMessage& reply) override
    {
        HWND window = window_;
        LRESULT result = 0;
        DWORD pause = 0;
        ReplySequence sequence;
        auto run = [&] {
            // A handler may run nested in another's message loop.
            const DWORD outer = g_ReplyPauseMs;
            const ReplySequence outerSequence = g_ReplySequence;
            g_ReplyPauseMs = 0;
            g_ReplySequence = {};
            LRESULT r = handler(request, reply, window);
            pause = g_ReplyPauseMs;
            sequence = g_ReplySequence;
            g_ReplyPauseMs = outer;
            g_ReplySequence = outerSequence;
            return r;
        };
        // A window that is gone (the program is closing) answers nothing.
        if (!RunOnUiThread(window, run, &result))
            return 0;
        if (sequence.first && !RunSequence(sequence, request, reply))
            return 0;
        if (pause)
            Sleep(pause);
        return static_cast<int>(result);
    }

private:
    // The pause is waited out here, so the window goes on meanwhile; the
    // key's lock keeps another sequence of the same key out of it.
    bool RunSequence(const ReplySequence& sequence, const RemoteMessage& request, RemoteMessage& reply)
    {
        HWND window = window_;
        CScopedLock lock(SequenceLock(sequence.key));
        if (!RunOnUiThread(window, [&] { return LRESULT(sequence.first(request, reply, window)); }))
            return false;
        Sleep(sequence.ms);
        return RunOnUiThread(window, [&] { return LRESULT(sequence.second(request, reply, window)); });
    }

    HWND window_;
};

DWORD WINAPI StartServiceThread(LPVOID config)
{
    std::unique_ptr<RemoteServiceConfig> owned(static_cast<RemoteServiceConfig*>(config));
    return static_cast<DWORD>(StartRemoteService(*owned));
}

} // namespace

void RequestReplyPause(DWORD ms)
{
    g_ReplyPauseMs = ms;
}

void RequestReplySequence(int key, RemoteHandler first, DWORD ms, RemoteHandler second)
{
    if (key >= 0 && key < kReplySequenceKeys && first && second)
        g_ReplySequence = {key, first, ms, second};
}

void CBrenvaltoDlg::StartGpuPolling()
{
    if (InitGpuStates() == 0)
        StartGpuPollThread();
}

void CBrenvaltoDlg::StartRemoteControl()
{
    // The service's threads are never stopped, so their dispatcher lives
    // until the process ends.
    static MainWindowDispatcher* dispatcher = nullptr;
    if (dispatcher)
        return;
    dispatcher = new MainWindowDispatcher(GetSafeHwnd());
    auto config = std::make_unique<RemoteServiceConfig>();
    config->dispatcher = dispatcher;
    config->commands = BrenvaltoCommandTable();
    config->broadcasts = BrenvaltoBroadcastTable();
    // Reading (at the first start: making) the key and the machine's
    // interfaces takes tens of milliseconds or more: the service comes up
    // beside the window instead of holding its first paint back.
    HANDLE starter = CreateThread(nullptr, 0, StartServiceThread, config.get(), 0, nullptr);
    if (starter) {
        config.release();
        CloseHandle(starter);
    } else {
        StartRemoteService(*config);
    }
}
