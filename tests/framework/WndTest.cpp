/*
 * Exercises the binding between a CWnd object and its window: creation and destruction,
 * subclassing and letting go, temporary wrappers, mapped messages, styles and painting. The tests
 * mostly derive small classes that count or log their handlers, then drive them with calls that
 * deliver messages synchronously on the test's own thread. That is why the counters can be checked
 * on the next line without running a message loop.
 */
#include "tests/framework/TestSupport.h"
#include <memory>

using namespace fwtest;

namespace {

// Logs each message before calling the base handler, so the log keeps the order of arrival even if
// a base handler sets off further messages.
class LoggingWnd : public CWnd {
public:
    std::vector<UINT> log;

protected:
    int OnCreate(LPCREATESTRUCTW cs) override
    {
        log.push_back(WM_CREATE);
        return CWnd::OnCreate(cs);
    }
    void OnDestroy() override
    {
        log.push_back(WM_DESTROY);
        CWnd::OnDestroy();
    }
    void OnNcDestroy() override
    {
        log.push_back(WM_NCDESTROY);
        CWnd::OnNcDestroy();
    }
};

TEST(Wnd, FrameworkClassWindowSeesItsWholeLife)
{
    LoggingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"w", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 80), nullptr, 0));
    // The handle is copied because m_hWnd is null after DestroyWindow, while the lookup below
    // still needs the old value.
    HWND hwnd = wnd.m_hWnd;
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(hwnd));
    ASSERT_FALSE(wnd.log.empty());
    EXPECT_EQ(UINT(WM_CREATE), wnd.log.front());

    // Unhandled messages reach DefWindowProc.
    wnd.SetWindowText(u"title");
    CString title;
    wnd.GetWindowText(title);
    EXPECT_EQ(CString(u"title"), title);

    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hwnd));
    // Creation, destruction and the final message make at least three entries. The assertion also
    // stops the test before size() - 2 could wrap around on a shorter log.
    ASSERT_GE(wnd.log.size(), 3u);
    EXPECT_EQ(UINT(WM_DESTROY), wnd.log[wnd.log.size() - 2]);
    EXPECT_EQ(UINT(WM_NCDESTROY), wnd.log.back());
}

TEST(Wnd, SubclassRoutesAndDetachRestores)
{
    HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(edit);
    // Read before subclassing, so that the procedure found after Detach can be compared with the
    // one the edit started with.
    LONG_PTR original = GetWindowLongPtrW(edit, GWLP_WNDPROC);

    struct CountingEdit : CWnd {
        int settext = 0;
        LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
        {
            if (m == WM_SETTEXT) ++settext;
            return CWnd::WindowProc(m, w, l);
        }
    } wnd;
    ASSERT_TRUE(wnd.SubclassWindow(edit));
    // The refused object is a temporary that dies at the end of this statement; the count of 1
    // below shows that its attempt and its destructor left the first binding in place.
    EXPECT_FALSE(CWnd().SubclassWindow(edit)) << "a window binds to one object";
    ::SetWindowTextW(edit, u"typed");
    EXPECT_EQ(1, wnd.settext);
    CString text;
    wnd.GetWindowText(text);
    EXPECT_EQ(CString(u"typed"), text) << "the edit's own procedure still runs";

    EXPECT_EQ(edit, wnd.Detach());
    EXPECT_EQ(original, GetWindowLongPtrW(edit, GWLP_WNDPROC));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(edit));
    ::SetWindowTextW(edit, u"again");
    // Still 1: the second text went to the edit without passing through the object.
    EXPECT_EQ(1, wnd.settext);
    DestroyWindow(edit);
}

TEST(Wnd, TemporaryWrappersAndDestruction)
{
    HWND plain = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CWnd* temp = CWnd::FromHandle(plain);
    ASSERT_NE(nullptr, temp);
    EXPECT_EQ(plain, temp->m_hWnd);
    EXPECT_EQ(temp, CWnd::FromHandle(plain));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(plain));
    EXPECT_EQ(nullptr, CWnd::FromHandle(nullptr));
    DestroyWindow(plain);
    EXPECT_EQ(nullptr, CWnd::FromHandle(plain)) << "no wrapper for a dead window";

    HWND owned;
    {
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        owned = wnd.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(owned)) << "the object's destructor destroys its window";
}

