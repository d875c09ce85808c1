// brenvalto2's LED page for the simple lighting controller: a child page in
// the main window's panel rectangle with four modes, a row of seven colours
// for each of the Logo and Armor zones, eight brightness levels, a switch
// per zone, Default and Apply. Mode, colour and brightness stay on the page
// until Apply; the switches and Default reach the controller at once. The
// six setting bytes are the ones the profiles keep.
#pragma once
#include <cstdint>
#include <string>

#include "framework/Framework.h"
#include "gpu/NvGpuDevice.h"
#include "kit2/ButtonST.h"
#include "lighting3/LedAProtocol.h"

namespace brv2 {

class CLedDlg : public CBkDialogST {
public:
    // Creates the page window, hidden, as a child of parent.
    explicit CLedDlg(CWnd* parent);
    ~CLedDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    void SetConfigPath(const CString& path) { ConfigPath = path; }
    // The probe's status bytes; sends nothing.
    void LoadState(const uint8_t* status);
    // Rows, switches, Default and Apply from the zone type.
    void ShowZones();
    // The mode buttons and the rows the mode uses.
    void UpdateModeIcons();
    // The lighting keys of "Start_OC", then SendAll.
    void RestoreFromConfig();
    // The zone switches and, while the page is active, the mode.
    void SendAll();
    // F7 and 300 ms.
    void SendZones();
    // Apply: the mode command and 500 ms.
    void SendMode();
    // Default: F8, 500 ms, then the controller's default set on the page.
    void ResetDefaults();
    void LayoutControls();

    NvGpuDevice* Device = nullptr;
    // The main window's LedControllerKind: the page writes only while the
    // current GPU's controller is the simple one.
    const int* ControllerKind = nullptr;
    CString ResourcesFolder;  // with the trailing backslash
    CString ConfigPath;
    LedCommand Command = {};
    // 1 Logo only, 2 Logo and Armor; any other value: no zones.
    uint8_t ZoneType = kLedAUnknown;
    // Mode, colours, level, switch bytes: what the profiles read and write.
    LedASettings Settings = {kLedAUnknown, kLedAUnknown, kLedAUnknown, kLedAUnknown, kLedAUnknown, kLedAUnknown};
    int LogoLit = 0;
    int ArmorLit = 0;
    int LogoRowEnabled = 0;
    int ArmorRowEnabled = 0;
    int BrightRowEnabled = 0;
    int PageActive = 0;

    enum Caption { kLogoCaption, kArmorCaption, kBrightCaption, kCaptionCount };
    HBITMAP Captions[9] = {};

    CButtonST ModeButtons[4];
    CButtonST LogoSwitch;
    CButtonST LogoColours[kLedAColourCount];
    CButtonST ArmorSwitch;
    CButtonST ArmorColours[kLedAColourCount];
    CButtonST BrightButtons[kLedAMaxLevel + 1];
    CButtonST DefaultButton;
    CButtonST ApplyButton;
    CWnd CaptionPictures[kCaptionCount];

protected:
    // Enter and Escape leave the page where it is.
    void OnOK() override {}
    void OnCancel() override {}

private:
    void OnMode(int mode);
    void OnLogoColour(int colour);
    void OnArmorColour(int colour);
    void OnBright(int level);
    void OnLogoSwitch();
    void OnArmorSwitch();
    void ChooseColour(uint8_t& setting, CButtonST* row, int colour);
    void ToggleZone(uint8_t& switchByte, int& lit, CButtonST& button);
    void OnDefault();
    void OnApply();

    // One command to the current GPU and its pause, only while that GPU's
    // controller is the simple one.
    void Write(const LedCommand& command, uint32_t pauseMs);
    // Picture files of the Resources folder, named in 8-bit text.
    std::u16string Picture(const std::string& name) const;
    // hover empty: the same picture in both looks.
    void ShowIcons(CButtonST& button, const std::string& normal, const std::string& hover = std::string());
    void ShowColourRow(CButtonST* row, int colour);
    void ShowColourRowUnavailable(CButtonST* row);
    void ShowBrightRow(int level);
    void ShowBrightRowUnavailable();
    void ShowSwitch(CButtonST& button, uint8_t switchByte);
    void ShowSwitchUnavailable(CButtonST& button);
    void ShowCommands(bool available);
    // caption: kLogoCaption ..., bitmap: its resource 215 to 223.
    void ShowCaption(int caption, int bitmap);
};

}  // namespace brv2
