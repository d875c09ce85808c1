/*
 * Supplies the message box with its look, commands and button pictures, while the base class gets
 * the kind and the look. The constructor ties button clicks to results, DoDataExchange binds the
 * button members to their controls, and SetUpButtons places them before ShowLayoutButtons gets the
 * kind. In kLook, 32 * 96 / 72 is integer arithmetic and gives 42.
 */
#include "framework/WinHeaders.h"
#include "widgets/MsgDlg.h"
#include "res3/widgets_ids.h"

namespace {

// "Tungsten" at 32 points is what the box asks for; smaller sizes are
// tried until the message fits its area.
const MsgDlgLook kLook = {CMsgDlg::kWidth, CMsgDlg::kHeight, CMsgDlg::kOpacityPercent, IDB_MSGDLG_BG,
                          RGB(0, 255, 0), IDC_MSG_TEXT, {20, 60, 290, 120}, u"Tungsten", 32 * 96 / 72};

}  // namespace

CMsgDlg::CMsgDlg(int kind) : CMsgDlgBase(IDD_MSGDLG, kind, kLook)
{
    MapCommand(IDC_MSG_OK, BN_CLICKED, [this] { OnOK(); });
    // One handler serves all three, so a caller cannot tell NO from Close or X.
    for (UINT id : {IDC_MSG_CLOSE, IDC_MSG_X, IDC_MSG_NO})
        MapCommand(id, BN_CLICKED, [this] { EndDialog(IDCANCEL); });
}

void CMsgDlg::DoDataExchange(CDataExchange* dx)
{
    CMsgDlgBase::DoDataExchange(dx);
    DDX_Control(dx, IDC_MSG_OK, m_ok);
    DDX_Control(dx, IDC_MSG_CLOSE, m_close);
    DDX_Control(dx, IDC_MSG_NO, m_no);
    DDX_Control(dx, IDC_MSG_X, m_x);
}

void CMsgDlg::SetUpButtons(int kind)
{
    auto path = [this](const char16_t* name) { return (ResourcesFolder() + name).Str(); };
    m_close.SetImages(295, 5, path(u"Close.png"), path(u"Close_H.png"), path(u"Close_H.png"));
    m_ok.SetImages(110, 110, path(u"Msg_Yes.png"), path(u"Msg_Yes_H.png"), path(u"Msg_Yes_H.png"));
    m_no.SetImages(190, 110, path(u"Msg_No.png"), path(u"Msg_No_H.png"), path(u"Msg_No_H.png"));
    ShowLayoutButtons(kind, m_ok, m_no, m_close);
}
