/*
 * Binds C++ objects to window handles and turns window messages into calls on them. BrvWndProc
 * finds the object for a handle in a map shared by the whole process, or binds the one being
 * created on this thread, and Dispatch records the message in a stack frame before WindowProc
 * looks for a handler. Default() reads that frame to pass the message on, and the destructor marks
 * it so that Dispatch can tell the object is gone. A binding ends in Detach or, when the window
 * dies, after the WM_NCDESTROY handlers have run.
 */
#include "framework/WinHeaders.h"
#include "framework/Wnd.h"
#include "framework/Sync.h"
#include "framework/UiThread.h"
#include <map>
#include <memory>
#include <tuple>

namespace {

// The lock guards all the other members. The permanent map only points at its objects, while the
// temporary map owns its wrappers.
struct HandleMaps {
    CCriticalSection lock;
    std::unordered_map<HWND, CWnd*> permanent;
    std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
    // The previous window procedure of each subclassed window, kept apart
    // from its object so that a window still routed through us after its
    // object let go reaches it. Kept here rather than in a window property:
    // a property costs a round trip to the window server for every control.
    std::unordered_map<HWND, WNDPROC> previous;
    // Size of the temporary map at which FromHandle next sweeps out wrappers of dead windows.
    size_t nextPurge = 64;
};

// Never destroyed: objects with static storage may still unbind at exit.
HandleMaps& Maps()
{
    static HandleMaps* maps = new HandleMaps;
    return *maps;
}

// Overwrites an older entry, so subclassing a window again leaves the latest procedure in force.
void KeepPreviousProc(HWND hwnd, WNDPROC previous)
{
    HandleMaps& maps = Maps();
    CScopedLock guard(maps.lock);
    maps.previous[hwnd] = previous;
}

// Null means that nothing is recorded; both callers then end up at DefWindowProcW.
WNDPROC PreviousProc(HWND hwnd)
{
    HandleMaps& maps = Maps();
    CScopedLock guard(maps.lock);
    auto it = maps.previous.find(hwnd);
    return it == maps.previous.end() ? nullptr : it->second;
}

// Erasing a handle that has no entry does nothing, so callers need not check first.
void ForgetPreviousProc(HWND hwnd)
{
    HandleMaps& maps = Maps();
    CScopedLock guard(maps.lock);
    maps.previous.erase(hwnd);
}

// The object whose window of a framework class is being created on this
// thread; its first message binds it.
thread_local CWnd* t_creating = nullptr;

// The control colour messages are consecutive, so a range test covers them, and subtracting
// WM_CTLCOLORMSGBOX gives the matching CTLCOLOR_ constant.
bool IsCtlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

// Asks for the procedure of the class, not of the window: a window of another class that was
// subclassed has BrvWndProc only as its own procedure and gives false here.
bool IsFrameworkClassWindow(HWND hwnd)
{
    return WNDPROC(GetClassLongPtrW(hwnd, GCLP_WNDPROC)) == BrvWndProc;
}

}  // namespace

// --- Device contexts.

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { m_hDC = BeginPaint(m_hWnd, &m_ps); }
// Uses the handle copied at construction, so the call matches BeginPaint even if the CWnd has been
// detached meanwhile.
CPaintDC::~CPaintDC() { EndPaint(m_hWnd, &m_ps); }
// A null wnd gives the device context of the whole screen, because GetDC then receives a null
// handle.
CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { m_hDC = GetDC(m_hWnd); }
CClientDC::~CClientDC() { ReleaseDC(m_hWnd, m_hDC); }

// --- Window classes.

LPCWSTR BrvRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    static CCriticalSection lock;
    // Map nodes don't move when others are added, so the c_str() pointers handed out earlier stay
    // valid.
    static std::map<std::tuple<UINT, HCURSOR, HBRUSH, HICON>, std::u16string> names;
    CScopedLock guard(lock);
    auto key = std::make_tuple(classStyle, cursor, background, icon);
    auto it = names.find(key);
    if (it != names.end()) return it->second.c_str();

    // The name spells out all four arguments, so different arguments can't collide on one class. A
    // classStyle of CS_DBLCLKS (8) begins the name with "BrvWnd:8:".
    std::u16string name = FormatString(u"BrvWnd:%x:%p:%p:%p", classStyle, cursor, background, icon).Str();
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = classStyle;
    wc.lpfnWndProc = BrvWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = name.c_str();
    // A class that already exists counts as success, since its name stands for the same four
    // values. A real failure isn't cached, so the next call tries again.
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    return names.emplace(key, name).first->second.c_str();
}

