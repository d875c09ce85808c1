// The lighting model of brenvalto2's framed-controller page and every
// sequence the page sends: the six zone settings and two state headers
// (kept in the shared LedCLighting mirror), the loading of the controller's
// state block, the blank-controller configurations, the zone, on/off,
// leave-Wave and Default sequences. The frames and the decoding are the
// shared ones of lighting3/LedCProtocol, with this edition's differences:
// the words 00FF 0300 0400 are not decoded, leaving Wave in the Turbo
// state sends its Logo and Front zones again, and a Wave zone send shows
// the Logo switch on the page's On/Off button. No window here: the page
// (CRynLedDlg) derives from it and draws what the hooks report.
#pragma once
#include <cstdint>

#include "lighting2/Edition2Bus.h"
#include "lighting3/LedCProtocol.h"

namespace brv2 {

constexpr uint8_t kRynSyncValue = 3; // the only sync value the page holds

class RynLedModel {
public:
    RynLedModel();
    virtual ~RynLedModel() = default;
    RynLedModel(const RynLedModel&) = delete;
    RynLedModel& operator=(const RynLedModel&) = delete;

    // Set by the main window: its device, the card's board variant (0, 1,
    // 255 unknown), and whether the current GPU has the framed controller.
    // While it has not, nothing is sent and LoadState keeps the model.
    NvGpuDevice* Device = nullptr;
    uint8_t RynVariant = kLedCUnknown;
    void SetControllerPresent(bool present) { m_bus.Enabled = present; }
    bool ControllerPresent() const { return m_bus.Enabled; }

    // Zone settings, per state the selected zone, zone-button state and
    // Wave flag; Idle selected and lighting on.
    LedCLighting Lighting;
    uint8_t SyncValue[kRynStates] = {kRynSyncValue, kRynSyncValue};

    // The probe's 400-byte block: blank words configure the controller of
    // the variant and reset the model, known words are decoded, others
    // leave the model; then RefreshPage in every case.
    LedCBlockKind LoadState(const uint8_t* block);
    void DecodeIdleZones(const uint8_t* block);
    void DecodeActiveZones(const uint8_t* block);
    // Idle Breath Blue, Turbo Static Red, level 7, Idle shown, lighting on;
    // sends nothing.
    void ResetState();

    // One frame to the current GPU.
    void SendPacket(uint8_t command, const uint8_t* payload, int length);
    // One zone (0-2) of the Idle or the Turbo state.
    void SendIdleZone(int zone, int mode, int colourIndex, int level, uint8_t red, uint8_t green, uint8_t blue);
    void SendActiveZone(int zone, int mode, int colourIndex, int level, uint8_t red, uint8_t green, uint8_t blue);
    // Every zone of both states lit (non-zero) or dark.
    void SendOnOff(int on);
    // Leaving the Wave layout, only while that state's Wave flag is set;
    // Idle sends its Logo and Front zones again when asked, Turbo always.
    void ResendIdleConfig(bool zones);
    void ResendActiveConfig();
    // Default: the controller's own defaults, 1000 ms, the words of the
    // variant, the default model with every zone, lighting on. Nothing
    // while the lighting is off.
    void OnDefault();

    // The preset colours 0-6: Red, Yellow, Purple, Green, Cyan, Blue,
    // White; any other index leaves the colour.
    static void ColourFromIndex(uint8_t& red, uint8_t& green, uint8_t& blue, int index);
    // Stores a colour into one zone setting (the custom-colour window).
    void SetZoneColor(int state, int zone, uint8_t red, uint8_t green, uint8_t blue);

    // The state shown on the page and its selected zone setting.
    int ShownState() const { return Lighting.IdleSelected ? RynIdle : RynActive; }
    LedCStateSettings& Shown() { return Lighting.States[ShownState()]; }
    LedCZoneSetting& SelectedSetting();

protected:
    // The page's pictures from the model.
    virtual void RefreshPage() {}
    // A Wave zone send switched the Logo zone (1 lit, 0 dark).
    virtual void OnWaveSwitchSent(uint8_t logoSwitch) {}

private:
    void SendZone(int state, int zone, int mode, int colourIndex, int level, uint8_t red, uint8_t green,
                  uint8_t blue);
    // Both states show Logo selected with their zone-button states.
    void SelectLogoZones();

    Edition2I2cBus m_bus{Device};
    LedCLink m_link{m_bus};
};

}  // namespace brv2
