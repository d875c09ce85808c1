// The generation-E page's state: zones, effects, synchronisation, on/off,
// Default and the timers. Building and skinning the controls is in
// LedEPage.cpp, the main window's side in LedEWiring.cpp.
#include "app3/LedEDlg.h"

#include "app3/AudioMeter.h"

#include "nvapi/NvApi.h"
#include "res3/lede_ids.h"
#include "res3/resource.h"
#include "widgets/WindowHelpers.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// LedEColour 0-6.
constexpr Rgb kColours[7] = {{255, 0, 0}, {255, 255, 0}, {255, 0, 255}, {0, 255, 0},
                             {0, 255, 255}, {0, 0, 255}, {255, 255, 255}};
// Dual-colour presets 0-3: first colour, second colour.
constexpr Rgb kDualPresets[4][2] = {{{50, 207, 167}, {147, 52, 194}},
                                    {{0, 201, 20}, {0, 32, 245}},
                                    {{209, 252, 0}, {241, 12, 0}},
                                    {{255, 104, 124}, {212, 0, 77}}};

// These two effects need playback levels: OnEffect shows the notice before them, and SendZone
// starts the timer that feeds the controller.
bool FollowsAudio(int effect) { return effect == 5 || effect == 11; }

// The layouts for which LedEZonesOf names an External zone; the others have -1 there.
bool ExternalLayout(int layout) { return layout >= 5 && layout <= 8; }

// Radio looks over a row of buttons; an index outside the row clears it.
void SelectOne(Button* buttons, int count, int index)
{
    for (int i = 0; i < count; ++i)
        buttons[i].SetToggled(i == index);
}

// The index must be 0 to 3. A DualColourIndex of 4 means the custom pair, which has no table row,
// so callers keep it out.
void TakePresetPair(LedEZoneSetting& s, int index)
{
    const Rgb* pair = kDualPresets[index];
    s.Red = pair[0].r, s.Green = pair[0].g, s.Blue = pair[0].b;
    s.Red2 = pair[1].r, s.Green2 = pair[1].g, s.Blue2 = pair[1].b;
}

} // namespace

// A layout's zone numbers for individual, synchronised and external operation, the zone after
// Default, and how many table zones Default resets. Layout 5 starts individually in zone 1,
// synchronises through zone 5, uses zone 6 for external synchronisation and resets zones 0 to 6.
// An unknown layout gets a reset count of 0, so Default leaves its table alone.
LedELayoutZones LedEZonesOf(int layout)
{
    switch (layout) {
    case 0: return {3, 4, -1, 3, 6};
    case 1:
    case 2:
    case 3: return {0, 2, -1, 0, 3};
    case 4: return {1, 3, -1, 1, 4};
    case 5:
    case 7:
    case 8: return {1, 5, 6, 1, 7};
    case 6: return {1, 3, 4, 1, 5};
    default: return {0, 0, -1, 0, 0};
    }
}

// Returns -1 for a button the layout lacks. ShowReadState also uses it in reverse, comparing each
// button's zone with the loaded one to find the button to mark.
int LedEZoneOfButton(int layout, int button)
{
    if (layout == 0) {
        // Layout 0 puts zone 3 on the first button, and zones 0 to 2 on the next three; elsewhere
        // button and zone number agree.
        static const int kZones[4] = {3, 0, 1, 2};
        return button >= 0 && button < 4 ? kZones[button] : -1;
    }
    if (layout < 1 || layout > 8 || button < 0 || button > 3)
        return -1;
    if (button == 2 && !(layout == 4 || layout == 5 || layout == 7 || layout == 8))
        return -1;
    if (button == 3 && !(layout == 5 || layout == 7 || layout == 8))
        return -1;
    return button;
}

// On these layouts the table and the frames hold the opposite of what the option box shows.
// SelectZone turns the value round on loading and WorkingSetting turns it back for sending and
// storing.
bool LedEOptionInverted(int layout)
{
    return layout == 3 || layout == 4 || layout == 5 || layout == 7 || layout == 8;
}

// State 0 is idle and blue, the other state red. An idle zone of layout 5 gets effect 23, speed
// 20, brightness 100 and direction 1; one of layout 1 gets effect 0, speed 50 and direction 0.
LedEZoneSetting LedEDefaultZone(int layout, int state)
{
    const bool newer = layout >= 3;
    const Rgb colour = state == 0 ? Rgb{0, 0, 255} : Rgb{255, 0, 0};
    LedEZoneSetting z = {};
    z.Effect = state == 0 ? (newer ? 23 : 0) : (newer ? 8 : 0);
    z.Red = z.Red2 = colour.r;
    z.Green = z.Green2 = colour.g;
    z.Blue = z.Blue2 = colour.b;
    z.Speed = newer ? 20 : 50;
    z.Brightness = 100;
    z.Direction = newer ? 1 : 0;
    // Positions in kColours: 5 is blue and 0 is red, matching the colour set above.
    z.ColourIndex = state == 0 ? 5 : 0;
    // Layout 6 stores the option as shown, the other layouts from 3 to 8 store it inverted; all of
    // them thus come up with the box value 1.
    z.Option = layout == 6 ? 1 : 0;
    z.DualColourIndex = state == 0 ? 1 : 0;
    return z;
}

// Only layouts 2 and 3 look at the sub-variant. A combination without a picture gives 0, which the
// caller has to expect.
UINT LedEBackgroundOf(int layout, int subVariant)
{
    switch (layout) {
    case 0: return IDB_LEDE_BG0;
    case 1: return IDB_LEDE_BG1;
    case 2: return subVariant == 0 ? IDB_LEDE_BG2 : subVariant == 1 ? IDB_LEDE_BG2B : 0;
    case 3: return subVariant == 0 ? IDB_LEDE_BG3 : subVariant == 2 ? IDB_LEDE_BG3B : 0;
    case 4: return IDB_LEDE_BG4;
    case 5: return IDB_LEDE_BG5;
    case 6: return IDB_LEDE_BG6;
    case 7: return IDB_LEDE_BG7;
    case 8: return IDB_LEDE_BG8;
    default: return 0;
    }
}

