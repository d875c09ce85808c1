#include "framework/WinHeaders.h"
#include "app2/MsgDlg.h"
#include "gdi/GdiHelpers.h"
#include "gdi/TextFit.h"
#include "res2/msgdlg_ids.h"

namespace brv2 {

namespace {

constexpr int kButtonY = 150, kButtonWidth = 100, kButtonHeight = 32;
constexpr int kOkX = 130, kCloseX = 200, kNoX = 270;
// "DINPro" at 32 points is what the box asks for; no caller's text fits
// the area at that size, so smaller sizes are tried until it does.
constexpr int kFacePixels = 32 * 96 / 72;
constexpr int kSmallestPixels = 9;

}  // namespace

CMsgDlg::CMsgDlg(int kind) : CBkDialogST(IDD_MSGDLG2), m_layout(kind)
{
    MapCommand(IDC_MSG2_OK, BN_CLICKED, [this] { OnOK(); });
    for (UINT id : {IDC_MSG2_CLOSE, IDC_MSG2_NO})
        MapCommand(id, BN_CLICKED, [this] { OnCancel(); });
}

CMsgDlg::~CMsgDlg()
{
    if (m_font) DeleteObject(m_font);
}

void CMsgDlg::SetMessage(const CString& text) { m_message = text; }

void CMsgDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    DDX_Text(dx, IDC_MSG2_TEXT, m_message);
    DDX_Control(dx, IDC_MSG2_OK, m_ok);
    DDX_Control(dx, IDC_MSG2_CLOSE, m_close);
    DDX_Control(dx, IDC_MSG2_NO, m_no);
}

BOOL CMsgDlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTransparency(kOpacityPercent, m_hWnd);

    char16_t folder[MAX_PATH];
    GetWindowModuleDir(m_hWnd, folder);
    m_resourcesFolder = CString(folder) + u"\\Resources\\";

    SetBitmap(UINT(IDB_MSGDLG2_BG));
    SetRegionFromBitmap(IDB_MSGDLG2_BG, kKeyColour);
    ActivateEasyMoveMode(TRUE);

    if (CWnd* text = GetDlgItem(IDC_MSG2_TEXT))
        text->MoveWindow(kTextArea.left, kTextArea.top, kTextArea.right - kTextArea.left,
                         kTextArea.bottom - kTextArea.top);
    m_ok.MoveWindow(kOkX, kButtonY, kButtonWidth, kButtonHeight);
    m_close.MoveWindow(kCloseX, kButtonY, kButtonWidth, kButtonHeight);
    m_no.MoveWindow(kNoX, kButtonY, kButtonWidth, kButtonHeight);
    SetButtonImages();
    ShowLayoutButtons(m_layout);
    FitMessageFont();
    return TRUE;
}

void CMsgDlg::SetButtonImages()
{
    auto path = [this](const char16_t* name) { return (m_resourcesFolder + name).Str(); };
    m_ok.SetIconFiles(path(u"Msg_Yes_H.ico"), path(u"Msg_Yes.ico"));
    m_close.SetIconFiles(path(u"Msg_Close_H.ico"), path(u"Msg_Close.ico"));
    m_no.SetIconFiles(path(u"Msg_No_H.ico"), path(u"Msg_No.ico"));
}

void CMsgDlg::ShowLayoutButtons(int kind)
{
    if (kind != MsgDlgQuestion && kind != MsgDlgNotice) return;
    const bool question = kind == MsgDlgQuestion;
    m_ok.ShowWindow(question ? SW_SHOW : SW_HIDE);
    m_no.ShowWindow(question ? SW_SHOW : SW_HIDE);
    m_close.ShowWindow(question ? SW_HIDE : SW_SHOW);
}

void CMsgDlg::FitMessageFont()
{
    CWnd* text = GetDlgItem(IDC_MSG2_TEXT);
    if (!text) return;
    HFONT font = CreateFittingFont(u"DINPro", kFacePixels, kSmallestPixels, m_message.Str(),
                                   kTextArea.right - kTextArea.left, kTextArea.bottom - kTextArea.top);
    if (!font) return;
    text->SetFont(font);
    if (m_font) DeleteObject(m_font);
    m_font = font;
}

HBRUSH CMsgDlg::OnCtlColor(HDC dc, CWnd* wnd, UINT ctlType)
{
    HBRUSH brush = CBkDialogST::OnCtlColor(dc, wnd, ctlType);
    if (wnd && wnd->GetDlgCtrlID() == IDC_MSG2_TEXT) SetTextColor(dc, RGB(255, 255, 255));
    return brush;
}

}  // namespace brv2
