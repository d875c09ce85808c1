// The more-settings window: lies over the main window and drags it along,
// with Return, Min and Close and a column of tabs for its four pages
// (monitor, settings, help, information), which it makes and deletes.
#pragma once
#include "framework/Framework.h"
#include "gpu/NvGpuDevice.h"
#include "widgets/Button.h"

class CBrenvaltoDlg;
class CMonitorDlg;
class CSettingDlg;
class CHelpDlg;
class CInfoDlg;

class CMoreSetDlg : public CBkDialogST {
public:
    enum Page { MonitorPage, SettingPage, HelpPage, InfoPage, kPages };

    explicit CMoreSetDlg(CBrenvaltoDlg* main);
    ~CMoreSetDlg() override;

    // The window, hidden and owned by the main window.
    BOOL CreateWindowHidden();
    void SetConfigPath(const CString& path) { ConfigPath = path; }
    // The main window's opacity pair; the window takes it when it exists.
    void SetTransparency(int enabled, int index);
    // A GPU switch: the monitor's clock ranges and voltage read of the card.
    void RefreshGpu(int supportedModel);
    void ShowPage(int page);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    CBrenvaltoDlg* Main;
    NvGpuDevice* Device = nullptr;
    CString ConfigPath;
    int Transparence = 0;
    int TransPercent = 9;
    int SupportedModel = 0;

    Button ReturnButton, MinButton, CloseButton;
    Button TabButtons[kPages];
    GroupButton Tabs;

    CMonitorDlg* Monitor = nullptr;
    CSettingDlg* Settings = nullptr;
    CHelpDlg* Help = nullptr;
    CInfoDlg* Info = nullptr;

protected:
    void OnMove(int x, int y) override;

private:
    void OnReturn();
    void OnMin();
    void OnCloseButton();
};
