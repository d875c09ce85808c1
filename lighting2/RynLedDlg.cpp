/*
 * Draws the lighting page and turns its clicks into changes of the Lighting mirror inherited from
 * RynLedModel. A row's handler tests the lighting and its availability flag, stores the choice,
 * then calls the picture updaters, which pick the icon files and set the flags that the next click
 * is tested against. Handlers write the model before drawing, because the updaters read the shown
 * state, its zone-button state and the lighting flag from it. BrightnessUnavailable has two uses:
 * it blocks the level buttons and tells CloseColourWindow that the custom-colour window may be
 * open.
 */
#include "lighting2/RynLedDlg.h"

#include "gdi/GdiHelpers.h"
#include "res2/pictures2_ids.h"
#include "res2/rynled_ids.h"

namespace brv2 {

RynColourHost* g_MainDialog = nullptr;

namespace {

// Icon names are 8-bit text, widened when the path is built.
const char* const kZonePictures[kRynZones] = {"Ryn_Logo", "Ryn_Front", "Ryn_Rear"};
const char* const kStatePictures[kRynStates] = {"Ryn_Idle", "Ryn_Turbo"};
// By colour index: Red, Yellow, Purple, Green, Cyan, Blue, White.
const char* const kColourPictures[7] = {"Led_Red",  "Led_Yellow", "Led_Purple", "Led_Green",
                                        "Led_Cyan", "Led_Blue",   "Led_White"};
const char* const kModePictures[5] = {"Ryn_Static", "Ryn_Breath", "Ryn_Strobe", "Ryn_Cycle", "Ryn_Wave"};
constexpr const char* kColourUnavailable = "Led_Clr_D.ico";

struct Place {
    int x, y, width, height;
};

// Pixel rectangle of a button inside the page. The range tests depend on the order of ButtonIndex,
// so a button inserted into the enum shifts these rows. Colour index 3 lands at x = 98 + 18 * 3 =
// 152.
Place PlaceOf(int button)
{
    using B = CRynLedDlg;
    if (button >= B::Colour0 && button < B::Custom)
        return {98 + 18 * (button - B::Colour0), 102, 16, 16};
    if (button >= B::Bright0 && button < B::Bright0 + 4)
        return {98 + 14 * (button - B::Bright0), 138, 12, 22};
    // The upper four levels are a second group with a wider step: level 3 is at 98 + 14 * 3 = 140,
    // level 4 starts at 156 and level 5 is at 172.
    if (button >= B::Bright0 + 4 && button < B::ModeStatic)
        return {156 + 16 * (button - B::Bright0 - 4), 138, 12, 22};
    if (button >= B::Sync0 && button < B::OnOff)
        return {16 + 22 * (button - B::Sync0), 254, 18, 18};
    switch (button) {
    case B::ZoneLogo: return {12, 86, 66, 24};
    case B::ZoneFront: return {12, 134, 66, 36};
    case B::ZoneRear: return {12, 188, 66, 36};
    case B::StateIdle: return {86, 42, 58, 28};
    case B::StateTurbo: return {143, 42, 58, 28};
    case B::Custom: return {224, 102, 68, 16};
    case B::ModeStatic: return {98, 178, 46, 12};
    case B::ModeBreath: return {98, 195, 68, 12};
    case B::ModeStrobe: return {98, 212, 52, 12};
    case B::ModeCycle: return {200, 178, 44, 12};
    case B::ModeWave: return {200, 195, 42, 12};
    case B::OnOff: return {232, 254, 52, 14};
    case B::Default: return {156, 292, 64, 20};
    default: return {226, 292, 64, 20}; // Apply
    }
}

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

} // namespace

CRynLedDlg::CRynLedDlg(CWnd* parent) : CBkDialogST(IDD_RYNLED, parent)
{
    for (int z = 0; z < kRynZones; ++z)
        MapCommand(IDC_RYN_LOGO + z, BN_CLICKED, [this, z] { OnZone(z); });
    // OnState takes the IdleSelected flag and not a state index, so Idle passes 1 and Turbo 0.
    MapCommand(IDC_RYN_IDLE, BN_CLICKED, [this] { OnState(1); });
    MapCommand(IDC_RYN_TURBO, BN_CLICKED, [this] { OnState(0); });
    for (int i = 0; i < 7; ++i)
        MapCommand(IDC_RYN_COLOUR0 + i, BN_CLICKED, [this, i] { OnColour(i); });
    MapCommand(IDC_RYN_CUSTOM, BN_CLICKED, [this] {
        if (Lighting.LightingOn && ColoursAvailable)
            OnCustomColour();
    });
    for (int n = 0; n < 8; ++n)
        MapCommand(IDC_RYN_BRIGHT0 + n, BN_CLICKED, [this, n] { OnLevel(n); });
    for (int m = LedCStatic; m <= LedCCycle; ++m)
        MapCommand(IDC_RYN_STATIC + m, BN_CLICKED, [this, m] { OnMode(m); });
    MapCommand(IDC_RYN_WAVE, BN_CLICKED, [this] { OnWave(); });
    MapCommand(IDC_RYN_ONOFF, BN_CLICKED, [this] { SetLightingOn(); });
    MapCommand(IDC_RYN_DEFAULT, BN_CLICKED, [this] { OnDefault(); });
    MapCommand(IDC_RYN_APPLY, BN_CLICKED, [this] {
        if (Lighting.LightingOn)
            ApplyCurrentZone();
    });
    SetSwallowEnterEscape(TRUE);
    Create(IDD_RYNLED, parent);
}

CRynLedDlg::~CRynLedDlg() = default;

void CRynLedDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    // Binds by position: control ids must run without a gap from kFirstId in the order of
    // ButtonIndex.
    for (int i = 0; i < kButtonCount; ++i)
        DDX_Control(dx, kFirstId + i, Buttons[i]);
}

