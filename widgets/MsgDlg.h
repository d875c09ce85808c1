// The skinned modal message box: one text and either OK and NO (question)
// or Close (notice). DoModal gives 1 for OK, 2 for NO, Close, X or Escape.
#pragma once
#include "framework/WinHeaders.h"
#include "gdi/MsgDlgBase.h"
#include "widgets/Button.h"

class CMsgDlg : public CMsgDlgBase {
public:
    explicit CMsgDlg(int kind);

    static constexpr int kWidth = 315;
    static constexpr int kHeight = 135;
    static constexpr int kOpacityPercent = 80;

    void DoDataExchange(CDataExchange* dx) override;

protected:
    void SetUpButtons(int kind) override;

private:
    Button m_ok, m_close, m_no, m_x;
};
