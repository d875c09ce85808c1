// The information and help side dialogs: the identity of the current GPU
// (the readers brenvalto3's information page uses), and the usage text
// with the maker's web link.
#pragma once
#include "app2/SideDialog.h"
#include "gpu/NvGpuDevice.h"
#include "kit2/ButtonST.h"
#include "kit2/HyperLink.h"
#include "kit2/Label.h"

namespace brv2 {

class CInfoDlg : public CSideDialog {
public:
    explicit CInfoDlg(CBrenvaltoDlg* mainWindow);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    // The labels for the device's current GPU, its number and the version.
    void ShowGpuInfo();
    // Button 1179 and WM_CLOSE: the close contract.
    void OnClose() override;

    NvGpuDevice* Device = nullptr;
    CString ResourcesFolder;  // with the trailing backslash
    CButtonST CloseButton;
    CLabel Labels[14];  // controls 1180 to 1193
};

class CHelpDlg : public CSideDialog {
public:
    explicit CHelpDlg(CBrenvaltoDlg* mainWindow);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // Button 1145 and WM_CLOSE: the close contract.
    void OnClose() override;

    static const char16_t kHelpText[];

    // The maker's web page, the link's text and target.
    CString WebAddress;
    CString ResourcesFolder;  // with the trailing backslash
    CButtonST CloseButton;
    CLabel HelpText;
    CHyperLink Link;

protected:
    HBRUSH OnCtlColor(HDC dc, CWnd* wnd, UINT ctlType) override;
};

}  // namespace brv2