BOOL CRynLedDlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetBitmap(IDB2_RYNLED_BG);
    // Needed before the first picture: Show builds its paths from this folder and remembers the
    // names, so a picture asked for earlier would not be loaded again under the right path.
    ResourceFolder = ResourcesFolderOf(m_hWnd);
    LayoutControls();
    RefreshPage();
    return TRUE;
}

void CRynLedDlg::LayoutControls()
{
    for (int i = 0; i < kButtonCount; ++i) {
        const Place p = PlaceOf(i);
        Buttons[i].MoveWindow(p.x, p.y, p.width, p.height, FALSE);
    }
    // RefreshPage leaves the sync row alone while the lighting is off, so its first pictures are
    // set here.
    UpdateSyncIcons(SyncValue[RynIdle]);
}

// ---- pictures

void CRynLedDlg::Show(int button, const std::string& normal, const std::string& hover)
{
    // Only a changed name reaches the button, which lets the updaters redraw whole rows freely.
    // The names start empty, so the first request for a button goes through.
    if (m_shown[button] == normal && m_shownHover[button] == hover)
        return;
    m_shown[button] = normal;
    m_shownHover[button] = hover;
    if (hover.empty())
        Buttons[button].SetIconFiles(ResourceFolder + Widen(normal));
    else
        Buttons[button].SetIconFiles(ResourceFolder + Widen(hover), ResourceFolder + Widen(normal));
}

void CRynLedDlg::ShowLook(int button, const char* base, Look look)
{
    Show(button, std::string(base) + (look == Selected ? "_H.ico" : look == Unavailable ? "_D.ico" : ".ico"));
}

