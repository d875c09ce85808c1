// Dialogs that drive themselves from a timer, so that every window test
// ends by itself.
#pragma once
#include "framework/Framework.h"
#include <functional>
#include <vector>

namespace wtest {

constexpr int kTimedOut = -1000;

// Runs steps, one per 10 ms tick, after OnInitDialog; a step that returns
// false runs again. After watchdogMs (five seconds unless the test sets
// more) the dialog ends with kTimedOut.
template <class Base>
class Driven : public Base {
public:
    using Base::Base;
    std::vector<std::function<bool()>> steps;
    bool timedOut = false;
    UINT watchdogMs = 5000;

    void Then(std::function<void()> action)
    {
        steps.push_back([action] {
            action();
            return true;
        });
    }

    BOOL OnInitDialog() override
    {
        BOOL focus = Base::OnInitDialog();
        Base::SetTimer(kWatchdog, watchdogMs);
        Base::SetTimer(kStep, 10);
        return focus;
    }

protected:
    void OnTimer(UINT_PTR id) override
    {
        if (id == kWatchdog) {
            timedOut = true;
            Base::KillTimer(kWatchdog);
            Base::EndDialog(kTimedOut);
        } else if (id == kStep) {
            Base::KillTimer(kStep);
            if (m_next < steps.size() && steps[m_next]()) ++m_next;
            if (Base::m_hWnd && m_next < steps.size()) Base::SetTimer(kStep, 10);
        } else {
            Base::OnTimer(id);
        }
    }

private:
    static constexpr UINT_PTR kStep = 0x7A01, kWatchdog = 0x7A02;
    size_t m_next = 0;
};

}  // namespace wtest