// --- Handle map.

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // Handlers of this object still on the stack must not touch it after.
    for (Frame* f = m_frame; f; f = f->previous) f->objectGone = true;
    // A temporary wrapper doesn't own its window, so purging one must leave the window alone.
    if (m_temporary || !m_hWnd) return;
    // Detach first: DestroyWindow sends messages, and they must not reach an object whose derived
    // parts are already destroyed. Unbound, they go to the previous procedure or to
    // DefWindowProcW.
    HWND hwnd = Detach();
    // Windows lets only the thread that created a window destroy it; on another thread the window
    // is merely unbound.
    if (IsWindow(hwnd) && GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
        ::DestroyWindow(hwnd);
}

// Never creates a wrapper, so null tells the dispatch code that no object is bound to the handle.
CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    if (!hwnd) return nullptr;
    HandleMaps& maps = Maps();
    CScopedLock guard(maps.lock);
    auto it = maps.permanent.find(hwnd);
    return it == maps.permanent.end() ? nullptr : it->second;
}

// The lock is held from lookup to insertion, so two threads asking for the same handle get one
// wrapper. A bound object is looked for first and wins over a wrapper made before it was attached.
CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (!hwnd) return nullptr;
    HandleMaps& maps = Maps();
    CScopedLock guard(maps.lock);
    auto it = maps.permanent.find(hwnd);
    if (it != maps.permanent.end()) return it->second;
    if (!IsWindow(hwnd)) return nullptr;
    auto temp = maps.temporary.find(hwnd);
    if (temp != maps.temporary.end()) return temp->second.get();

    // A wrapper holds nothing but the handle, so keeping it until its window
    // is gone is safe; dead ones are dropped now and then.
    if (maps.temporary.size() >= maps.nextPurge) {
        for (auto t = maps.temporary.begin(); t != maps.temporary.end();)
            t = IsWindow(t->first) ? std::next(t) : maps.temporary.erase(t);
        // Doubling the number of survivors keeps sweeps rare: 100 live wrappers put the next sweep
        // at 200 entries, 10 put it at the minimum of 64.
        maps.nextPurge = std::max<size_t>(64, maps.temporary.size() * 2);
    }
    auto wrapper = std::make_unique<CWnd>();
    wrapper->m_hWnd = hwnd;
    // Besides sparing the window in the destructor, this makes Attach, Detach and CreateEx refuse
    // the wrapper.
    wrapper->m_temporary = true;
    CWnd* result = wrapper.get();
    maps.temporary.emplace(hwnd, std::move(wrapper));
    return result;
}

// Keeps the binding one to one: it fails if this object already has a window or if the handle
// already has an object, and leaves the existing binding as it was.
BOOL CWnd::Attach(HWND hwnd)
{
    if (!hwnd || m_hWnd || m_temporary) return FALSE;
    HandleMaps& maps = Maps();
    CScopedLock guard(maps.lock);
    if (!maps.permanent.emplace(hwnd, this).second) return FALSE;
    m_hWnd = hwnd;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    if (!hwnd || m_temporary) return nullptr;
    // Null for a window that was only attached or that belongs to a framework class; its window
    // procedure then stays as it is.
    if (m_pfnSuper) {
        // Put the previous procedure back unless someone subclassed after us;
        // then the kept procedure keeps the chain working.
        if (WNDPROC(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) == BrvWndProc) {
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, LONG_PTR(m_pfnSuper));
            ForgetPreviousProc(hwnd);
        }
        m_pfnSuper = nullptr;
    }
    HandleMaps& maps = Maps();
    {
        CScopedLock guard(maps.lock);
        auto it = maps.permanent.find(hwnd);
        // Removes the entry only if it is this object's own.
        if (it != maps.permanent.end() && it->second == this) maps.permanent.erase(it);
    }
    m_hWnd = nullptr;
    return hwnd;
}

// Stores the procedure twice: in the object for normal dispatch, and in the map for messages that
// arrive once the object has let go.
void CWnd::BindRoutedWindow(HWND hwnd, WNDPROC previous)
{
    m_pfnSuper = previous;
    KeepPreviousProc(hwnd, previous);
}

