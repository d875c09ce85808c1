/*
 * Runs the page for a generation-C lighting controller on a mirror of its settings, Lighting,
 * which holds three zones for each of the Idle and Active states. A control's handler first
 * changes the mirror, then redraws the parts that depend on it, and where the change concerns the
 * controller sends the selected zone from the mirror through m_link. RefreshPage and ShowLighting
 * redraw the whole page, either greyed or by way of ShowState. The owner has to give the page its
 * device and RynVariant before LoadState, because loading uses both. The remote forms keep apart
 * what changes the mirror and what only sends. A page taller than its window is scrolled by moving
 * the child controls and shifting the background picture.
 */
#include "app3/LedCDlg.h"

#include <algorithm>

#include "app3/PageButtons.h"
#include "res3/ledc_ids.h"
#include "res3/resource.h"
#include "widgets/ColorPickerViewHolder.h"

namespace {

constexpr int kPageWidth = 227;
constexpr int kShownHeight = 304;   // the panel rectangle
constexpr int kContentHeight = 450; // the page that scrolls within it
constexpr int kLastScroll = kContentHeight - kShownHeight;
constexpr int kPageStep = 5;  // page up/down and one wheel notch
constexpr int kLineStep = 10; // line up/down
constexpr gfx::ARGB kTextColour = 0xFFD6DEE8;

// The tables below are indexed by the numbers the mirror stores: mode, colour index and zone. An
// entry moved in one table must move in its partner too, and its place must still match the stored
// number.
const char16_t* const kModeNames[5] = {u"STATIC", u"BREATHING", u"STROBE", u"CYCLE", u"WAVE"};
const int kModeIds[5] = {IDC_LEDC_STATIC, IDC_LEDC_BREATH, IDC_LEDC_STROBE, IDC_LEDC_CYCLE, IDC_LEDC_WAVE};
const char16_t* const kModePictures[5] = {u"Led_C_Static", u"Led_C_Breath", u"Led_C_Strobe", u"Led_C_Cycle",
                                          u"Led_C_Wave"};
const int kColourIds[7] = {IDC_LEDC_RED,  IDC_LEDC_YELLOW, IDC_LEDC_PURPLE, IDC_LEDC_GREEN,
                           IDC_LEDC_CYAN, IDC_LEDC_BLUE,   IDC_LEDC_WHITE};
const char16_t* const kColourPictures[7] = {u"Led_Red",  u"Led_Yellow", u"Led_Purple", u"Led_Green",
                                            u"Led_Cyan", u"Led_Blue",   u"Led_White"};
const int kZoneIds[3] = {IDC_LEDC_LOGO, IDC_LEDC_FRONT, IDC_LEDC_REAR};
const char16_t* const kZonePictures[3] = {u"Led_C_Logo", u"Led_C_Front", u"Led_C_Rear"};

void SetButtonEnabled(Button& button, bool enable)
{
    // The look is set even for a button that has no window yet.
    if (button.m_hWnd)
        button.EnableWindow(enable);
    button.SetDisabledLook(enable ? 0 : 1);
}

bool InRange(int value, int max) { return value >= 0 && value <= max; }

} // namespace

int LedCLevelFromSlider(int value)
{
    // Turns 0 to 100 into level 0 to 7 in integer steps: 50 gives 128 / 32 - 1 = 3, and 100 gives
    // 256 / 32 - 1 = 7. Below 13 the division yields 0 and the result would be -1, so those values
    // return level 0 early.
    value = std::clamp(value, 0, 100);
    if (value < 13)
        return 0;
    return value * 256 / 100 / 32 - 1;
}

int LedCSliderFromLevel(int level)
{
    // (level + 1) x 32 / 2.56, truncated: level 0 gives 12, level 7 100.
    return (std::clamp(level, 0, 7) + 1) * 25 / 2;
}

