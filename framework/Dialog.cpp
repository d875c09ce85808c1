#include "framework/WinHeaders.h"
#include "framework/Dialog.h"
#include "framework/WinApp.h"
#include <cstdio>
#include <vector>

namespace {

// The dialog whose window is being created on this thread; the first call
// of the dialog procedure for a new window binds it.
thread_local CDialog* t_creatingDialog = nullptr;

}  // namespace

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_pParent(parent) {}

INT_PTR CALLBACK BrvDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A bound dialog gets its messages through BrvWndProc; here we are only
    // called back by the dialog manager's default processing.
    if (CWnd::FromHandlePermanent(hwnd)) return FALSE;
    CDialog* dialog = t_creatingDialog;
    if (!dialog && message == WM_INITDIALOG) dialog = reinterpret_cast<CDialog*>(lParam);
    if (!dialog || dialog->m_hWnd) return FALSE;
    t_creatingDialog = nullptr;
    if (!dialog->Attach(hwnd)) return FALSE;
    // Route the window through us, keeping the dialog manager's procedure.
    WNDPROC previous = WNDPROC(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    dialog->BindRoutedWindow(hwnd, previous);
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, LONG_PTR(BrvWndProc));
    if (message == WM_INITDIALOG) return dialog->Dispatch(message, wParam, lParam);
    return FALSE;
}

HWND CDialog::CreateFromTemplate(HWND parentOrOwner, bool hidden)
{
    HINSTANCE instance = BrvGetInstanceHandle();
    HRSRC res = FindResourceW(instance, MAKEINTRESOURCEW(m_templateId), MAKEINTRESOURCEW(5) /* RT_DIALOG */);
    if (!res) return nullptr;
    HGLOBAL data = LoadResource(instance, res);
    DWORD size = SizeofResource(instance, res);
    const BYTE* bytes = data ? static_cast<const BYTE*>(LockResource(data)) : nullptr;
    if (!bytes || size < sizeof(DLGTEMPLATE)) return nullptr;

    std::vector<DWORD> copy((size + 3) / 4);
    memcpy(copy.data(), bytes, size);
    if (hidden) {
        // A modal dialog shows only after its initialisation, so one that ends
        // there never appears; a WS_VISIBLE template would show it earlier.
        WORD* words = reinterpret_cast<WORD*>(copy.data());
        bool extended = words[0] == 1 && words[1] == 0xFFFF;
        DWORD* style = reinterpret_cast<DWORD*>(reinterpret_cast<BYTE*>(copy.data()) + (extended ? 12 : 0));
        *style &= ~DWORD(WS_VISIBLE);
    }

    CDialog* outer = t_creatingDialog;
    t_creatingDialog = this;
    HWND hwnd = CreateDialogIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(copy.data()),
                                           parentOrOwner, BrvDlgProc, reinterpret_cast<LPARAM>(this));
    t_creatingDialog = outer;
    return hwnd;
}

HWND CDialog::ModalOwner() const
{
    if (m_pParent && m_pParent->m_hWnd) return GetAncestor(m_pParent->m_hWnd, GA_ROOT);
    // No parent: the main window, or the pop-up the user last worked in
    // (a modal dialog of its own, say).
    CWinApp* app = BrvGetApp();
    if (!app || !app->m_pMainWnd || app->m_pMainWnd == this || !IsWindow(app->m_pMainWnd->m_hWnd))
        return nullptr;
    HWND main = GetAncestor(app->m_pMainWnd->m_hWnd, GA_ROOT);
    HWND popup = GetLastActivePopup(main);
    if (popup && popup != m_hWnd && ::IsWindowVisible(popup) && ::IsWindowEnabled(popup)) return popup;
    return main;
}