// No window is made here: the main window first sets the layout and card fields, then calls
// CreatePage. The bus has no device until then.
CLedEDlg::CLedEDlg(CWnd* mainWindow)
    : CBkDialogST(IDD_LEDE_DIALOG, mainWindow), m_main(mainWindow), m_bus(nullptr), Link(m_bus)
{
    // Codes 13 to 22 have no button, so buttons 13 and 14 stand for effects 23 and 24. ShowEffect
    // makes the same conversion and must change together with this table.
    static const int kEffects[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 23, 24};
    static const int kEffectIds[] = {IDC_LEDE_STATIC, IDC_LEDE_BREATH, IDC_LEDE_FLOW,    IDC_LEDE_STROBE,
                                     IDC_LEDE_RB,     IDC_LEDE_SHINE,  IDC_LEDE_RANDOM,  IDC_LEDE_SLIDE,
                                     IDC_LEDE_RAINBOW, IDC_LEDE_MARQUEE, IDC_LEDE_DRIP,  IDC_LEDE_DANCE,
                                     IDC_LEDE_SLIDE2, IDC_LEDE_DUET,   IDC_LEDE_PATH};
    for (int i = 0; i < 15; ++i) {
        int effect = kEffects[i];
        MapCommand(kEffectIds[i], BN_CLICKED, [this, effect] { OnEffect(effect); });
    }
    static const int kColourIds[] = {IDC_LEDE_RED,  IDC_LEDE_YELLOW, IDC_LEDE_PURPLE, IDC_LEDE_GREEN,
                                     IDC_LEDE_CYAN, IDC_LEDE_BLUE,   IDC_LEDE_WHITE};
    for (int i = 0; i < 7; ++i)
        MapCommand(kColourIds[i], BN_CLICKED, [this, i] { OnColour(i); });
    MapCommand(IDC_LEDE_CUSTOM, BN_CLICKED, &CLedEDlg::OnCustomColour);
    // The four preset ids must be consecutive, as must the zone button ids from IDC_LEDE_L0 below.
    for (int i = 0; i < 4; ++i)
        MapCommand(IDC_LEDE_DCLR0 + i, BN_CLICKED, [this, i] { OnDualColour(i); });
    MapCommand(IDC_LEDE_DCLR_CUSTOM, BN_CLICKED, &CLedEDlg::OnCustomPair);
    static const int kDirectionIds[] = {IDC_LEDE_LEFT, IDC_LEDE_RIGHT, IDC_LEDE_BACK, IDC_LEDE_IN, IDC_LEDE_OUT};
    for (int i = 0; i < 5; ++i)
        MapCommand(kDirectionIds[i], BN_CLICKED, [this, i] { OnDirection(i); });
    for (int i = 0; i < 4; ++i)
        MapCommand(IDC_LEDE_L0 + i, BN_CLICKED, [this, i] { OnZoneButton(i); });
    MapCommand(IDC_LEDE_FRONT, BN_CLICKED, [this] { OnFrontLogoRear(0); });
    MapCommand(IDC_LEDE_LOGO, BN_CLICKED, [this] { OnFrontLogoRear(1); });
    MapCommand(IDC_LEDE_REAR, BN_CLICKED, [this] { OnFrontLogoRear(2); });
    MapCommand(IDC_LEDE_IDLE, BN_CLICKED, [this] { OnState(true); });
    MapCommand(IDC_LEDE_ACTIVE, BN_CLICKED, [this] { OnState(false); });
    MapCommand(IDC_LEDE_MODE0, BN_CLICKED, [this] { OnMode(false); });
    MapCommand(IDC_LEDE_MODE1, BN_CLICKED, [this] { OnMode(true); });
    MapCommand(IDC_LEDE_SYNC_IN, BN_CLICKED, &CLedEDlg::OnSyncIndividual);
    MapCommand(IDC_LEDE_SYNC_SY, BN_CLICKED, &CLedEDlg::OnSyncAll);
    MapCommand(IDC_LEDE_EXT_IN, BN_CLICKED, &CLedEDlg::OnExternalIndividual);
    MapCommand(IDC_LEDE_EXT_SY, BN_CLICKED, &CLedEDlg::OnExternalSync);
    MapCommand(IDC_LEDE_CARD1, BN_CLICKED, [this] { OnCardTab(0); });
    MapCommand(IDC_LEDE_CARD2, BN_CLICKED, [this] { OnCardTab(1); });
    MapCommand(IDC_LEDE_NVLINK, BN_CLICKED, &CLedEDlg::OnNvLinkTab);
    MapCommand(IDC_LEDE_DEFAULT, BN_CLICKED, &CLedEDlg::OnDefault);
    MapCommand(IDC_LEDE_APPLY, BN_CLICKED, &CLedEDlg::OnApply);
    MapCommand(IDC_LEDE_RETURN, BN_CLICKED, [this] { ShowWindow(SW_HIDE); });
    // An owned window stays on screen when its owner hides: the page goes too.
    MapCommand(IDC_LEDE_MIN, BN_CLICKED, [this] {
        ShowWindow(SW_HIDE);
        OnWindowCommand(IDC_MINIMIZE);
    });
    MapCommand(IDC_LEDE_CLOSE, BN_CLICKED, [this] { OnWindowCommand(IDC_CLOSE); });
    SetSwallowEnterEscape(TRUE);
    ColourWindow.SetCompanion(this, this, ColorPickerViewHolder::PageE);
    DualColourWindow.SetCompanion(this);
}

CLedEDlg::~CLedEDlg() { ReleaseAudioMeter(); }

// Device, layout and card selection must be set before this call. The bus and the link are
// prepared ahead of Create because OnInitDialog already reads the controller through them.
BOOL CLedEDlg::CreatePage()
{
    m_bus = DeviceI2cBus(Device);
    SyncLink();
    return Create(IDD_LEDE_DIALOG, m_main);
}

// The page's fields can change between commands, so they are copied to the link before it is used.
// The link knows only cards 0 and 1; the bridge tab, SelectedCard 2, becomes 0 here.
void CLedEDlg::SyncLink()
{
    Link.LayoutType = LayoutType;
    Link.Linked = Linked != 0;
    Link.SelectedCard = SelectedCard == 1 ? 1 : 0;
}

