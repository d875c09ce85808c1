// The information and help pages of the more-settings window: one GPU's
// identity with a tab per GPU, read each time a tab is chosen; and a page
// whose help text is its background picture.
#pragma once
#include "framework/Framework.h"
#include "gpu/NvGpuDevice.h"
#include "widgets/Button.h"
#include "widgets/StaticEx.h"

class CInfoDlg : public CBkDialogST {
public:
    // Makes the page at once, a child of parent.
    explicit CInfoDlg(CWnd* parent);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    // Keeps the device, sets up a tab per GPU (1 to 4), selects the first
    // and shows GPU 0.
    void SetDevice(NvGpuDevice* device);
    // GPU n of the device's numbering, -1 the current one.
    void ShowGpuInfo(int n);

    CString ResourcesFolder;
    NvGpuDevice* Device = nullptr;
    Button Tabs[4];
    StaticEx Labels[12]; // controls 1640 to 1651

private:
    void OnTab(int n);
    void SetLabel(int id, const std::u16string& text);
    int m_tabs = 0;
};

class CHelpDlg : public CBkDialogST {
public:
    // Makes the page at once, a child of parent.
    explicit CHelpDlg(CWnd* parent);
    BOOL OnInitDialog() override;
};
