// Helpers of the framework tests: dialogs that drive themselves from timer
// ticks (so every test ends by itself), message-box finding, worker threads.
#pragma once
#include "tests/support/Gtest.h"
#include "framework/Framework.h"
#include "framework_test_res.h"
#include <functional>
#include <vector>

// Shows a CString as its text in test failures.
inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }

namespace fwtest {

// Ends a dialog whose script got stuck.
constexpr int kTimedOut = -1000;
constexpr UINT_PTR kStepTimer = 0x5E01;
constexpr UINT_PTR kWatchdogTimer = 0x5E02;

// The visible message boxes (system dialogs) of a thread (0: this one),
// except skip.
std::vector<HWND> MessageBoxes(HWND skip = nullptr, DWORD thread = 0);
// All texts of the box's child windows, joined by "|".
CString WindowTexts(HWND box);
void CloseMessageBoxes(HWND skip = nullptr);

// Dispatches messages until handle is signalled; false after timeoutMs.
bool PumpUntil(HANDLE handle, DWORD timeoutMs);
// Dispatches the messages that are there now.
void PumpPending();

// A Win32 thread (framework calls need one, not a bare pthread).
class Worker {
public:
    explicit Worker(std::function<void()> body);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    HANDLE Handle() const { return m_thread; }
    bool Finished() const { return WaitForSingleObject(m_thread, 0) == WAIT_OBJECT_0; }
    bool Join(DWORD timeoutMs) { return WaitForSingleObject(m_thread, timeoutMs) == WAIT_OBJECT_0; }

private:
    static DWORD WINAPI Run(LPVOID self);
    std::function<void()> m_body;
    HANDLE m_thread;
};

// A dialog run by a script: each step runs on a timer tick (the timer is
// stopped while the step runs, so nested loops don't advance it); a step that
// returns false runs again on the next tick. A watchdog ends the dialog with
// kTimedOut after five seconds.
template <class Base>
class Scripted : public Base {
public:
    using Step = std::function<bool()>;
    using Base::Base;

    std::function<BOOL()> onInit;
    // Timers other than the script's own.
    std::function<void(UINT_PTR)> onTimer;
    std::vector<Step> steps;
    bool timedOut = false;

    // A step that always finishes.
    void Then(std::function<void()> action)
    {
        steps.push_back([action] {
            action();
            return true;
        });
    }
    void Until(Step step) { steps.push_back(std::move(step)); }

    BOOL OnInitDialog() override
    {
        BOOL focus = Base::OnInitDialog();
        Base::SetTimer(kWatchdogTimer, 5000);
        if (!steps.empty()) Base::SetTimer(kStepTimer, 10);
        return onInit ? onInit() : focus;
    }

protected:
    void OnTimer(UINT_PTR id) override
    {
        if (id == kWatchdogTimer) {
            timedOut = true;
            Base::KillTimer(kWatchdogTimer);
            CloseMessageBoxes(Base::m_hWnd);
            Base::EndDialog(kTimedOut);
            return;
        }
        if (id == kStepTimer) {
            Base::KillTimer(kStepTimer);
            HWND self = Base::m_hWnd;
            if (m_next < steps.size()) {
                Step step = steps[m_next];
                if (step()) ++m_next;
            }
            if (self == Base::m_hWnd && m_next < steps.size()) Base::SetTimer(kStepTimer, 10);
            return;
        }
        if (onTimer)
            onTimer(id);
        else
            Base::OnTimer(id);
    }

private:
    size_t m_next = 0;
};

using ScriptedDialog = Scripted<CDialog>;

// Text of a dialog control.
CString ItemText(HWND dialog, int id);

}  // namespace fwtest