CLedCDlg::CLedCDlg(CWnd* parent) : CBkDialogST(IDD_LEDC_DIALOG, parent), m_parent(parent)
{
    // The handlers are mapped before Create, so they are in place when the window starts to get
    // messages. The loops capture their index by value, which gives each button its own number.
    MapCommand(IDC_LEDC_IDLE, BN_CLICKED, [this] { OnState(RynIdle); });
    MapCommand(IDC_LEDC_ACTIVE, BN_CLICKED, [this] { OnState(RynActive); });
    for (int z = 0; z < kRynZones; ++z)
        MapCommand(kZoneIds[z], BN_CLICKED, [this, z] { OnZone(z); });
    for (int i = 0; i < 7; ++i)
        MapCommand(kColourIds[i], BN_CLICKED, [this, i] { OnColour(i); });
    MapCommand(IDC_LEDC_CUSTOM, BN_CLICKED, &CLedCDlg::OnCustomColour);
    for (int m = 0; m < 5; ++m)
        MapCommand(kModeIds[m], BN_CLICKED, [this, m] { OnMode(m); });
    MapMessage(WM_VSCROLL, &CLedCDlg::OnVScroll);
    SetSwallowEnterEscape(TRUE);
    ColourWindow.SetCompanion(this, this, ColorPickerViewHolder::PageC);
    // The window is made within the constructor, so the owner can move, hide and fill the page
    // straight after new.
    Create(IDD_LEDC_DIALOG, parent);
}

CLedCDlg::~CLedCDlg()
{
    // The page owns this bitmap, loaded in OnInitDialog, and has to free it itself.
    if (m_background)
        DeleteObject(m_background);
}

void CLedCDlg::DoDataExchange(CDataExchange* dx)
{
    // PlaceControls works on the windows bound here, so a new control needs its line here before
    // it can be placed there.
    CBkDialogST::DoDataExchange(dx);
    DDX_Control(dx, IDC_LEDC_IDLE, StateButtons[RynIdle]);
    DDX_Control(dx, IDC_LEDC_ACTIVE, StateButtons[RynActive]);
    for (int z = 0; z < kRynZones; ++z)
        DDX_Control(dx, kZoneIds[z], ZoneButtons[z]);
    for (int i = 0; i < 7; ++i)
        DDX_Control(dx, kColourIds[i], ColourButtons[i]);
    DDX_Control(dx, IDC_LEDC_CUSTOM, CustomButton);
    for (int m = 0; m < 5; ++m)
        DDX_Control(dx, kModeIds[m], ModeButtons[m]);
    DDX_Control(dx, IDC_LEDC_ON, OnSwitch);
    DDX_Control(dx, IDC_LEDC_FANSTOP, FanStopSwitch);
    DDX_Control(dx, IDC_LEDC_BRIGHTNESS, BrightnessSlider);
    DDX_Control(dx, IDC_LEDC_GPU_SLIDER, GpuSlider);
    DDX_Control(dx, IDC_LEDC_MEM_SLIDER, MemSlider);
    DDX_Control(dx, IDC_LEDC_MODE_TEXT, ModeText);
    DDX_Control(dx, IDC_LEDC_BRIGHT_TEXT, BrightnessText);
    DDX_Control(dx, IDC_LEDC_BRIGHT_PICTURE, BrightPicture);
    DDX_Control(dx, IDC_LEDC_MORE_PICTURE, MorePicture);
    DDX_Control(dx, IDC_LEDC_FANSTOP_PICTURE, FanStopPicture);
    DDX_Control(dx, IDC_LEDC_VOLTAGE_PICTURE, VoltagePicture);
    DDX_Control(dx, IDC_LEDC_GPUMV_PICTURE, GpuPicture);
    DDX_Control(dx, IDC_LEDC_MEMMV_PICTURE, MemPicture);
    DDX_Control(dx, IDC_LEDC_SCROLL, ScrollBar);
}

BOOL CLedCDlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    // The window keeps to the panel rectangle; the taller page scrolls in it.
    SetWindowPos(nullptr, 0, 0, kPageWidth, kShownHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetBitmap(IDB_LIGHTING_BG);
    // A handle of the page's own to the background picture, besides the one the base class shows,
    // so that OnEraseBkgnd can copy the part that matches the scroll position.
    m_background = LoadBitmapW(BrvGetInstanceHandle(), MAKEINTRESOURCEW(IDB_LIGHTING_BG));
    Lighting = LedCLighting{};
    // The variant starts as unknown here, so an owner's value counts only when it is set after the
    // page is made.
    RynVariant = kLedCUnknown;
    LogoEnabled = FrontEnabled = RearEnabled = WaveAllowed = ColourButtonsEnabled = 0;
    m_scroll = 0;
    // The controls are placed while m_scroll is 0, since PlaceControls records their positions as
    // those of the unscrolled page.
    PlaceControls();
    GreyPage();
    return TRUE;
}