// On a variant-1 board while the lighting is on only the Logo zone exists;
// otherwise 0-2 select that zone, 3 and 4 select Logo or Rear while the Logo
// zone is in Wave (Front then unavailable); other values grey all three and
// leave the flags.
void CRynLedDlg::UpdateZoneIcons(int zoneButtonState)
{
    Look looks[kRynZones];
    if (RynVariant == 1 && Lighting.LightingOn) {
        looks[0] = Selected, looks[1] = looks[2] = Unavailable;
        LogoAvailable = 1, FrontAvailable = 0, RearAvailable = 0;
    } else if (zoneButtonState >= 0 && zoneButtonState <= 4) {
        const int selected = zoneButtonState == 3 ? RynLogo : zoneButtonState == 4 ? RynRear : zoneButtonState;
        for (int z = 0; z < kRynZones; ++z)
            looks[z] = z == selected ? Selected : Normal;
        const bool wave = zoneButtonState >= 3;
        if (wave)
            looks[RynFront] = Unavailable;
        LogoAvailable = 1, FrontAvailable = wave ? 0 : 1, RearAvailable = 1;
    } else {
        looks[0] = looks[1] = looks[2] = Unavailable;
    }
    for (int z = 0; z < kRynZones; ++z)
        ShowLook(ZoneLogo + z, kZonePictures[z], looks[z]);
}

void CRynLedDlg::UpdateStateIcons(int state)
{
    for (int s = 0; s < kRynStates; ++s)
        ShowLook(StateIdle + s, kStatePictures[s],
                 state == 0 || state == 1 ? (s == state ? Selected : Normal) : Unavailable);
}

// Draws the colour row and then the brightness row that depends on it. A colour index outside the
// presets and the custom one, such as kLedCUnknown, greys the row and clears ColoursAvailable,
// which blocks OnColour and the custom-colour button.
void CRynLedDlg::UpdateColourIcons(int colourIndex, int mode, int level)
{
    ColoursAvailable = 1;
    if (colourIndex >= LightingRed && colourIndex <= LightingCustom) {
        for (int i = 0; i < 7; ++i)
            ShowLook(Colour0 + i, kColourPictures[i], i == colourIndex ? Selected : Normal);
        ShowLook(Custom, "Ryn_Custom", colourIndex == LightingCustom ? Selected : Normal);
    } else {
        for (int i = 0; i < 7; ++i)
            Show(Colour0 + i, kColourUnavailable);
        ShowLook(Custom, "Ryn_Custom", Unavailable);
        ColoursAvailable = 0;
    }
    // Breath runs through the levels itself; a custom colour goes as chosen.
    UpdateBrightnessIcons(mode == LedCBreathing || colourIndex == LightingCustom ? kLedCUnknown : level);
}

void CRynLedDlg::UpdateBrightnessIcons(int level)
{
    const bool known = level >= 0 && level <= 7;
    for (int n = 0; n < 8; ++n)
        ShowLook(Bright0 + n, ("Led_Bright" + std::to_string(n)).c_str(),
                 !known ? Unavailable : n == level ? Selected : Normal);
    BrightnessUnavailable = known ? 0 : 1;
}

// Cycle and Wave choose their own colours: the colour and brightness rows
// grey. Wave is offered on a variant-0 board while the shown state has its
// Logo zone selected.
void CRynLedDlg::UpdateModeIcons(int mode)
{
    if (mode >= LedCStatic && mode <= LedCWave) {
        for (int m = LedCStatic; m <= LedCCycle; ++m)
            ShowLook(ModeStatic + m, kModePictures[m], m == mode ? Selected : Normal);
        if (mode == LedCCycle || mode == LedCWave)
            UpdateColourIcons(kLedCUnknown, mode, kLedCUnknown);
    } else {
        for (int m = LedCStatic; m <= LedCWave; ++m)
            ShowLook(ModeStatic + m, kModePictures[m], Unavailable);
    }
    // With the lighting off the Wave button keeps the picture it has and WaveAvailable its old
    // value; OnWave tests the lighting itself.
    if (!Lighting.LightingOn)
        return;
    const uint8_t zones = Shown().ZoneButtonState;
    if (RynVariant == 0 && (zones == 0 || zones == 3)) {
        ShowLook(ModeWave, kModePictures[LedCWave], mode == LedCWave ? Selected : Normal);
        WaveAvailable = 1;
    } else if (RynVariant == 0 || RynVariant == 1) {
        // Reached by variant 0 with another zone-button state, or by variant 1. An unknown variant
        // takes neither branch and leaves the picture and the flag as they were.
        ShowLook(ModeWave, kModePictures[LedCWave], Unavailable);
        WaveAvailable = 0;
    }
}

