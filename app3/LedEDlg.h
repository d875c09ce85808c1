// The lighting page of a card with its own generation-E controller: a
// skinned window over the main window that shows the board's zones in two
// states (Idle and Active) and sends every change to the controller at once.
// It keeps the controller's zone settings only in its own table.
#pragma once
#include <cstdint>

#include "app3/AdvClrDlg.h"
#include "framework/Framework.h"
#include "gpu/NvGpuDevice.h"
#include "lighting3/I2cBus.h"
#include "lighting3/LedEProtocol.h"
#include "widgets/Button.h"
#include "widgets/ImageEx.h"
#include "widgets/Listeners.h"
#include "widgets/SliderBar.h"
#include "widgets/StaticEx.h"

// Zone numbers of a board layout.
struct LedELayoutZones {
    int Individual; // the zone shown when the zones run on their own
    int Sync;       // carries the setting of synchronised zones
    int External;   // carries external synchronisation; -1 without it
    int AfterDefault;
    int ResetCount; // zones the page resets on Default
};
LedELayoutZones LedEZonesOf(int layoutType);
// The zone a zone button (0-3 for L0-L3) selects; -1 when the layout lacks it.
int LedEZoneOfButton(int layoutType, int button);
// Layout types whose option box shows the inverse of the Option byte.
bool LedEOptionInverted(int layoutType);
// The page's table after Default for one state (0 Idle, 1 Active).
LedEZoneSetting LedEDefaultZone(int layoutType, int state);
// The background bitmap resource of a layout; 0 when none matches.
UINT LedEBackgroundOf(int layoutType, int subVariant);

class CLedEDlg : public CBkDialogST, public OnValueChangedListener, public OnClickListener, public ColorApplyListener {
public:
    // The window is made by CreatePage once the main window set the members.
    explicit CLedEDlg(CWnd* mainWindow);
    ~CLedEDlg() override;
    BOOL CreatePage();

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnValueChanged(int controlId, int value) override;
    void OnValueReleased(int controlId, int value) override;
    void OnClick(CWnd* source) override;
    // The one-colour window's choice for the working zone (extras: state
    // and zone it was opened for), and the two-colour window's pair.
    void OnColorApply(int red, int green, int blue, int extra1, int extra2) override;
    void ApplyColourPair(const uint8_t colour0[3], const uint8_t colour1[3]);

    // Called by the main window.
    void SetConfigPath(const CString& path) { ConfigPath = path; }
    void SetTransparency(int index, int enabled);
    void OpenAudioMeter();
    void SetBackground();
    // Another card's board after a GPU switch: its layout type and
    // sub-variant, the option box and the P-state watch that go with them.
    void TakeLayout(int layoutType, int subVariant);
    void ReadState(int gpu);
    void SelectCard(int card);
    void OnDefault();
    void OnApply();
    // The remote handlers: the working zone without sending, and a plain frame.
    void SetStateFromRemote(uint32_t rgb, int zone, int on, int effect, int direction, int colourIndex, int sync);
    void SendFromRemote(int gpu, int zone, uint32_t rgb, int on, int state, int effect, int speed, int brightness,
                        int direction, int colourIndex, int sync);

    // Protocol operations on the page's own state.
    void SendIdleZone();
    void SendActiveZone();
    void SendOnOff();
    void SendPstateFlag(bool busy) { Link.SendPstateFlag(busy); }
    // No P-state or audio level to the controller until the next card's
    // layout and state are taken.
    void StopLiveFeeds();
    void SendAudioLevel(uint8_t level) { Link.SendAudioLevel(level); }

    void SelectZone(int state, int zone);
    void SetSyncMode(bool external, bool on);
    void SetLightingOn(bool on);
    void ShowEffectGroup(bool extended);
    void ShowEffect();

    // Members the main window sets.
    NvGpuDevice* Device = nullptr;
    int LayoutType = 0;
    int SubVariant = 0;
    int ModelClass = 255;
    int Linked = 0;
    int NvLinkTool = 0;
    int AudioMsg = 0;
    int IapBoard = 0;
    // True while the controller's firmware is written: the timers send nothing.
    const bool* FirmwareUpdateRunning = nullptr;
    CString ConfigPath;
    int Transparence = 0;
    int TransPercent = 9;

