/*
 * Drives real dialog windows through the framework's modal loop and checks results, owner windows,
 * message pre-translation, modeless dialogs, timers, reflection, commands and data exchange. A
 * test prepares a scripted dialog, adds steps with Then and calls DoModal; the steps run inside
 * that loop until one ends the dialog. Input is posted in one step and its effect read in the
 * next, giving the loop time to handle it. Small subclasses record which handler ran in counters
 * or logs, and pass on to their base what they don't take themselves. The timedOut flag tells a
 * dialog that ended by its script from one that got stuck.
 */
#include "tests/framework/TestSupport.h"
#include <memory>
#include <set>
#include <string>

using namespace fwtest;

namespace {

bool Has(const std::vector<std::string>& log, const std::string& entry)
{
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// A top-level framework window to own dialogs.
struct OwnerWindow : CWnd {
    OwnerWindow()
    {
        CreateEx(0, nullptr, u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 400, 300), nullptr, 0);
        // Makes the owner active at the start, so that a test can tell whether activation returns
        // to it.
        SetActiveWindow(m_hWnd);
    }
};

// --- Modal loop.

TEST(DialogModal, ReturnsTheEndDialogCode)
{
    // Zero and negative codes are included because they must come back unchanged and not be taken
    // for a failure.
    for (int code : {IDOK, IDCANCEL, 0, 12345, -7}) {
        ScriptedDialog d(IDD_MAIN);
        d.Then([&] { d.EndDialog(code); });
        EXPECT_EQ(code, d.DoModal());
        EXPECT_FALSE(d.timedOut);
        EXPECT_EQ(nullptr, d.m_hWnd) << "the window is gone after DoModal";
    }
}

TEST(DialogModal, QuitEndsTheLoopAndStaysForTheOuterLoop)
{
    ScriptedDialog d(IDD_MAIN);
    // WM_QUIT ends the modal loop with -1, but an outer loop must still see it, so it has to be
    // back in the queue afterwards with its exit code.
    d.Then([] { PostQuitMessage(5); });
    d.Then([&] { d.EndDialog(99); });  // not reached
    EXPECT_EQ(-1, d.DoModal());
    MSG msg;
    // Removing the message also keeps it from ending the loop of the next test.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(5u, msg.wParam);
}

TEST(DialogModal, MissingTemplateGivesMinusOne)
{
    ScriptedDialog d(IDD_MISSING);
    EXPECT_EQ(-1, d.DoModal());
}

TEST(DialogModal, EndDialogInsideOnInitDialogNeverShows)
{
    // Counts the times the window is shown; hiding it isn't counted.
    struct Watched : ScriptedDialog {
        using ScriptedDialog::ScriptedDialog;
        int shows = 0;
        void OnShowWindow(BOOL show, UINT status) override
        {
            if (show) ++shows;
            ScriptedDialog::OnShowWindow(show, status);
        }
    };
    // The first template is WS_VISIBLE; the second has no font, so its
    // dialog procedure first hears of it at WM_INITDIALOG.
    for (UINT id : {UINT(IDD_VISIBLE), UINT(IDD_NOFONT)}) {
        Watched d(id);
        bool initialised = false;
        d.onInit = [&] {
            initialised = true;
            // Ends the dialog before its loop has begun. DoModal must remember the result and
            // return 77 without letting the window flash up.
            d.EndDialog(77);
            return TRUE;
        };
        EXPECT_EQ(77, d.DoModal()) << id;
        EXPECT_TRUE(initialised) << id;
        EXPECT_EQ(0, d.shows) << id;
    }
}

TEST(DialogModal, OwnerDisabledDuringAndActiveAfter)
{
    OwnerWindow owner;
    ScriptedDialog d(IDD_MAIN, &owner);
    d.Then([&] {
        EXPECT_FALSE(owner.IsWindowEnabled());
        EXPECT_EQ(owner.m_hWnd, GetWindow(d.m_hWnd, GW_OWNER));
        EXPECT_EQ(d.m_hWnd, GetActiveWindow());
        d.EndDialog(3);
    });
    EXPECT_EQ(3, d.DoModal());
    EXPECT_TRUE(owner.IsWindowEnabled());
    // Activation returns to the owner if it is enabled before the dialog's window goes away;
    // Windows would otherwise pick another window.
    EXPECT_EQ(owner.m_hWnd, GetActiveWindow());
}

// The order is outer over top, then inner over outer, then sibling over top. A dialog may give
// back just what it disabled itself: inner frees outer, but sibling must leave top disabled, as
// outer did that.
TEST(DialogModal, NestedLoopsKeepTheirOwnersRight)
{
    OwnerWindow top;
    ScriptedDialog outer(IDD_MAIN, &top);
    ScriptedDialog inner(IDD_MAIN, &outer);
    ScriptedDialog sibling(IDD_MAIN, &top);  // its owner is already disabled
    INT_PTR innerResult = 0, siblingResult = 0;
    inner.Then([&] {
        EXPECT_FALSE(outer.IsWindowEnabled());
        EXPECT_FALSE(top.IsWindowEnabled());
        inner.EndDialog(4);
    });
    sibling.Then([&] {
        EXPECT_FALSE(top.IsWindowEnabled());
        // Ending a dialog from within a nested loop records the result 6 but can't return yet:
        // sibling's loop has to finish and the outer step has to complete first.
        outer.EndDialog(6);  // ends the outer loop once this one is done
        sibling.EndDialog(5);
    });
    outer.Then([&] {
        innerResult = inner.DoModal();
        EXPECT_TRUE(outer.IsWindowEnabled());
        EXPECT_EQ(outer.m_hWnd, GetActiveWindow());
        // Top is already disabled when this starts. Enabling it without a check at the end would
        // let the user into a window that the outer dialog still blocks.
        siblingResult = sibling.DoModal();
        EXPECT_FALSE(top.IsWindowEnabled()) << "the outer loop still holds it";
    });
    EXPECT_EQ(6, outer.DoModal());
    EXPECT_EQ(4, innerResult);
    EXPECT_EQ(5, siblingResult);
    EXPECT_TRUE(top.IsWindowEnabled());
    EXPECT_FALSE(outer.timedOut || inner.timedOut || sibling.timedOut);
}

TEST(DialogModal, WithoutAParentTheMainWindowOrItsActivePopupOwns)
{
    CWinApp app;
    ScriptedDialog main(IDD_MAIN);
    // Gives dialogs without a parent a main window to fall back on.
    app.m_pMainWnd = &main;
    ScriptedDialog side(IDD_MAIN, &main);
    ScriptedDialog box1(IDD_MAIN), box2(IDD_MAIN);  // no parent, like message boxes
    box1.Then([&] {
        EXPECT_EQ(main.m_hWnd, GetWindow(box1.m_hWnd, GW_OWNER));
        EXPECT_FALSE(main.IsWindowEnabled());
        box1.EndDialog(1);
    });
    box2.Then([&] {
        // The main window is disabled while side runs, so owning box2 by main would leave side
        // usable behind the box.
        EXPECT_EQ(side.m_hWnd, GetWindow(box2.m_hWnd, GW_OWNER)) << "the modal side dialog owns it";
        EXPECT_FALSE(side.IsWindowEnabled());
        box2.EndDialog(2);
    });
    side.Then([&] {
        EXPECT_EQ(2, box2.DoModal());
        EXPECT_TRUE(side.IsWindowEnabled());
        EXPECT_FALSE(main.IsWindowEnabled()) << "the side dialog still runs";
        side.EndDialog(3);
    });
    main.Then([&] {
        EXPECT_EQ(1, box1.DoModal());
        EXPECT_TRUE(main.IsWindowEnabled());
        EXPECT_EQ(3, side.DoModal());
        main.EndDialog(IDOK);
    });
    EXPECT_EQ(IDOK, main.DoModal());
    EXPECT_FALSE(main.timedOut || side.timedOut || box1.timedOut || box2.timedOut);
}

// Counts the calls and then lets the normal handling close the dialog, so both the route and the
// result can be checked.
struct CountingDialog : ScriptedDialog {
    using ScriptedDialog::ScriptedDialog;
    int oks = 0, cancels = 0;
    void OnOK() override
    {
        ++oks;
        ScriptedDialog::OnOK();
    }
    void OnCancel() override
    {
        ++cancels;
        ScriptedDialog::OnCancel();
    }
};

TEST(DialogModal, CloseEscapeAndEnter)
{
    struct Case {
        const char* name;
        UINT message;
        WPARAM key;
        int expected;
    };
    const Case cases[] = {
        {"WM_CLOSE", WM_CLOSE, 0, IDCANCEL},
        {"Escape", WM_KEYDOWN, VK_ESCAPE, IDCANCEL},
        {"Enter", WM_KEYDOWN, VK_RETURN, IDOK},
    };
    for (const Case& c : cases) {
        CountingDialog d(IDD_MAIN);
        d.Then([&] {
            HWND edit = GetDlgItem(d.m_hWnd, IDC_EDIT);
            SetFocus(edit);
            // The keys go to the edit control, where real typing would arrive, so the dialog has
            // to pick them up from its child. WM_CLOSE goes to the dialog itself.
            PostMessageW(c.message == WM_CLOSE ? d.m_hWnd : edit, c.message, c.key, 0);
        });
        d.Then([&] { d.EndDialog(99); });  // reached only when nothing ended it
        EXPECT_EQ(c.expected, d.DoModal()) << c.name;
        // The result alone could come from another path; the counters show that the matching
        // handler ran once and the other one didn't.
        EXPECT_EQ(c.expected == IDOK ? 1 : 0, d.oks) << c.name;
        EXPECT_EQ(c.expected == IDCANCEL ? 1 : 0, d.cancels) << c.name;
    }
}

// --- Pre-translation chain.

struct ChainApp : CWinApp {
    std::vector<std::string>* log = nullptr;
    // Zero lies outside F1 to F12, so nothing is consumed until a test sets a key.
    WPARAM consume = 0;
    HWND wheelTarget = nullptr;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        // Changes the target in the message itself. Returning FALSE below then lets the loop
        // dispatch it to the new window.
        if (msg->message == WM_MOUSEWHEEL && wheelTarget) msg->hwnd = wheelTarget;
        // Logging is limited to the function keys, so stray messages can't disturb the exact logs
        // that the tests compare.
        if (msg->message != WM_KEYDOWN || msg->wParam < VK_F1 || msg->wParam > VK_F12) return FALSE;
        log->push_back("app");
        return msg->wParam == consume;
    }
};