void CRynLedDlg::UpdateSyncIcons(int syncValue)
{
    for (int i = 0; i < 3; ++i) {
        const bool unavailable = syncValue == i || syncValue == kRynSyncValue;
        Show(Sync0 + i, "Ryn_Sycn_" + std::to_string(i) + (unavailable ? "_D.ico" : ".ico"));
        SyncAvailable[i] = unavailable ? 0 : 1;
    }
}

void CRynLedDlg::UpdateOnOffIcon(int on) { Show(OnOff, on ? "Ryn_On.ico" : "Ryn_Off.ico"); }

void CRynLedDlg::UpdateDefaultApplyIcons(int available)
{
    if (available) {
        Show(Default, "Adv_Default.ico", "Adv_Default_H.ico");
        Show(Apply, "Adv_Apply.ico", "Adv_Apply_H.ico");
    } else {
        Show(Default, "Adv_Default_D.ico");
        Show(Apply, "Adv_Apply_D.ico");
    }
}

// The mode row goes second because Cycle and Wave grey the colour and brightness rows, which the
// first call may just have lit.
void CRynLedDlg::ShowRows(const LedCZoneSetting& setting)
{
    UpdateColourIcons(setting.ColourIndex, setting.Mode, setting.Level);
    UpdateModeIcons(setting.Mode);
}

// Works out 3 or 4 from the Logo zone's mode without storing it: with Logo in Wave, a stored 2 and
// Rear selected is shown as 4, so Front goes grey.
void CRynLedDlg::ShowZonePictures()
{
    const LedCStateSettings& state = Shown();
    const bool wave = state.Zones[RynLogo].Mode == LedCWave;
    int shown = state.ZoneButtonState;
    if (wave && state.SelectedZone == RynLogo)
        shown = 3;
    else if (wave && state.SelectedZone == RynRear)
        shown = 4;
    UpdateZoneIcons(shown);
}

void CRynLedDlg::RefreshPage()
{
    if (!m_hWnd)
        return;
    if (Lighting.LightingOn) {
        // The page shows Idle: so does the flag the buttons act on.
        Lighting.IdleSelected = 1;
        LedCStateSettings& idle = Lighting.States[RynIdle];
        UpdateZoneIcons(idle.ZoneButtonState);
        UpdateSyncIcons(SyncValue[RynIdle]);
        UpdateStateIcons(RynIdle);
        UpdateDefaultApplyIcons(1);
        if (idle.ZoneButtonState == 0 || idle.ZoneButtonState == 3) {
            idle.SelectedZone = RynLogo;
            ShowRows(idle.Zones[RynLogo]);
        }
        UpdateOnOffIcon(1);
    } else {
        UpdateZoneIcons(kLedCUnknown);
        UpdateStateIcons(kLedCUnknown);
        UpdateColourIcons(kLedCUnknown, kLedCUnknown, kLedCUnknown);
        UpdateModeIcons(kLedCUnknown);
        UpdateDefaultApplyIcons(0);
        UpdateOnOffIcon(0);
    }
}

// Changes the picture only; LightingOn, which the On/Off click acts on, keeps its value.
void CRynLedDlg::OnWaveSwitchSent(uint8_t logoSwitch) { UpdateOnOffIcon(logoSwitch != 0); }

// ---- buttons

