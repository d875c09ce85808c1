// Helpers of the widget tests: GDI+ for the whole run, pictures made on the
// fly, dialogs that drive themselves from a timer (every run ends by itself).
#pragma once
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"
#include "framework/Framework.h"
#include "framework/gdiplus/Gfx.h"
#include "widgets_test_res.h"
#include <functional>
#include <string>
#include <vector>

namespace wtest {

constexpr int kTimedOut = -1000;

// A solid picture written as PNG under the temporary folder; its path.
std::u16string MakePicture(const char16_t* name, int width, int height, gfx::Color colour);
// The dist folder of the build (BRV_DIST) as a Windows path with a
// trailing backslash.
std::u16string DistFolder();
// COLORREF at (x, y) of the window's client area as painted.
COLORREF ClientPixel(HWND window, int x, int y);

// Runs steps, one per 10 ms tick, after OnInitDialog; a step that returns
// false runs again. After five seconds the dialog ends with kTimedOut.
template <class Base>
class Driven : public Base {
public:
    using Base::Base;
    std::vector<std::function<bool()>> steps;
    bool timedOut = false;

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
        Base::SetTimer(kWatchdog, 5000);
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

// The host dialog: its background is a colour the test changes.
class HostDialog : public CDialog {
public:
    HostDialog() : CDialog(IDD_HOST) {}
    COLORREF background = RGB(200, 30, 30);

protected:
    BOOL OnEraseBkgnd(HDC dc) override;
};

}  // namespace wtest