// Adds a name, a shared log and an optional key to consume to a control or a dialog.
// PreTranslateMessage shows that the chain passed here; WindowProc shows that the message was in
// fact delivered here. Keeping the two apart lets a test tell a consumed key from a dispatched
// one.
template <class Base>
struct Chained : Base {
    using Base::Base;
    std::vector<std::string>* log = nullptr;
    std::string name;
    WPARAM consume = 0;
    std::vector<WPARAM> keys;  // key-downs that were dispatched here
    bool wheel = false;

    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN && msg->wParam >= VK_F1 && msg->wParam <= VK_F12) {
            log->push_back(name);
            // The name is logged before this return, so the consumer appears as the last entry and
            // later links are missing.
            if (msg->wParam == consume) return TRUE;
        }
        return Base::PreTranslateMessage(msg);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN) keys.push_back(wParam);
        if (message == WM_MOUSEWHEEL) wheel = true;
        return Base::WindowProc(message, wParam, lParam);
    }
};

using ChainControl = Chained<CWnd>;

struct ChainPage : Chained<CDialog> {
    ChainControl edit;
    ChainPage(UINT id, CWnd* parent, std::vector<std::string>* sharedLog, const char* pageName,
              int controlId, const char* controlName)
        : Chained<CDialog>(id, parent), m_controlId(controlId)
    {
        log = sharedLog;
        name = pageName;
        edit.log = sharedLog;
        edit.name = controlName;
        // Create comes last: DoDataExchange attaches the control using m_controlId, and messages
        // may reach the page and its control, which then need their logs and names. In the
        // constructor's body the page's own overrides are already in effect.
        Create(id, parent);
    }
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, m_controlId, edit); }
    int m_controlId;
};

