// Start-up steps of the GPU state table and the remote-control service.
// Their worker threads reach the main window only through its HWND.
#include "app3/BrenvaltoDlg.h"
#include "app3/remote/RemoteService.h"
#include "framework/UiThread.h"
#include "gpu/GpuState.h"

namespace {

// Runs each command handler as a whole on the main window's thread.
class MainWindowDispatcher : public RemoteDispatcher {
public:
    explicit MainWindowDispatcher(HWND window) : window_(window) {}

    int Run(RemoteHandler handler, const RemoteMessage& request, RemoteMessage& reply) override
    {
        HWND window = window_;
        LRESULT result = 0;
        // A window that is gone (the program is closing) answers nothing.
        if (!RunOnUiThread(window, [&] { return static_cast<LRESULT>(handler(request, reply, window)); }, &result))
            return 0;
        return static_cast<int>(result);
    }

private:
    HWND window_;
};

} // namespace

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
    StartRemoteService(*dispatcher);
}