INT_PTR CDialog::DoModal()
{
    if (m_hWnd || m_modal) return -1;
    HWND owner = ModalOwner();
    m_modal = true;
    m_ended = false;
    m_result = -1;

    // An owner that is already disabled (by an outer modal loop) stays so.
    bool disabledOwner = false;
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        disabledOwner = true;
    }
    HWND hwnd = CreateFromTemplate(owner, true);
    if (hwnd && !m_ended) {
        ::ShowWindow(hwnd, SW_SHOWNORMAL);
        MSG msg;
        while (!m_ended && m_hWnd == hwnd) {
            BOOL r = GetMessageW(&msg, nullptr, 0, 0);
            if (r == 0) {
                // Leave the quit for the outer loop.
                PostQuitMessage(int(msg.wParam));
                m_result = -1;
                break;
            }
            if (r == -1) break;
            BrvProcessMessage(msg);
        }
    }
    if (disabledOwner) ::EnableWindow(owner, TRUE);
    if (hwnd && IsWindow(hwnd)) {
        // Hand the activation back before the window goes, or the system
        // would pick some other window.
        if (owner && GetActiveWindow() == hwnd) SetActiveWindow(owner);
        ::DestroyWindow(hwnd);
    }
    m_modal = false;
    return hwnd || m_ended ? m_result : -1;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    if (m_hWnd) return FALSE;
    m_templateId = templateId;
    m_pParent = parent;
    m_ended = false;
    m_result = -1;
    return CreateFromTemplate(parent ? parent->m_hWnd : nullptr, false) != nullptr;
}

void CDialog::EndDialog(int result)
{
    m_result = result;
    if (m_modal) {
        m_ended = true;
        // Wake the loop in case we were called from a nested loop or a sent
        // message, where no posted message would follow.
        if (m_hWnd) ::PostMessageW(m_hWnd, WM_NULL, 0, 0);
    } else if (m_hWnd) {
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CDialog::OnClose() { OnCancel(); }

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

// --- Data exchange.

HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!control) fprintf(stderr, "framework: data exchange: no control %d\n", id);
    return control;
}

void CDataExchange::Fail(HWND control, const char16_t* message)
{
    m_bFailed = true;
    MessageBoxW(m_pDlgWnd->m_hWnd, message, BrvGetAppName(), MB_OK | MB_ICONEXCLAMATION);
    if (control) {
        ::SetFocus(control);
        ::SendMessageW(control, EM_SETSEL, 0, -1);
    }
}

namespace {

// Runs one exchange of a number field: parse on save, format on load.
template <class T, class Parse>
void ExchangeNumber(CDataExchange* dx, int id, T& value, Parse parse, const char16_t* format,
                    const char16_t* message)
{
    if (dx->m_bFailed) return;
    HWND control = dx->PrepareCtrl(id);
    if (!control) return;
    CWnd* wnd = CWnd::FromHandle(control);
    if (dx->m_bSaveAndValidate) {
        CString text;
        wnd->GetWindowText(text);
        T parsed{};
        if (!parse(text.GetString(), parsed)) {
            dx->Fail(control, message);
            return;
        }
        value = parsed;
    } else {
        wnd->SetWindowText(FormatString(format, value));
    }
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    if (dx->m_bFailed) return;
    HWND control = dx->PrepareCtrl(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate)
        CWnd::FromHandle(control)->GetWindowText(value);
    else
        ::SetWindowTextW(control, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    ExchangeNumber(dx, id, value, ParseInt, u"%d", u"Please enter an integer.");
}

void DDX_Text(CDataExchange* dx, int id, UINT& value)
{
    ExchangeNumber(dx, id, value, ParseUInt, u"%u", u"Please enter a positive integer.");
}

void DDX_Text(CDataExchange* dx, int id, double& value)
{
    ExchangeNumber(dx, id, value, ParseDouble, u"%.15g", u"Please enter a number.");
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (dx->m_bFailed || control.m_hWnd) return;
    HWND hwnd = dx->PrepareCtrl(id);
    if (hwnd) control.SubclassWindow(hwnd);
}
