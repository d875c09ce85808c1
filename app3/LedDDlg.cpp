/*
 * Button and slider handlers here change the page's fields first and then send from them: Apply
 * builds a mode command, SendSwitch a switch command, and Send directs either to the card named by
 * TargetGpu. The flow the other way starts in LoadState, which takes a controller's state block
 * into the same fields, and ShowState draws all groups, the switch and the slider from them.
 * StateValid says that a controller answered and Enabled that it is lit; mode and colour changes
 * to a card need both. Device, Linked and BoardVariant have to be set before BuildPage.
 */
#include "app3/LedDDlg.h"

#include <algorithm>

#include "app3/PageButtons.h"
#include "lighting3/LedEProtocol.h"
#include "res3/ledd_ids.h"
#include "res3/resource.h"
#include "widgets/ColorPickerViewHolder.h"

namespace {

constexpr int kPageWidth = 227;
constexpr int kPageHeight = 304;
constexpr gfx::ARGB kTextColour = 0xFFD6DEE8;

struct Rgb {
    uint8_t r, g, b;
};
// Colour buttons 0-6.
constexpr Rgb kColours[7] = {{255, 0, 0},   {255, 255, 0}, {255, 0, 255},  {0, 255, 0},
                             {0, 255, 255}, {0, 0, 255},   {255, 255, 255}};
// Same order as kColours, so index i means one colour in the command map, the button array and
// GetColourIndex alike.
const int kColourIds[7] = {IDC_LEDD_RED,  IDC_LEDD_YELLOW, IDC_LEDD_PURPLE, IDC_LEDD_GREEN,
                           IDC_LEDD_CYAN, IDC_LEDD_BLUE,   IDC_LEDD_WHITE};
// One entry more than the presets: index 7 is the picture of the custom button, the number
// GetColourIndex returns for a colour that is no preset.
const char16_t* const kColourPictures[8] = {u"Led_Red",  u"Led_Yellow", u"Led_Purple", u"Led_Green",
                                            u"Led_Cyan", u"Led_Blue",   u"Led_White",  u"Led_Custom"};
// By LedDMode: Static, Strobe, Flow, Breath, Cycle.
const int kModeIds[5] = {IDC_LEDD_STATIC, IDC_LEDD_STROBE, IDC_LEDD_FLOW, IDC_LEDD_BREATH, IDC_LEDD_CYCLE};
const char16_t* const kModePictures[5] = {u"Led_C_Static", u"Led_C_Strobe", u"Led_C_Flow", u"Led_C_Breath",
                                          u"Led_C_Cycle"};
const int kCardIds[3] = {IDC_LEDD_CARD1, IDC_LEDD_CARD2, IDC_LEDD_NVLINK};
const char16_t* const kCardPictures[3] = {u"Led_C_Card1", u"Led_C_Card2", u"Led_C_Nvlink"};
// The bridge tab shares SelectedCard with the two card tabs but is no GPU number, so TargetGpu
// must not pass it on.
constexpr int kNvLinkTab = 2;

// Buttons that have no window yet are skipped, while the group's own flag is set in either case.
void EnableButtons(GroupButton& group, Button* buttons, int count, bool enable)
{
    group.SetEnabled(enable);
    for (int i = 0; i < count; ++i)
        if (buttons[i].m_hWnd)
            buttons[i].EnableWindow(enable);
}

} // namespace

CLedDDlg::CLedDDlg(CWnd* parent) : CBkDialogST(IDD_LEDD_DIALOG, parent), m_parent(parent)
{
    // The index is captured by value, because the handler runs long after the loop variable is
    // gone.
    for (int m = 0; m < 5; ++m)
        MapCommand(kModeIds[m], BN_CLICKED, [this, m] { OnMode(m); });
    for (int i = 0; i < 7; ++i)
        MapCommand(kColourIds[i], BN_CLICKED, [this, i] { OnColour(i); });
    MapCommand(IDC_LEDD_CUSTOM, BN_CLICKED, &CLedDDlg::OnCustomColour);
    MapCommand(IDC_LEDD_CARD1, BN_CLICKED, [this] { OnCardTab(0); });
    MapCommand(IDC_LEDD_CARD2, BN_CLICKED, [this] { OnCardTab(1); });
    MapCommand(IDC_LEDD_NVLINK, BN_CLICKED, &CLedDDlg::OnNvLinkTab);
    SetSwallowEnterEscape(TRUE);
    ColourWindow.SetCompanion(this, this, ColorPickerViewHolder::PageD);
    // Creation comes last, when the commands are mapped and the colour window knows whom to
    // answer.
    Create(IDD_LEDD_DIALOG, parent);
}