BOOL CLedEDlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    // The template's caption names the window; the page draws its own.
    ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
    SetWindowPos(nullptr, 0, 0, 1000, 470, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetBackground();
    ActivateEasyMoveMode(TRUE);
    // The controls must be built before ReadState, which marks buttons and moves sliders to show
    // what it read.
    BuildPage();
    // The card whose layout the page was given: GPU 0 at start-up, the new
    // card when a GPU switch makes the page.
    ReadState(Device ? Device->CurrentIndex : 0);
    ApplyWindowOpacity(m_hWnd, Transparence, TransPercent);
    // Layout 2 gets no performance-state check; the others are checked once a second.
    if (LayoutType != 2)
        SetTimer(kPstateTimer, 1000);
    // A failure here doesn't stop the page: OpenAudioMeter starts its own retry timer.
    OpenAudioMeter();
    return TRUE;
}

void CLedEDlg::SetTransparency(int index, int enabled)
{
    TransPercent = index;
    Transparence = enabled;
    PassOpacityToColourWindows();
}

void CLedEDlg::OnMove(int x, int y)
{
    CBkDialogST::OnMove(x, y);
    // The main window stays under the page.
    RECT r = {};
    // The position is fetched again because x and y give the client area's corner, whereas
    // SetWindowPos needs the corner of the whole window.
    GetWindowRect(&r);
    if (m_main && m_main->m_hWnd)
        ::SetWindowPos(m_main->m_hWnd, nullptr, r.left, r.top, 1000, 470, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CLedEDlg::OnWindowCommand(int mainCommand)
{
    // The message is posted, so this handler has returned before the main window acts on it. The
    // control's handle goes along, as it would with a real click.
    if (m_main && m_main->m_hWnd)
        ::PostMessageW(m_main->m_hWnd, WM_COMMAND, MAKEWPARAM(mainCommand, BN_CLICKED),
                       LPARAM(::GetDlgItem(m_main->m_hWnd, mainCommand)));
}

// --- Reading the controller.

void CLedEDlg::ReadState(int gpu)
{
    // The link needs the current layout and card before it reads.
    SyncLink();
    bool audio = false;
    Link.ReadState(gpu, Table, FanSwitch, audio);
    // A read can only set the flag; OnDefault is what clears it.
    if (audio)
        AudioFlag = 1;
    ShowReadState(gpu);
}

void CLedEDlg::ShowReadState(int gpu)
{
    const LedELayoutZones zones = LedEZonesOf(LayoutType);
    const bool hasZones = LedEZoneCount(LayoutType) > 0;
    if (LayoutType == 0) {
        FrontButton.EnableWindow(TRUE);
        ZoneButtonOfState[0] = 0;
    } else if (hasZones) {
        FrontButton.EnableWindow(FALSE);
        ZoneButtonOfState[0] = 1;
    }
    // SavedZone is where SetSyncMode returns when synchronisation is switched off.
    if (LayoutType == 4 || LayoutType == 5 || LayoutType == 8)
        SavedZone = 1;
    else if (LayoutType == 6)
        SavedZone = 0;

    LightingOn = Table.On ? 1 : 0;
    ShowingIdle = 1;
    IdleButton.SetToggled(1);
    ActiveButton.SetToggled(0);
    ShowExternalPictures(false, false);
    int zone = zones.Individual;
    SyncActive = 0;
    Working.ExternalSwitch = 0;
    // The stored sync value is accepted only if the layout has a zone for it. Value 2 selects zone
    // 6 on layout 5, but layout 3 has no external zone, so there it is set back to 0 and the
    // individual zone is shown.
    if (Table.Sync == 1 && hasZones) {
        zone = zones.Sync;
        SyncActive = 1;
    } else if (Table.Sync == 2 && zones.External >= 0) {
        zone = zones.External;
        SyncActive = 1;
        ShowExternalPictures(true, true);
    } else {
        Table.Sync = 0;
    }
    ShowCardPicture(ExternalLayout(LayoutType) && Table.Sync == 0);
    // This must precede SelectZone, because ShowEffect decides from Working.Sync whether the
    // option box acts.
    Working.Sync = Table.Sync;
    // The zone is loaded whether the lighting is on or not, so that On
    // later restores the mode it was read in.
    SelectZone(0, zone);
    // A synchronised or external zone belongs to no button, so all four are then raised.
    for (int i = 0; i < 4; ++i)
        ZoneButtons[i].SetToggled(LedEZoneOfButton(LayoutType, i) == zone);
    OnSwitch.SetChecked(LightingOn);
    // SelectZone enables both sliders, so the controls of a dark card have to be greyed after it.
    EnableLightingControls(LightingOn != 0);

    if (AudioFlag && LayoutType != 2)
        SetTimer(kAudioTimer, 10);
    if (Linked && (gpu == 0 || gpu == 1)) {
        SelectedCard = gpu;
        CardButtons[0].SetToggled(gpu == 0);
        CardButtons[1].SetToggled(gpu == 1);
        CardButtons[2].SetToggled(0);
        SyncLink();
    }
}

void CLedEDlg::SelectCard(int card)
{
    SelectedCard = card == 1 ? 1 : 0;
    SyncLink();
    NvLinkPane.ShowWindow(SW_HIDE);
    SyncInButton.ShowWindow(SW_SHOW);
    SyncSyButton.ShowWindow(SW_SHOW);
    // This undoes the greying of the bridge tab. ReadState comes afterwards and greys the controls
    // again if the card turns out to be dark.
    EnableLightingControls(true);
    ReadState(SelectedCard);
}

// --- The working zone.

void CLedEDlg::SelectZone(int state, int zone)
{
    // An index out of range leaves the working zone and the controls as they were.
    if (zone < 0 || zone >= kLedEZones || state < 0 || state >= kLedEStates)
        return;
    const LedEZoneSetting& z = Table.Zones[state][zone];
    Working.Zone = uint8_t(zone);
    // Working is a copy. Edits reach the table only through OnApply, so loading a zone again drops
    // any that were not applied.
    Working.Setting = z;
    if (LedEOptionInverted(LayoutType))
        Working.Setting.Option = z.Option ? 0 : 1;
    Working.SavedSpeed = z.Speed;
    Working.SavedBrightness = z.Brightness;
    // A newly loaded zone starts with nothing remembered by the sliders.
    m_speedRemembered = m_brightRemembered = 0;

    SelectOne(DirectionButtons, 5, Working.Setting.Direction);
    // A custom colour is stored as index 8, while its button is at position 7.
    SelectOne(ColourButtons, 8, (Working.Setting.ColourIndex == 8 ? 7 : Working.Setting.ColourIndex));
    SelectOne(DualButtons, 5, Working.Setting.DualColourIndex);
    SpeedSlider.EnableWindow(TRUE);
    BrightnessSlider.EnableWindow(TRUE);
    // The sliders must hold the zone's values before ShowEffect runs, since SetSlider saves the
    // position it finds when the effect disables one.
    SpeedSlider.SetValue(Working.Setting.Speed, 1);
    BrightnessSlider.SetValue(Working.Setting.Brightness, 1);
    OptionSwitch.SetChecked(Working.Setting.Option);
    ShowEffect();
}

// The inverse of the option change in SelectZone: a zone loaded and applied unchanged keeps its
// stored option.
LedEZoneSetting CLedEDlg::WorkingSetting() const
{
    LedEZoneSetting z = Working.Setting;
    if (LedEOptionInverted(LayoutType))
        z.Option = Working.Setting.Option ? 0 : 1;
    return z;
}

// --- Sending.

void CLedEDlg::SendZone(uint8_t state)
{
    // Setting a timer with an id already in use restarts it, so repeated sends don't add timers.
    if (FollowsAudio(Working.Setting.Effect)) {
        AudioFlag = 1;
        SetTimer(kAudioTimer, 10);
    }
    SyncLink();
    // The frame carries the on flag and the sync value as well as the zone's setting, so
    // Working.Sync must be right before any send.
    Link.SendBlock(LedEZoneFrame(uint8_t(LightingOn), state, Working.Zone, Working.Sync, WorkingSetting()));
}

void CLedEDlg::SendIdleZone() { SendZone(0); }
void CLedEDlg::SendActiveZone() { SendZone(1); }

void CLedEDlg::SendOnOff()
{
    SyncLink();
    Link.SendBlock(LedEOnOffFrame(uint8_t(LightingOn)));
}

void CLedEDlg::OnApply()
{
    // The bridge takes the first colour only. Returning here also keeps that colour out of the
    // table of the card shown before.
    if (SelectedCard == 2) {
        if (Linked)
            SetNvLinkBridgeColour(m_bus, Working.Setting.Red, Working.Setting.Green, Working.Setting.Blue);
        return;
    }
    // While the lighting is off nothing is sent and nothing stored.
    if (!LightingOn)
        return;
    if (ShowingIdle)
        SendIdleZone();
    else
        SendActiveZone();
    // The whole record is kept, not only the effect, direction, speed and
    // brightness: a colour chosen here would otherwise come back stale when
    // the zone is loaded again, and the next change would send it.
    if (Working.Zone < kLedEZones)
        Table.Zones[ShowingIdle ? 0 : 1][Working.Zone] = WorkingSetting();
}

void CLedEDlg::SendFromRemote(int gpu, int zone, uint32_t rgb, int on, int state, int effect, int speed,
                              int brightness, int direction, int colourIndex, int sync)
{
    // The working zone and the table stay as they are; SetStateFromRemote is the counterpart that
    // changes the page and sends nothing.
    Link.SendFromRemote(gpu, zone, rgb, on, state, effect, speed, brightness, direction, colourIndex, sync);
}

void CLedEDlg::SetStateFromRemote(uint32_t rgb, int zone, int on, int effect, int direction, int colourIndex,
                                  int sync)
{
    Working.Setting.Effect = uint8_t(effect);
    Working.Zone = uint8_t(zone);
    // Red is the high byte of the 24-bit colour: 0x102030 gives 0x10, 0x20 and 0x30.
    Working.Setting.Red = uint8_t(rgb >> 16);
    Working.Setting.Green = uint8_t(rgb >> 8);
    Working.Setting.Blue = uint8_t(rgb);
    Working.Setting.ColourIndex = uint8_t(colourIndex);
    Working.Setting.Direction = uint8_t(direction);
    Working.Sync = uint8_t(sync);
    LightingOn = on ? 1 : 0;
    OnSwitch.SetChecked(LightingOn);
    EnableLightingControls(LightingOn != 0);
    if (LightingOn)
        SetSyncMode(false, sync == 1);
}

// --- On/off, synchronisation, Default.

void CLedEDlg::SetLightingOn(bool on)
{
    LightingOn = on ? 1 : 0;
    EnableLightingControls(on);
    // Enabling the controls takes no account of synchronisation, so the zone buttons are set
    // afterwards: they act with sync 0 and 2 and are greyed with 1.
    if (on) {
        const bool zonesFree = Working.Sync == 0;
        SyncActive = zonesFree ? 0 : 1;
        for (Button& b : ZoneButtons)
            b.EnableWindow(zonesFree || Working.Sync == 2);
        ShowExternalPictures(Working.Sync == 2 || (Working.Sync == 0 && Working.ExternalSwitch),
                             Working.Sync == 2);
    }
    // Only the on/off frame goes out; the zones are not sent again.
    SendOnOff();
}

void CLedEDlg::SetSyncMode(bool external, bool on)
{
    const LedELayoutZones zones = LedEZonesOf(LayoutType);
    if (on) {
        for (Button& b : ZoneButtons)
            b.EnableWindow(external);
        SetDirectionRow(Row::LeftRight);
        // The zone is saved before the next lines replace it with the shared one; switching
        // synchronisation off loads it again.
        SavedZone = Working.Zone;
        SyncActive = 1;
        if (external && zones.External >= 0) {
            // On layout 5 this is zone 6 with sync 2, while the other branch takes zone 5 with
            // sync 1. A layout without an external zone falls to that branch even if external is
            // true.
            Working.Zone = uint8_t(zones.External);
            Working.Sync = 2;
            ShowExternalPictures(true, true);
        } else {
            Working.Zone = uint8_t(zones.Sync);
            Working.Sync = 1;
            if (ExternalLayout(LayoutType)) {
                ExternalSync = 1;
                ShowCardPicture(true);
            }
        }
    } else {
        for (Button& b : ZoneButtons)
            b.EnableWindow(TRUE);
        // When the external part leaves synchronisation, ExternalSync says whether the value goes
        // back to 1 or to 0.
        Working.Sync = external && ExternalSync ? 1 : 0;
        SyncActive = 0;
        Working.Zone = uint8_t(SavedZone);
    }
    const uint8_t sync = Working.Sync;
    // Zone and sync value are both set by now, which ShowEffect needs. Nothing is sent: the button
    // handlers call OnApply afterwards, and OnDefault has sent its own frame.
    SelectZone(ShowingIdle ? 0 : 1, Working.Zone);
    Working.Sync = sync;
}

void CLedEDlg::OnSyncIndividual()
{
    if (!Acting())
        return;
    // When a shared zone is loaded, SavedZone is replaced by a fixed individual zone: on layout 4,
    // zone 3 is above the last individual zone 2, so the page returns to zone 1. If an individual
    // zone is already loaded, SavedZone stays.
    const int zone = Working.Zone;
    if (LayoutType == 0 && zone == 4) {
        SavedZone = 0;
    } else if (LayoutType >= 1 && LayoutType <= 4) {
        const int lastIndividual = LayoutType == 4 ? 2 : 1;
        if (zone > lastIndividual)
            SavedZone = LayoutType == 4 ? 1 : 0;
    } else if ((LayoutType == 5 || LayoutType == 7 || LayoutType == 8) && zone >= 4) {
        SavedZone = 1;
        for (Button& b : ZoneButtons)
            b.ShowWindow(SW_SHOW);
    } else if (LayoutType == 6 && zone >= 2) {
        SavedZone = 0;
        ZoneButtons[0].ShowWindow(SW_SHOW);
        ZoneButtons[1].ShowWindow(SW_SHOW);
    }
    if (ExternalLayout(LayoutType)) {
        Working.ExternalSwitch = 0;
        ShowExternalPictures(false, false);
    }
    // This loads the individual zone into Working, and OnApply then sends that zone with sync 0.
    SetSyncMode(false, false);
    SyncInButton.SetToggled(1);
    SyncSyButton.SetToggled(0);
    OnApply();
}

void CLedEDlg::OnSyncAll()
{
    if (!Acting())
        return;
    if (ExternalLayout(LayoutType)) {
        ApplyLayoutPictures();
        ShowExternalPictures(false, false);
    }
    // The shared zone's own stored setting is loaded and sent, not the setting of the zone shown
    // before.
    SetSyncMode(false, true);
    SyncInButton.SetToggled(0);
    SyncSyButton.SetToggled(1);
    OnApply();
}

void CLedEDlg::OnExternalIndividual()
{
    const LedELayoutZones zones = LedEZonesOf(LayoutType);
    if (!Acting() || zones.External < 0)
        return;
    Working.ExternalSwitch = 1;
    // The external part's individual zone: 2 on layout 6, 4 on layouts 5, 7 and 8.
    SavedZone = LayoutType == 6 ? 2 : 4;
    ShowExternalPictures(true, false);
    // This has to be worked out before SelectZone, which overwrites the Working.Zone it tests.
    Working.Sync = Working.Zone == zones.External || ExternalSync ? 1 : 0;
    SyncActive = 0;
    for (Button& b : ZoneButtons)
        b.EnableWindow(TRUE);
    const uint8_t sync = Working.Sync;
    SelectZone(ShowingIdle ? 0 : 1, SavedZone);
    Working.Sync = sync;
    OnApply();
}

void CLedEDlg::OnExternalSync()
{
    if (!Acting() || LedEZonesOf(LayoutType).External < 0)
        return;
    SavedZone = LayoutType == 6 ? 4 : 5;
    ShowExternalPictures(true, true);
    // Loads the external shared zone with sync 2: zone 4 on layout 6, zone 6 on layouts 5, 7 and
    // 8.
    SetSyncMode(true, true);
    OnApply();
}

void CLedEDlg::OnDefault()
{
    if (!Acting())
        return;
    SyncLink();
    // One frame resets the controller. Nothing is read back; the table is filled from
    // LedEDefaultZone, so those values are what the page shows from here on.
    Link.SendBlock(LedEDefaultsFrame());

    const LedELayoutZones zones = LedEZonesOf(LayoutType);
    for (int state = 0; state < kLedEStates; ++state)
        for (int zone = 0; zone < zones.ResetCount && zone < kLedEZones; ++zone)
            Table.Zones[state][zone] = LedEDefaultZone(LayoutType, state);

    ShowingIdle = 1;
    AudioFlag = 0;
    Working.Zone = uint8_t(zones.AfterDefault);
    SavedZone = zones.AfterDefault;
    SelectZone(0, LayoutType >= 4 ? 0 : zones.AfterDefault);
    // SelectZone has just set the working zone, to 0 from layout 4 on. It is put back because
    // SetSyncMode saves it as the zone to return to: zone 1 on layout 5. Which zone was loaded
    // doesn't matter, as all of a state's reset zones hold the same defaults.
    Working.Zone = uint8_t(zones.AfterDefault);
    if (LayoutType == 5 || LayoutType == 7 || LayoutType == 8)
        ShowExternalPictures(false, false);
    // The page ends up synchronised, and no zone frame follows the defaults frame.
    SetSyncMode(false, true);
    SyncInButton.SetToggled(0);
    SyncSyButton.SetToggled(1);
    ShowEffectGroup(false);
    ShowEffect();
    IdleButton.SetToggled(1);
    ActiveButton.SetToggled(0);
    Mode0Button.SetToggled(1);
    Mode1Button.SetToggled(0);
    Link.ForgetPstate();
    KillTimer(kAudioTimer);
    // Otherwise a later successful retry in OpenAudioMeter would start the feed again that was
    // just stopped.
    AudioFeedWaiting = false;
}

// --- The controls.

void CLedEDlg::OnEffect(int effect)
{
    if (!Acting())
        return;
    // The notice is modal, so the effect is taken and sent only after the user has closed it.
    if (FollowsAudio(effect) && AudioMsg == 0)
        ShowAudioNotice();
    Working.Setting.Effect = uint8_t(effect);
    // Effect 23 uses two colours, so the chosen preset is loaded into both. Index 4, the custom
    // pair, keeps the colours already there.
    if (effect == 23 && Working.Setting.DualColourIndex < 4) {
        TakePresetPair(Working.Setting, Working.Setting.DualColourIndex);
    }
    // The view comes before the send on purpose: SetDirectionRow may set a direction the effect
    // doesn't offer back to 0, and the frame has to carry the corrected value.
    ShowEffect();
    OnApply();
}

void CLedEDlg::OnColour(int index)
{
    // The bridge gets the preset straight from the table; the card's working colour and index are
    // not touched.
    if (SelectedCard == 2) {
        if (Linked)
            SetNvLinkBridgeColour(m_bus, kColours[index].r, kColours[index].g, kColours[index].b);
        return;
    }
    // An effect that takes no colour greys these buttons, and a command that arrives anyway is
    // ignored.
    if (!LightingOn || !ColourButtons[index].IsWindowEnabled())
        return;
    Working.Setting.ColourIndex = uint8_t(index);
    Working.Setting.Red = kColours[index].r;
    Working.Setting.Green = kColours[index].g;
    Working.Setting.Blue = kColours[index].b;
    SelectOne(ColourButtons, 8, index);
    OnApply();
}

void CLedEDlg::OnCustomColour()
{
    // On the bridge tab only the link counts, because the card's lighting and its effect don't
    // limit the bridge's colour.
    if (SelectedCard == 2 ? !Linked : (!LightingOn || !ColourButtons[7].IsWindowEnabled()))
        return;
    // Index and mark are set at once, but nothing is sent until the window answers through
    // OnColorApply.
    Working.Setting.ColourIndex = 8;
    SelectOne(ColourButtons, 8, 7);
    OpenColourWindow(ShowingIdle ? 0 : 1, Working.Zone, Working.Setting.Red, Working.Setting.Green, Working.Setting.Blue);
}

void CLedEDlg::OnDualColour(int index)
{
    if (!Acting() || !DualButtons[index].IsWindowEnabled())
        return;
    Working.Setting.DualColourIndex = uint8_t(index);
    TakePresetPair(Working.Setting, index);
    SelectOne(DualButtons, 5, index);
    OnApply();
}

void CLedEDlg::OnCustomPair()
{
    if (!Acting() || !DualButtons[4].IsWindowEnabled())
        return;
    // Index 4 marks the pair as custom, which stops OnEffect from loading a preset over it. The
    // colours follow through ApplyColourPair.
    Working.Setting.DualColourIndex = 4;
    SelectOne(DualButtons, 5, 4);
    OpenDualColourWindow();
}

void CLedEDlg::OnDirection(int direction)
{
    if (!Acting() || !DirectionButtons[direction].IsWindowEnabled())
        return;
    Working.Setting.Direction = uint8_t(direction);
    SelectOne(DirectionButtons, 5, direction);
    OnApply();
}

void CLedEDlg::OnZoneButton(int button)
{
    const int zone = LedEZoneOfButton(LayoutType, button);
    // While zones are synchronised there is no single zone to choose.
    if (!Acting() || SyncActive || zone < 0 || zone >= LedEZoneCount(LayoutType))
        return;
    SelectOne(ZoneButtons, 4, button);
    // Choosing a zone only loads it; the controller hears of it with the next change.
    SelectZone(ShowingIdle ? 0 : 1, zone);
}

void CLedEDlg::OnFrontLogoRear(int which)
{
    // Front, Logo and Rear are zones 0, 3 and 4, and a layout with fewer zones ignores the button.
    static const int kZones[3] = {0, 3, 4};
    const int zone = kZones[which];
    if (!Acting() || SyncActive || zone >= LedEZoneCount(LayoutType))
        return;
    // Idle and active each remember their own button.
    ZoneButtonOfState[ShowingIdle ? 0 : 1] = which;
    FrontButton.SetToggled(which == 0);
    LogoButton.SetToggled(which == 1);
    RearButton.SetToggled(which == 2);
    SelectZone(ShowingIdle ? 0 : 1, zone);
}

void CLedEDlg::OnState(bool idle)
{
    if (!Acting())
        return;
    ShowingIdle = idle ? 1 : 0;
    IdleButton.SetToggled(idle);
    ActiveButton.SetToggled(!idle);
    const uint8_t sync = Working.Sync;
    // The zone number stays and the other state's setting for it is loaded. Nothing is sent, and
    // changes to the first state that were not applied are lost.
    SelectZone(idle ? 0 : 1, Working.Zone);
    Working.Sync = sync;
}

void CLedEDlg::OnMode(bool extended)
{
    if (!Acting())
        return;
    Mode0Button.SetToggled(!extended);
    Mode1Button.SetToggled(extended);
    ShowEffectGroup(extended);
    // ShowEffectGroup shows and hides rows without regard to the effect, so ShowEffect runs after
    // it to put the colour rows and the option box right. The effect itself doesn't change.
    ShowEffect();
}

void CLedEDlg::OnCardTab(int card)
{
    if (!Linked)
        return;
    SelectOne(CardButtons, 3, card);
    SelectCard(card);
}

void CLedEDlg::OnNvLinkTab()
{
    if (!Linked || NvLinkTool)
        return;
    // From here OnApply, OnColour and OnCustomColour act for the bridge, and the on switch refuses
    // to turn on.
    SelectedCard = 2;
    SelectOne(CardButtons, 3, 2);
    OnSwitch.SetChecked(0);
    SyncInButton.ShowWindow(SW_HIDE);
    SyncSyButton.ShowWindow(SW_HIDE);
    EnableLightingControls(false);
    SpeedSlider.SetValue(SpeedSlider.GetMinimum(), 0);
    BrightnessSlider.SetValue(BrightnessSlider.GetMinimum(), 0);
    // The line that greyed everything also took the colour buttons, the one thing the bridge can
    // use, so they are enabled again.
    for (Button& b : ColourButtons)
        b.EnableWindow(TRUE);
    NvLinkPane.ShowWindow(SW_SHOW);
}

void CLedEDlg::OnOption()
{
    if (!Acting() || !OptionSwitch.IsWindowEnabled()) {
        // The click has already flipped the box, so it is set back to the working value.
        OptionSwitch.SetChecked(Working.Setting.Option);
        return;
    }
    Working.Setting.Option = uint8_t(OptionSwitch.GetChecked() ? 1 : 0);
    // On layout 2 the option changes the directions on offer: effect 9 has left and right with it
    // and all five without. This comes before OnApply because SetDirectionRow may change the
    // direction to be sent.
    if (LayoutType == 2) {
        const int e = Working.Setting.Effect;
        if ((Working.Setting.Option && (e == 9 || e == 10)) || (!Working.Setting.Option && (e == 8 || e == 23)))
            SetDirectionRow(Row::LeftRight);
        else if (!Working.Setting.Option)
            SetDirectionRow(Row::All);
    }
    OnApply();
}

void CLedEDlg::OnClick(CWnd* source)
{
    if (source == &OnSwitch) {
        if (SelectedCard == 2) {
            // The bridge has no on/off state: the switch goes back to off and no frame is sent.
            OnSwitch.SetChecked(0);
            return;
        }
        SetLightingOn(OnSwitch.GetChecked() != 0);
    } else if (source == &OptionSwitch) {
        OnOption();
    }
}

void CLedEDlg::OnValueChanged(int id, int value)
{
    // During a drag only the working copy and the number change; the frame goes out once, on
    // release.
    if (id == IDC_LEDE_SPEED)
        Working.Setting.Speed = uint8_t(value);
    else if (id == IDC_LEDE_BRIGHTNESS)
        Working.Setting.Brightness = uint8_t(value);
    else
        return;
    ShowSliderValue(id, value);
}

void CLedEDlg::OnValueReleased(int id, int)
{
    if ((id == IDC_LEDE_SPEED || id == IDC_LEDE_BRIGHTNESS) && Acting())
        OnApply();
}

// --- Effect groups and effect controls.

void CLedEDlg::ShowEffectGroup(bool extended)
{
    m_extendedGroup = extended;
    const bool newer = LayoutType >= 2;
    auto show = [](Button& b, bool shown) { b.ShowWindow(shown ? SW_SHOW : SW_HIDE); };
    // Effects 0 to 6 form the first group, 7 to 11 with 23 and 24 the second. Layout 2 leaves out
    // the two audio effects, 5 and 11.
    for (int e = 0; e <= 6; ++e)
        show(EffectButtons[e], !extended && !(e == 5 && LayoutType == 2));
    for (int e = 7; e <= 11; ++e)
        show(EffectButtons[e], extended && !(e == 11 && LayoutType == 2));
    // Effect 12 keeps a button in the array so that the positions match the codes, but it is not
    // shown in either group.
    show(EffectButtons[12], false);
    show(EffectButtons[13], extended && newer);
    show(EffectButtons[14], extended && newer);
    const bool option = extended && LedEOptionInverted(LayoutType);
    if (newer) {
        OptionSwitch.ShowWindow(option || (extended && LayoutType == 2) ? SW_SHOW : SW_HIDE);
        CircuitPicture.ShowWindow(option ? SW_SHOW : SW_HIDE);
    }
    // Layouts 0 to 2 have five directions; later ones show only the first two, even where
    // SetDirectionRow enables them all.
    const bool fiveWay = LayoutType <= 2;
    for (int i = 0; i < 5; ++i)
        show(DirectionButtons[i], extended && (i < 2 || fiveWay));
}

// ShowEffect applies its direction rules by effect only to these zones. On layouts 5 to 8 that is
// every zone, on layout 1 only zone 1.
bool CLedEDlg::StripZone() const
{
    const int z = Working.Zone;
    switch (LayoutType) {
    case 0: return z <= 2;
    case 1: return z == 1;
    case 2:
    case 3: return z <= 2;
    case 4: return z <= 3;
    default: return LayoutType >= 5 && LayoutType <= 8;
    }
}

void CLedEDlg::SetDirectionRow(Row row)
{
    // Only the buttons change here; Working.Setting.Direction keeps its value and is still sent.
    if (row == Row::Off) {
        for (Button& b : DirectionButtons) {
            b.EnableWindow(FALSE);
            b.SetToggled(0);
        }
        return;
    }
    const bool all = row == Row::All;
    for (int i = 0; i < 5; ++i)
        DirectionButtons[i].EnableWindow(i < 2 || all);
    // A direction the short row lacks falls back to 0, for example 3 when going from five
    // directions to two. The next OnApply sends and stores that.
    if (!all && Working.Setting.Direction >= 2)
        Working.Setting.Direction = 0;
    SelectOne(DirectionButtons, 5, Working.Setting.Direction);
}

// Keeps the user's value while an effect blocks a slider. With speed 50, effect 0 saves 50 and
// moves the slider to its minimum; effect 5 blocks it again but saves nothing, as remembered is
// already set; effect 1 then brings 50 back. A forced value of -1 leaves the position alone.
void CLedEDlg::SetSlider(SliderBar& slider, int& remembered, uint8_t& saved, bool enable, int forcedValue)
{
    if (enable) {
        if (remembered) {
            slider.SetValue(saved, 1);
            remembered = 0;
        }
        slider.EnableWindow(TRUE);
        return;
    }
    if (!remembered) {
        // The position must be read before the forced value replaces it.
        saved = uint8_t(slider.GetValue());
        remembered = 1;
    }
    if (forcedValue >= 0)
        slider.SetValue(forcedValue, 1);
    slider.EnableWindow(FALSE);
}

void CLedEDlg::SetOptionBox(bool enabled)
{
    OptionSwitch.EnableWindow(enabled);
    // A disabled box looks unchecked, but the working option keeps its value and is still sent.
    OptionSwitch.SetChecked(enabled ? Working.Setting.Option : 0);
}

// Fits the controls to the working effect. The result also depends on LayoutType, Working.Zone and
// Working.Sync, so these must be set first. Nothing is sent, though the direction may be corrected
// on the way.
void CLedEDlg::ShowEffect()
{
    static const char16_t* const kNames[25] = {
        u"STATIC", u"BREATHE", u"FADE",   u"WINK",  u"FLASH", u"SHINE", u"RANDOM", u"SLIDE", u"RAINBOW",
        u"MARQUEE", u"DRIP",   u"DANCE",  u"SLIDE", u"",      u"",      u"",       u"",      u"",
        u"",       u"",        u"",       u"",      u"",      u"DUET",  u"PATH"};
    const int e = Working.Setting.Effect;
    const bool newer = LayoutType >= 2;

    for (int i = 0; i < 15; ++i) {
        const int effect = i <= 12 ? i : (i == 13 ? 23 : 24);
        EffectButtons[i].SetToggled(effect == e);
    }
    // Effects up to 6 have no direction. For the rest all five buttons are enabled first, and the
    // zone rules below narrow the row where needed.
    if (e <= 6) {
        SetDirectionRow(Row::Off);
    } else {
        for (int i = 0; i < 5; ++i) {
            DirectionButtons[i].EnableWindow(TRUE);
            DirectionButtons[i].SetToggled(i == Working.Setting.Direction);
        }
    }
    // The two colour rows replace each other; below layout 2 there is no pair row, so effect 23
    // keeps the single colours.
    const bool dual = newer && e == 23;
    for (Button& b : ColourButtons)
        b.ShowWindow(dual ? SW_HIDE : SW_SHOW);
    for (Button& b : DualButtons)
        b.ShowWindow(dual ? SW_SHOW : SW_HIDE);
    if (dual) {
        OptionSwitch.ShowWindow(SW_SHOW);
        OptionSwitch.SetChecked(Working.Setting.Option);
    }
    Title.SetText(e >= 0 && e < 25 ? kNames[e] : u"");

    // Speed, brightness and colour row by effect: 1 enabled, 0 disabled,
    // -1 unchanged; speed 2: to its minimum and disabled; brightness 2: 0
    // and disabled.
    struct Rule {
        int effect, speed, brightness, colour;
    };
    // Effect 2, for example, leaves speed adjustable, sets brightness to 0 and greys it, and greys
    // the colours. Effect 23 has -1 for colour because the pair row stands in its place.
    static const Rule kRules[] = {{0, 2, 1, 1},  {1, 1, 1, 1},  {2, 1, 2, 0},  {3, 1, 1, 1},  {4, 1, 2, 0},
                                  {5, 0, 1, 1},  {6, 1, 1, 1},  {7, 1, 1, 1},  {8, 1, 2, 0},  {9, 1, 1, 1},
                                  {10, 1, 1, 1}, {11, 0, 1, 1}, {23, 1, 2, -1}, {24, 1, 1, 0}};
    const Rule* rule = nullptr;
    for (const Rule& r : kRules)
        if (r.effect == e)
            rule = &r;
    if (!rule)
        return; // effect 12 and unknown codes leave the controls as they are
    if (rule->speed == 1)
        SetSlider(SpeedSlider, m_speedRemembered, Working.SavedSpeed, true, -1);
    else
        SetSlider(SpeedSlider, m_speedRemembered, Working.SavedSpeed, false,
                  rule->speed == 2 ? SpeedSlider.GetMinimum() : -1);
    if (rule->brightness == 1)
        SetSlider(BrightnessSlider, m_brightRemembered, Working.SavedBrightness, true, -1);
    else
        SetSlider(BrightnessSlider, m_brightRemembered, Working.SavedBrightness, false, 0);
    if (rule->colour >= 0)
        for (Button& b : ColourButtons)
            b.EnableWindow(rule->colour != 0);

    // The direction row on the zones that carry a strip.
    const bool strip = StripZone();
    // Off the strip just these two zones lose the row; on other layouts it stays as set above.
    if (!strip && e >= 7) {
        if ((LayoutType == 0 && Working.Zone == 3) || (LayoutType == 1 && Working.Zone == 0))
            SetDirectionRow(Row::Off);
    } else if (strip) {
        switch (e) {
        case 7: SetDirectionRow(Row::All); break;
        // The effects differ by layout: 8 offers left and right up to layout 2 and all directions
        // after it, while 23 and 24 offer all directions only on layout 6.
        case 8: SetDirectionRow(LayoutType <= 2 ? Row::LeftRight : Row::All); break;
        case 9:
        case 10: SetDirectionRow(LayoutType == 2 && Working.Setting.Option ? Row::LeftRight : Row::All); break;
        case 11: SetDirectionRow(LayoutType == 2 && Working.Zone <= 1 ? Row::LeftRight : Row::All); break;
        case 23:
        case 24:
            if (LayoutType >= 2)
                SetDirectionRow(LayoutType == 6 ? Row::All : Row::LeftRight);
            break;
        default: break;
        }
    }

    // The option box.
    bool option = false;
    const bool optionEffect = e == 8 || e == 9 || e == 10 || e == 23;
    // On layout 2 the option belongs to the strip zones, or to effect 23 while synchronised.
    // Layouts 3 and 4 need sync 1, and layouts 5, 7 and 8 take sync 1 or 2.
    if (LayoutType == 2)
        option = ((e == 8 || e == 9 || e == 10 || e == 11) && strip) || (e == 23 && Working.Sync == 1);
    else if (LayoutType == 3 || LayoutType == 4)
        option = optionEffect && Working.Sync == 1;
    else if (LayoutType == 5 || LayoutType == 7 || LayoutType == 8)
        option = optionEffect && (Working.Sync == 1 || Working.Sync == 2);
    // The remaining layouts, 6 among them, don't have their box touched here.
    if (LayoutType >= 2 && LayoutType != 6 && LayoutType <= 8)
        SetOptionBox(option);
}

// --- Timers.

void CLedEDlg::CheckPstate()
{
    // The index is checked before it is used on the handle array; it can be out of range when no
    // GPU is selected.
    if (!Device || Device->CurrentIndex < 0 || Device->CurrentIndex >= Device->GpuCount)
        return;
    nv::NvU32 pstate = 0;
    // A failed query changes nothing, and the next tick asks again.
    if (nv::NvAPI_GPU_GetCurrentPstate(Device->GpuHandles[Device->CurrentIndex], &pstate) != nv::NVAPI_OK)
        return;
    SyncLink();
    Link.UpdatePstate(int(pstate));
}

void CLedEDlg::FeedAudio()
{
    float peak = 0;
    // A failed read sends no level at all, not a level of zero.
    if (!ReadAudioPeak(&peak))
        return;
    SyncLink();
    Link.SendAudioLevel(LedEAudioLevel(peak));
}

void CLedEDlg::OnTimer(UINT_PTR id)
{
    // While the controller's firmware is written it takes nothing else.
    const bool updating = FirmwareUpdateRunning && *FirmwareUpdateRunning;
    switch (id) {
    // Ticks during a firmware update are dropped, but the timers keep running, so checks and audio
    // levels resume without further action.
    case kPstateTimer:
        if (!updating)
            CheckPstate();
        break;
    case kAudioTimer:
        // Without a playback device a tick every 10 ms would read nothing.
        if (!audio::MeterOpen()) {
            // The flag tells OpenAudioMeter to start this timer again once a device can be opened.
            KillTimer(kAudioTimer);
            AudioFeedWaiting = true;
        } else if (!updating) {
            FeedAudio();
        }
        break;
    case kAudioRetryTimer:
        // A window timer repeats until killed. OpenAudioMeter sets it again if the device still
        // can't be opened, so each tick makes one attempt.
        KillTimer(kAudioRetryTimer);
        OpenAudioMeter();
        break;
    }
    CBkDialogST::OnTimer(id);
}