BOOL CWnd::SubclassWindow(HWND hwnd)
{
    if (!IsWindow(hwnd) || !Attach(hwnd)) return FALSE;
    PreSubclassWindow();
    // Read after PreSubclassWindow, so a procedure installed by that hook becomes the previous
    // one.
    WNDPROC previous = WNDPROC(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    // BrvWndProc must not be recorded as its own previous procedure, or default handling would
    // call itself without end. The recorded one is taken over instead; null stands for
    // DefWindowProc.
    if (previous == BrvWndProc) {
        // A framework-class window or one still routed through us.
        WNDPROC stored = PreviousProc(hwnd);
        m_pfnSuper = stored;
        return TRUE;
    }
    BindRoutedWindow(hwnd, previous);
    // Comes last, so the first message routed here already finds both the object and the previous
    // procedure.
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, LONG_PTR(BrvWndProc));
    return TRUE;
}

namespace {

// Visible with all its parents, from the styles alone.
bool ShownHere(HWND window)
{
    HWND hwnd = window;
    for (int depth = 0; hwnd && depth < 64; ++depth) {
        const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
        if (!(style & WS_VISIBLE)) return false;
        // A window without WS_CHILD ends the walk, as no parent can hide it. A visible button on a
        // hidden page passes its own test and fails at the page.
        if (!(style & WS_CHILD)) return true;
        hwnd = GetAncestor(hwnd, GA_PARENT);
    }
    // No window left, or a chain too deep to be ours: let the system judge.
    return window && ::IsWindowVisible(window);
}

}  // namespace

bool CWnd::IsShownHere() const { return m_hWnd && ShownHere(m_hWnd); }

UINT CWnd::UnseenFlags(UINT flags) const
{
    // Hiding keeps its redraw, because the area the window uncovers has to be painted.
    if (!m_hWnd || (flags & SWP_HIDEWINDOW)) return 0;
    const LONG style = GetWindowLongW(m_hWnd, GWL_STYLE);
    // Hidden now and not about to be shown by this very call. With SWP_SHOWWINDOW the answer
    // depends on the parents alone.
    bool unseen = !(style & WS_VISIBLE) && !(flags & SWP_SHOWWINDOW);
    if (!unseen && (style & WS_CHILD)) {
        HWND parent = GetAncestor(m_hWnd, GA_PARENT);
        unseen = parent && !ShownHere(parent);
    }
    return unseen ? SWP_NOREDRAW | SWP_DEFERERASE : 0;
}

// The parent's window must already exist with the control in it; a missing control gives FALSE.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (!parent) return FALSE;
    HWND control = ::GetDlgItem(parent->m_hWnd, int(id));
    return control ? SubclassWindow(control) : FALSE;
}

// --- Creation.

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, className, windowName, style, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param)
{
    if (m_hWnd || m_temporary) return FALSE;
    if (!className) className = BrvRegisterWndClass(CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW));
    if (!className) return FALSE;
    // For a child window the menu argument carries the control id; any other window gets no menu
    // here and its id is ignored.
    HMENU menuOrId = (style & WS_CHILD) ? HMENU(UINT_PTR(id)) : nullptr;
    // Creations can nest when a handler makes further windows, so the outer value is saved and put
    // back afterwards.
    CWnd* outer = t_creating;
    t_creating = this;
    HWND hwnd = CreateWindowExW(exStyle, className, windowName, style, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top,
                                parent ? parent->m_hWnd : nullptr, menuOrId, GetModuleHandleW(nullptr), param);
    t_creating = outer;
    // An OnCreate result of -1 ends up here too. The window has by then received WM_NCDESTROY,
    // which unbound the object, so it can be used to create again.
    if (!hwnd) return FALSE;
    // A window of another class sent its creation messages to its own procedure, so nothing has
    // bound it yet.
    if (!m_hWnd) SubclassWindow(hwnd);  // not a framework class
    return m_hWnd == hwnd;
}

// For a window routed through BrvWndProc, WM_NCDESTROY arrives within this call and clears m_hWnd.
BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

// --- Message maps.

void CWnd::MapMessage(UINT message, MessageHandler handler) { m_messageMap[message] = std::move(handler); }

