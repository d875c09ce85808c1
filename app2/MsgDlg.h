// The message box of brenvalto2: one text with OK and No (question) or
// Close (notice), icon buttons of the kit over a keyed background, always
// 85 % opaque. DoModal gives 1 for OK, 2 for No, Close or Escape.
#pragma once
#include "framework/WinHeaders.h"
#include "gdi/MsgDlgBase.h"
#include "kit2/ButtonST.h"

namespace brv2 {

using ::MsgDlgKind;
using ::MsgDlgNotice;
using ::MsgDlgQuestion;

class CMsgDlg : public CMsgDlgBase {
public:
    explicit CMsgDlg(int kind);

    static constexpr int kWidth = 500;
    static constexpr int kHeight = 222;
    static constexpr int kOpacityPercent = 85;
    static constexpr COLORREF kKeyColour = RGB(77, 0, 85);
    // The message area.
    static constexpr RECT kTextArea = {130, 30, 450, 130};

    void DoDataExchange(CDataExchange* dx) override;

protected:
    void SetUpButtons(int kind) override;

private:
    CButtonST m_ok, m_close, m_no;
};

// A box of the kind (question or notice) with the text, run modally; 1 only
// for OK.
INT_PTR ShowMessage(int kind, const CString& text);

}  // namespace brv2
