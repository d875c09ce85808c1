// The skinned modal message box: one text and either OK and NO (question)
// or Close (notice). DoModal gives 1 for OK, 2 for NO, Close, X or Escape.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/BkDialogST.h"
#include "widgets/Button.h"

enum MsgDlgKind { MsgDlgQuestion = 1, MsgDlgNotice = 2 };

class CMsgDlg : public CBkDialogST {
public:
    // Other kinds keep the template's buttons as they are. No parent: the
    // owner is the active window.
    explicit CMsgDlg(int kind);
    ~CMsgDlg() override;

    // Before DoModal.
    void SetMessage(const CString& text);

    static constexpr int kWidth = 315;
    static constexpr int kHeight = 135;
    static constexpr int kOpacityPercent = 80;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

protected:
    HBRUSH OnCtlColor(HDC dc, CWnd* wnd, UINT ctlType) override;

private:
    void SetButtonImages();
    void ShowLayoutButtons(int kind);
    void FitMessageFont();

    CString m_resourcesFolder;
    CString m_message;
    Button m_ok, m_close, m_no, m_x;
    int m_layout;
    HFONT m_font = nullptr;
};