    // The working zone: its setting (Option as the option box shows it),
    // the slider values kept while a slider is disabled, and the sync bytes.
    struct WorkingZone {
        uint8_t Zone = 0;
        LedEZoneSetting Setting = {};
        uint8_t SavedSpeed = 0, SavedBrightness = 0;
        uint8_t Sync = 0;
        uint8_t ExternalSwitch = 0; // the external individual mode of layout types 5 to 8
    };

    LedEStateTable Table;
    WorkingZone Working;
    int ShowingIdle = 1;
    int SavedZone = 0;
    int ZoneButtonOfState[2] = {}; // Front/Logo/Rear: 0 Front, 1 Logo, 2 Rear
    int LightingOn = 0;
    int SyncActive = 0;
    int ExternalSync = 0;
    int AudioFlag = 0;
    // The 10 ms feed stopped because no meter is open; the meter's retry
    // starts it again.
    bool AudioFeedWaiting = false;
    int FanSwitch = 0;
    int SelectedCard = 0; // 0, 1 a card tab, 2 the NVLink tab

protected:
    void OnTimer(UINT_PTR id) override;
    void OnMove(int x, int y) override;

private:
    enum Timer : UINT_PTR { kPstateTimer = 0, kAudioTimer = 1, kAudioRetryTimer = 2 };
    enum class Row { Off, All, LeftRight };

    // Building the page (LedEPage.cpp).
    void BuildPage();
    void PlaceButton(Button& button, int x, int y, int w, int h, const char16_t* picture);
    void ApplyLayoutPictures();
    void ShowCardPicture(bool lit);
    void ShowExternalPictures(bool shown, bool lit);
    void EnableLightingControls(bool enable);
    void ShowSliderValue(int id, int value);
    std::u16string Picture(const char16_t* name, const char16_t* suffix = u"") const;

    // Controls (LedEDlg.cpp).
    void OnEffect(int effect);
    void OnColour(int index);
    void OnCustomColour();
    void OnDualColour(int index);
    void OnCustomPair();
    void OnDirection(int direction);
    void OnZoneButton(int button);
    void OnFrontLogoRear(int which);
    void OnState(bool idle);
    void OnMode(bool extended);
    void OnSyncIndividual();
    void OnSyncAll();
    void OnExternalIndividual();
    void OnExternalSync();
    void OnCardTab(int card);
    void OnNvLinkTab();
    void OnOption();
    void OnWindowCommand(int mainCommand);
    bool Acting() const { return LightingOn && SelectedCard != 2; }

    void ShowReadState(int gpu);
    void SendZone(uint8_t state);
    LedEZoneSetting WorkingSetting() const;
    void SetSlider(SliderBar& slider, int& remembered, uint8_t& saved, bool enable, int forcedValue);
    void SetDirectionRow(Row row);
    bool StripZone() const;
    void SetOptionBox(bool enabled);
    void CheckPstate();
    void FeedAudio();
    void SyncLink();

    // Named calls into windows and audio code of their own.
    void OpenColourWindow(int state, int zone, uint8_t red, uint8_t green, uint8_t blue);
    void OpenDualColourWindow();
    void PassOpacityToColourWindows();
    void ShowAudioNotice();
    bool ReadAudioPeak(float* peak);
    void ReleaseAudioMeter();

    CWnd* m_main;
    DeviceI2cBus m_bus;

public:
    // The colour windows, made on first use.
    CAdvClrDlg ColourWindow;
    CAdvDClrDlg DualColourWindow;

    LedELink Link;
    CString ResourcesFolder;

    Button CloseButton, MinButton, ReturnButton;
    Button FrontButton, LogoButton, RearButton, IdleButton, ActiveButton, Mode0Button, Mode1Button;
    Button EffectButtons[15]; // by kEffectIds
    Button DirectionButtons[5];
    Button ColourButtons[8]; // indexes 0-6, custom
    Button DualButtons[5];   // presets 0-3, custom pair
    Button ZoneButtons[4];
    Button SyncInButton, SyncSyButton, ExtInButton, ExtSyButton;
    Button CardButtons[3];
    Button DefaultButton, ApplyButton;
    CheckButton OnSwitch, OptionSwitch;
    SliderBar SpeedSlider, BrightnessSlider;
    StaticEx Title, SpeedLabel, BrightLabel, SpeedCaption, BrightCaption;
    ImageEx CardPicture, FanPicture, NvLinkPane, ExSyncPicture, ExFlagPicture, CircuitPicture;

private:
    int m_speedRemembered = 0;
    int m_brightRemembered = 0;
    bool m_extendedGroup = false;
};