CLedDDlg::~CLedDDlg() = default;

void CLedDDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    for (int i = 0; i < 3; ++i)
        DDX_Control(dx, kCardIds[i], CardButtons[i]);
    for (int m = 0; m < 5; ++m)
        DDX_Control(dx, kModeIds[m], ModeButtons[m]);
    for (int i = 0; i < 7; ++i)
        DDX_Control(dx, kColourIds[i], ColourButtons[i]);
    DDX_Control(dx, IDC_LEDD_CUSTOM, ColourButtons[7]);
    DDX_Control(dx, IDC_LEDD_ON, OnSwitch);
    DDX_Control(dx, IDC_LEDD_BRIGHTNESS, BrightnessSlider);
    DDX_Control(dx, IDC_LEDD_BRIGHT_TEXT, BrightnessText);
    DDX_Control(dx, IDC_LEDD_BRIGHT_PICTURE, BrightPicture);
}

BOOL CLedDDlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, kPageWidth, kPageHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetBitmap(IDB_LIGHTING_BG);
    // Mode 255 is no LedDMode. The colour 255, 255, 255 equals the white preset, but StateValid 0
    // keeps ShowState from marking that button.
    Mode = Red = Green = Blue = On = 255;
    Brightness = kLedDMaxBrightness;
    StateValid = Enabled = 0;
    SelectedCard = 0;
    return TRUE;
}

void CLedDDlg::SetDevice(NvGpuDevice* device)
{
    Device = device;
    // The bus is rebuilt with the device, so the two can't name different cards. A null device is
    // allowed, since the senders test Device before they use the bus.
    m_bus = DeviceI2cBus(device);
}

void CLedDDlg::SetTransparency(int index, int enabled)
{
    TransPercent = index;
    Transparence = enabled;
    ColourWindow.SetTransparency(index, enabled);
}

void CLedDDlg::PlaceControls()
{
    // BuildPage runs again after a GPU switch; a second pass would add each button to its group
    // twice.
    if (m_placed)
        return;
    m_placed = true;
    const int cardX[3] = {5, 56, 107};
    for (int i = 0; i < 3; ++i) {
        PlacePageButton(CardButtons[i], cardX[i], 5, kCardPictures[i]);
        CardGroup.AddButton(&CardButtons[i]);
    }
    const int modeX[5] = {5, 66, 127, 5, 66}, modeY[5] = {32, 32, 32, 56, 56};
    for (int m = 0; m < 5; ++m) {
        PlacePageButton(ModeButtons[m], modeX[m], modeY[m], kModePictures[m]);
        ModeGroup.AddButton(&ModeButtons[m]);
    }
    SetupCheckButtonImages(&OnSwitch, u"Checked_H.png", u"Checked_D.png", u"Checked.png", 165, 56, this);
    // Presets stand 19 pixels apart, from x 5 for red to 5 + 19 * 6 = 119 for white; the custom
    // button follows at 142.
    for (int i = 0; i < 7; ++i)
        PlacePageButton(ColourButtons[i], 5 + 19 * i, 90, kColourPictures[i]);
    PlacePageButton(ColourButtons[7], 142, 88, kColourPictures[7]);
    for (Button& b : ColourButtons)
        ColourGroup.AddButton(&b);
    SetupImage(&BrightPicture, u"Led_C_Bright.png", 5, 118);
    StyleLabel(&BrightnessText, kTextColour, 2, 14);
    BrightnessText.MoveWindow(150, 118, 50, 20);
    BrightnessSlider.SetImages(PagePicture(u"Slider_B"), PagePicture(u"Slider_B_H"), PagePicture(u"Slider_S_Splot"), 5, 144);
    // The slider's range is the controller's own, so its value goes into Brightness without
    // scaling.
    BrightnessSlider.SetRange(0, kLedDMaxBrightness);
    BrightnessSlider.SetListener(this);
}

void CLedDDlg::BuildPage()
{
    PlaceControls();
    for (Button& tab : CardButtons)
        tab.ShowWindow(Linked ? SW_SHOW : SW_HIDE);
    // Only the row is hidden on other boards; Brightness still goes into their mode commands with
    // its loaded value.
    const int row = BoardVariant == 1 ? SW_SHOW : SW_HIDE;
    BrightPicture.ShowWindow(row);
    BrightnessText.ShowWindow(row);
    BrightnessSlider.ShowWindow(row);
    MarkGroup(CardGroup, Linked ? SelectedCard : -1);
    ShowState();
}

// ---- state

