/*
 * Runs a lighting page for up to two zones, logo and armor, on settings it shares with its owner
 * by reference. LoadState takes the controller's status into them, places the controls the first
 * time and has ShowZones enable what the zone type allows. Mode and colour clicks only change the
 * settings and wait for SendMode, while the two switches send at once through SendZones; both pass
 * their command to Write, which puts it on the I2C bus. The settings hold 0 for a lit zone, the
 * page's own flags hold 1, so each crossing between them inverts.
 */
#include "app3/LedADlg.h"

#include "app3/SettingsStore.h"
#include "gpu/ProfileFile.h"
#include "lighting3/I2cBus.h"
#include "res3/leda_ids.h"
#include "res3/resource.h"
#include "widgets/AppResources.h"
#include "widgets/ImageEx.h"

namespace {

constexpr int kPageWidth = 227;
constexpr int kPageHeight = 304;
constexpr uint8_t kPageBrightness = 0xFF; // the page's own Apply sends full brightness

// Pictures by LedAColour: red, yellow, green, cyan, blue, purple, white.
const char16_t* const kColourPictures[kLedAColourCount] = {u"Led_Red",  u"Led_Yellow", u"Led_Green", u"Led_Cyan",
                                                          u"Led_Blue", u"Led_Purple", u"Led_White"};
const char16_t* const kModePictures[4] = {u"Led_C_Static", u"Led_C_Breath", u"Led_C_Strobe", u"Led_C_Cycle"};
// The position is the mode number: button 3 stores Mode 3 and shows the fourth picture, so both
// tables must keep the same order.
const int kModeIds[4] = {IDC_LEDA_STATIC, IDC_LEDA_BREATH, IDC_LEDA_STROBE, IDC_LEDA_CYCLE};

std::u16string Resource(const std::u16string& name) { return g_AppResources.GetResourcePath(name + u".png"); }

// A button with its picture and, while selected, its "_H" picture.
void PlacePicture(Button& button, int x, int y, const char16_t* name)
{
    const std::u16string lit = Resource(std::u16string(name) + u"_H");
    button.SetImages(x, y, Resource(name), lit, std::u16string());
    button.SetToggleImages(x, y, lit, lit, lit);
}

} // namespace

// The settings object must outlive the page, and its owner sees each change at once.
CLedADlg::CLedADlg(CWnd* parent, LedASettings& settings) : CBkDialogST(IDD_LEDA_DIALOG, parent), Settings(settings)
{
    for (int i = 0; i < 4; ++i)
        MapCommand(kModeIds[i], BN_CLICKED, [this, i] { OnMode(i); });
    for (int i = 0; i < kLedAColourCount; ++i) {
        MapCommand(IDC_LEDA_LOGO_COLOUR0 + i, BN_CLICKED, [this, i] { OnLogoColour(i); });
        MapCommand(IDC_LEDA_ARMOR_COLOUR0 + i, BN_CLICKED, [this, i] { OnArmorColour(i); });
    }
    SetSwallowEnterEscape(TRUE);
    Create(IDD_LEDA_DIALOG, parent);
}

CLedADlg::~CLedADlg() = default;

void CLedADlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    // Mode ids come from a table, but colour ids are counted up from the first, so those controls
    // must stay consecutive.
    for (int i = 0; i < 4; ++i)
        DDX_Control(dx, kModeIds[i], ModeButtons[i]);
    for (int i = 0; i < kLedAColourCount; ++i) {
        DDX_Control(dx, IDC_LEDA_LOGO_COLOUR0 + i, LogoColours[i]);
        DDX_Control(dx, IDC_LEDA_ARMOR_COLOUR0 + i, ArmorColours[i]);
    }
    DDX_Control(dx, IDC_LEDA_LOGO_SWITCH, LogoSwitch);
    DDX_Control(dx, IDC_LEDA_ARMOR_SWITCH, ArmorSwitch);
    DDX_Control(dx, IDC_LEDA_MODE_CAPTION, ModeCaption);
    DDX_Control(dx, IDC_LEDA_COLOUR_CAPTION, ColourCaption);
    DDX_Control(dx, IDC_LEDA_LOGO_LABEL, LogoLabel);
    DDX_Control(dx, IDC_LEDA_ARMOR_LABEL, ArmorLabel);
}

BOOL CLedADlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, kPageWidth, kPageHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetBitmap(IDB_LIGHTING_BG);
    // The six setting bytes are the main window's and keep what it holds.
    ZoneType = kLedAUnknown;
    // With PageActive at 0, clicks on modes, colours and switches have no effect until LoadState
    // has found a usable zone type.
    LogoLit = ArmorLit = LogoRow = ArmorRow = PageActive = 0;
    DefaultSet = 1;
    return TRUE;
}