struct ChainDialog : Chained<ScriptedDialog> {
    ChainControl edit, edit2;
    using Chained<ScriptedDialog>::Chained;
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, IDC_EDIT, edit);
        DDX_Control(dx, IDC_EDIT2, edit2);
    }
};

using Log = std::vector<std::string>;

TEST(DialogPreTranslate, FocusControlThenParentsThenApp)
{
    Log log;
    ChainApp app;
    app.log = &log;
    ChainDialog d(IDD_MAIN);
    d.log = &log;
    d.name = "dialog";
    d.edit.log = d.edit2.log = &log;
    d.edit.name = "edit";
    d.edit2.name = "edit2";
    // Filled in the first step, since the control has no window before the dialog runs.
    HWND edit = nullptr;
    // Posted and not sent: a sent message goes straight to the window procedure and would bypass
    // pre-translation.
    auto press = [&](WPARAM key) { PostMessageW(edit, WM_KEYDOWN, key, 0); };

    d.Then([&] {
        edit = d.edit.m_hWnd;
        d.edit.SetFocus();
        press(VK_F2);
    });
    d.Then([&] {
        EXPECT_EQ((Log{"edit", "dialog", "app"}), log);
        EXPECT_EQ(std::vector<WPARAM>{VK_F2}, d.edit.keys) << "not consumed: dispatched";
        log.clear();
        // From here each link in turn consumes a key: F3 stops at the control, F4 at the dialog
        // and F5 at the application, so the log grows from one entry to three. The key list must
        // stay at F2 throughout.
        d.edit.consume = VK_F3;
        press(VK_F3);
    });
    d.Then([&] {
        EXPECT_EQ((Log{"edit"}), log) << "consumed by the control";
        log.clear();
        d.consume = VK_F4;
        press(VK_F4);
    });
    d.Then([&] {
        EXPECT_EQ((Log{"edit", "dialog"}), log) << "consumed by the dialog";
        log.clear();
        app.consume = VK_F5;
        press(VK_F5);
    });
    d.Then([&] {
        EXPECT_EQ((Log{"edit", "dialog", "app"}), log);
        EXPECT_EQ(std::vector<WPARAM>{VK_F2}, d.edit.keys) << "F3, F4 and F5 never dispatched";
        // The application may send a message elsewhere (the wheel goes to
        // the window under the cursor).
        app.wheelTarget = d.edit2.m_hWnd;
        // Addressed to the first edit, yet it must arrive at the second, because the application
        // rewrites the target.
        PostMessageW(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    });
    d.Then([&] {
        EXPECT_TRUE(d.edit2.wheel);
        EXPECT_FALSE(d.edit.wheel);
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(IDOK, d.DoModal());
}

TEST(DialogPreTranslate, ChildPagesJoinTheChainPopupsDoNot)
{
    Log log;
    ChainApp app;
    app.log = &log;
    ChainDialog d(IDD_MAIN);
    d.log = d.edit.log = d.edit2.log = &log;
    d.name = "dialog";
    std::unique_ptr<ChainPage> page, popup;
    // Both dialogs create their windows in their constructors, so they are made once the main
    // dialog has a window to be their parent or owner.
    d.onInit = [&] {
        page = std::make_unique<ChainPage>(IDD_PAGE, &d, &log, "page", IDC_PAGE_EDIT, "pageEdit");
        popup = std::make_unique<ChainPage>(IDD_POPUP, &d, &log, "popup", IDC_POPUP_BUTTON, "popupButton");
        return TRUE;
    };
    d.Then([&] {
        ASSERT_TRUE(page->edit.m_hWnd && popup->edit.m_hWnd);
        PostMessageW(page->edit.m_hWnd, WM_KEYDOWN, VK_F2, 0);
    });
    d.Then([&] {
        // The page is a child window, so the walk goes on through its parent, while the pop-up is
        // merely owned and its walk ends at itself before the application is asked.
        EXPECT_EQ((Log{"pageEdit", "page", "dialog", "app"}), log);
        log.clear();
        PostMessageW(popup->edit.m_hWnd, WM_KEYDOWN, VK_F2, 0);
    });
    d.Then([&] {
        EXPECT_EQ((Log{"popupButton", "popup", "app"}), log) << "a pop-up's keys are not its owner's";
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(IDOK, d.DoModal());
}

// --- Modeless dialogs.

struct Page : CDialog {
    // The initial value is set before the constructor's body runs Create, so it can't overwrite
    // the true that OnInitDialog stores.
    bool initialised = false;
    explicit Page(CWnd* parent) : CDialog(IDD_PAGE, parent) { Create(IDD_PAGE, parent); }
    BOOL OnInitDialog() override
    {
        initialised = true;
        return CDialog::OnInitDialog();
    }
};

struct Popup : CDialog {
    int cancels = 0;
    explicit Popup(CWnd* owner) : CDialog(IDD_POPUP, owner) { Create(IDD_POPUP, owner); }
    // Counts before calling the base, which hides the window and sets the result but leaves the
    // window in existence.
    void OnCancel() override
    {
        ++cancels;
        CDialog::OnCancel();
    }
};

TEST(DialogModeless, ChildPageAndOwnedPopupCreatedInConstructors)
{
    ScriptedDialog d(IDD_MAIN);
    std::unique_ptr<Page> page;
    std::unique_ptr<Popup> popup;
    d.onInit = [&] {
        page = std::make_unique<Page>(&d);
        popup = std::make_unique<Popup>(&d);
        return TRUE;
    };
    d.Then([&] {
        ASSERT_TRUE(page->m_hWnd);
        EXPECT_TRUE(page->initialised) << "the derived OnInitDialog ran";
        EXPECT_EQ(d.m_hWnd, ::GetParent(page->m_hWnd));
        EXPECT_TRUE(page->GetStyle() & WS_CHILD);
        EXPECT_TRUE(page->IsWindowVisible());

        ASSERT_TRUE(popup->m_hWnd);
        EXPECT_EQ(d.m_hWnd, GetWindow(popup->m_hWnd, GW_OWNER));
        EXPECT_FALSE(popup->GetStyle() & WS_CHILD);
        EXPECT_TRUE(popup->IsWindowVisible());
        // Escape in the pop-up is the pop-up's, not the main dialog's.
        PostMessageW(GetDlgItem(popup->m_hWnd, IDC_POPUP_BUTTON), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    d.Then([&] {
        EXPECT_EQ(1, popup->cancels);
        EXPECT_TRUE(IsWindow(popup->m_hWnd)) << "a modeless dialog is hidden, not destroyed";
        EXPECT_FALSE(popup->IsWindowVisible());
        EXPECT_EQ(IDCANCEL, popup->GetResult());
        // Shown again so that the hiding done by EndDialog can be seen; the same is done before
        // WM_CLOSE.
        popup->ShowWindow(SW_SHOW);
        popup->EndDialog(9);
        EXPECT_FALSE(popup->IsWindowVisible());
        EXPECT_EQ(9, popup->GetResult());
        popup->ShowWindow(SW_SHOW);
        popup->PostMessage(WM_CLOSE);
    });
    d.Then([&] {
        // One cancel came from Escape and one from WM_CLOSE. EndDialog(9) in between must not
        // count as a cancel.
        EXPECT_EQ(2, popup->cancels) << "WM_CLOSE goes to OnCancel";
        EXPECT_FALSE(popup->IsWindowVisible());
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(IDOK, d.DoModal());
    EXPECT_FALSE(d.timedOut);
    // The objects outlive their windows here, so the handles must have been cleared when the main
    // dialog took both windows down with it.
    EXPECT_EQ(nullptr, page->m_hWnd) << "the page went with its parent";
    EXPECT_EQ(nullptr, popup->m_hWnd) << "the pop-up went with its owner";
}

// --- Timers.

TEST(DialogTimers, IdZeroIsATimerLikeAnyOther)
{
    struct TimerDialog : ScriptedDialog {
        using ScriptedDialog::ScriptedDialog;
        // A set counts a timer once however many times it fires, so its size reaches 2 when both
        // ids have been seen.
        std::set<UINT_PTR> seen;
        void OnTimer(UINT_PTR id) override
        {
            // Other ids belong to the base dialog and must reach it.
            if (id != 0 && id != 7) return ScriptedDialog::OnTimer(id);
            seen.insert(id);
            if (seen.size() == 2) {
                KillTimer(0);
                KillTimer(7);
                EndDialog(IDOK);
            }
        }
    } d(IDD_MAIN);
    UINT_PTR zero = 0, seven = 0;
    d.onInit = [&] {
        zero = d.SetTimer(0, 20);
        seven = d.SetTimer(7, 30);
        return TRUE;
    };
    EXPECT_EQ(IDOK, d.DoModal());
    // SetTimer returns zero on failure, so a timer with id 0 must still report success with some
    // other value.
    EXPECT_NE(0u, zero);
    EXPECT_EQ(7u, seven);
    EXPECT_EQ((std::set<UINT_PTR>{0, 7}), d.seen);
}

// --- Reflection.

struct DrawnButton : CWnd {
    HBRUSH brush = nullptr;
    int colors = 0, draws = 0;
    // Starts at a value that isn't a control colour type, so a match shows that CtlColor was
    // called.
    UINT lastType = ~0u;
    // A brush means that the control has answered; null leaves the answer to the parent.
    HBRUSH CtlColor(HDC, UINT type) override
    {
        ++colors;
        lastType = type;
        return brush;
    }
    BOOL DrawItem(LPDRAWITEMSTRUCT item) override
    {
        ++draws;
        FillRect(item->hDC, &item->rcItem, brush);
        return TRUE;
    }
    BOOL MeasureItem(LPMEASUREITEMSTRUCT item) override
    {
        // An odd height, chosen by the control, lets the test see that this answer reached the
        // sender.
        item->itemHeight = 33;
        return TRUE;
    }
};

struct ReflectDialog : ScriptedDialog {
    DrawnButton drawn;
    CWnd edit;  // declines: its CtlColor returns no brush
    HBRUSH parentBrush = CreateSolidBrush(RGB(1, 2, 3));
    std::vector<std::pair<int, UINT>> parentColors;
    int parentDraws = 0;

    explicit ReflectDialog(UINT id) : ScriptedDialog(id)
    {
        drawn.brush = CreateSolidBrush(RGB(9, 8, 7));
        // This handler counts WM_DRAWITEM at the parent and should stay at zero, because the child
        // takes the message first.
        MapMessage(WM_DRAWITEM, [this](WPARAM, LPARAM) {
            ++parentDraws;
            return LRESULT(TRUE);
        });
    }
    ~ReflectDialog() override
    {
        // The dialog owns both brushes, including the one that the button just borrows, and frees
        // them after its window has gone.
        DeleteObject(parentBrush);
        DeleteObject(drawn.brush);
    }
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, IDC_OWNERDRAW, drawn);
        DDX_Control(dx, IDC_EDIT, edit);
    }
    bool ParentSaw(int id) const
    {
        for (auto& c : parentColors)
            if (c.first == id) return true;
        return false;
    }

protected:
    HBRUSH OnCtlColor(HDC, CWnd* wnd, UINT type) override
    {
        // Stores 0 for the dialog's own background or a missing window object, so that it isn't
        // mistaken for a control's id.
        parentColors.push_back({wnd && wnd->m_hWnd != m_hWnd ? wnd->GetDlgCtrlID() : 0, type});
        return parentBrush;
    }
};

TEST(DialogReflection, CtlColorAndDrawItemGoToTheChildFirst)
{
    ReflectDialog d(IDD_MAIN);
    d.Then([&] {
        d.drawn.Invalidate();
        // Forces the painting now; an invalidated window would otherwise be drawn later, after the
        // checks.
        d.drawn.UpdateWindow();
        EXPECT_GE(d.drawn.draws, 1);
        EXPECT_GE(d.drawn.colors, 1);
        EXPECT_EQ(UINT(CTLCOLOR_BTN), d.drawn.lastType);
        EXPECT_EQ(0, d.parentDraws) << "the child took WM_DRAWITEM";
        EXPECT_FALSE(d.ParentSaw(IDC_OWNERDRAW)) << "the child took WM_CTLCOLORBTN";

        HDC dc = GetDC(d.m_hWnd);
        // Covers the three possible answers: the label has no object attached, the edit has one
        // that returns no brush, and the button has one that returns its own.
        LRESULT label = d.SendMessage(WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(GetDlgItem(d.m_hWnd, IDC_LABEL)));
        LRESULT edit = d.SendMessage(WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(d.edit.m_hWnd));
        LRESULT drawn = d.SendMessage(WM_CTLCOLORBTN, WPARAM(dc), LPARAM(d.drawn.m_hWnd));
        ReleaseDC(d.m_hWnd, dc);
        EXPECT_EQ(LRESULT(d.parentBrush), label) << "no object: the parent answers";
        EXPECT_EQ(LRESULT(d.parentBrush), edit) << "the object declined: the parent answers";
        EXPECT_EQ(LRESULT(d.drawn.brush), drawn);
        EXPECT_TRUE(d.ParentSaw(IDC_LABEL));
        EXPECT_TRUE(d.ParentSaw(IDC_EDIT));

        MEASUREITEMSTRUCT measure = {ODT_BUTTON, IDC_OWNERDRAW, 0, 0, 0, 0};
        d.SendMessage(WM_MEASUREITEM, IDC_OWNERDRAW, LPARAM(&measure));
        EXPECT_EQ(33u, measure.itemHeight);
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(IDOK, d.DoModal());
}

// --- Commands.

struct ReflectingButton : CWnd {
    int clicks = 0;
    // TRUE takes the click away from the parent; other notifications are left to it.
    BOOL OnReflectedCommand(UINT code) override
    {
        if (code != BN_CLICKED) return FALSE;
        ++clicks;
        return TRUE;
    }
};

// Maps commands to log entries in several forms: a function without arguments, a member function
// and a range that passes on the id. Two mappings exist to show that they don't fire.
struct CommandDialog : ScriptedDialog {
    Log log;
    ReflectingButton reflecting;
    std::unique_ptr<CDialog> page;

    explicit CommandDialog(UINT id) : ScriptedDialog(id)
    {
        MapCommand(IDC_BUTTON, BN_CLICKED, [this] { log.push_back("button"); });
        MapCommand(IDC_EDIT, EN_KILLFOCUS, [this] { log.push_back("edit lost focus"); });
        MapCommand(IDC_COMBO, CBN_SELCHANGE, &CommandDialog::OnComboChange);
        MapCommand(ID_MENU_COMMAND, 0, [this] { log.push_back("menu"); });
        MapCommandRange(IDC_RANGE_FIRST, IDC_RANGE_LAST, BN_CLICKED,
                        [this](UINT id) { log.push_back("range " + std::to_string(id)); });
        // These must never run: the page's button and the reflected click.
        MapCommand(IDC_PAGE_BUTTON, BN_CLICKED, [this] { log.push_back("page button at parent"); });
        MapCommand(IDC_OWNERDRAW, BN_CLICKED, [this] { log.push_back("drawn button at parent"); });
    }
    void OnComboChange() { log.push_back("combo changed"); }
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, IDC_OWNERDRAW, reflecting); }
    // Logs whatever gets past the mappings, so an entry here means that no handler was found for
    // that id.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        log.push_back("OnCommand " + std::to_string(LOWORD(wParam)));
        return ScriptedDialog::OnCommand(wParam, lParam);
    }
};

TEST(DialogCommands, DispatchByControlAndNotification)
{
    CommandDialog d(IDD_MAIN);
    HWND combo = nullptr;
    d.onInit = [&] {
        combo = GetDlgItem(d.m_hWnd, IDC_COMBO);
        for (const char16_t* item : {u"one", u"two", u"three"}) SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(item));
        // Starts at the first item so that the Down key moves to index 1. Setting the selection by
        // message sends no change notification, so the log entry must come from the key.
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        d.page = std::make_unique<Page>(&d);
        return TRUE;
    };
    d.Then([&] { PostMessageW(GetDlgItem(d.m_hWnd, IDC_BUTTON), BM_CLICK, 0, 0); });
    d.Then([&] {
        EXPECT_TRUE(Has(d.log, "button"));
        // Focus goes in and out again. The notification is sent during the second SetFocus, so the
        // log can be checked at once.
        SetFocus(GetDlgItem(d.m_hWnd, IDC_EDIT));
        SetFocus(GetDlgItem(d.m_hWnd, IDC_EDIT2));
        EXPECT_TRUE(Has(d.log, "edit lost focus"));
        SetFocus(combo);
        PostMessageW(combo, WM_KEYDOWN, VK_DOWN, 0);
    });
    d.Then([&] {
        EXPECT_TRUE(Has(d.log, "combo changed"));
        EXPECT_EQ(1, SendMessageW(combo, CB_GETCURSEL, 0, 0));
        // Menu commands arrive with code 0 and no control handle, hence the mapping with code 0.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(ID_MENU_COMMAND, 0), 0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(2005, BN_CLICKED), 0);
        // The first id past the range must fall through to OnCommand, which shows that the upper
        // bound is exact.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RANGE_LAST + 1, BN_CLICKED), 0);
        EXPECT_TRUE(Has(d.log, "menu"));
        EXPECT_TRUE(Has(d.log, "range 2005"));
        EXPECT_TRUE(Has(d.log, "OnCommand 2011")) << "unmapped ids reach OnCommand";
        EXPECT_FALSE(Has(d.log, "OnCommand " + std::to_string(IDC_BUTTON))) << "mapped ids do not";
        PostMessageW(GetDlgItem(d.page->m_hWnd, IDC_PAGE_BUTTON), BM_CLICK, 0, 0);
        PostMessageW(d.reflecting.m_hWnd, BM_CLICK, 0, 0);
    });
    d.Then([&] {
        // The page has no handler for its button, and the dialog has one for the same id. Neither
        // the handler nor OnCommand may see the click.
        EXPECT_FALSE(Has(d.log, "page button at parent")) << "the page's unhandled command stays in the page";
        EXPECT_FALSE(Has(d.log, "OnCommand " + std::to_string(IDC_PAGE_BUTTON)));
        EXPECT_EQ(1, d.reflecting.clicks);
        EXPECT_FALSE(Has(d.log, "drawn button at parent")) << "the control took its own click";
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(IDOK, d.DoModal());
    EXPECT_FALSE(d.timedOut);
}

// --- Data exchange.

// UpdateData(TRUE) whose message box, if one shows, a timer closes; returns
// the texts of the box (empty when none showed).
CString SaveClosingTheBox(ScriptedDialog& d, BOOL& updated)
{
    CString boxText;
    // UpdateData blocks while its message box is open, but the box's own loop still delivers
    // timers, so this runs inside the call. It returns without doing anything until the box
    // exists, then reads its text before closing it.
    d.onTimer = [&](UINT_PTR id) {
        auto boxes = MessageBoxes(d.m_hWnd);
        if (id != 50 || boxes.empty()) return;
        boxText = WindowTexts(boxes.front());
        d.KillTimer(50);
        PostMessageW(boxes.front(), WM_COMMAND, IDOK, 0);
    };
    d.SetTimer(50, 20);
    updated = d.UpdateData(TRUE);
    // Needed when no box appeared, as the timer would still be running.
    d.KillTimer(50);
    // The callback refers to locals of this function and must not outlive it.
    d.onTimer = nullptr;
    return boxText;
}

struct DdxDialog : ScriptedDialog {
    using ScriptedDialog::ScriptedDialog;
    int number = 5;
    CString text;
    // The order counts: the number is exchanged first, so a bad number stops the text from being
    // stored.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, IDC_EDIT, number);
        DDX_Text(dx, IDC_EDIT2, text);
    }
};

TEST(DialogDataExchange, BadIntegerIsReportedAndKeepsTheDialogOpen)
{
    DdxDialog d(IDD_MAIN);
    CString boxText;
    BOOL updated = TRUE;
    HWND focusAfter = nullptr;
    d.Then([&] {
        EXPECT_EQ(CString(u"5"), ItemText(d.m_hWnd, IDC_EDIT)) << "OnInitDialog loaded the fields";
        SetDlgItemTextW(d.m_hWnd, IDC_EDIT, u"12a");
        SetDlgItemTextW(d.m_hWnd, IDC_EDIT2, u"hello");
        boxText = SaveClosingTheBox(d, updated);
        // Taken right after the call, while the focus is still where the failed exchange put it.
        focusAfter = GetFocus();
    });
    d.Then([&] {
        EXPECT_FALSE(updated);
        EXPECT_NE(-1, boxText.Find(u"Please enter an integer.")) << boxText.ToUtf8();
        EXPECT_EQ(GetDlgItem(d.m_hWnd, IDC_EDIT), focusAfter);
        EXPECT_EQ(5, d.number) << "nothing stored from a bad field";
        EXPECT_TRUE(d.text.IsEmpty()) << "the exchange stopped at the bad field";
        // The blanks are allowed. OK now saves both fields, so the number becomes 42 and "hello"
        // is stored at last.
        SetDlgItemTextW(d.m_hWnd, IDC_EDIT, u" 42 ");
        PostMessageW(d.m_hWnd, WM_COMMAND, IDOK, 0);
    });
    d.Then([&] { d.EndDialog(99); });  // only if OK did not end it
    EXPECT_EQ(IDOK, d.DoModal());
    EXPECT_EQ(42, d.number);
    EXPECT_EQ(CString(u"hello"), d.text);
}

struct AllFieldsDialog : ScriptedDialog {
    using ScriptedDialog::ScriptedDialog;
    int number = -3;
    // Above the largest signed int, so it would show as negative if it were handled as one.
    UINT count = 4000000000u;
    // 0.1 has no exact binary form, and the field must still show "0.1" rather than a long row of
    // digits.
    double ratio = 0.1;
    CString name = u"x";
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, IDC_EDIT, number);
        DDX_Text(dx, IDC_EDIT2, count);
        DDX_Text(dx, IDC_EDIT3, ratio);
        DDX_Text(dx, IDC_EDIT4, name);
    }
};

TEST(DialogDataExchange, EachFieldTypeLoadsSavesAndComplains)
{
    AllFieldsDialog d(IDD_MAIN);
    d.Then([&] {
        EXPECT_EQ(CString(u"-3"), ItemText(d.m_hWnd, IDC_EDIT));
        EXPECT_EQ(CString(u"4000000000"), ItemText(d.m_hWnd, IDC_EDIT2));
        EXPECT_EQ(CString(u"0.1"), ItemText(d.m_hWnd, IDC_EDIT3));
        EXPECT_EQ(CString(u"x"), ItemText(d.m_hWnd, IDC_EDIT4));
        SetDlgItemTextW(d.m_hWnd, IDC_EDIT, u" 7 ");
        SetDlgItemTextW(d.m_hWnd, IDC_EDIT2, u"+12");
        // Exponents are accepted: 2.5e1 is stored as 25.
        SetDlgItemTextW(d.m_hWnd, IDC_EDIT3, u"2.5e1");
        SetDlgItemTextW(d.m_hWnd, IDC_EDIT4, u"微软雅黑");
        BOOL updated = FALSE;
        EXPECT_TRUE(SaveClosingTheBox(d, updated).IsEmpty());
        EXPECT_TRUE(updated);
        EXPECT_EQ(7, d.number);
        EXPECT_EQ(12u, d.count);
        EXPECT_DOUBLE_EQ(25.0, d.ratio);
        EXPECT_EQ(CString(u"微软雅黑"), d.name);
    });
    struct Bad {
        int id;
        const char16_t* text;
        const char16_t* message;
    };
    for (const Bad& bad : {Bad{IDC_EDIT2, u"-1", u"Please enter a positive integer."},
                           Bad{IDC_EDIT3, u"1.2.3", u"Please enter a number."}}) {
        // The row is captured by value because the step runs in DoModal, after this loop and its
        // variable have ended.
        d.Then([&d, bad] {
            SetDlgItemTextW(d.m_hWnd, bad.id, bad.text);
            BOOL updated = TRUE;
            CString box = SaveClosingTheBox(d, updated);
            EXPECT_FALSE(updated);
            EXPECT_NE(-1, box.Find(bad.message)) << box.ToUtf8();
            EXPECT_EQ(GetDlgItem(d.m_hWnd, bad.id), GetFocus());
            // Puts a valid number back. The exchange stops at the first bad field, so "-1" left in
            // the second edit would hide the error expected from the third.
            SetDlgItemTextW(d.m_hWnd, bad.id, u"1");
        });
    }
    d.Then([&] { d.EndDialog(IDOK); });
    EXPECT_EQ(IDOK, d.DoModal());
    EXPECT_FALSE(d.timedOut);
}

}  // namespace