// A single id is stored as a range of one, so both kinds of entry share one table and one lookup.
void CWnd::MapCommand(UINT id, UINT code, CommandHandler handler)
{
    MapCommandRange(id, id, code, [h = std::move(handler)](UINT) { h(); });
}

// Only an entry with the same range and code is replaced. Overlapping ranges coexist and the first
// one added wins: with 100 to 110 mapped before 105, command 105 goes to the range's handler.
void CWnd::MapCommandRange(UINT firstId, UINT lastId, UINT code, CommandRangeHandler handler)
{
    for (auto& e : m_commandMap)
        if (e.firstId == firstId && e.lastId == lastId && e.code == code) {
            e.handler = std::move(handler);
            return;
        }
    m_commandMap.push_back({firstId, lastId, code, std::move(handler)});
}

// --- Dispatch.

LRESULT CALLBACK BrvWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT callResult = 0;
    // Runs before the object lookup, so a message taken here is never seen by a CWnd.
    if (brv::HandleUiCall(message, wParam, lParam, &callResult)) return callResult;

    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    // The class test keeps a subclassed window whose object has let go from being mistaken for the
    // window under creation.
    if (!wnd && t_creating && IsFrameworkClassWindow(hwnd)) {
        wnd = t_creating;
        // Cleared at once, so that windows created by this object's handlers during its own
        // creation don't bind to it.
        t_creating = nullptr;
        if (wnd->Attach(hwnd))
            wnd->m_pfnSuper = nullptr;  // the class's own procedure is DefWindowProc
        else
            wnd = nullptr;
    }
    // No object: either it let go of the window or none was ever bound. Messages still have to
    // reach the procedure that was there before.
    if (!wnd) {
        WNDPROC previous = PreviousProc(hwnd);
        // The window's last message: its handle may be reused after it.
        if (message == WM_NCDESTROY) ForgetPreviousProc(hwnd);
        if (previous) return CallWindowProcW(previous, hwnd, message, wParam, lParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return wnd->Dispatch(message, wParam, lParam);
}

// Frames live on the stack and form a list through previous, so a message sent from within a
// handler gets its own frame and the outer one returns afterwards.
LRESULT CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = m_hWnd;
    Frame frame = {message, wParam, lParam, 0, m_frame, false};
    m_frame = &frame;
    LRESULT result = WindowProc(message, wParam, lParam);
    // The local frame outlives the object, so its flag can still be read when no member may be.
    if (frame.objectGone) return result;  // a handler deleted the object
    m_frame = frame.previous;
    // Unbinding waits until the handlers are done, as they still need m_hWnd and m_pfnSuper. The
    // comparison skips it if a handler has already detached the window.
    if (message == WM_NCDESTROY && m_hWnd == hwnd) FinishNcDestroy();
    return result;
}

// Unlike Detach it doesn't restore the window procedure, because the window is ending. The message
// maps stay, so the object can be given a new window.
void CWnd::FinishNcDestroy()
{
    HandleMaps& maps = Maps();
    {
        CScopedLock guard(maps.lock);
        auto it = maps.permanent.find(m_hWnd);
        if (it != maps.permanent.end() && it->second == this) maps.permanent.erase(it);
    }
    // Called after the lock above is released, since it takes the same lock itself.
    ForgetPreviousProc(m_hWnd);
    m_pfnSuper = nullptr;
    m_hWnd = nullptr;
}

// Passes on the parameters as they arrived, whatever the handler did with its copies. Outside a
// message there is no frame and the result is 0.
LRESULT CWnd::Default()
{
    if (!m_frame) return 0;
    m_frame->defaultResult = DefWindowProc(m_frame->message, m_frame->wParam, m_frame->lParam);
    return m_frame->defaultResult;
}

LRESULT CWnd::DefaultResult() const { return m_frame ? m_frame->defaultResult : 0; }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A procedure read from a window may be a special handle rather than an address, so it has to
    // be called through CallWindowProcW.
    if (m_pfnSuper) return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (ReflectToChild(message, wParam, lParam, &result)) return result;
    auto it = m_messageMap.find(message);
    // A mapped handler replaces the virtual one: its result is final, and the previous procedure
    // sees the message only if the handler calls Default(). A mapped WM_COMMAND also bypasses the
    // command map.
    if (it != m_messageMap.end()) return it->second(wParam, lParam);
    if (message == WM_COMMAND) {
        if (DispatchCommand(wParam, lParam) || OnCommand(wParam, lParam)) return 0;
        return Default();
    }
    return CrackMessage(message, wParam, lParam);
}

