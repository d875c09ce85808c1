// The lighting page of a card with the framed controller (generation C): a
// child page in the main window's panel rectangle over which a taller page
// scrolls. The user picks a state (Idle, Active), a zone (Logo, Front,
// Rear), a mode, a colour and a brightness; nearly every choice goes to the
// controller at once. The page keeps the controller's state only in its
// mirror, which the probe's state block fills.
#pragma once
#include <cstdint>
#include <vector>

#include "app3/AdvClrDlg.h"
#include "framework/Framework.h"
#include "gpu/NvGpuDevice.h"
#include "lighting3/I2cBus.h"
#include "lighting3/LedCProtocol.h"
#include "widgets/Button.h"
#include "widgets/ImageEx.h"
#include "widgets/Listeners.h"
#include "widgets/ScrollBarEx.h"
#include "widgets/SliderBar.h"
#include "widgets/StaticEx.h"

// Brightness level 0-7 of a slider value 0-100, and the slider position of
// a level; integer arithmetic, so no rounding moves a level.
int LedCLevelFromSlider(int value);
int LedCSliderFromLevel(int level);

class CLedCDlg : public CBkDialogST,
                 public OnValueChangedListener,
                 public OnClickListener,
                 public ColorApplyListener {
public:
    // Creates the page window, hidden, as a child of parent.
    explicit CLedCDlg(CWnd* parent);
    ~CLedCDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnValueChanged(int controlId, int value) override;
    void OnValueReleased(int controlId, int value) override;
    // The two switches.
    void OnClick(CWnd* source) override;
    // The colour window's choice (extras: the state and zone it was opened for).
    void OnColorApply(int red, int green, int blue, int extra1, int extra2) override;

    // Set by the main window.
    void SetDevice(NvGpuDevice* device);
    void SetTransparency(int index, int enabled);

    // The probe's 400-byte block; blockRead false (this probe read none)
    // decodes and sends nothing. A blank controller gets its configuration.
    void LoadState(const uint8_t* block, bool blockRead);
    // Back to the state of a new page (nothing known, lighting off), before
    // another card's block is loaded.
    void ForgetState();
    // The main window's Apply and Default.
    void ApplyCurrentZone();
    void OnDefault();
    // The controls from the mirror.
    void RefreshPage();
    // The defaults without sending.
    void ResetState();
    void SetLightingOn(bool on);
    void SetFanStopIndicator(bool on);

    // The remote handlers (on this thread, under the main window's lock).
    // A zone of a state into the mirror, nothing sent; on shows that state,
    // off greys the page. Values out of range change nothing.
    void SetZoneFromRemote(int state, int zone, int mode, int colourIndex, int level, bool on, uint8_t red,
                           uint8_t green, uint8_t blue);
    // The zone sequence to GPU gpu (device numbering); the page is not read
    // or changed. False, and nothing sent, for a value out of range.
    bool SendZoneFromRemote(int state, int zone, int mode, int colourIndex, int level, uint8_t switchByte, int gpu,
                            uint8_t red, uint8_t green, uint8_t blue);
    // Every zone of both states of GPU gpu lit or dark.
    void SendOnOff(bool on, int gpu);
    // The fan-stop frame to GPU gpu; the page's indicator and switch follow
    // only when gpu is the card the page shows.
    void SendFanStopFromRemote(int gpu, bool on);
    // The colour window's answer: the colour into that zone, custom, then
    // the selected zone is sent.
    void SetLedCCustomColour(int state, int zone, uint8_t red, uint8_t green, uint8_t blue);

    // The scroll position, 0 to the last one.
    int ScrollPosition() const { return m_scroll; }
    int SelectedState() const { return Lighting.IdleSelected ? RynIdle : RynActive; }
    bool ColourWindowOpen() const;

    NvGpuDevice* Device = nullptr;
    int Transparence = 0;
    int TransPercent = 9;
    uint8_t RynVariant = kLedCUnknown;
    LedCLighting Lighting;

    // Which zone buttons act, whether Wave may be chosen and whether the
    // colour buttons act.
    int LogoEnabled = 0, FrontEnabled = 0, RearEnabled = 0;
    int WaveAllowed = 0;
    int ColourButtonsEnabled = 0;

    Button StateButtons[kRynStates];
    Button ZoneButtons[kRynZones];
    Button ColourButtons[7]; // by LightingColour
    Button CustomButton;
    Button ModeButtons[5]; // by LedCMode
    GroupButton StateGroup, ZoneGroup, ColourGroup, ModeGroup;
    CheckButton OnSwitch, FanStopSwitch;
    SliderBar BrightnessSlider, GpuSlider, MemSlider;
    StaticEx ModeText, BrightnessText;
    ImageEx BrightPicture, MorePicture, FanStopPicture, VoltagePicture, GpuPicture, MemPicture;
    ScrollBarEx ScrollBar;

    CAdvClrDlg ColourWindow;

protected:
    // Enter and Escape leave the page where it is.
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnEraseBkgnd(HDC dc) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;

private:
    void PlaceControls();
    LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
    // Moves the page (and every control but the bar) to position.
    void ScrollTo(int position);
    void ShowThumb();

    LedCStateSettings& Selected() { return Lighting.States[SelectedState()]; }
    LedCZoneSetting& SelectedZone() { return Selected().Zones[Selected().SelectedZone]; }
    // The zone a zone-button state selects; -1 for none.
    static int ZoneOfButtons(uint8_t zoneButtons);

    void OnState(int state);
    void OnZone(int zone);
    void OnColour(int index);
    void OnCustomColour();
    void OnMode(int mode);

    // False (the colour group shown as it was) while the colours do not act.
    bool ColoursAct();
    // The page lit (the selected state shown) or greyed.
    void ShowLighting(bool on);
    // Views of the selected state and zone.
    void ShowState();
    void ShowZoneButtons(uint8_t zoneButtons);
    void ShowMode();
    void ShowColourAndBrightness();
    void ShowBrightnessText(int value);
    void GreyPage();
    void EnableGroup(GroupButton& group, Button* buttons, int count, bool enable);

    DeviceI2cBus m_bus{nullptr};
    LedCLink m_link{m_bus};
    CWnd* m_parent = nullptr;
    HBITMAP m_background = nullptr;
    int m_scroll = 0;
    // Every control but the scroll bar with its place on the unscrolled page.
    struct Home {
        HWND window;
        POINT at;
    };
    std::vector<Home> m_homes;
};
