// The lighting page of a card with a generation-D controller: a child page
// in the main window's panel rectangle with five modes, seven colours and a
// custom colour, an on/off switch, a brightness row on the "K305E" board
// and, with two linked cards, a tab per card and one for the NVLink bridge.
// Every change goes to the controller at once; nothing is stored.
#pragma once
#include <cstdint>

#include "app3/AdvClrDlg.h"
#include "framework/Framework.h"
#include "gpu/NvGpuDevice.h"
#include "lighting3/I2cBus.h"
#include "lighting3/LedDProtocol.h"
#include "widgets/Button.h"
#include "widgets/ImageEx.h"
#include "widgets/Listeners.h"
#include "widgets/SliderBar.h"
#include "widgets/StaticEx.h"

class CLedDDlg : public CBkDialogST,
                 public OnValueChangedListener,
                 public OnClickListener,
                 public ColorApplyListener {
public:
    // Creates the page window, hidden, as a child of parent.
    explicit CLedDDlg(CWnd* parent);
    ~CLedDDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnValueChanged(int controlId, int value) override;
    void OnValueReleased(int controlId, int value) override;
    // The ON switch.
    void OnClick(CWnd* source) override;
    // The colour window's choice (extra 1: the mode it was opened with).
    void OnColorApply(int red, int green, int blue, int extra1, int extra2) override;

    // Set by the main window, then BuildPage; again after a GPU switch.
    void SetDevice(NvGpuDevice* device);
    void SetTransparency(int index, int enabled);
    // The tabs of linked cards and the brightness row of the "K305E" board.
    void BuildPage();

    // A 32-byte state of card (device numbering); byte 0 FF is no state:
    // the page then sends nothing.
    void LoadState(const uint8_t* state, int card);
    // The main window's Apply (and the colour window's) and Default.
    void Apply();
    void OnDefault();
    // A0 kind value and five zeros to the page's card.
    void SendSwitch(uint8_t kind, uint8_t value);
    // The colour window's answer: mode and colour, then Apply.
    void SetLedDCustomColour(int mode, uint8_t red, uint8_t green, uint8_t blue);

    // The remote handlers (on this thread, under the main window's lock):
    // the page shows colour (0xRRGGBB), on and mode without sending; and
    // the two remote commands to GPU gpu (device numbering), not the page's
    // card, which the remote handler sends 2000 ms apart.
    void SetStateFromRemote(uint32_t rgb, int on, int mode);
    void SendSwitchFromRemote(int gpu, bool on);
    void SendColourFromRemote(int gpu, int mode, uint32_t rgb);

    // 0-6 for a preset colour, 7 for any other.
    int GetColourIndex() const;

    // Set by the main window.
    NvGpuDevice* Device = nullptr;
    int Linked = 0;
    int BoardVariant = 0; // 1: the "K305E" board with its brightness row
    int Transparence = 0;
    int TransPercent = 9;

    uint8_t Mode = 255, Red = 255, Green = 255, Blue = 255, Brightness = 100, On = 255;
    int StateValid = 0;
    int Enabled = 0;
    int SelectedCard = 0; // 0, 1 a card tab; 2 the NVLink tab
    LedDCommand Command = {};

    Button CardButtons[3]; // Card1, Card2, Nvlink
    Button ModeButtons[5]; // by LedDMode
    Button ColourButtons[8]; // presets 0-6, custom
    GroupButton CardGroup, ModeGroup, ColourGroup;
    CheckButton OnSwitch;
    SliderBar BrightnessSlider;
    StaticEx BrightnessText;
    ImageEx BrightPicture;

    CAdvClrDlg ColourWindow;

protected:
    // Enter and Escape leave the page where it is.
    void OnOK() override {}
    void OnCancel() override {}

private:
    void PlaceControls();
    void OnCardTab(int card);
    void OnNvLinkTab();
    void OnMode(int mode);
    void OnColour(int index);
    void OnCustomColour();
    // The card commands go to: the selected card of linked cards, else the
    // current GPU.
    int TargetGpu() const;
    void Send(const LedDCommand& command);
    bool Acting() const { return StateValid && Enabled; }
    // Groups, switch and slider from the page state.
    void ShowState();
    void EnableControls();
    void ShowBrightness();

    DeviceI2cBus m_bus{nullptr};
    CWnd* m_parent = nullptr;
    bool m_placed = false;
};