void CLedDDlg::LoadState(const uint8_t* state, int card)
{
    // The mode byte alone decides whether this is a state. Without one, the earlier mode and
    // colour stay in the fields but are neither marked nor sent.
    if (state[LedDStateMode] != kLedDNoState) {
        Mode = state[LedDStateMode];
        Red = state[LedDStateRed];
        Green = state[LedDStateGreen];
        Blue = state[LedDStateBlue];
        // A larger byte is cut to the maximum, which keeps the slider and the next command in
        // range.
        Brightness = std::min<uint8_t>(state[LedDStateBrightness], kLedDMaxBrightness);
        On = state[LedDStateOn];
        StateValid = 1;
        // A dark card takes no mode or colour from the page; the switch needs only StateValid and
        // can light it again.
        Enabled = On != 0;
    } else {
        // No controller answered: nothing may go to this card.
        StateValid = Enabled = 0;
    }
    // SelectedCard must be set before ShowState, which greys the mode buttons and the switch while
    // the bridge tab is selected.
    if (Linked && (card == 0 || card == 1)) {
        SelectedCard = card;
        MarkGroup(CardGroup, card);
    }
    ShowState();
}

// All three bytes must match: 255, 255, 0 gives 1 (yellow), but 255, 254, 0 gives 7, the custom
// button.
int CLedDDlg::GetColourIndex() const
{
    for (int i = 0; i < 7; ++i)
        if (kColours[i].r == Red && kColours[i].g == Green && kColours[i].b == Blue)
            return i;
    return 7;
}

// With linked cards and tab 1 selected this is 1; for an unlinked card, or on the bridge tab, it
// is -1.
int CLedDDlg::TargetGpu() const { return Linked && SelectedCard != kNvLinkTab ? SelectedCard : -1; }

void CLedDDlg::Send(const LedDCommand& command)
{
    Command = command;
    if (Device)
        SendLedDCommand(m_bus, TargetGpu(), Command);
}

// Acting is not tested here, because OnClick has already cleared Enabled when it sends the off
// command.
void CLedDDlg::SendSwitch(uint8_t kind, uint8_t value) { Send(LedDSwitchCommand(kind, value)); }

void CLedDDlg::Apply()
{
    // The bridge takes a colour only, so mode, brightness and the card's on/off state play no
    // part.
    if (SelectedCard == kNvLinkTab) {
        if (Linked && Device)
            SetNvLinkBridgeColour(m_bus, Red, Green, Blue);
        return;
    }
    LedDCommand command;
    // The command is sent only when LedDModeCommand accepted the mode and filled it in.
    if (Acting() && LedDModeCommand(Mode, Red, Green, Blue, Brightness, command))
        Send(command);
}

void CLedDDlg::OnDefault()
{
    if (!Acting() || SelectedCard == kNvLinkTab)
        return;
    SendSwitch(LedDDefaults, 0);
    // The controller's defaults; they are not sent as a mode.
    Mode = LedDStatic;
    // Nothing is read back after the defaults command; the fields take static blue at full
    // brightness, so the next change starts from there.
    Red = 0, Green = 0, Blue = 255;
    Brightness = kLedDMaxBrightness;
    On = 1;
    Enabled = 1;
    ShowState();
}

void CLedDDlg::SetLedDCustomColour(int mode, uint8_t red, uint8_t green, uint8_t blue)
{
    Mode = uint8_t(mode);
    Red = red, Green = green, Blue = blue;
    // A picked colour that happens to equal a preset marks the preset's button, not the custom
    // one.
    MarkGroup(ColourGroup, StateValid ? GetColourIndex() : -1);
    Apply();
}

void CLedDDlg::OnColorApply(int red, int green, int blue, int extra1, int)
{
    // The first extra is the Mode that OnCustomColour gave the window, so a mode changed while it
    // was open is set back.
    SetLedDCustomColour(extra1, uint8_t(red), uint8_t(green), uint8_t(blue));
}

void CLedDDlg::SetStateFromRemote(uint32_t rgb, int on, int mode)
{
    // A mode out of range discards the colour and the on flag too. StateValid is left alone: a
    // page without a state stays grey.
    if (mode < LedDStatic || mode > LedDCycle)
        return;
    // 0xFF8000 gives red 255, green 128, blue 0.
    Red = uint8_t(rgb >> 16), Green = uint8_t(rgb >> 8), Blue = uint8_t(rgb);
    Mode = uint8_t(mode);
    On = on ? 1 : 0;
    Enabled = On;
    ShowState();
}

void CLedDDlg::SendSwitchFromRemote(int gpu, bool on)
{
    if (Device)
        SendLedDSwitchFromRemote(m_bus, gpu, on);
}