void CLedCDlg::PlaceControls()
{
    // The order in which buttons join their groups matters: a group is later marked by state,
    // zone, mode or colour number, so the place in the group must equal that number. This is meant
    // to run once, as a second run would add the buttons again.
    SetupCheckButtonImages(&OnSwitch, u"Checked_H.png", u"Checked_D.png", u"Checked.png", 165, 6, this);
    const int stateX[2] = {5, 52};
    for (int s = 0; s < kRynStates; ++s) {
        PlacePageButton(StateButtons[s], stateX[s], 6, s == RynIdle ? u"Led_C_Idle" : u"Led_C_Active");
        StateGroup.AddButton(&StateButtons[s]);
    }
    const int zoneX[3] = {5, 52, 106};
    for (int z = 0; z < kRynZones; ++z) {
        PlacePageButton(ZoneButtons[z], zoneX[z], 34, kZonePictures[z]);
        ZoneGroup.AddButton(&ZoneButtons[z]);
    }
    const int modeX[5] = {5, 66, 127, 5, 59}, modeY[5] = {62, 62, 62, 86, 86};
    for (int m = 0; m < 5; ++m) {
        PlacePageButton(ModeButtons[m], modeX[m], modeY[m], kModePictures[m]);
        ModeGroup.AddButton(&ModeButtons[m]);
    }
    StyleLabel(&ModeText, kTextColour, 2, 14);
    ModeText.MoveWindow(110, 86, 95, 20);
    ModeText.ShowWindow(SW_SHOW);
    // The custom colour is entry 7 of the colour group.
    for (int i = 0; i < 7; ++i) {
        PlacePageButton(ColourButtons[i], 5 + 19 * i, 116, kColourPictures[i]);
        ColourGroup.AddButton(&ColourButtons[i]);
    }
    PlacePageButton(CustomButton, 142, 114, u"Led_Custom");
    ColourGroup.AddButton(&CustomButton);

    SetupImage(&BrightPicture, u"Led_C_Bright.png", 5, 142);
    StyleLabel(&BrightnessText, kTextColour, 2, 14);
    BrightnessText.MoveWindow(150, 142, 50, 20);
    BrightnessText.ShowWindow(SW_SHOW);
    // Brightness lies at 168, the GPU slider at 168 + 150 = 318 and the memory slider at 318 + 48
    // = 366. The last two start below the 304 visible rows and come into view only by scrolling.
    int y = 168;
    for (SliderBar* slider : {&BrightnessSlider, &GpuSlider, &MemSlider}) {
        slider->SetImages(PagePicture(u"Slider_B"), PagePicture(u"Slider_B_H"), PagePicture(u"Slider_S_Splot"), 5, y);
        slider->SetRange(0, 100);
        y += slider == &BrightnessSlider ? 150 : 48;
    }
    // Only the brightness slider reports to the page; the other two are disabled.
    BrightnessSlider.SetListener(this);
    GpuSlider.EnableWindow(FALSE);
    MemSlider.EnableWindow(FALSE);

    SetupImage(&MorePicture, u"Led_C_More.png", 5, 196);
    SetupImage(&FanStopPicture, u"Led_C_Fanstop_H.png", 5, 224);
    SetupCheckButtonImages(&FanStopSwitch, u"Checked_H.png", u"Checked_D.png", u"Checked.png", 165, 224, this);
    SetupImage(&VoltagePicture, u"Led_C_Voltage.png", 5, 260);
    SetupImage(&GpuPicture, u"Led_C_Gpumv.png", 5, 292);
    SetupImage(&MemPicture, u"Led_C_Memmv.png", 5, 340);

    ScrollBar.SetThumbImage(PagePicture(u"Scroll_Ver"));
    ScrollBar.MoveWindow(210, 0, 10, kShownHeight);
    // With a range of 0 to 449 and a page of 304, the last position a scroll bar allows is 449 -
    // 304 + 1 = 146, the same as kLastScroll.
    SCROLLINFO info = {sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, kContentHeight - 1, UINT(kShownHeight), 0, 0};
    ScrollBar.SendMessage(SBM_SETSCROLLINFO, TRUE, LPARAM(&info));

    // Where every other control lies on the unscrolled page.
    m_homes.clear();
    // This walk has to stay after all placing above, because it reads where the windows really
    // are. The scroll bar is left out so that it stays put while the rest moves.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (child == ScrollBar.m_hWnd)
            continue;
        RECT r = {};
        ::GetWindowRect(child, &r);
        // GetWindowRect gives screen coordinates, while ScrollTo moves children in client
        // coordinates, hence the conversion.
        POINT at = {r.left, r.top};
        ::ScreenToClient(m_hWnd, &at);
        m_homes.push_back({child, at});
    }
}

