// The lighting page of a card with a generation-A controller: a child page
// in the main window's panel rectangle with four modes, a row of seven
// colours for each of the Logo and Armor zones and a switch per zone. Mode
// and colours stay on the page until the main window's Apply; the switches
// go to the controller at once. The page works on the main window's six
// setting bytes, the ones the profiles keep.
#pragma once
#include <cstdint>

#include "framework/Framework.h"
#include "gpu/NvGpuDevice.h"
#include "lighting3/LedAProtocol.h"
#include "widgets/Button.h"
#include "widgets/ImageEx.h"
#include "widgets/Listeners.h"

class CLedADlg : public CBkDialogST, public OnClickListener {
public:
    // Creates the page window, hidden, as a child of parent.
    CLedADlg(CWnd* parent, LedASettings& settings);
    ~CLedADlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // The two zone switches.
    void OnClick(CWnd* source) override;

    void SetConfigPath(const CString& path) { ConfigPath = path; }

    // The probe's 10 status bytes; sends nothing.
    void LoadState(const uint8_t* status);
    // Labels, groups and switches from the zone type.
    void ShowZones();
    // Timer 5: the current GPU's start section, then SendAll.
    void RestoreFromConfig();
    // The zone switches and the mode as the six bytes hold them.
    void SendAll();
    // F7 and 300 ms.
    void SendZones();
    // The main window's Default: F8, 500 ms, then the default set.
    void ResetDefaults();
    // The main window's Apply: the mode command and 500 ms.
    void SendMode();
    // One mode command with its level to GPU gpu, 30 ms; the page is not
    // tested or changed.
    void SendModeWith(int mode, int gpu, int logoColour, int armorColour, int level);
    // The lit flags from the switch bytes, shown on the switches.
    void TakeSwitchBytes();

    NvGpuDevice* Device = nullptr;
    CString ConfigPath;
    LedASettings& Settings;
    LedCommand Command = {};
    uint8_t ZoneType = kLedAUnknown;
    int LogoLit = 0;
    int ArmorLit = 0;
    // A row's colour buttons act only while its flag is set (its zone exists).
    int LogoRow = 0;
    int ArmorRow = 0;
    int PageActive = 0;
    // Not 0: Default leaves Cycle with red; 0: Static white.
    int DefaultSet = 1;

    Button ModeButtons[4];
    Button LogoColours[kLedAColourCount];
    Button ArmorColours[kLedAColourCount];
    GroupButton ModeGroup, LogoGroup, ArmorGroup;
    CheckButton LogoSwitch, ArmorSwitch;
    ImageEx ModeCaption, ColourCaption, LogoLabel, ArmorLabel;

protected:
    // Enter and Escape leave the page where it is.
    void OnOK() override {}
    void OnCancel() override {}

private:
    void PlaceControls();
    void OnMode(int mode);
    void OnLogoColour(int colour);
    void OnArmorColour(int colour);
    // One command to the current GPU under the wait cursor, with the mouse
    // held by the page for the write and its pause.
    void Write(const LedCommand& command, uint32_t pauseMs);
    static void Mark(GroupButton& group, int index, int count);

    bool m_placed = false;
};
