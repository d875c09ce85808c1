#include "framework/WinHeaders.h"
#include "widgets/MsgDlg.h"
#include "widgets/WindowHelpers.h"
#include "gdi/TextFit.h"
#include "res3/widgets_ids.h"

namespace {

constexpr COLORREF kKeyColour = RGB(0, 255, 0);
constexpr int kTextX = 20, kTextY = 60, kTextWidth = 270, kTextHeight = 60;
// "Tungsten" at 32 points is what the box asks for; smaller sizes are
// tried until the message fits its area.
constexpr int kFacePixels = 32 * 96 / 72;
constexpr int kSmallestPixels = 9;

}  // namespace

CMsgDlg::CMsgDlg(int kind) : CBkDialogST(IDD_MSGDLG), m_layout(kind)
{
    MapCommand(IDC_MSG_OK, BN_CLICKED, [this] { OnOK(); });
    for (UINT id : {IDC_MSG_CLOSE, IDC_MSG_X, IDC_MSG_NO})
        MapCommand(id, BN_CLICKED, [this] { EndDialog(IDCANCEL); });
}

CMsgDlg::~CMsgDlg()
{
    if (m_font) DeleteObject(m_font);
}

void CMsgDlg::SetMessage(const CString& text) { m_message = text; }

void CMsgDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    DDX_Text(dx, IDC_MSG_TEXT, m_message);
    DDX_Control(dx, IDC_MSG_OK, m_ok);
    DDX_Control(dx, IDC_MSG_CLOSE, m_close);
    DDX_Control(dx, IDC_MSG_NO, m_no);
    DDX_Control(dx, IDC_MSG_X, m_x);
}

BOOL CMsgDlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTransparency(kOpacityPercent, m_hWnd);

    char16_t folder[MAX_PATH];
    GetWindowModuleDir(m_hWnd, folder);
    m_resourcesFolder = CString(folder) + u"\\Resources\\";

    SetBitmap(UINT(IDB_MSGDLG_BG));
    SetRegionFromBitmap(IDB_MSGDLG_BG, kKeyColour);
    ActivateEasyMoveMode(TRUE);

    if (CWnd* text = GetDlgItem(IDC_MSG_TEXT)) text->MoveWindow(kTextX, kTextY, kTextWidth, kTextHeight);
    SetButtonImages();
    ShowLayoutButtons(m_layout);
    FitMessageFont();
    return TRUE;
}

void CMsgDlg::SetButtonImages()
{
    auto path = [this](const char16_t* name) { return (m_resourcesFolder + name).Str(); };
    m_close.SetImages(295, 5, path(u"Close.png"), path(u"Close_H.png"), path(u"Close_H.png"));
    m_ok.SetImages(110, 110, path(u"Msg_Yes.png"), path(u"Msg_Yes_H.png"), path(u"Msg_Yes_H.png"));
    m_no.SetImages(190, 110, path(u"Msg_No.png"), path(u"Msg_No_H.png"), path(u"Msg_No_H.png"));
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
    CWnd* text = GetDlgItem(IDC_MSG_TEXT);
    if (!text) return;
    HFONT font =
        CreateFittingFont(u"Tungsten", kFacePixels, kSmallestPixels, m_message.Str(), kTextWidth, kTextHeight);
    if (!font) return;
    text->SetFont(font);
    if (m_font) DeleteObject(m_font);
    m_font = font;
}

HBRUSH CMsgDlg::OnCtlColor(HDC dc, CWnd* wnd, UINT ctlType)
{
    HBRUSH brush = CBkDialogST::OnCtlColor(dc, wnd, ctlType);
    if (wnd && wnd->GetDlgCtrlID() == IDC_MSG_TEXT) SetTextColor(dc, RGB(255, 255, 255));
    return brush;
}
