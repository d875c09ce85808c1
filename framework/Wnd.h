// CWnd: a C++ object bound to a window handle. Messages of a bound window
// run through WindowProc: first the child-notification reflection, then the
// object's message map, then the virtual On... handlers; what none of them
// takes goes to Default(), the window procedure that was there before.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/CString.h"
#include "framework/Geometry.h"
#include <functional>
#include <unordered_map>
#include <vector>

// windowsx.h has a macro of this name.
#undef SubclassWindow

class CWnd;

// Device contexts: CPaintDC for WM_PAINT, CClientDC for drawing elsewhere.
class CDC {
public:
    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;
    PAINTSTRUCT m_ps = {};
private:
    HWND m_hWnd;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC();
    CClientDC(const CClientDC&) = delete;
    CClientDC& operator=(const CClientDC&) = delete;
private:
    HWND m_hWnd;
};

// A window class of the framework (its window procedure binds new windows to
// the CWnd being created). The same arguments give the same class.
LPCWSTR BrvRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);

class CWnd {
public:
    using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;
    using CommandHandler = std::function<void()>;
    using CommandRangeHandler = std::function<void(UINT id)>;

    CWnd();
    // Destroys a window the object still holds (on the window's own thread).
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The object bound to hwnd, or else a temporary wrapper (FromHandle),
    // valid while its window exists; null for a null or dead handle.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);

    // Binds the object to an existing window without touching its messages.
    BOOL Attach(HWND hwnd);
    // Unbinds (and unsubclasses) the window; returns its handle.
    HWND Detach();
    // Binds and routes the window's messages through this object.
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow() { return Detach(); }
    // Called by SubclassWindow before the window procedure is replaced.
    virtual void PreSubclassWindow() {}

    // className null: a framework class with an arrow cursor. Windows of other
    // classes are subclassed right after creation (they miss WM_CREATE here).
    BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();