void CLedCDlg::SetDevice(NvGpuDevice* device)
{
    Device = device;
    m_bus = DeviceI2cBus(device);
}

void CLedCDlg::SetTransparency(int index, int enabled)
{
    TransPercent = index;
    Transparence = enabled;
    ColourWindow.SetTransparency(index, enabled);
}

bool CLedCDlg::ColourWindowOpen() const
{
    return ColourWindow.m_hWnd && ::IsWindowVisible(ColourWindow.m_hWnd);
}

// ---- the mirror

void CLedCDlg::LoadState(const uint8_t* block, bool blockRead)
{
    // Without a device the mirror stays as it was and the page is only redrawn from it. RynVariant
    // is passed along, so it must already belong to the card the block came from.
    if (Device)
        m_link.LoadState(block, RynVariant, blockRead, Lighting);
    RefreshPage();
}

void CLedCDlg::ForgetState()
{
    // Clears the mirror and flags without redrawing; the caller follows with LoadState, which does
    // that.
    Lighting = LedCLighting{};
    LogoEnabled = FrontEnabled = RearEnabled = WaveAllowed = ColourButtonsEnabled = 0;
}

void CLedCDlg::ResetState()
{
    // Changes the mirror only: nothing is sent or redrawn here. Both states, not just the one on
    // show, go back to the Logo zone.
    ResetLedCState(Lighting);
    for (LedCStateSettings& state : Lighting.States)
        state.SelectedZone = RynLogo;
}

void CLedCDlg::ApplyCurrentZone()
{
    if (!Device || !Lighting.LightingOn)
        return;
    // What goes out is read from the mirror, so a handler must store its change before calling
    // this. While the lighting is off nothing is sent, and the change stays in the mirror.
    m_link.SendStoredZone(Lighting, SelectedState(), Selected().SelectedZone);
}

void CLedCDlg::OnDefault()
{
    if (!Device || !Lighting.LightingOn)
        return;
    // The controller's reset holds the page for a second.
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // Mouse input stays with this page while the call blocks; the capture and the old cursor are
    // given back before the redraw.
    SetCapture();
    m_link.SendDefault(Lighting, RynVariant);
    ReleaseCapture();
    SetCursor(previous);
    // The page is drawn again from the mirror that SendDefault was given, and RefreshPage selects
    // the Idle state if the lighting is on.
    RefreshPage();
}

void CLedCDlg::SetLightingOn(bool on)
{
    // The page follows the switch even when there is no device to send to.
    if (Device)
        m_link.SendOnOff(on, -1);
    ShowLighting(on);
}

void CLedCDlg::ShowLighting(bool on)
{
    // Sets the mirror's flag and the view but sends nothing, so the remote form and a reload can
    // use it too. Switching off leaves the zones' settings in the mirror, and switching on again
    // shows them.
    Lighting.LightingOn = on ? 1 : 0;
    OnSwitch.SetChecked(on);
    if (!on) {
        GreyPage();
        return;
    }
    EnableGroup(StateGroup, StateButtons, kRynStates, true);
    ShowState();
}

void CLedCDlg::SetFanStopIndicator(bool on)
{
    // With a device the link gets the mirror along with the wish, and the switch is then set from
    // the mirror rather than from the argument.
    if (Device)
        m_link.SetFanStopIndicator(Lighting, on);
    else
        Lighting.FanStop = on ? 1 : 0;
    FanStopSwitch.SetChecked(Lighting.FanStop);
}

// ---- the remote forms

void CLedCDlg::SetZoneFromRemote(int state, int zone, int mode, int colourIndex, int level, bool on, uint8_t red,
                                 uint8_t green, uint8_t blue)
{
    // One value out of range drops the whole call: neither the mirror nor the on flag changes.
    if (!InRange(state, RynActive) || !InRange(zone, RynRear) || !InRange(mode, LedCWave) ||
        !InRange(colourIndex, LightingCustom) || !InRange(level, 7))
        return;
    LedCStateSettings& block = Lighting.States[state];
    LedCZoneSetting& z = block.Zones[zone];
    z.Mode = uint8_t(mode);
    z.ColourIndex = uint8_t(colourIndex);
    z.Level = uint8_t(level);
    z.Red = red, z.Green = green, z.Blue = blue;
    LedCPresetColour(colourIndex, z.Red, z.Green, z.Blue);
    if (zone == RynLogo) {
        // The zone buttons and the Wave flag follow zone 0, as the remote
        // sequence sends the Wave words.
        block.Wave = mode == LedCWave ? 1 : 0;
        const uint8_t b = block.ZoneButtonState;
        // Keeps the selected zone while moving between the plain codes and the Wave codes. Rear,
        // 2, becomes 4 when zone 0 enters Wave and goes back to 2 when it leaves; Logo moves
        // between 0 and 3 in the same way. Front, 1, stays 1 both ways.
        if (mode == LedCWave)
            block.ZoneButtonState = b == 2 || b == 4 ? 4 : b == 1 ? 1 : 3;
        else
            block.ZoneButtonState = b == 3 ? 0 : b == 4 ? 2 : b;
    }
    // A call that switches the lighting on also turns the page to the state it set; one that
    // switches it off leaves the selected state alone.
    if (on)
        Lighting.IdleSelected = state == RynIdle ? 1 : 0;
    ShowLighting(on);
}

