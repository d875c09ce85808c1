#include "tests/framework/TestSupport.h"
#include <atomic>
#include <memory>

using namespace fwtest;

namespace {

struct CallOutcome {
    std::atomic<bool> finished{false};
    bool ok = false;
    LRESULT result = 0;
    DWORD elapsedMs = 0;
};

// Runs RunOnUiThread from a worker thread.
std::unique_ptr<Worker> CallFromWorker(HWND target, std::function<LRESULT()> fn, CallOutcome& out,
                                       DWORD timeoutMs = INFINITE, std::function<void()> before = nullptr)
{
    return std::make_unique<Worker>([=, &out] {
        if (before) before();
        DWORD start = GetTickCount();
        out.ok = RunOnUiThread(target, fn, &out.result, timeoutMs);
        out.elapsedMs = GetTickCount() - start;
        out.finished = true;
    });
}

TEST(RunOnUiThread, WorkerCallRunsOnTheUiThreadInOurLoopAndInAMessageBox)
{
    for (bool inMessageBox : {false, true}) {
        ScriptedDialog d(IDD_MAIN);
        const DWORD uiThread = GetCurrentThreadId();
        DWORD ranOn = 0;
        CallOutcome out;
        std::unique_ptr<Worker> worker;
        d.Then([&] {
            HWND dialog = d.m_hWnd;
            // With a message box the worker calls once the box is up, and
            // the call closes it.
            std::function<void()> before;
            if (inMessageBox)
                before = [uiThread, dialog] {
                    for (int i = 0; i < 250 && MessageBoxes(dialog, uiThread).empty(); ++i) Sleep(20);
                };
            worker = CallFromWorker(dialog, [&, dialog]() -> LRESULT {
                ranOn = GetCurrentThreadId();
                SetDlgItemTextW(dialog, IDC_EDIT, u"from worker");
                CloseMessageBoxes(dialog);
                return 42;
            }, out, 5000, before);
            if (inMessageBox) MessageBoxW(dialog, u"waiting for the worker", u"test", MB_OK);
        });
        d.Until([&] { return out.finished.load(); });
        d.Then([&] {
            EXPECT_EQ(CString(u"from worker"), ItemText(d.m_hWnd, IDC_EDIT));
            d.EndDialog(IDOK);
        });
        EXPECT_EQ(IDOK, d.DoModal()) << inMessageBox;
        ASSERT_TRUE(worker->Join(5000));
        EXPECT_FALSE(d.timedOut) << inMessageBox;
        EXPECT_TRUE(out.ok) << inMessageBox;
        EXPECT_EQ(42, out.result) << inMessageBox;
        EXPECT_EQ(uiThread, ranOn) << inMessageBox;
    }
}

// A call that outlasts the sends (each waits 200 ms) is waited for: the
// worker has its result once it has ended, not before.
TEST(RunOnUiThread, ALongCallIsWaitedForToItsEnd)
{
    ScriptedDialog d(IDD_MAIN);
    CallOutcome out;
    std::atomic<bool> ended{false};
    std::unique_ptr<Worker> worker;
    d.Then([&] {
        worker = CallFromWorker(d.m_hWnd, [&]() -> LRESULT {
            Sleep(700);
            ended = true;
            return 7;
        }, out, 5000);
    });
    d.Until([&] { return out.finished.load(); });
    d.Then([&] { d.EndDialog(IDOK); });
    EXPECT_EQ(IDOK, d.DoModal());
    ASSERT_TRUE(worker->Join(5000));
    EXPECT_TRUE(out.ok);
    EXPECT_TRUE(ended.load());
    EXPECT_EQ(7, out.result);
    EXPECT_GE(out.elapsedMs, 650u);
}

// A thread waiting in a send of its own serves sent messages only, not posted
// ones: the call still reaches it there, and runs once, though its posted
// message is dispatched later.
TEST(RunOnUiThread, ALoopThatServesOnlySentMessagesRunsTheCallOnce)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    std::atomic<int> runs{0};
    DWORD ranOn = 0;
    CallOutcome out;
    auto worker = CallFromWorker(wnd.m_hWnd, [&]() -> LRESULT {
        ranOn = GetCurrentThreadId();
        ++runs;
        return 3;
    }, out, 5000);
    for (int i = 0; i < 500 && !out.finished; ++i) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_SENDMESSAGE);
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    ASSERT_TRUE(worker->Join(5000));
    PumpPending();
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(3, out.result);
    EXPECT_EQ(1, runs.load());
    EXPECT_EQ(GetCurrentThreadId(), ranOn);
}

TEST(RunOnUiThread, OnTheUiThreadItRunsDirectly)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    LRESULT result = 0;
    DWORD ranOn = 0;
    EXPECT_TRUE(RunOnUiThread(wnd.m_hWnd, [&]() -> LRESULT {
        ranOn = GetCurrentThreadId();
        return 5;
    }, &result));
    EXPECT_EQ(5, result);
    EXPECT_EQ(GetCurrentThreadId(), ranOn);
}

// A call from a worker whose function only notes that it ran.
struct NotingCall {
    std::atomic<bool> ran{false};
    CallOutcome out;
    std::unique_ptr<Worker> worker;
    explicit NotingCall(HWND target, DWORD timeoutMs = INFINITE)
        : worker(CallFromWorker(target, [this]() -> LRESULT {
              ran = true;
              return 1;
          }, out, timeoutMs))
    {
    }
    // Serves messages until the call is over; true when it failed unrun.
    bool Refused() { return PumpUntil(worker->Handle(), 5000) && !out.ok && !ran; }
};

TEST(RunOnUiThread, FailsWithoutRunningWhenTheWindowIsGone)
{
    HWND gone;
    {
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        gone = wnd.m_hWnd;
    }
    NotingCall call(gone);
    EXPECT_TRUE(call.Refused());
    EXPECT_LT(call.out.elapsedMs, 1000u);
}

TEST(RunOnUiThread, FailsWhenTheWindowGoesAwayWhileTheCallWaits)
{
    auto wnd = std::make_unique<CWnd>();
    ASSERT_TRUE(wnd->CreateEx(0, nullptr, u"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    NotingCall call(wnd->m_hWnd);
    // The UI thread does not serve messages yet, so the call waits.
    EXPECT_FALSE(call.worker->Join(300));
    wnd.reset();  // destroys the window
    EXPECT_TRUE(call.Refused());
}

TEST(RunOnUiThread, FailsForAWindowTheFrameworkDoesNotRoute)
{
    HWND plain = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    NotingCall call(plain);
    EXPECT_TRUE(call.Refused());
    DestroyWindow(plain);
}

TEST(RunOnUiThread, TimeoutGivesUpAndTheCallNeverRunsLater)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    NotingCall call(wnd.m_hWnd, 300);
    // Busy (not serving messages) past the worker's limit.
    ASSERT_TRUE(call.worker->Join(5000));
    EXPECT_FALSE(call.out.ok);
    EXPECT_GE(call.out.elapsedMs, 290u);
    PumpPending();  // a late message for the abandoned call does nothing
    EXPECT_FALSE(call.ran);
}

}  // namespace