    // --- Message maps; fill them before the window exists (e.g. in the
    // constructor). A later entry for the same key replaces the earlier one.
    void MapMessage(UINT message, MessageHandler handler);
    // code: the notification (BN_CLICKED, EN_KILLFOCUS, CBN_SELCHANGE...);
    // menu commands have code 0, which is also BN_CLICKED.
    void MapCommand(UINT id, UINT code, CommandHandler handler);
    void MapCommandRange(UINT firstId, UINT lastId, UINT code, CommandRangeHandler handler);
    template <class T>
    void MapMessage(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM))
    {
        T* self = static_cast<T*>(this);
        MapMessage(message, [self, fn](WPARAM w, LPARAM l) { return (self->*fn)(w, l); });
    }
    template <class T>
    void MapCommand(UINT id, UINT code, void (T::*fn)())
    {
        T* self = static_cast<T*>(this);
        MapCommand(id, code, [self, fn] { (self->*fn)(); });
    }
    template <class T>
    void MapCommandRange(UINT firstId, UINT lastId, UINT code, void (T::*fn)(UINT))
    {
        T* self = static_cast<T*>(this);
        MapCommandRange(firstId, lastId, code, [self, fn](UINT id) { (self->*fn)(id); });
    }

    // --- Dispatch.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message being handled, passed on to the previous window procedure.
    LRESULT Default();
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // TRUE: the message is consumed and not dispatched. Called by the
    // framework's message loops for the message's window and its parents.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // WM_COMMAND after the message map; TRUE when handled.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    // --- Reflection: a parent offers these messages of a child to the
    // child's object first. They run outside the child's own dispatch, so
    // they must not call Default().
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Non-null: the brush the parent returns for this control.
    virtual HBRUSH CtlColor(HDC dc, UINT ctlType);
    virtual BOOL DrawItem(LPDRAWITEMSTRUCT item);
    virtual BOOL MeasureItem(LPMEASUREITEMSTRUCT item);
    // A WM_COMMAND notification this control sent to its parent.
    virtual BOOL OnReflectedCommand(UINT notifyCode);

    // --- Window helpers.
    BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE)
    {
        SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
    }
    void MoveWindow(const RECT& r, BOOL repaint = TRUE)
    {
        MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
    }
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
    {
        return ::SetWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags | UnseenFlags(flags));
    }
    void GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
    void GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
    void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
    void ScreenToClient(LPRECT r) const;
    void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
    void ClientToScreen(LPRECT r) const;
    // A window that cannot be seen (it or a parent hidden) is painted whole
    // when it shows: invalidating or updating it before is a wasted round
    // trip to the window server (pages set up their controls hidden).
    void Invalidate(BOOL erase = TRUE)
    {
        if (IsShownHere()) ::InvalidateRect(m_hWnd, nullptr, erase);
    }
    void InvalidateRect(const RECT* r, BOOL erase = TRUE)
    {
        if (IsShownHere()) ::InvalidateRect(m_hWnd, r, erase);
    }
    void UpdateWindow()
    {
        if (IsShownHere()) ::UpdateWindow(m_hWnd);
    }
    // Visible with all its parents, judged from the window styles alone
    // (no request to the window server for windows of this process).
    bool IsShownHere() const;
    // For a window that stays unseen through a move (it stays hidden, or a
    // parent is hidden): no redraw and no erase now, which only cost round
    // trips; showing the window or its parent paints it whole.
    UINT UnseenFlags(UINT flags) const;
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    void SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
    void SetFont(HFONT font, BOOL redraw = TRUE) { SendMessage(WM_SETFONT, WPARAM(font), redraw); }
    HFONT GetFont() const { return HFONT(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)); }
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr)
    {
        return ::SetTimer(m_hWnd, id, elapse, proc);
    }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageW(m_hWnd, message, wParam, lParam);
    }
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    static BOOL ReleaseCapture() { return ::ReleaseCapture(); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    DWORD GetStyle() const { return DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return DWORD(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }
    // swpFlags non-zero: SetWindowPos with them so the frame follows.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);

protected:
    // Virtual handlers; each default passes the message to Default().
    virtual int OnCreate(LPCREATESTRUCTW cs);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(HDC dc);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    // point in screen coordinates
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    virtual void OnMouseLeave();
    virtual void OnMouseHover(UINT flags, CPoint point);
    virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnClose();
    virtual void OnKillFocus(CWnd* newWnd);
    virtual void OnSetFocus(CWnd* oldWnd);
    // ctlType: CTLCOLOR_EDIT, CTLCOLOR_STATIC...
    virtual HBRUSH OnCtlColor(HDC dc, CWnd* wnd, UINT ctlType);
    virtual LRESULT OnNcHitTest(CPoint point);
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);

    // The default result of the message being handled (0 until Default()
    // ran), returned for handlers that have no result of their own.
    LRESULT DefaultResult() const;

private:
    // One message being handled by this object (they nest).
    struct Frame {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT defaultResult;
        Frame* previous;
        bool objectGone;  // set by the destructor
    };
    struct CommandEntry {
        UINT firstId, lastId, code;
        CommandRangeHandler handler;
    };

    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT CrackMessage(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    BOOL DispatchCommand(WPARAM wParam, LPARAM lParam);
    void BindRoutedWindow(HWND hwnd, WNDPROC previous);
    void FinishNcDestroy();

    WNDPROC m_pfnSuper = nullptr;  // previous window procedure; null: DefWindowProc
    bool m_temporary = false;
    Frame* m_frame = nullptr;
    std::unordered_map<UINT, MessageHandler> m_messageMap;
    std::vector<CommandEntry> m_commandMap;

    friend LRESULT CALLBACK BrvWndProc(HWND, UINT, WPARAM, LPARAM);
    friend INT_PTR CALLBACK BrvDlgProc(HWND, UINT, WPARAM, LPARAM);
    friend class CDialog;
};

LRESULT CALLBACK BrvWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