TEST(Wnd, HandlerMayDeleteItsObject)
{
    // The flag lives in the test, not in the object, because nothing in the object may be read
    // once OnClose has deleted it.
    struct SelfDeleting : CWnd {
        bool* gone;
        ~SelfDeleting() override { *gone = true; }
        void OnClose() override { delete this; }
    };
    bool gone = false;
    auto* wnd = new SelfDeleting;
    wnd->gone = &gone;
    ASSERT_TRUE(wnd->CreateEx(0, nullptr, u"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    HWND hwnd = wnd->m_hWnd;
    // The send returns after the handler has deleted the object, so wnd dangles from here on and
    // only the flag and the copied handle are used.
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST(Wnd, UserAndRegisteredMessagesThroughTheMap)
{
    struct Target : CWnd {
        LRESULT OnApp(WPARAM w, LPARAM l) { return LRESULT(w + l); }
    } wnd;
    const UINT registered = RegisterWindowMessageW(u"BrvFrameworkTestMessage");
    // The entries are added before the window exists and cover a lambda, a member function and an
    // id known only at run time. Each result depends on its own entry: 5 * 11 gives 55, 30 + 3
    // gives 33, and the registered message gives 77.
    wnd.MapMessage(WM_USER + 5, [](WPARAM w, LPARAM) { return LRESULT(w * 11); });
    wnd.MapMessage(WM_APP + 3, &Target::OnApp);
    wnd.MapMessage(registered, [](WPARAM, LPARAM) { return LRESULT(77); });
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(55, wnd.SendMessage(WM_USER + 5, 5));
    EXPECT_EQ(33, wnd.SendMessage(WM_APP + 3, 30, 3));
    EXPECT_EQ(77, wnd.SendMessage(registered));
    EXPECT_EQ(0, wnd.SendMessage(WM_USER + 6)) << "unmapped user message goes to the default";
}

TEST(Wnd, ModifyStyle)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"", WS_POPUP | WS_BORDER, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_TRUE(wnd.ModifyStyle(WS_BORDER, WS_DISABLED, SWP_FRAMECHANGED));
    // Masking with both bits checks the removal and the addition at once: only WS_DISABLED may be
    // left of the two.
    EXPECT_EQ(DWORD(WS_DISABLED), wnd.GetStyle() & (WS_BORDER | WS_DISABLED));
    EXPECT_FALSE(wnd.ModifyStyle(0, WS_DISABLED)) << "nothing changed";
    EXPECT_TRUE(wnd.ModifyStyleEx(0, WS_EX_TOOLWINDOW));
    EXPECT_TRUE(wnd.GetExStyle() & WS_EX_TOOLWINDOW);
}

TEST(Wnd, ObjectOutlivesItsWindowAndCreatesAgain)
{
    struct Closing : CWnd {
        int closes = 0;
        void OnClose() override
        {
            ++closes;
            DestroyWindow();  // from inside its own handler
        }
    } wnd;
    // The second round reuses the same object, so closes adds up over the rounds: 1 after the
    // first, 2 after the second.
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0)) << round;
        wnd.SetWindowText(u"again");
        CString text;
        wnd.GetWindowText(text);
        EXPECT_EQ(CString(u"again"), text);
        // The window is destroyed while this send is still inside its handler, so the call must
        // come back through a window that no longer exists.
        wnd.SendMessage(WM_CLOSE);
        EXPECT_EQ(round, wnd.closes);
        EXPECT_EQ(nullptr, wnd.m_hWnd);
        EXPECT_EQ(0, wnd.Default()) << "outside a handler there is no message to pass on";
    }
}