bool CLedCDlg::SendZoneFromRemote(int state, int zone, int mode, int colourIndex, int level, uint8_t switchByte,
                                  int gpu, uint8_t red, uint8_t green, uint8_t blue)
{
    // Sends without touching the mirror or the page; SetZoneFromRemote is the counterpart that
    // changes those and sends nothing.
    if (!Device)
        return false;
    return m_link.SendZoneFromRemote(state, zone, mode, colourIndex, level, switchByte, gpu, red, green, blue);
}

void CLedCDlg::SendOnOff(bool on, int gpu)
{
    // Sends only. The page's own flag and switch change through ShowLighting.
    if (Device)
        m_link.SendOnOff(on, gpu);
}

void CLedCDlg::SendFanStopFromRemote(int gpu, bool on)
{
    if (!Device)
        return;
    // Goes straight to the bus and not through the link call that takes the mirror, because gpu
    // may be a card this page does not show.
    SendFanStopIndicatorRaw(m_bus, gpu, on);
    // Another card's indicator is no state of this page.
    if (gpu == -1 || gpu == Device->CurrentIndex) {
        Lighting.FanStop = on ? 1 : 0;
        FanStopSwitch.SetChecked(Lighting.FanStop);
    }
}

void CLedCDlg::SetLedCCustomColour(int state, int zone, uint8_t red, uint8_t green, uint8_t blue)
{
    if (!InRange(state, RynActive) || !InRange(zone, RynRear))
        return;
    LedCZoneSetting& z = Lighting.States[state].Zones[zone];
    z.Red = red, z.Green = green, z.Blue = blue;
    z.ColourIndex = LightingCustom;
    // The mirror takes the colour for whichever state and zone were named, but the controls are
    // redrawn only if that zone is the one on show.
    if (Lighting.LightingOn && state == SelectedState() && zone == Selected().SelectedZone)
        ShowColourAndBrightness();
    ApplyCurrentZone();
}

void CLedCDlg::OnColorApply(int red, int green, int blue, int extra1, int extra2)
{
    // The two extras are the state and zone that OnCustomColour passed when it opened the colour
    // window, so the colour is stored for that zone even if another has been selected since.
    SetLedCCustomColour(extra1, extra2, uint8_t(red), uint8_t(green), uint8_t(blue));
}

// ---- the controls

void CLedCDlg::OnClick(CWnd* source)
{
    if (source == &OnSwitch)
        SetLightingOn(OnSwitch.GetChecked() != 0);
    else if (source == &FanStopSwitch)
        SetFanStopIndicator(FanStopSwitch.GetChecked() != 0);
}

void CLedCDlg::OnState(int state)
{
    if (!Lighting.LightingOn)
        return;
    // Only the view changes state; nothing is sent until a setting is changed or applied.
    Lighting.IdleSelected = state == RynIdle ? 1 : 0;
    ShowState();
}

void CLedCDlg::OnZone(int zone)
{
    if (!Lighting.LightingOn)
        return;
    LedCStateSettings& s = Selected();
    // These flags come from the last ShowZoneButtons: Front is off during Wave, and Front and Rear
    // are off on the single-zone board.
    const int enabled[3] = {LogoEnabled, FrontEnabled, RearEnabled};
    if (!enabled[zone]) {
        ShowZoneButtons(s.ZoneButtonState); // the group's mark back where it was
        return;
    }
    // A reference into the mirror, so the cases below store the new code directly.
    uint8_t& b = s.ZoneButtonState;
    const bool wave = s.Zones[RynLogo].Mode == LedCWave;
    switch (zone) {
    case RynLogo:
        // Rear while in Wave goes to Logo while in Wave.
        b = b == 4 || b == 3 ? 3 : 0;
        break;
    case RynFront:
        if (b != 4)
            b = 1;
        break;
    case RynRear:
        // Zone 0's mode is tested as well as the code, because the remote form can leave the code
        // at 1 with zone 0 in Wave. Rear then still becomes 4 and not 2.
        b = wave || b == 3 ? 4 : 2;
        break;
    }
    // Stored before the redraws, as ShowMode and ShowColourAndBrightness read the selected zone
    // from the mirror.
    s.SelectedZone = uint8_t(zone);
    WaveAllowed = zone == RynLogo;
    ShowZoneButtons(b);
    ShowMode();
    ShowColourAndBrightness();
}

