/*
 * Asks the user whether to go from the current firmware version to the offered one. The
 * constructor formats both versions and ties the two buttons to EndDialog, so the caller learns
 * the answer as IDOK or IDCANCEL. OnInitDialog then skins the window, places both versions in one
 * shared font and loads the button images from the folder the skinning helper returns.
 */
#include "app3/FirmwareDlg.h"

#include "gdi/GdiHelpers.h"
#include "gdi/TextFit.h"
#include "lighting3/McuUpdate.h"
#include "res3/firmware_ids.h"

namespace {

constexpr int kWidth = 287, kHeight = 237;
constexpr int kOpacityPercent = 80;
constexpr COLORREF kVersionColour = RGB(97, 218, 255);
// "Tungsten" at 33 points; smaller when a long version does not fit.
constexpr int kFontPixels = 33 * 96 / 72;
constexpr int kTextWidth = 150, kTextHeight = 30;

} // namespace

// Returns the Resources folder beside the window's module, with a trailing backslash, so callers
// can append a file name directly. The window must already exist, since style, size and region are
// set on its handle.
CString SkinFirmwareWindow(CBkDialogST& dialog, int width, int height, UINT bitmapId)
{
    // The template's caption names the window; the background draws its own.
    dialog.ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
    // SWP_NOMOVE makes the two zeros count for nothing: only the size changes.
    dialog.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTransparency(kOpacityPercent, dialog.m_hWnd);
    char16_t folder[MAX_PATH] = {};
    GetWindowModuleDir(dialog.m_hWnd, folder);
    dialog.SetBitmap(bitmapId);
    dialog.SetRegionFromBitmap(bitmapId, RGB(0, 255, 0));
    dialog.ActivateEasyMoveMode(TRUE);
    return CString(folder) + u"\\Resources\\";
}

CFirmwareDlg::CFirmwareDlg(const std::u16string& current, const std::u16string& offered, CWnd* parent)
    : CBkDialogST(IDD_FIRMWARE_DIALOG, parent),
      CurrentText(FirmwareVersionText(current).c_str()),
      OfferedText(FirmwareVersionText(offered).c_str())
{
    MapCommand(IDC_FIRMWARE_YES, BN_CLICKED, [this] { EndDialog(IDOK); });
    MapCommand(IDC_FIRMWARE_NO, BN_CLICKED, [this] { EndDialog(IDCANCEL); });
    SetSwallowEnterEscape(TRUE);
}

CFirmwareDlg::~CFirmwareDlg()
{
    // The labels only borrow the font, so it is deleted here; it is null if the dialog was never
    // initialised.
    if (m_font)
        DeleteObject(m_font);
}

void CFirmwareDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    DDX_Control(dx, IDC_FIRMWARE_YES, YesButton);
    DDX_Control(dx, IDC_FIRMWARE_NO, NoButton);
}

BOOL CFirmwareDlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    ResourcesFolder = SkinFirmwareWindow(*this, kWidth, kHeight, IDB_FIRMWARE_BG);

    // One font serves both labels, so it is fitted to the text with more characters.
    const std::u16string longer = CurrentText.GetLength() > OfferedText.GetLength() ? CurrentText.Str()
                                                                                     : OfferedText.Str();
    m_font = CreateFittingFont(u"Tungsten", kFontPixels, 9, longer, kTextWidth, kTextHeight);
    struct Place {
        int id, x, y;
        const CString& text;
    };
    for (const Place& p : {Place{IDC_FIRMWARE_CURRENT, 135, 83, CurrentText}, Place{IDC_FIRMWARE_OFFERED, 110, 103, OfferedText}}) {
        if (CWnd* label = GetDlgItem(p.id)) {
            label->MoveWindow(p.x, p.y, kTextWidth, kTextHeight);
            label->SetWindowText(p.text.Str().c_str());
            if (m_font)
                label->SetFont(m_font);
        }
    }
    const std::u16string yes = (ResourcesFolder + u"Firmware_Yes_H.png").Str();
    const std::u16string no = (ResourcesFolder + u"Firmware_No_H.png").Str();
    // One image stands for all three button states.
    YesButton.SetImages(70, 190, yes, yes, yes);
    NoButton.SetImages(180, 190, no, no, no);
    return TRUE;
}

HBRUSH CFirmwareDlg::OnCtlColor(HDC dc, CWnd* wnd, UINT ctlType)
{
    HBRUSH brush = CBkDialogST::OnCtlColor(dc, wnd, ctlType);
    // The base class chooses the brush; only the text colour of the two version labels is changed,
    // after its call so that it is not overwritten.
    if (wnd && (wnd->GetDlgCtrlID() == IDC_FIRMWARE_CURRENT || wnd->GetDlgCtrlID() == IDC_FIRMWARE_OFFERED))
        SetTextColor(dc, kVersionColour);
    return brush;
}
