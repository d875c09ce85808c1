// The offer of a newer controller firmware: the controller's version and
// the offered one, Yes (OK) or NO (cancel).
#pragma once
#include <string>

#include "framework/Framework.h"
#include "widgets/Button.h"

// What the offer and the update dialog share: no title bar, their size, 80 %
// opacity, the background bitmap and the window cut to it, dragged from
// anywhere. Returns the resources folder.
CString SkinFirmwareWindow(CBkDialogST& dialog, int width, int height, UINT bitmapId);

class CFirmwareDlg : public CBkDialogST {
public:
    // The version digits as the controller and the file name give them.
    CFirmwareDlg(const std::u16string& current, const std::u16string& offered, CWnd* parent);
    ~CFirmwareDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    CString ResourcesFolder;
    Button YesButton, NoButton;
    // "V 1.0.0.4" and the like.
    CString CurrentText, OfferedText;

protected:
    HBRUSH OnCtlColor(HDC dc, CWnd* wnd, UINT ctlType) override;

private:
    HFONT m_font = nullptr;
};
