/*
 * Runs a modal message box: ShowMessage builds a CMsgDlg on the stack, hands it the text before
 * DoModal and returns the result. The look in kLook goes to the base class, while this class
 * supplies three icon buttons, with OK leading to OnOK and both Close and No to OnCancel.
 * DoDataExchange must have bound the buttons before SetUpButtons moves them.
 */
#include "framework/WinHeaders.h"
#include "app2/MsgDlg.h"
#include "res2/msgdlg_ids.h"

namespace brv2 {

namespace {

constexpr int kButtonY = 150, kButtonWidth = 100, kButtonHeight = 32;
// Close covers x 200 to 300 and overlaps both OK (130 to 230) and No (270 to 370). It is centred
// in the 500-wide box, for use in place of the pair.
constexpr int kOkX = 130, kCloseX = 200, kNoX = 270;
// "DINPro" at 32 points is what the box asks for; no caller's text fits
// the area at that size, so smaller sizes are tried until it does.
const MsgDlgLook kLook = {CMsgDlg::kWidth,    CMsgDlg::kHeight,   CMsgDlg::kOpacityPercent,
                          IDB_MSGDLG2_BG,     CMsgDlg::kKeyColour, IDC_MSG2_TEXT,
                          CMsgDlg::kTextArea, u"DINPro",          32 * 96 / 72};

}  // namespace

CMsgDlg::CMsgDlg(int kind) : CMsgDlgBase(IDD_MSGDLG2, kind, kLook)
{
    MapCommand(IDC_MSG2_OK, BN_CLICKED, [this] { OnOK(); });
    for (UINT id : {IDC_MSG2_CLOSE, IDC_MSG2_NO})
        MapCommand(id, BN_CLICKED, [this] { OnCancel(); });
}

INT_PTR ShowMessage(int kind, const CString& text)
{
    CMsgDlg box(kind);
    box.SetMessage(text);
    return box.DoModal();
}

void CMsgDlg::DoDataExchange(CDataExchange* dx)
{
    CMsgDlgBase::DoDataExchange(dx);
    DDX_Control(dx, IDC_MSG2_OK, m_ok);
    DDX_Control(dx, IDC_MSG2_CLOSE, m_close);
    DDX_Control(dx, IDC_MSG2_NO, m_no);
}

void CMsgDlg::SetUpButtons(int kind)
{
    m_ok.MoveWindow(kOkX, kButtonY, kButtonWidth, kButtonHeight);
    m_close.MoveWindow(kCloseX, kButtonY, kButtonWidth, kButtonHeight);
    m_no.MoveWindow(kNoX, kButtonY, kButtonWidth, kButtonHeight);
    auto path = [this](const char16_t* name) { return (ResourcesFolder() + name).Str(); };
    m_ok.SetIconFiles(path(u"Msg_Yes_H.ico"), path(u"Msg_Yes.ico"));
    m_close.SetIconFiles(path(u"Msg_Close_H.ico"), path(u"Msg_Close.ico"));
    m_no.SetIconFiles(path(u"Msg_No_H.ico"), path(u"Msg_No.ico"));
    ShowLayoutButtons(kind, m_ok, m_no, m_close);
}

}  // namespace brv2