BOOL CWnd::DispatchCommand(WPARAM wParam, LPARAM)
{
    // EN_KILLFOCUS (0x0200) from control 5 arrives as 0x02000005 and splits into id 5 and code
    // 0x0200.
    UINT id = LOWORD(wParam), code = HIWORD(wParam);
    for (auto& e : m_commandMap)
        if (e.code == code && id >= e.firstId && id <= e.lastId) {
            auto handler = e.handler;  // the handler may change the map
            handler(id);
            return TRUE;
        }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Finds the child a message is about and offers it to that child's object. FALSE lets the parent
// carry on with its own handlers.
BOOL CWnd::ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    HWND child = nullptr;
    if (IsCtlColor(message) || message == WM_COMMAND) {
        // Null for a command from a menu, which therefore isn't reflected.
        child = HWND(lParam);
    } else if (message == WM_DRAWITEM) {
        auto item = LPDRAWITEMSTRUCT(lParam);
        // For a menu item hwndItem holds a menu, not a window.
        if (item && item->CtlType != ODT_MENU) child = item->hwndItem;
    } else if (message == WM_MEASUREITEM) {
        auto item = LPMEASUREITEMSTRUCT(lParam);
        // The measure structure carries only a control id, so the window has to be looked up.
        if (item && item->CtlType != ODT_MENU) child = ::GetDlgItem(m_hWnd, int(item->CtlID));
    }
    // A dialog gets WM_CTLCOLORDLG with its own handle; that is no child notification.
    if (!child || child == m_hWnd) return FALSE;
    CWnd* obj = FromHandlePermanent(child);
    return obj && obj->OnChildNotify(message, wParam, lParam, result);
}

// Writes the result only when it returns TRUE; a hook that declines leaves it untouched.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (IsCtlColor(message)) {
        HBRUSH brush = CtlColor(HDC(wParam), message - WM_CTLCOLORMSGBOX);
        if (!brush) return FALSE;
        *result = LRESULT(brush);
        return TRUE;
    }
    switch (message) {
    case WM_DRAWITEM:
        if (!DrawItem(LPDRAWITEMSTRUCT(lParam))) return FALSE;
        *result = TRUE;
        return TRUE;
    case WM_MEASUREITEM:
        if (!MeasureItem(LPMEASUREITEMSTRUCT(lParam))) return FALSE;
        *result = TRUE;
        return TRUE;
    case WM_COMMAND:
        // Runs before the parent's command map, so TRUE here keeps the notification from the
        // parent's handlers.
        if (!OnReflectedCommand(HIWORD(wParam))) return FALSE;
        *result = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

// These defaults decline, which leaves the message to the parent.
HBRUSH CWnd::CtlColor(HDC, UINT) { return nullptr; }
BOOL CWnd::DrawItem(LPDRAWITEMSTRUCT) { return FALSE; }
BOOL CWnd::MeasureItem(LPMEASUREITEMSTRUCT) { return FALSE; }
BOOL CWnd::OnReflectedCommand(UINT) { return FALSE; }

LRESULT CWnd::CrackMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsCtlColor(message))
        return LRESULT(OnCtlColor(HDC(wParam), FromHandle(HWND(lParam)), message - WM_CTLCOLORMSGBOX));

    using MouseHandler = void (CWnd::*)(UINT, CPoint);
    // The messages below share one layout, key flags in wParam and the position in lParam, so one
    // call serves them.
    MouseHandler mouse = nullptr;
    switch (message) {
    case WM_MOUSEMOVE: mouse = &CWnd::OnMouseMove; break;
    case WM_LBUTTONDOWN: mouse = &CWnd::OnLButtonDown; break;
    case WM_LBUTTONUP: mouse = &CWnd::OnLButtonUp; break;
    case WM_LBUTTONDBLCLK: mouse = &CWnd::OnLButtonDblClk; break;
    case WM_RBUTTONDOWN: mouse = &CWnd::OnRButtonDown; break;
    case WM_RBUTTONUP: mouse = &CWnd::OnRButtonUp; break;
    case WM_MOUSEHOVER: mouse = &CWnd::OnMouseHover; break;
    default: break;
    }
    if (mouse) {
        (this->*mouse)(UINT(wParam), CPoint(lParam));
        // Handlers without a result return what Default() gave, or 0 if they didn't call it.
        return DefaultResult();
    }

    switch (message) {
    case WM_CREATE:
        return OnCreate(LPCREATESTRUCTW(lParam));
    case WM_PAINT:
        OnPaint();
        return DefaultResult();
    case WM_ERASEBKGND:
        return OnEraseBkgnd(HDC(wParam));
    case WM_TIMER:
        // A timer with its own callback runs it through the default.
        if (lParam) return Default();
        OnTimer(UINT_PTR(wParam));
        return DefaultResult();
    case WM_MOUSEWHEEL:
        return OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), CPoint(lParam));
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return DefaultResult();
    case WM_SETCURSOR:
        // The low word is the hit-test code, the high word the mouse message that caused this.
        return OnSetCursor(FromHandle(HWND(wParam)), LOWORD(lParam), HIWORD(lParam));
    case WM_SIZE:
        OnSize(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        return DefaultResult();
    case WM_MOVE:
        // Positions can be negative, so the words are sign-extended: x = -8 arrives as 0xFFF8,
        // which LOWORD would turn into 65528.
        OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return DefaultResult();
    case WM_SHOWWINDOW:
        OnShowWindow(BOOL(wParam), UINT(lParam));
        return DefaultResult();
    case WM_DESTROY:
        OnDestroy();
        return DefaultResult();
    case WM_NCDESTROY:
        // The object is still bound here; Dispatch unbinds it after this returns.
        OnNcDestroy();
        return DefaultResult();
    case WM_CLOSE:
        OnClose();
        return DefaultResult();
    case WM_KILLFOCUS:
        OnKillFocus(FromHandle(HWND(wParam)));
        return DefaultResult();
    case WM_SETFOCUS:
        OnSetFocus(FromHandle(HWND(wParam)));
        return DefaultResult();
    case WM_NCHITTEST:
        return OnNcHitTest(CPoint(lParam));
    case WM_SYSCOMMAND:
        OnSysCommand(UINT(wParam), lParam);
        return DefaultResult();
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam), FromHandle(HWND(lParam)), HIWORD(wParam));
        return DefaultResult();
    default:
        return Default();
    }
}