TEST(Wnd, MapEntryComesBeforeTheVirtualHandler)
{
    struct Painter : CWnd {
        int virtualPaints = 0, mappedPaints = 0;
        bool fallBack = false;
        Painter()
        {
            // Both paths have to validate the window, or its paint would stay pending: CPaintDC
            // does it in the first round, Default() in the second. Default() must also bypass
            // OnPaint, which is why virtualPaints is expected to stay 0.
            MapMessage(WM_PAINT, [this](WPARAM, LPARAM) -> LRESULT {
                ++mappedPaints;
                if (fallBack) return Default();
                CPaintDC dc(this);
                return 0;
            });
        }
        void OnPaint() override { ++virtualPaints; }
    } wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 30, 30), nullptr, 0));
    for (bool fallBack : {false, true}) {
        wnd.fallBack = fallBack;
        wnd.Invalidate();
        // Sends WM_PAINT straight to the window procedure when something is invalid, so no queue
        // has to be pumped.
        wnd.UpdateWindow();
        RECT pending;
        EXPECT_FALSE(GetUpdateRect(wnd.m_hWnd, &pending, FALSE)) << "painted and validated, fallBack " << fallBack;
    }
    EXPECT_EQ(2, wnd.mappedPaints);
    EXPECT_EQ(0, wnd.virtualPaints);
}

// A bare window procedure has no object to keep state in, so the procedure that LaterSubclass
// replaced is held here for it to call.
WNDPROC g_beforeLater = nullptr;

LRESULT CALLBACK LaterSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(g_beforeLater, hwnd, message, wParam, lParam);
}

// An object lets go of a window that another subclassed after it: our
// procedure stays in the chain and still passes every message on to the
// window's own procedure, through the window's whole life.
TEST(Wnd, LetGoUnderAnotherSubclassKeepsTheChain)
{
    HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(edit);
    {
        CWnd wnd;
        ASSERT_TRUE(wnd.SubclassWindow(edit));
        // The chain is now LaterSubclass, the framework's procedure, then the edit's own. Putting
        // the edit's procedure back on Detach would cut LaterSubclass out, so the middle link has
        // to keep working without an object, even after wnd is destroyed at the end of this block.
        g_beforeLater = WNDPROC(SetWindowLongPtrW(edit, GWLP_WNDPROC, LONG_PTR(LaterSubclass)));
        EXPECT_EQ(edit, wnd.Detach());
    }
    // Only the edit's own procedure knows its limit (the default one
    // answers 0).
    SendMessageW(edit, EM_SETLIMITTEXT, 123, 0);
    EXPECT_EQ(123, SendMessageW(edit, EM_GETLIMITTEXT, 0, 0));
    EXPECT_TRUE(DestroyWindow(edit));
}

// Windows that cannot be seen are not invalidated; showing their parent
// paints them all the same.
TEST(Wnd, AHiddenPageIsPaintedWholeWhenShown)
{
    struct Counting : CWnd {
        int paints = 0;
        void OnPaint() override
        {
            ++paints;
            CPaintDC dc(this);
        }
    } page, control;
    // The page is created without WS_VISIBLE. The control has that style but still cannot be seen,
    // since its parent is hidden.
    ASSERT_TRUE(page.CreateEx(0, nullptr, u"", WS_POPUP | WS_CLIPCHILDREN, CRect(0, 0, 60, 40), nullptr, 0));
    ASSERT_TRUE(control.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(5, 5, 25, 25), &page, 1));
    control.Invalidate();
    control.MoveWindow(10, 10, 20, 20);
    // With a null rectangle the call only tells whether an update region exists, and it leaves
    // that region as it is.
    EXPECT_FALSE(GetUpdateRect(control.m_hWnd, nullptr, FALSE)) << "nothing pending while the page is hidden";
    page.ShowWindow(SW_SHOWNA);
    EXPECT_TRUE(GetUpdateRect(control.m_hWnd, nullptr, FALSE)) << "shown: the control is to be painted";
    page.UpdateWindow();
    // UpdateWindow sends nothing when no region is pending, and CPaintDC clears the region in
    // OnPaint, so each window counts exactly one paint.
    control.UpdateWindow();
    EXPECT_EQ(1, page.paints);
    EXPECT_EQ(1, control.paints);
    control.Invalidate();
    EXPECT_TRUE(GetUpdateRect(control.m_hWnd, nullptr, FALSE)) << "a shown control is invalidated as before";
}

}  // namespace
