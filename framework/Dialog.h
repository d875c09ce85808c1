// Dialogs from resource templates, modal through our own message loop or
// modeless (child pages and owned pop-ups), with data exchange.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/Wnd.h"

class CDataExchange;

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);

    // Runs the dialog modally and returns the EndDialog code; -1 when the
    // template cannot be loaded or the dialog cannot be created, or when
    // WM_QUIT arrives (it is posted again for the outer loop). The owner is
    // the parent's top-level window; without a parent, the application's
    // main window or the pop-up last active over it (a modal dialog of its
    // own). The owner is disabled for the run unless it already was, then
    // enabled and activated again.
    virtual INT_PTR DoModal();
    // A modeless dialog: a child page for a WS_CHILD template, else a pop-up
    // owned by parent. May be called from a derived constructor.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    // Modal: ends the loop (from anywhere, also inside OnInitDialog, where the
    // dialog then never shows). Modeless: hides the window and keeps it; the
    // code is kept for GetResult(); the owner destroys it (DestroyWindow or
    // the object's destructor).
    void EndDialog(int result);
    int GetResult() const { return m_result; }
    // True once EndDialog ran for this dialog (its window may still exist).
    bool IsEnding() const { return m_ended; }
    UINT GetTemplateId() const { return m_templateId; }

    // TRUE: the system puts the focus on the first control. The default
    // loads the controls' data (UpdateData(FALSE)).
    virtual BOOL OnInitDialog();
    // The IDOK and IDCANCEL commands (BN_CLICKED, also from Enter and
    // Escape) and WM_CLOSE come here, unless the message map takes them.
    // Default: UpdateData(TRUE), then EndDialog(IDOK) when it succeeded.
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* dx);
    // FALSE when a field did not validate (the user was told).
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;

private:
    HWND CreateFromTemplate(HWND parentOrOwner, bool hidden);
    HWND ModalOwner() const;

    UINT m_templateId;
    CWnd* m_pParent;
    bool m_modal = false;
    bool m_ended = false;
    int m_result = -1;

    friend INT_PTR CALLBACK BrvDlgProc(HWND, UINT, WPARAM, LPARAM);
};

INT_PTR CALLBACK BrvDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// State of one UpdateData run. After the first failure the remaining DDX
// calls do nothing.
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    bool m_bFailed = false;

    // The control's window; null (with a note on standard error) when the
    // dialog has no such control.
    HWND PrepareCtrl(int id);
    // Tells the user, puts the focus on the control and stops the exchange.
    void Fail(HWND control, const char16_t* message);
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
// Subclasses the control into the object the first time.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
