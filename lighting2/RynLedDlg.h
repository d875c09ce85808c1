// brenvalto2's lighting page for the framed controller: a child page in
// the main window's panel rectangle (dialog 297 on bitmap 296) with 32
// icon buttons. The user picks a state (Idle, Turbo) and a zone (Logo,
// Front, Rear), then a colour, a level and a mode; they stay on the page
// until Apply, which sends the selected zone of the shown state. On/Off,
// Default and taking the Logo zone out of a Wave layout the controller
// holds are sent at once. Every button but On/Off does nothing while the
// lighting is off.
#pragma once
#include <cstdint>
#include <string>

#include "framework/Framework.h"
#include "kit2/ButtonST.h"
#include "lighting2/RynColourHost.h"
#include "lighting2/RynLedModel.h"

namespace brv2 {

class CRynLedDlg : public CBkDialogST, public RynLedModel {
public:
    // The buttons in their order; control ids 1188 + the index.
    enum ButtonIndex {
        ZoneLogo, ZoneFront, ZoneRear,
        StateIdle, StateTurbo,
        Colour0, // Red, Yellow, Purple, Green, Cyan, Blue, White
        Custom = Colour0 + 7,
        Bright0, // levels 0-7
        ModeStatic = Bright0 + 8, ModeBreath, ModeStrobe, ModeCycle, ModeWave,
        Sync0, // three, hidden
        OnOff = Sync0 + 3,
        Default,
        Apply,
        kButtonCount
    };
    static constexpr int kFirstId = 1188;
    static constexpr int kWidth = 318;
    static constexpr int kHeight = 327;

    // Creates the page window, hidden, as a child of parent.
    explicit CRynLedDlg(CWnd* parent);
    ~CRynLedDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    // The program folder followed by "\Resources\".
    std::u16string ResourceFolder;

    // Set by the picture updaters; the buttons act only while theirs is set.
    int LogoAvailable = 1, FrontAvailable = 1, RearAvailable = 1;
    int SyncAvailable[3] = {1, 1, 1}; // not read
    int WaveAvailable = 0;
    // While the brightness row shows unavailable and while the custom-colour
    // window is open.
    int BrightnessUnavailable = 0;
    int ColoursAvailable = 0;

    CButtonST Buttons[kButtonCount];
    // The icon file a button shows without the mouse over it ("" before any).
    const std::string& PictureOf(int button) const { return m_shown[button]; }

    void LayoutControls();
    // Pictures and flags of the rows (see the .cpp for each rule).
    void UpdateZoneIcons(int zoneButtonState);
    void UpdateStateIcons(int state);
    void UpdateColourIcons(int colourIndex, int mode, int level);
    void UpdateBrightnessIcons(int level);
    void UpdateModeIcons(int mode);
    void UpdateSyncIcons(int syncValue);
    void UpdateOnOffIcon(int on);
    void UpdateDefaultApplyIcons(int available);
    // The whole page from the model, Idle shown.
    void RefreshPage() override;

    // On/Off: switches the lighting and sends it.
    void SetLightingOn();
    // Opens the custom-colour window on the selected zone.
    void OnCustomColour();
    // The GPU switch: closes the custom-colour window.
    void CloseColorPicker();
    // Apply: the selected zone of the shown state.
    void ApplyCurrentZone();
    // The custom-colour window's Apply: the zone it was opened for takes
    // the custom colour and is sent, whatever the page shows now. Nothing
    // while the lighting is off or for a state or zone out of range.
    void ApplyCustomZone(int state, int zone);

protected:
    // Enter and Escape leave the page as it is.
    void OnOK() override {}
    void OnCancel() override {}
    void OnWaveSwitchSent(uint8_t logoSwitch) override;

private:
    enum Look { Normal, Selected, Unavailable };
    void Show(int button, const std::string& normal, const std::string& hover = std::string());
    void ShowLook(int button, const char* base, Look look);
    // The colour row, then the mode row, of a zone setting.
    void ShowRows(const LedCZoneSetting& setting);
    // The zone pictures of the shown state for its selected zone.
    void ShowZonePictures();
    void CloseColourWindow();
    // The stored setting of one zone (in range) to the controller.
    void SendZoneOf(int state, int zone);

    void OnZone(int zone);
    void OnState(int idle);
    void OnColour(int index);
    void OnLevel(int level);
    void OnMode(int mode);
    void OnWave();

    std::string m_shown[kButtonCount];
    std::string m_shownHover[kButtonCount];
};

}  // namespace brv2