bool CLedCDlg::ColoursAct()
{
    if (!Lighting.LightingOn)
        return false;
    // A click moves the group's mark even where colours do not apply, as in Cycle and Wave, so it
    // has to be redrawn.
    if (!ColourButtonsEnabled)
        ShowColourAndBrightness(); // the group's mark back where it was
    return ColourButtonsEnabled != 0;
}

void CLedCDlg::OnColour(int index)
{
    if (!ColoursAct())
        return;
    LedCZoneSetting& z = SelectedZone();
    z.ColourIndex = uint8_t(index);
    LedCPresetColour(index, z.Red, z.Green, z.Blue);
    ShowColourAndBrightness();
    ApplyCurrentZone();
}

void CLedCDlg::OnCustomColour()
{
    if (!ColoursAct())
        return;
    LedCZoneSetting& z = SelectedZone();
    // The zone counts as custom as soon as the window opens, which also disables the brightness
    // slider. Nothing is sent until a colour comes back through OnColorApply.
    z.ColourIndex = LightingCustom;
    ShowColourAndBrightness();
    ColourWindow.SetTransparency(TransPercent, Transparence);
    ColourWindow.Open(m_parent, SelectedState(), Selected().SelectedZone, z.Red, z.Green, z.Blue);
}

void CLedCDlg::OnMode(int mode)
{
    if (!Lighting.LightingOn)
        return;
    // The group is disabled when the zone's mode byte is unknown, so such a zone cannot be given a
    // mode here.
    if (!ModeGroup.GetEnabled()) {
        ShowMode();
        return;
    }
    LedCStateSettings& s = Selected();
    const int zone = s.SelectedZone;
    LedCZoneSetting& z = s.Zones[zone];
    if (mode == LedCWave) {
        // Only zone 0 takes Wave; another zone is sent again as it is.
        if (zone == RynLogo && WaveAllowed) {
            z.Mode = LedCWave;
            // Code 3 is Logo in Wave; showing it disables the Front button.
            s.ZoneButtonState = 3;
            ShowZoneButtons(s.ZoneButtonState);
            ShowColourAndBrightness();
        }
        // For a zone other than Logo this puts the mark back on the mode it still has.
        ShowMode();
        ApplyCurrentZone();
        return;
    }
    // Has to be read before Mode is overwritten, as the resend below depends on it.
    const bool wasWave = z.Mode == LedCWave;
    z.Mode = uint8_t(mode);
    if (zone == RynLogo) {
        // Zone 0 out of Wave: Front is its own zone again.
        if (s.ZoneButtonState == 3)
            s.ZoneButtonState = 0;
        ShowZoneButtons(s.ZoneButtonState);
    }
    ShowMode();
    ShowColourAndBrightness();
    // When zone 0 leaves Wave, the selected state's configuration is sent again before the zone
    // itself. Device is tested here because these calls go to the link directly, without the check
    // inside ApplyCurrentZone.
    if (zone == RynLogo && wasWave && Device) {
        if (SelectedState() == RynIdle)
            m_link.ResendIdleConfig(Lighting, true);
        else
            m_link.ResendActiveConfig(Lighting);
    }
    ApplyCurrentZone();
}

void CLedCDlg::OnValueChanged(int controlId, int value)
{
    // Dragging updates only the number. The level is stored and sent once, on release.
    if (controlId == IDC_LEDC_BRIGHTNESS)
        ShowBrightnessText(value);
}

void CLedCDlg::OnValueReleased(int controlId, int value)
{
    // While the colour window is open the colour is being chosen there.
    if (controlId != IDC_LEDC_BRIGHTNESS || !Lighting.LightingOn || ColourWindowOpen() ||
        !BrightnessSlider.IsWindowEnabled())
        return;
    // Releasing at 50, for example, stores level 3. A disabled slider never gets here, so
    // Breathing, Cycle, Wave and custom colours keep their stored level.
    SelectedZone().Level = uint8_t(LedCLevelFromSlider(value));
    ApplyCurrentZone();
}