void CLedDDlg::SendColourFromRemote(int gpu, int mode, uint32_t rgb)
{
    if (Device)
        SendLedDColourFromRemote(m_bus, gpu, mode, rgb);
}

// ---- controls

void CLedDDlg::OnCardTab(int card)
{
    if (!Linked)
        return;
    SelectedCard = card;
    MarkGroup(CardGroup, card);
    // Both cards share one set of fields, so each tab change reads the card anew. Without a device
    // the block is filled with the no-state value and LoadState greys the page.
    uint8_t state[kLedDStateSize];
    if (Device)
        ReadLedDState(m_bus, card, state);
    else
        std::fill(state, state + kLedDStateSize, kLedDNoState);
    LoadState(state, card);
}

void CLedDDlg::OnNvLinkTab()
{
    if (!Linked)
        return;
    SelectedCard = kNvLinkTab;
    MarkGroup(CardGroup, kNvLinkTab);
    // The fields still hold the card shown before; its Acting decides whether the bridge's colour
    // buttons can be clicked.
    ShowState();
}

void CLedDDlg::OnMode(int mode)
{
    if (!Acting() || SelectedCard == kNvLinkTab) {
        ShowState(); // the group's mark back where it was
        return;
    }
    Mode = uint8_t(mode);
    // Flow disables the brightness slider and the other modes enable it, so the controls are set
    // again with each mode.
    EnableControls();
    Apply();
}

void CLedDDlg::OnColour(int index)
{
    if (!Acting()) {
        ShowState();
        return;
    }
    // A bridge preset leaves Red, Green and Blue alone, so the card's own colour is not replaced.
    if (SelectedCard == kNvLinkTab) {
        if (Linked && Device)
            SetNvLinkBridgeColour(m_bus, kColours[index].r, kColours[index].g, kColours[index].b);
        return;
    }
    Red = kColours[index].r, Green = kColours[index].g, Blue = kColours[index].b;
    Apply();
}

void CLedDDlg::OnCustomColour()
{
    if (!Enabled) {
        ShowState();
        return;
    }
    ColourWindow.SetTransparency(TransPercent, Transparence);
    ColourWindow.Open(m_parent, Mode, 0, Red, Green, Blue);
}

void CLedDDlg::OnClick(CWnd* source)
{
    if (source != &OnSwitch)
        return;
    if (!StateValid || SelectedCard == kNvLinkTab) {
        ShowState(); // a switch that does not act stays as it was
        return;
    }
    // Enabled follows On at once: switching off greys modes, colours and slider but leaves the
    // switch usable.
    On = OnSwitch.GetChecked() ? 1 : 0;
    Enabled = On;
    EnableControls();
    SendSwitch(LedDSwitch, On);
}

void CLedDDlg::OnValueChanged(int controlId, int value)
{
    if (controlId != IDC_LEDD_BRIGHTNESS || !BrightnessSlider.IsWindowEnabled())
        return;
    // A drag changes only the field and the number shown; OnValueReleased sends, which makes one
    // command per drag.
    Brightness = uint8_t(std::clamp(value, 0, int(kLedDMaxBrightness)));
    ShowBrightness();
}

void CLedDDlg::OnValueReleased(int controlId, int)
{
    if (controlId == IDC_LEDD_BRIGHTNESS && BrightnessSlider.IsWindowEnabled())
        Apply();
}

// ---- views

void CLedDDlg::ShowState()
{
    MarkGroup(ModeGroup, StateValid && Mode <= LedDCycle ? Mode : -1);
    MarkGroup(ColourGroup, StateValid ? GetColourIndex() : -1);
    // The bridge has no switch, so it shows off there although On keeps the card's value.
    OnSwitch.SetChecked(StateValid && On != 0 && SelectedCard != kNvLinkTab);
    BrightnessSlider.SetValue(Brightness, 0);
    ShowBrightness();
    EnableControls();
}

void CLedDDlg::EnableControls()
{
    const bool nvlink = SelectedCard == kNvLinkTab;
    EnableButtons(ModeGroup, ModeButtons, 5, Acting() && !nvlink);
    EnableButtons(ColourGroup, ColourButtons, 8, Acting());
    if (OnSwitch.m_hWnd)
        OnSwitch.EnableWindow(StateValid && !nvlink);
    if (BrightnessSlider.m_hWnd)
        BrightnessSlider.EnableWindow(Acting() && Mode != LedDFlow);
}

void CLedDDlg::ShowBrightness()
{
    const std::u16string text = FormatString(u"%d", int(Brightness)).Str();
    BrightnessText.SetText(text);
    if (BrightnessText.m_hWnd) {
        BrightnessText.SetWindowText(text.c_str());
        BrightnessText.Invalidate();
    }
}