void CLedADlg::PlaceControls()
{
    // LoadState comes here each time; without this guard the buttons would join their groups
    // again.
    if (m_placed)
        return;
    m_placed = true;
    SetupImage(&ModeCaption, u"Led_A_Led.png", 90, 10);
    const int modeX[4] = {5, 80, 155, 5}, modeY[4] = {30, 30, 30, 55};
    for (int i = 0; i < 4; ++i) {
        PlacePicture(ModeButtons[i], modeX[i], modeY[i], kModePictures[i]);
        ModeGroup.AddButton(&ModeButtons[i]);
    }
    SetupImage(&ColourCaption, u"Led_A_Clr.png", 90, 80);
    SetupImage(&LogoLabel, u"Led_A_Logo.png", 2, 95);
    for (int i = 0; i < kLedAColourCount; ++i) {
        // Colours stand 19 pixels apart: index 6 lands at 55 + 114 = 169, just left of the switch
        // at 188.
        PlacePicture(LogoColours[i], 55 + 19 * i, 95, kColourPictures[i]);
        LogoGroup.AddButton(&LogoColours[i]);
    }
    // Passing this page brings the switch's clicks to OnClick.
    SetupCheckButtonImages(&LogoSwitch, u"Checked_H.png", u"Checked_D.png", u"Checked.png", 188, 95, this);
    SetupImage(&ArmorLabel, u"Led_A_Armor.png", 2, 130);
    for (int i = 0; i < kLedAColourCount; ++i) {
        PlacePicture(ArmorColours[i], 55 + 19 * i, 130, kColourPictures[i]);
        ArmorGroup.AddButton(&ArmorColours[i]);
    }
    SetupCheckButtonImages(&ArmorSwitch, u"Checked_H.png", u"Checked_D.png", u"Checked.png", 188, 130, this);
}

// The order matters: the lit flags are derived from the settings just taken, and ShowZones needs
// both the flags and the placed controls. A switch byte of 0 gives a lit flag of 1, any other
// value gives 0.
void CLedADlg::LoadState(const uint8_t* status)
{
    ZoneType = status[LedAStatusZoneType];
    // The controller's brightness byte is not taken: the page sends full
    // brightness and the profiles keep their own level.
    LedATakeStatus(status, Settings);
    // Both ways: a switch byte of this card says whether its zone is lit.
    LogoLit = Settings.LogoSwitch == 0;
    ArmorLit = Settings.ArmorSwitch == 0;
    PlaceControls();
    ShowZones();
}

// An index outside the row, such as a mode of 9 in the status, clears the selection instead of
// reaching the group.
void CLedADlg::Mark(GroupButton& group, int index, int count)
{
    if (index >= 0 && index < count)
        group.Select(index);
    else
        group.ClearSelection();
}

void CLedADlg::ShowZones()
{
    // Type 1 has the logo alone, type 2 both zones; any other type disables the whole page.
    const bool logo = ZoneType == 1 || ZoneType == 2;
    const bool armor = ZoneType == 2;
    SetupImage(&LogoLabel, logo ? u"Led_A_Logo_H.png" : u"Led_A_Logo.png", 2, 95);
    SetupImage(&ArmorLabel, armor ? u"Led_A_Armor_H.png" : u"Led_A_Armor.png", 2, 130);

    // The mode buttons go with the logo, since no type has the armor without it.
    ModeGroup.SetEnabled(logo);
    LogoGroup.SetEnabled(logo);
    ArmorGroup.SetEnabled(armor);
    if (logo) {
        Mark(ModeGroup, Settings.Mode, 4);
        Mark(LogoGroup, Settings.LogoColour, kLedAColourCount);
    } else {
        ModeGroup.ClearSelection();
        LogoGroup.ClearSelection();
    }
    if (armor)
        Mark(ArmorGroup, Settings.ArmorColour, kLedAColourCount);
    else
        ArmorGroup.ClearSelection();

    LogoSwitch.EnableWindow(logo);
    ArmorSwitch.EnableWindow(armor);
    if (logo)
        LogoSwitch.SetChecked(LogoLit);
    if (armor)
        ArmorSwitch.SetChecked(ArmorLit);
    // The colour rows act for the zones this card has.
    LogoRow = logo;
    ArmorRow = armor;
    // The logo is present in both usable types, so it also decides whether the page acts at all.
    PageActive = logo;
    for (CWnd* w : std::initializer_list<CWnd*>{&LogoSwitch, &ArmorSwitch})
        if (w->m_hWnd)
            w->Invalidate();
}

// Only stores the choice; the controller hears of it with the next mode command.
void CLedADlg::OnMode(int mode)
{
    if (PageActive)
        Settings.Mode = static_cast<uint8_t>(mode);
}

void CLedADlg::OnLogoColour(int colour)
{
    if (LogoRow && PageActive)
        Settings.LogoColour = static_cast<uint8_t>(colour);
}

void CLedADlg::OnArmorColour(int colour)
{
    if (ArmorRow && PageActive)
        Settings.ArmorColour = static_cast<uint8_t>(colour);
}