// ---- views

int CLedCDlg::ZoneOfButtons(uint8_t zoneButtons)
{
    // The code holds the selected zone and whether zone 0 is in Wave: 0, 1 and 2 are Logo, Front
    // and Rear, while 3 and 4 are Logo and Rear during Wave. An unknown code gives -1, which
    // callers take as no zone.
    switch (zoneButtons) {
    case 0:
    case 3: return RynLogo;
    case 1: return RynFront;
    case 2:
    case 4: return RynRear;
    default: return -1;
    }
}

void CLedCDlg::EnableGroup(GroupButton& group, Button* buttons, int count, bool enable)
{
    // The group's own flag is set along with the buttons because OnMode tests it. The custom
    // button belongs to the colour group but not to the ColourButtons array, so callers enable it
    // separately.
    group.SetEnabled(enable);
    for (int i = 0; i < count; ++i)
        SetButtonEnabled(buttons[i], enable);
}

void CLedCDlg::RefreshPage()
{
    FanStopSwitch.SetChecked(Lighting.FanStop);
    // A freshly loaded page starts on Idle, whichever state was selected before.
    if (Lighting.LightingOn)
        Lighting.IdleSelected = 1;
    ShowLighting(Lighting.LightingOn != 0);
}

void CLedCDlg::ShowState()
{
    MarkGroup(StateGroup, SelectedState());
    LedCStateSettings& s = Selected();
    // The button code decides the selected zone, and the stored SelectedZone is kept only when the
    // code is unknown. This must come before the redraws, which read the selected zone.
    const int zone = ZoneOfButtons(s.ZoneButtonState);
    if (zone >= 0)
        s.SelectedZone = uint8_t(zone);
    WaveAllowed = s.SelectedZone == RynLogo;
    ShowZoneButtons(s.ZoneButtonState);
    ShowMode();
    ShowColourAndBrightness();
}

void CLedCDlg::ShowZoneButtons(uint8_t zoneButtons)
{
    // Sets the flags OnZone tests as well as the look. Code 4 marks Rear and disables Front, for
    // instance. The code itself is not stored; the caller does that.
    const bool wave = zoneButtons == 3 || zoneButtons == 4;
    LogoEnabled = 1;
    FrontEnabled = !wave;
    RearEnabled = 1;
    // Placed after the general rule so that the board overrides it.
    if (RynVariant == 1)
        FrontEnabled = RearEnabled = 0; // the single-zone board
    MarkGroup(ZoneGroup, ZoneOfButtons(zoneButtons));
    ZoneGroup.SetEnabled(1);
    const int enabled[3] = {LogoEnabled, FrontEnabled, RearEnabled};
    for (int z = 0; z < kRynZones; ++z)
        SetButtonEnabled(ZoneButtons[z], enabled[z] != 0);
}

void CLedCDlg::ShowMode()
{
    // A mode byte above Wave leaves no mark and no name, and disables the mode buttons.
    const uint8_t mode = SelectedZone().Mode;
    const bool known = mode <= LedCWave;
    MarkGroup(ModeGroup, known ? mode : -1);
    EnableGroup(ModeGroup, ModeButtons, 5, known);
    const std::u16string name = known ? kModeNames[mode] : u"";
    ModeText.SetText(name);
    ModeText.SetWindowText(name.c_str());
    ModeText.Invalidate();
}

void CLedCDlg::ShowColourAndBrightness()
{
    const LedCZoneSetting& z = SelectedZone();
    int marked = z.ColourIndex <= LightingCustom ? z.ColourIndex : -1;
    bool colours = marked >= 0;
    // The mode decides first. Static and Strobe allow colours and, unless the colour is custom,
    // brightness; Breathing allows colours only; Cycle and Wave allow neither. So Strobe with a
    // custom colour marks the custom button and disables the slider. A colour index above the
    // custom one leaves the group unmarked.
    bool slider = z.Mode != LedCBreathing && z.ColourIndex != LightingCustom;
    if (z.Mode == LedCCycle || z.Mode == LedCWave) {
        marked = -1;
        colours = slider = false;
    } else if (z.Mode <= LedCStrobe) {
        colours = true;
    } else {
        slider = false; // a zone nothing is known of
    }
    ColourButtonsEnabled = colours;
    MarkGroup(ColourGroup, marked);
    EnableGroup(ColourGroup, ColourButtons, 7, colours);
    SetButtonEnabled(CustomButton, colours);

    BrightnessSlider.EnableWindow(slider);
    // A disabled slider keeps the position and number it last showed.
    if (slider) {
        const int position = std::max(LedCSliderFromLevel(z.Level), BrightnessSlider.GetMinimum());
        BrightnessSlider.SetValue(position, 0);
        ShowBrightnessText(position);
    }
}

