// The message box of brenvalto2: one text with OK and No (question) or
// Close (notice), icon buttons of the kit over a keyed background, always
// 85 % opaque. DoModal gives 1 for OK, 2 for No, Close or Escape.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/BkDialogST.h"
#include "kit2/ButtonST.h"

namespace brv2 {

enum MsgDlgKind { MsgDlgQuestion = 1, MsgDlgNotice = 2 };

class CMsgDlg : public CBkDialogST {
public:
    // Other kinds keep the template's buttons as they are. No parent: the
    // owner is the active window.
    explicit CMsgDlg(int kind);
    ~CMsgDlg() override;

    // Before DoModal.
    void SetMessage(const CString& text);

    static constexpr int kWidth = 500;
    static constexpr int kHeight = 222;
    static constexpr int kOpacityPercent = 85;
    static constexpr COLORREF kKeyColour = RGB(77, 0, 85);
    // The message area.
    static constexpr RECT kTextArea = {130, 30, 450, 130};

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
    CButtonST m_ok, m_close, m_no;
    int m_layout;
    HFONT m_font = nullptr;
};

}  // namespace brv2
