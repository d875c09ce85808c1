// The settings page of the more-settings window: five switches (start with
// Windows, start minimised, overclock at start, transparency with its
// level, always on top), each saved in section "Brenvalto" and put into
// effect on the main window the moment it changes.
#pragma once
#include "framework/Framework.h"
#include "widgets/Button.h"
#include "widgets/Listeners.h"
#include "widgets/StaticEx.h"

class CBrenvaltoDlg;

class CSettingDlg : public CBkDialogST, public OnClickListener {
public:
    enum Option { AutoRunOption, StartupMinimizeOption, AutoOverClockOption, TransparenceOption, TopOption };

    // Makes the page at once, a child of parent.
    explicit CSettingDlg(CWnd* parent);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnClick(CWnd* source) override;

    // Reads the options (a key that cannot be read is told once and shows
    // off) and shows them; set Main, ConfigPath, Transparence and
    // TransPercent first.
    void LoadSettings();
    // Saves one option and applies it.
    void OnOptionChanged(int option);

    CBrenvaltoDlg* Main = nullptr;
    int AutoRun = 0;
    int StartupMinimize = 0;
    int AutoOverClock = 0;
    int Transparence = 0;
    int Top = 0;
    CString ConfigPath;
    int TransPercent = 9;

    CheckButton RunCheck, MinCheck, OcCheck, TransCheck, TopCheck;
    StaticEx VersionLabel;

private:
    void OnListChanged();
    // The list's selection as an opacity index; no selection counts as 9.
    int SelectedPercent() const;
    void ShowList(bool shown);
    // One key of section "Brenvalto"; the notice when it cannot be written.
    void WriteOption(const char16_t* key, int value, const char16_t* failure);
    void SetMainTopmost(bool topmost);
    HWND List() const;
};