void CLedCDlg::ShowBrightnessText(int value)
{
    const std::u16string text = FormatString(u"%d", value).Str();
    BrightnessText.SetText(text);
    BrightnessText.SetWindowText(text.c_str());
    BrightnessText.Invalidate();
}

void CLedCDlg::GreyPage()
{
    // The mirror is left alone, and so are the lighting and fan-stop switches, which go on working
    // on a grey page.
    LogoEnabled = FrontEnabled = RearEnabled = WaveAllowed = ColourButtonsEnabled = 0;
    StateGroup.ClearSelection();
    ZoneGroup.ClearSelection();
    ColourGroup.ClearSelection();
    ModeGroup.ClearSelection();
    EnableGroup(StateGroup, StateButtons, kRynStates, false);
    EnableGroup(ZoneGroup, ZoneButtons, kRynZones, false);
    EnableGroup(ColourGroup, ColourButtons, 7, false);
    SetButtonEnabled(CustomButton, false);
    EnableGroup(ModeGroup, ModeButtons, 5, false);
    ModeText.SetText(u"");
    ModeText.SetWindowText(u"");
    ModeText.Invalidate();
    BrightnessSlider.SetValue(BrightnessSlider.GetMinimum(), 0);
    BrightnessSlider.EnableWindow(FALSE);
    ShowBrightnessText(BrightnessSlider.GetValue());
}

// ---- scrolling

BOOL CLedCDlg::OnEraseBkgnd(HDC dc)
{
    // Without the picture the base class draws the background.
    if (!m_background)
        return CBkDialogST::OnEraseBkgnd(dc);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, m_background);
    // Copies the window-sized part of the tall picture that starts at the scroll position; at 146
    // that is rows 146 to 449.
    BitBlt(dc, 0, 0, kPageWidth, kShownHeight, source, 0, m_scroll, SRCCOPY);
    // The bitmap has to be out of the memory DC before that is deleted, since it is used again for
    // the next erase.
    SelectObject(source, old);
    DeleteDC(source);
    return TRUE;
}

void CLedCDlg::ScrollTo(int position)
{
    position = std::clamp(position, 0, kLastScroll);
    if (position != m_scroll) {
        m_scroll = position;
        // Each position is worked out from the recorded home and not from where the control is
        // now, so steps cannot add up to a drift. At scroll 146 the GPU slider, at home on 318,
        // lies at 172.
        for (const Home& home : m_homes)
            ::SetWindowPos(home.window, nullptr, home.at.x, home.at.y - m_scroll, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    // The bar is told the clamped position even if nothing moved, without a redraw; the callers
    // draw the thumb through ShowThumb.
    SCROLLINFO info = {sizeof info, SIF_POS, 0, 0, 0, m_scroll, 0};
    ScrollBar.SendMessage(SBM_SETSCROLLINFO, FALSE, LPARAM(&info));
}

void CLedCDlg::ShowThumb() { ScrollBar.ShowPosition(); }

LRESULT CLedCDlg::OnVScroll(WPARAM wParam, LPARAM)
{
    switch (LOWORD(wParam)) {
    case SB_PAGEUP: ScrollTo(m_scroll - kPageStep); break;
    case SB_PAGEDOWN: ScrollTo(m_scroll + kPageStep); break;
    case SB_LINEUP: ScrollTo(m_scroll - kLineStep); break;
    case SB_LINEDOWN: ScrollTo(m_scroll + kLineStep); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The bar draws its own thumb while it is dragged.
        ScrollTo(HIWORD(wParam));
        return 0;
    default: return 0;
    }
    ShowThumb();
    return 0;
}

BOOL CLedCDlg::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // Only a single full notch is handled here; any other delta goes to the base class.
    if (delta != WHEEL_DELTA && delta != -WHEEL_DELTA)
        return CBkDialogST::OnMouseWheel(flags, delta, point);
    // A notch away from the user scrolls up. From the top, 29 notches down reach 145, and the next
    // is clamped to 146.
    ScrollTo(m_scroll + (delta > 0 ? -kPageStep : kPageStep));
    ShowThumb();
    return TRUE;
}