void CRynLedDlg::CloseColourWindow()
{
    // A grey brightness row sets this flag too, so the close can be asked for with no window open.
    // The flag is cleared here, and the button handlers redraw the brightness row afterwards to
    // set it anew; calling this after the redraw would unblock a grey row.
    if (BrightnessUnavailable && g_MainDialog) {
        g_MainDialog->CloseRynAdvanceDlg();
        BrightnessUnavailable = 0;
    }
}

void CRynLedDlg::CloseColorPicker() { CloseColourWindow(); }

void CRynLedDlg::OnZone(int zone)
{
    const int available[kRynZones] = {LogoAvailable, FrontAvailable, RearAvailable};
    if (!Lighting.LightingOn || !available[zone])
        return;
    CloseColourWindow();
    LedCStateSettings& state = Shown();
    // Example with Logo in Wave and a stored 3: a click on Rear stores 2, which ShowZonePictures
    // draws as 4; a click back on Logo stores 0, drawn as 3.
    uint8_t& buttons = state.ZoneButtonState;
    // 3 (Logo selected in a Wave layout) stays for Logo; Front and Rear
    // take their own value from any selection.
    if (buttons <= 3 && buttons != zone && !(zone == RynLogo && buttons == 3))
        buttons = static_cast<uint8_t>(zone);
    state.SelectedZone = static_cast<uint8_t>(zone);
    ShowZonePictures();
    if (zone != RynFront)
        UpdateSyncIcons(SyncValue[ShownState()]);
    // After the zone-button state is stored, since UpdateModeIcons reads it to decide whether Wave
    // is offered.
    ShowRows(state.Zones[zone]);
}

void CRynLedDlg::OnState(int idle)
{
    if (!Lighting.LightingOn)
        return;
    // Set before anything else, because SelectedSetting, ShowZonePictures and ShownState all
    // follow this flag. Each state keeps its own selected zone, so the page returns to the zone
    // last selected there.
    Lighting.IdleSelected = static_cast<uint8_t>(idle);
    CloseColourWindow();
    ShowRows(SelectedSetting());
    ShowZonePictures();
    UpdateStateIcons(ShownState());
}

void CRynLedDlg::OnColour(int index)
{
    if (!Lighting.LightingOn || !ColoursAvailable)
        return;
    CloseColourWindow();
    LedCZoneSetting& setting = SelectedSetting();
    setting.ColourIndex = static_cast<uint8_t>(index);
    ColourFromIndex(setting.Red, setting.Green, setting.Blue, index);
    UpdateColourIcons(setting.ColourIndex, setting.Mode, setting.Level);
}

void CRynLedDlg::OnLevel(int level)
{
    if (!Lighting.LightingOn || BrightnessUnavailable)
        return;
    SelectedSetting().Level = static_cast<uint8_t>(level);
    UpdateBrightnessIcons(level);
}

// Static, Breath and Strobe leave the custom-colour window open; Cycle
// closes it. A Logo zone that leaves Wave while the controller holds the
// Wave layout takes it out at once.
void CRynLedDlg::OnMode(int mode)
{
    if (!Lighting.LightingOn)
        return;
    if (mode == LedCCycle)
        CloseColourWindow();
    LedCStateSettings& state = Shown();
    LedCZoneSetting& setting = SelectedSetting();
    const uint8_t previous = setting.Mode;
    setting.Mode = static_cast<uint8_t>(mode);
    const bool logo = state.SelectedZone == RynLogo;
    // Out of Wave, the Logo selection no longer greys Front.
    if (logo)
        state.ZoneButtonState = 0;
    UpdateModeIcons(mode);
    // Cycle has just greyed these rows; the other modes light them again with the stored colour
    // and level, which Cycle and Wave leave untouched.
    if (mode != LedCCycle)
        UpdateColourIcons(setting.ColourIndex, setting.Mode, setting.Level);
    if (!logo)
        return;
    UpdateZoneIcons(0);
    // Picking Wave and leaving it again before Apply also comes here; the resend methods then send
    // nothing unless the state's Wave flag is set.
    if (previous == LedCWave) {
        if (ShownState() == RynIdle)
            ResendIdleConfig(true);
        else
            ResendActiveConfig();
    }
}

