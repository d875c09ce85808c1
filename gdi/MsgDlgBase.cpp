/*
 * Runs a message box whose size, shape and text position come from one look record copied at
 * construction. Opening the dialog sizes and shapes the window, places the text, lets the derived
 * class set up its buttons and last picks a font for the message. The message is kept as a string
 * and exchanged with its static through DDX.
 */
#include "framework/WinHeaders.h"
#include "gdi/MsgDlgBase.h"
#include "gdi/GdiHelpers.h"
#include "gdi/TextFit.h"

namespace {

// The smallest message font tried.
constexpr int kSmallestPixels = 9;

}  // namespace

CMsgDlgBase::CMsgDlgBase(UINT templateId, int kind, const MsgDlgLook& look)
    : CBkDialogST(templateId), m_look(look), m_layout(kind)
{
}

CMsgDlgBase::~CMsgDlgBase()
{
    if (m_font) DeleteObject(m_font);
}

void CMsgDlgBase::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    DDX_Text(dx, int(m_look.textId), m_message);
}

BOOL CMsgDlgBase::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    // SWP_NOMOVE makes the call ignore the two zeros given as position.
    SetWindowPos(nullptr, 0, 0, m_look.width, m_look.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTransparency(m_look.opacityPercent, m_hWnd);

    char16_t folder[MAX_PATH];
    GetWindowModuleDir(m_hWnd, folder);
    // Needed before SetUpButtons, which takes the button pictures from this folder.
    m_resourcesFolder = CString(folder) + u"\\Resources\\";

    SetBitmap(m_look.bitmapId);
    SetRegionFromBitmap(m_look.bitmapId, m_look.keyColour);
    ActivateEasyMoveMode(TRUE);

    if (CWnd* text = GetDlgItem(int(m_look.textId))) text->MoveWindow(m_look.textArea);
    SetUpButtons(m_layout);
    FitMessageFont();
    return TRUE;
}

void CMsgDlgBase::ShowLayoutButtons(int kind, CWnd& ok, CWnd& no, CWnd& close)
{
    if (kind != MsgDlgQuestion && kind != MsgDlgNotice) return;
    const bool question = kind == MsgDlgQuestion;
    ok.ShowWindow(question ? SW_SHOW : SW_HIDE);
    no.ShowWindow(question ? SW_SHOW : SW_HIDE);
    close.ShowWindow(question ? SW_HIDE : SW_SHOW);
}

void CMsgDlgBase::FitMessageFont()
{
    CWnd* text = GetDlgItem(int(m_look.textId));
    if (!text) return;
    const RECT& area = m_look.textArea;
    // Also null when facePixels is below 9, since then no size is tried; the static keeps the font
    // it has.
    HFONT font = CreateFittingFont(m_look.face, m_look.facePixels, kSmallestPixels, m_message.Str(),
                                   area.right - area.left, area.bottom - area.top);
    if (!font) return;
    text->SetFont(font);
    // The static already has the new font here, so the old handle is no longer in use by it.
    if (m_font) DeleteObject(m_font);
    m_font = font;
}

HBRUSH CMsgDlgBase::OnCtlColor(HDC dc, CWnd* wnd, UINT ctlType)
{
    HBRUSH brush = CBkDialogST::OnCtlColor(dc, wnd, ctlType);
    if (wnd && UINT(wnd->GetDlgCtrlID()) == m_look.textId) SetTextColor(dc, RGB(255, 255, 255));
    return brush;
}
