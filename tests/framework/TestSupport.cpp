/*
 * Finds, reads and closes message boxes, pumps the calling thread's messages while it waits on a
 * handle, and runs a function on a second thread. The finders hand a local to an enumeration
 * callback through its LPARAM; the enumeration ends before the function returns, so the pointer
 * stays valid. PumpUntil empties the queue through PumpPending before each wait.
 */
#include "tests/framework/TestSupport.h"

namespace fwtest {

namespace {

struct BoxSearch {
    HWND skip;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectBox(HWND hwnd, LPARAM param)
{
    auto* search = reinterpret_cast<BoxSearch*>(param);
    char16_t name[16] = {};
    GetClassNameW(hwnd, name, 16);
    // Dialogs made from templates share this class by default, so a window bound to a permanent
    // CWnd counts as one of the program's own and is left out.
    if (hwnd != search->skip && CString(name) == u"#32770" && IsWindowVisible(hwnd) &&
        !CWnd::FromHandlePermanent(hwnd))
        search->found.push_back(hwnd);
    return TRUE;
}

BOOL CALLBACK CollectText(HWND hwnd, LPARAM param)
{
    auto* text = reinterpret_cast<CString*>(param);
    CString t;
    CWnd::FromHandle(hwnd)->GetWindowText(t);
    *text += t;
    *text += u"|";
    return TRUE;
}

}  // namespace

std::vector<HWND> MessageBoxes(HWND skip, DWORD thread)
{
    BoxSearch search{skip, {}};
    EnumThreadWindows(thread ? thread : GetCurrentThreadId(), CollectBox, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

CString WindowTexts(HWND box)
{
    CString text;
    EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&text));
    return text;
}

void CloseMessageBoxes(HWND skip)
{
    // Posting doesn't wait: the boxes are still open on return and close once their own loops
    // dispatch the command.
    for (HWND box : MessageBoxes(skip)) PostMessageW(box, WM_COMMAND, IDOK, 0);
}

bool PumpUntil(HANDLE handle, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        PumpPending();
        // Unsigned subtraction survives a wrap of the tick count: start 0xFFFFFFF0 and now 0x10
        // give 32 ms.
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
        DWORD r = MsgWaitForMultipleObjects(1, &handle, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0) return true;
    }
}

void PumpPending()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

Worker::Worker(std::function<void()> body) : m_body(std::move(body))
{
    m_thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

Worker::~Worker()
{
    // Every test bounds its own waits; this one only keeps a stuck worker
    // from outliving the objects it uses.
    if (WaitForSingleObject(m_thread, 10000) != WAIT_OBJECT_0) ADD_FAILURE() << "worker thread did not end";
    CloseHandle(m_thread);
}

DWORD WINAPI Worker::Run(LPVOID self)
{
    static_cast<Worker*>(self)->m_body();
    return 0;
}

CString ItemText(HWND dialog, int id)
{
    CString text;
    if (CWnd* item = CWnd::FromHandle(GetDlgItem(dialog, id))) item->GetWindowText(text);
    return text;
}

}  // namespace fwtest