void CRynLedDlg::OnWave()
{
    if (!Lighting.LightingOn || !WaveAvailable || Shown().SelectedZone != RynLogo)
        return;
    CloseColourWindow();
    Shown().Zones[RynLogo].Mode = LedCWave;
    UpdateModeIcons(LedCWave);
    // Only drawn: ZoneButtonState is not changed, and ShowZonePictures works out the 3 again from
    // the mode.
    UpdateZoneIcons(3);
}

void CRynLedDlg::SetLightingOn()
{
    if (Lighting.LightingOn) {
        // Cleared first: with it set, a variant-1 board would show Logo as selected and
        // UpdateModeIcons would go on to the Wave button.
        Lighting.LightingOn = 0;
        CloseColourWindow();
        UpdateZoneIcons(kLedCUnknown);
        UpdateStateIcons(kLedCUnknown);
        UpdateColourIcons(kLedCUnknown, kLedCUnknown, kLedCUnknown);
        UpdateModeIcons(kLedCUnknown);
        UpdateOnOffIcon(0);
        SendOnOff(0);
        UpdateDefaultApplyIcons(0);
    } else {
        // Set before the pictures for the same reason. SendOnOff does not pass the model on, so
        // the flag is kept here.
        Lighting.LightingOn = 1;
        ShowZonePictures();
        UpdateStateIcons(ShownState());
        ShowRows(SelectedSetting());
        SendOnOff(1);
        UpdateDefaultApplyIcons(1);
        UpdateOnOffIcon(1);
    }
}

void CRynLedDlg::OnCustomColour()
{
    // Null when the parent is no RynColourHost; the page then still switches to the custom colour,
    // with no window to open.
    g_MainDialog = dynamic_cast<RynColourHost*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    if (g_MainDialog)
        g_MainDialog->ShowRynAdvanceDlg();
    BrightnessUnavailable = 1;
    LedCZoneSetting& setting = SelectedSetting();
    // After ShowRynAdvanceDlg, which creates the window when there is none. The target names the
    // state and zone, so a later change of selection does not redirect its Apply.
    if (g_MainDialog)
        g_MainDialog->SetRynAdvanceTarget(ShownState(), Shown().SelectedZone, setting.Red, setting.Green,
                                          setting.Blue);
    setting.ColourIndex = LightingCustom;
    UpdateColourIcons(LightingCustom, setting.Mode, setting.Level);
}

void CRynLedDlg::ApplyCustomZone(int state, int zone)
{
    if (!Lighting.LightingOn || state < RynIdle || state > RynActive || zone < RynLogo || zone > RynRear)
        return;
    // Red, green and blue are not set here: the colour sent is the one already in the setting, as
    // SetZoneColor stores it.
    LedCZoneSetting& setting = Lighting.States[state].Zones[zone];
    setting.ColourIndex = LightingCustom;
    if (state == ShownState() && zone == Shown().SelectedZone)
        ShowRows(setting);
    SendZoneOf(state, zone);
}

void CRynLedDlg::ApplyCurrentZone()
{
    SendZoneOf(ShownState(), Shown().SelectedZone);
}

void CRynLedDlg::SendZoneOf(int state, int zone)
{
    // The raw SelectedZone can arrive here, so it is checked before indexing; the state is not,
    // and the callers keep it to Idle or Turbo.
    if (zone < RynLogo || zone > RynRear)
        return;
    const LedCZoneSetting setting = Lighting.States[state].Zones[zone];
    if (state == RynIdle)
        SendIdleZone(zone, setting.Mode, setting.ColourIndex, setting.Level, setting.Red, setting.Green, setting.Blue);
    else
        SendActiveZone(zone, setting.Mode, setting.ColourIndex, setting.Level, setting.Red, setting.Green,
                       setting.Blue);
}

}  // namespace brv2