// The defaults ignore their arguments, because Default() takes the message from the frame. Calling
// a base handler with changed arguments doesn't change what the previous procedure receives.
int CWnd::OnCreate(LPCREATESTRUCTW) { return int(Default()); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(HDC) { return BOOL(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return BOOL(Default()); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return BOOL(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
HBRUSH CWnd::OnCtlColor(HDC, CWnd*, UINT) { return HBRUSH(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }

// --- Helpers.

void CWnd::ScreenToClient(LPRECT r) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(r), 2);
}

// A RECT has the layout of two points, so both corners are converted in one call; the null window
// stands for the screen.
void CWnd::ClientToScreen(LPRECT r) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(r), 2);
}

void CWnd::GetWindowText(CString& text) const
{
    int n = ::GetWindowTextLengthW(m_hWnd);
    if (n <= 0) {
        text.Empty();
        return;
    }
    // GetWindowTextW counts the terminator in the size it is given: 5 characters need room for 6.
    char16_t* buf = text.GetBuffer(n + 1);
    ::GetWindowTextW(m_hWnd, buf, n + 1);
    text.ReleaseBuffer();
}

// Bits are removed before others are added, so a bit in both masks ends up set: 5 with remove 1
// and add 2 becomes 6. FALSE means that nothing changed, and SetWindowPos is then skipped too.
static BOOL ModifyLong(HWND hwnd, int index, DWORD remove, DWORD add, UINT swpFlags)
{
    DWORD old = DWORD(GetWindowLongW(hwnd, index));
    DWORD now = (old & ~remove) | add;
    if (now == old) return FALSE;
    SetWindowLongW(hwnd, index, LONG(now));
    // The fixed flags keep size, position, order and activation, so the call has only the effect
    // the caller's flags ask for.
    if (swpFlags)
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags)
{
    return ModifyLong(m_hWnd, GWL_STYLE, remove, add, swpFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags)
{
    return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, swpFlags);
}