// The switch has already changed its mark when it reports here. A refused click therefore restores
// the mark from the lit flag, and an accepted one reads the new mark.
void CLedADlg::OnClick(CWnd* source)
{
    if (source == &LogoSwitch) {
        if (!PageActive) {
            LogoSwitch.SetChecked(LogoLit); // a switch that does not act stays as it was
            return;
        }
        LogoLit = LogoSwitch.GetChecked() ? 1 : 0;
        // Inverted on purpose: a checked switch gives LogoLit 1 and LogoSwitch 0.
        Settings.LogoSwitch = LogoLit ? 0 : 1;
        SendZones();
    } else if (source == &ArmorSwitch) {
        // PageActive is also set for type 1, which has no armor, so the type is tested as well.
        if (!(ZoneType == 2 && PageActive)) {
            ArmorSwitch.SetChecked(ArmorLit);
            return;
        }
        ArmorLit = ArmorSwitch.GetChecked() ? 1 : 0;
        Settings.ArmorSwitch = ArmorLit ? 0 : 1;
        SendZones();
    }
}

// Callers check Device first. The call holds the wait cursor and the mouse capture until the
// command has gone out, then gives both back.
void CLedADlg::Write(const LedCommand& command, uint32_t pauseMs)
{
    Command = command;
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    SetCapture();
    DeviceI2cBus bus(Device);
    SendLedACommand(bus, -1, Command, pauseMs);
    ReleaseCapture();
    SetCursor(previous);
}

// One command carries both switch bytes, so changing one zone sends the other's present state
// along. If the command can't be built, nothing is sent.
void CLedADlg::SendZones()
{
    LedCommand command;
    if (Device && LedAZonesCommand(Settings.LogoSwitch, Settings.ArmorSwitch, command))
        Write(command, kLedAZonesPauseMs);
}

void CLedADlg::SendMode()
{
    LedCommand command;
    if (Device && PageActive &&
        LedAModeCommand(Settings.Mode, Settings.LogoColour, Settings.ArmorColour, kPageBrightness, command))
        Write(command, kLedAModePauseMs);
}

// Sends the controller's own reset first, then sets the settings to match: with DefaultSet nonzero
// a red cycle, otherwise static white.
void CLedADlg::ResetDefaults()
{
    if (!Device || !PageActive)
        return;
    Write(LedADefaultsCommand(), kLedADefaultsPauseMs);
    // The controller's reset stands for a mode and zone command.
    if (DefaultSet)
        Settings.Mode = LedACycle, Settings.LogoColour = Settings.ArmorColour = LedARed;
    else
        Settings.Mode = LedAStatic, Settings.LogoColour = Settings.ArmorColour = LedAWhite;
    Settings.Bright = kLedAMaxLevel;
    // Zero means lit here, hence the flags of 1 below.
    Settings.LogoSwitch = Settings.ArmorSwitch = 0;
    LogoLit = ArmorLit = 1;
    ShowZones();
}

// Works from its arguments alone: the settings and the page stay unchanged, and PageActive is not
// asked.
void CLedADlg::SendModeWith(int mode, int gpu, int logoColour, int armorColour, int level)
{
    if (!Device)
        return;
    DeviceI2cBus bus(Device);
    SendLedAModeWith(bus, gpu, mode, logoColour, armorColour, level);
}

// For use after the switch bytes were changed from outside the page: flags and marks follow them,
// and nothing is sent.
void CLedADlg::TakeSwitchBytes()
{
    LogoLit = Settings.LogoSwitch == 0;
    ArmorLit = Settings.ArmorSwitch == 0;
    if (LogoSwitch.m_hWnd) {
        LogoSwitch.SetChecked(LogoLit);
        LogoSwitch.Invalidate();
    }
    if (ArmorSwitch.m_hWnd) {
        ArmorSwitch.SetChecked(ArmorLit);
        ArmorSwitch.Invalidate();
    }
}

// The switches go out before the mode. SendMode still holds back while the page is inactive;
// SendZones asks only for a device.
void CLedADlg::SendAll()
{
    TakeSwitchBytes();
    SendZones();
    SendMode();
}

void CLedADlg::RestoreFromConfig()
{
    // The zone type comes from LoadState, so that must have run before anything can be restored.
    if (!Device || (ZoneType != 1 && ZoneType != 2))
        return;
    ProfileRecord record = {};
    record.SetSection(GpuSectionName(Device->CurrentIndex, GpuSectionKind::StartOc));
    // LedASettingsFromKeys takes its six numbers by position, so this order must match what it
    // expects.
    const int slots[6] = {ProfileSlot::LedMode,   ProfileSlot::LedRgb0, ProfileSlot::LedRgb1,
                          ProfileSlot::LedBright, ProfileSlot::LedLogo, ProfileSlot::LedArmor};
    int32_t six[6] = {};
    for (int slot : slots) {
        const char16_t* key = ProfileSlotKey(slot);
        // The record starts zeroed and the copy stops one short of the size, so the key always
        // ends in a zero.
        for (int i = 0; key[i] && i < kProfileTextSize - 1; ++i)
            record.Key[slot][i] = key[i];
    }
    // A missing file or key reads as 0, as the section a first run writes.
    ProfileFile(ConfigPath.Str()).ReadProfile(record);
    for (int i = 0; i < 6; ++i)
        six[i] = record.Number[slots[i]];
    // Assigns through the reference, so the owner's settings are replaced too.
    Settings = LedASettingsFromKeys(six);
    SendAll();
}
