// The settings side dialog: five options (start with Windows, start
// minimised, overclock at start, transparency with its level, always on
// top) switched by icon buttons and kept in the dialog until Apply writes
// all five and puts them into effect. Default switches to the first-run
// choices but Top. Each opening shows what is saved: clicks closed without
// Apply are dropped.
#pragma once
#include "app2/SideDialog.h"
#include "kit2/ButtonST.h"

namespace brv2 {

// How the main window's load takes a stored flag: 1 is on, whatever else
// off; "Top" is on for anything but 0.
inline int StoredFlag(int stored) { return stored == 1 ? 1 : 0; }
inline int StoredTop(int stored) { return stored != 0 ? 1 : 0; }

class CSettingDlg : public CSideDialog {
public:
    explicit CSettingDlg(CBrenvaltoDlg* mainWindow);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    // The four options from the file (each key that cannot be read told
    // once in the dialog's life, and off), start with Windows from the Run
    // value, Transparence and its level from the main window; shown, and
    // nothing applied.
    void LoadSettings();
    // Writes the five options in their order and applies them.
    void OnApply();
    void OnDefault();
    // Button 1147 and WM_CLOSE: the close contract.
    void OnClose() override;

    CString ResourcesFolder;  // with the trailing backslash
    CString ConfigFile;
    int AutoRun = 0;
    int StartupMinimize = 0;
    int AutoOverClock = 0;
    int Top = 0;

    CButtonST CloseButton, AutoRunButton, MinimizeButton, OverClockButton, TransButton, TopButton, ApplyButton,
        DefaultButton;

protected:
    void OnShowWindow(BOOL show, UINT status) override;

private:
    void Flip(int* option);
    void OnTransparence();
    void OnListChanged();
    // Every switch's icon and the list by the options.
    void ShowOptions();
    void ShowSwitch(CButtonST& button, int on);
    HWND List() const;
    // One key; its notice when it cannot be written.
    void Write(const char16_t* section, const char16_t* key, int value, const char16_t* failure);
    bool WriteFailed(const char16_t* section, const char16_t* key, int value);

    unsigned m_told = 0;  // the keys whose notice was shown, one bit each
    bool m_loaded = false;
};

}  // namespace brv2
