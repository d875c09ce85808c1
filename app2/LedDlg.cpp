/*
 * Runs the lighting page by keeping six setting bytes, drawing them as button pictures and
 * captions, and turning them into controller commands. Bytes arrive from a probe's status block,
 * the configuration file or a click, and ShowZones or one of the row methods then redraws what
 * they affect. ShowZones also decides PageActive, which the click handlers test before they change
 * anything. Commands pass through Write, which needs Device and ControllerKind to have been set by
 * the page's creator. LoadState has to come before RestoreFromConfig, because the restore depends
 * on the zone type.
 */
#include "app2/LedDlg.h"

#include "app2/BrenvaltoDlg.h"
#include "gdi/GdiHelpers.h"
#include "gpu/ProfileFile.h"
#include "lighting2/Edition2Bus.h"
#include "res2/led2_ids.h"
#include "res2/pictures2_ids.h"

namespace brv2 {

namespace {

constexpr int kPageWidth = 318;
constexpr int kPageHeight = 327;
// Lowest id of nine consecutive caption bitmaps; ShowCaption subtracts it from a resource id to
// find the handle in Captions.
constexpr int kCaptionFirst = IDB2_LED_LOGO_UNUSED;

// Base names in the order of the mode values and of the mode buttons' ids. A "_H" suffix marks the
// chosen mode, "_D" the unavailable look.
const char* const kModePictures[4] = {"Led_Static", "Led_Breath", "Led_Strobe", "Led_Cycle"};
// The index is the colour value stored in Settings, so reordering the names would make the page
// show another colour than the one sent.
const char* const kColourPictures[kLedAColourCount] = {"Led_Red",  "Led_Yellow", "Led_Green", "Led_Cyan",
                                                      "Led_Blue", "Led_Purple", "Led_White"};

struct Place {
    int id;
    int x, y, width, height;
};

// Client pixels; a row of colours or levels starts at its first control.
constexpr Place kPlaces[] = {
    {IDC2_LED_STATIC, 34, 81, 46, 12},        {IDC2_LED_BREATH, 34, 108, 68, 12},
    {IDC2_LED_STROBE, 34, 136, 52, 12},       {IDC2_LED_CYCLE, 34, 162, 44, 12},
    {IDC2_LED_LOGO_CAPTION, 150, 81, 10, 10}, {IDC2_LED_LOGO_SWITCH, 220, 81, 52, 14},
    {IDC2_LED_ARMOR_CAPTION, 150, 121, 10, 10}, {IDC2_LED_ARMOR_SWITCH, 220, 121, 52, 14},
    {IDC2_LED_BRIGHT_CAPTION, 150, 162, 10, 10}, {IDC2_LED_DEFAULT, 164, 255, 64, 20},
    {IDC2_LED_APPLY, 235, 255, 64, 20},
};

}  // namespace

CLedDlg::CLedDlg(CWnd* parent) : CBkDialogST(IDD2_LED, parent)
{
    // These loops need consecutive control ids. Each handler captures i by value, so it keeps its
    // own index after the loop has ended.
    for (int i = 0; i < 4; ++i)
        MapCommand(IDC2_LED_STATIC + i, BN_CLICKED, [this, i] { OnMode(i); });
    for (int i = 0; i < kLedAColourCount; ++i) {
        MapCommand(IDC2_LED_LOGO_COLOUR0 + i, BN_CLICKED, [this, i] { OnLogoColour(i); });
        MapCommand(IDC2_LED_ARMOR_COLOUR0 + i, BN_CLICKED, [this, i] { OnArmorColour(i); });
    }
    for (int i = 0; i <= kLedAMaxLevel; ++i)
        MapCommand(IDC2_LED_BRIGHT0 + i, BN_CLICKED, [this, i] { OnBright(i); });
    MapCommand(IDC2_LED_LOGO_SWITCH, BN_CLICKED, &CLedDlg::OnLogoSwitch);
    MapCommand(IDC2_LED_ARMOR_SWITCH, BN_CLICKED, &CLedDlg::OnArmorSwitch);
    MapCommand(IDC2_LED_DEFAULT, BN_CLICKED, &CLedDlg::OnDefault);
    MapCommand(IDC2_LED_APPLY, BN_CLICKED, &CLedDlg::OnApply);
    SetSwallowEnterEscape(TRUE);
    // Creation comes last because the dialog receives WM_INITDIALOG before the call returns, and
    // OnInitDialog then fills members of this class. Device and ControllerKind are still null at
    // that point.
    Create(IDD2_LED, parent);
}

CLedDlg::~CLedDlg()
{
    // The caption controls show the bitmaps until they are gone.
    if (m_hWnd)
        DestroyWindow();
    for (HBITMAP& bitmap : Captions)
        if (bitmap) {
            // LoadBitmapW gives the caller ownership, and a static control does not free a bitmap
            // set with STM_SETIMAGE.
            DeleteObject(bitmap);
            bitmap = nullptr;
        }
}

void CLedDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    // The array index equals the offset from the first id here and in the rows below, which lets
    // the drawing code address a button by its setting value.
    for (int i = 0; i < 4; ++i)
        DDX_Control(dx, IDC2_LED_STATIC + i, ModeButtons[i]);
    DDX_Control(dx, IDC2_LED_LOGO_SWITCH, LogoSwitch);
    for (int i = 0; i < kLedAColourCount; ++i)
        DDX_Control(dx, IDC2_LED_LOGO_COLOUR0 + i, LogoColours[i]);
    DDX_Control(dx, IDC2_LED_ARMOR_SWITCH, ArmorSwitch);
    for (int i = 0; i < kLedAColourCount; ++i)
        DDX_Control(dx, IDC2_LED_ARMOR_COLOUR0 + i, ArmorColours[i]);
    for (int i = 0; i <= kLedAMaxLevel; ++i)
        DDX_Control(dx, IDC2_LED_BRIGHT0 + i, BrightButtons[i]);
    DDX_Control(dx, IDC2_LED_DEFAULT, DefaultButton);
    DDX_Control(dx, IDC2_LED_APPLY, ApplyButton);
    DDX_Control(dx, IDC2_LED_LOGO_CAPTION, CaptionPictures[kLogoCaption]);
    DDX_Control(dx, IDC2_LED_ARMOR_CAPTION, CaptionPictures[kArmorCaption]);
    DDX_Control(dx, IDC2_LED_BRIGHT_CAPTION, CaptionPictures[kBrightCaption]);
}

BOOL CLedDlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    ResourcesFolder = CString(ResourcesFolderOf(m_hWnd));
    SetWindowPos(nullptr, 0, 0, kPageWidth, kPageHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetBitmap(IDB2_LED_BG);
    // Kept in id order for ShowCaption. A bitmap that fails to load leaves a null entry, which the
    // destructor skips.
    for (int i = 0; i < 9; ++i)
        Captions[i] = LoadBitmapW(BrvGetInstanceHandle(), MAKEINTRESOURCEW(kCaptionFirst + i));
    // Everything is unknown and inactive until LoadState brings a status, so early clicks change
    // and send nothing.
    ZoneType = kLedAUnknown;
    Settings = {kLedAUnknown, kLedAUnknown, kLedAUnknown, kLedAUnknown, kLedAUnknown, kLedAUnknown};
    LogoLit = ArmorLit = LogoRowEnabled = ArmorRowEnabled = BrightRowEnabled = PageActive = 0;
    LayoutControls();
    return TRUE;
}

void CLedDlg::LayoutControls()
{
    for (const Place& place : kPlaces)
        if (CWnd* control = GetDlgItem(place.id))
            control->MoveWindow(place.x, place.y, place.width, place.height);
    // Seven colours at a step of 20 put the left edges at 150, 170 and so on up to 270, with the
    // Armor row under the Logo row.
    for (int i = 0; i < kLedAColourCount; ++i) {
        if (CWnd* logo = GetDlgItem(IDC2_LED_LOGO_COLOUR0 + i))
            logo->MoveWindow(150 + 20 * i, 96, 16, 16);
        if (CWnd* armor = GetDlgItem(IDC2_LED_ARMOR_COLOUR0 + i))
            armor->MoveWindow(150 + 20 * i, 137, 16, 16);
    }
    // Eight levels at a step of 18 run from 150 to 276; the last one ends at 288, inside the page
    // width of 318.
    for (int i = 0; i <= kLedAMaxLevel; ++i)
        if (CWnd* level = GetDlgItem(IDC2_LED_BRIGHT0 + i))
            level->MoveWindow(150 + 18 * i, 180, 12, 22);
}

// ---- pictures ----

std::u16string CLedDlg::Picture(const std::string& name) const
{
    return (ResourcesFolder + CString::FromUtf8(name + ".ico")).Str();
}

void CLedDlg::ShowIcons(CButtonST& button, const std::string& normal, const std::string& hover)
{
    // With two pictures, the hover one is the first argument of SetIconFiles and the normal one
    // the second.
    if (hover.empty())
        button.SetIconFiles(Picture(normal));
    else
        button.SetIconFiles(Picture(hover), Picture(normal));
}

void CLedDlg::ShowColourRow(CButtonST* row, int colour)
{
    // An unknown colour must not index the row, so it gives the unavailable look instead of a row
    // with nothing marked.
    if (colour < 0 || colour >= kLedAColourCount) {
        ShowColourRowUnavailable(row);
        return;
    }
    // Colour 2 gives "Led_Green_H" on the third button and the plain names on the other six.
    for (int i = 0; i < kLedAColourCount; ++i)
        ShowIcons(row[i], std::string(kColourPictures[i]) + (i == colour ? "_H" : ""));
}

void CLedDlg::ShowColourRowUnavailable(CButtonST* row)
{
    for (int i = 0; i < kLedAColourCount; ++i)
        ShowIcons(row[i], "Led_Clr_D");
}

void CLedDlg::ShowBrightRow(int level)
{
    // Unlike the colours, the upper bound is itself a valid level, so the test is "greater than"
    // and the loops use "up to and including".
    if (level < 0 || level > kLedAMaxLevel) {
        ShowBrightRowUnavailable();
        return;
    }
    for (int i = 0; i <= kLedAMaxLevel; ++i)
        ShowIcons(BrightButtons[i], "Led_Bright" + std::to_string(i) + (i == level ? "_H" : ""));
}

void CLedDlg::ShowBrightRowUnavailable()
{
    for (int i = 0; i <= kLedAMaxLevel; ++i)
        ShowIcons(BrightButtons[i], "Led_Bright" + std::to_string(i) + "_D");
}

void CLedDlg::ShowSwitch(CButtonST& button, uint8_t switchByte)
{
    // The byte counts as "dark": 0 shows the zone on, 1 shows it off, and any other value gets the
    // unavailable picture.
    ShowIcons(button, switchByte == 0 ? "Led_ON" : switchByte == 1 ? "Led_OFF" : "Led_OnOffD");
}

void CLedDlg::ShowSwitchUnavailable(CButtonST& button) { ShowIcons(button, "Led_OnOffD"); }

void CLedDlg::ShowCommands(bool available)
{
    if (available) {
        ShowIcons(DefaultButton, "Adv_Default", "Adv_Default_H");
        ShowIcons(ApplyButton, "Adv_Apply", "Adv_Apply_H");
    } else {
        ShowIcons(DefaultButton, "Adv_Default_D");
        ShowIcons(ApplyButton, "Adv_Apply_D");
    }
}

void CLedDlg::ShowCaption(int caption, int bitmap)
{
    CWnd& picture = CaptionPictures[caption];
    const int index = bitmap - kCaptionFirst;
    // An id outside the nine loaded bitmaps, or a control without a window, leaves the caption as
    // it was.
    if (picture.m_hWnd && index >= 0 && index < 9)
        picture.SendMessage(STM_SETIMAGE, IMAGE_BITMAP, LPARAM(Captions[index]));
}

// ---- state ----

void CLedDlg::LoadState(const uint8_t* status)
{
    // Set before ShowZones, which chooses between the active and the inactive page by this value.
    ZoneType = status[LedAStatusZoneType];
    // This page shows the controller's level.
    Settings.Bright = static_cast<uint8_t>(status[LedAStatusBrightness] >> 5);
    LedATakeStatus(status, Settings);
    // Both ways: an earlier card's lit zone must not make the first click
    // on this card's dark one send "dark" again.
    LogoLit = Settings.LogoSwitch == 0;
    ArmorLit = Settings.ArmorSwitch == 0;
    ShowZones();
}

void CLedDlg::ShowZones()
{
    // Type 1 has the Logo zone and type 2 adds Armor. UpdateModeIcons covers captions, colour rows
    // and levels for both, leaving the switches and command buttons to this branch.
    if (ZoneType == 1 || ZoneType == 2) {
        UpdateModeIcons();
        ShowSwitch(LogoSwitch, Settings.LogoSwitch);
        if (ZoneType == 2)
            ShowSwitch(ArmorSwitch, Settings.ArmorSwitch);
        else
            ShowSwitchUnavailable(ArmorSwitch);
        ShowCommands(true);
        PageActive = 1;
        return;
    }
    // No zones: the mode buttons stay as they are.
    ShowColourRowUnavailable(LogoColours);
    ShowColourRowUnavailable(ArmorColours);
    ShowBrightRowUnavailable();
    ShowSwitch(LogoSwitch, Settings.LogoSwitch);
    ShowSwitch(ArmorSwitch, Settings.ArmorSwitch);
    ShowCaption(kLogoCaption, IDB2_LED_LOGO_NONE);
    ShowCaption(kArmorCaption, IDB2_LED_ARMOR_NONE);
    ShowCaption(kBrightCaption, IDB2_LED_BRIGHT_NONE);
    ShowCommands(false);
    // The row flags may still be set from an earlier card; this flag alone is enough to stop their
    // handlers.
    PageActive = 0;
}

void CLedDlg::UpdateModeIcons()
{
    const int mode = Settings.Mode;
    // A mode beyond Cycle, such as the unknown value, marks no button. The method returns before
    // touching the rows, and a click on a mode button then draws them.
    if (mode > LedACycle) {
        for (int i = 0; i < 4; ++i)
            ShowIcons(ModeButtons[i], std::string(kModePictures[i]) + "_D");
        return;
    }
    for (int i = 0; i < 4; ++i)
        ShowIcons(ModeButtons[i], std::string(kModePictures[i]) + (i == mode ? "_H" : ""));

    // The level counts in Static only.
    if (mode == LedAStatic) {
        ShowCaption(kBrightCaption, IDB2_LED_BRIGHT_ON);
        ShowBrightRow(Settings.Bright);
        BrightRowEnabled = 1;
    } else {
        ShowCaption(kBrightCaption, IDB2_LED_BRIGHT_UNUSED);
        ShowBrightRowUnavailable();
        BrightRowEnabled = 0;
    }

    // Cycle uses no colour; the stored ones show again with another mode.
    const bool colours = mode != LedACycle;
    ShowCaption(kLogoCaption, colours ? IDB2_LED_LOGO_ON : IDB2_LED_LOGO_UNUSED);
    if (colours)
        ShowColourRow(LogoColours, Settings.LogoColour);
    else
        ShowColourRowUnavailable(LogoColours);
    // The flag follows the picture, so a click on a row shown as unavailable cannot overwrite the
    // stored colour.
    LogoRowEnabled = colours;
    if (ZoneType == 2) {
        ShowCaption(kArmorCaption, colours ? IDB2_LED_ARMOR_ON : IDB2_LED_ARMOR_UNUSED);
        if (colours)
            ShowColourRow(ArmorColours, Settings.ArmorColour);
        else
            ShowColourRowUnavailable(ArmorColours);
        ArmorRowEnabled = colours;
    } else {
        // A card without the Armor zone.
        ShowCaption(kArmorCaption, IDB2_LED_ARMOR_NONE);
        ShowColourRowUnavailable(ArmorColours);
        // Without this, an Armor row enabled for an earlier card would still take clicks here.
        ArmorRowEnabled = 0;
    }
}

// ---- user actions ----

void CLedDlg::OnMode(int mode)
{
    if (!PageActive)
        return;
    // Only the byte and the pictures change; colours and level keep their values, so trying
    // several modes loses nothing.
    Settings.Mode = static_cast<uint8_t>(mode);
    UpdateModeIcons();
}

void CLedDlg::OnLogoColour(int colour)
{
    if (LogoRowEnabled && PageActive)
        ChooseColour(Settings.LogoColour, LogoColours, colour);
}

void CLedDlg::OnArmorColour(int colour)
{
    if (ArmorRowEnabled && PageActive)
        ChooseColour(Settings.ArmorColour, ArmorColours, colour);
}

// The caller passes one zone's setting by reference with the matching row, so the byte and its
// picture change together.
void CLedDlg::ChooseColour(uint8_t& setting, CButtonST* row, int colour)
{
    setting = static_cast<uint8_t>(colour);
    ShowColourRow(row, colour);
}

void CLedDlg::OnBright(int level)
{
    if (!BrightRowEnabled || !PageActive)
        return;
    Settings.Bright = static_cast<uint8_t>(level);
    ShowBrightRow(level);
}

void CLedDlg::OnLogoSwitch()
{
    if (PageActive)
        ToggleZone(Settings.LogoSwitch, LogoLit, LogoSwitch);
}

void CLedDlg::OnArmorSwitch()
{
    // The zone type is tested as well because a card with the Logo zone alone still has an active
    // page.
    if (ZoneType == 2 && PageActive)
        ToggleZone(Settings.ArmorSwitch, ArmorLit, ArmorSwitch);
}

void CLedDlg::ToggleZone(uint8_t& switchByte, int& lit, CButtonST& button)
{
    // The switch byte says "dark" (1) when the zone was lit.
    switchByte = static_cast<uint8_t>(lit);
    // Flipped after the copy above. A lit zone (1) gives switch byte 1, lit 0 and the "off"
    // picture; the next click gives byte 0, lit 1 and the "on" picture.
    lit = !lit;
    ShowSwitch(button, switchByte);
    // One command carries both zones' switch bytes, so the other zone is sent again with its
    // present state.
    SendZones();
}

void CLedDlg::OnDefault()
{
    if (PageActive)
        ResetDefaults();
}

void CLedDlg::OnApply()
{
    if (PageActive)
        SendMode();
}

// ---- commands ----

void CLedDlg::Write(const LedCommand& command, uint32_t pauseMs)
{
    // ControllerKind points at the main window's variable, so a GPU switch is seen here without
    // telling the page. Any kind but the simple one gets no transfer.
    if (!Device || !ControllerKind || *ControllerKind != kSimpleLedController)
        return;
    // The member keeps the last command handed to the bus after the caller's local copy is gone.
    Command = command;
    Edition2I2cBus bus(Device);
    bus.Enabled = true;
    SendLedACommand(bus, -1, Command, pauseMs);
}

void CLedDlg::SendZones()
{
    LedCommand command;
    // The builder can refuse the bytes, for example when a switch is still unknown; then nothing
    // is written.
    if (LedAZonesCommand(Settings.LogoSwitch, Settings.ArmorSwitch, command))
        Write(command, kLedAZonesPauseMs);
}

void CLedDlg::SendMode()
{
    LedCommand command;
    // The page state is tested here too, because SendAll calls this without a test of its own.
    if (PageActive &&
        LedAModeCommandWithLevel(Settings.Mode, Settings.LogoColour, Settings.ArmorColour, Settings.Bright, command))
        Write(command, kLedAModePauseMs);
}

void CLedDlg::ResetDefaults()
{
    if (!PageActive)
        return;
    Write(LedADefaultsCommand(), kLedADefaultsPauseMs);
    // The controller's own reset stands for a mode and a zone command.
    Settings = {LedAStatic, LedAWhite, LedAWhite, kLedAMaxLevel, 0, 0};
    // Both switch bytes above are 0, meaning lit, so the flags must be 1 for the next click to
    // send "dark".
    LogoLit = ArmorLit = 1;
    ShowZones();
}

void CLedDlg::SendAll()
{
    // Settings may have been replaced as a whole, so the flags are derived again before a click
    // can use them.
    LogoLit = Settings.LogoSwitch == 0;
    ArmorLit = Settings.ArmorSwitch == 0;
    // Must precede SendMode: it sets PageActive from the zone type, and SendMode sends nothing
    // while that is 0.
    ShowZones();
    SendZones();
    SendMode();
}

void CLedDlg::RestoreFromConfig()
{
    // The zone type comes from the status, not from the file, so a card that reported no zones is
    // left alone whatever the profile says.
    if ((ZoneType != 1 && ZoneType != 2) || !ControllerKind || *ControllerKind != kSimpleLedController)
        return;
    // The order is the one LedASettingsFromKeys expects: mode, Logo colour, Armor colour, level,
    // Logo switch, Armor switch. The position in this array, not the slot number, decides which
    // setting a value becomes.
    const int slots[6] = {ProfileSlot2::LedMode,   ProfileSlot2::LedRgb0, ProfileSlot2::LedRgb1,
                          ProfileSlot2::LedBright, ProfileSlot2::LedLogo, ProfileSlot2::LedArmor};
    // Starts zeroed, so the key copied below stays terminated even when it is cut at
    // kProfileTextSize - 1 characters.
    ProfileRecord2 record = {};
    record.SetSection(u"Start_OC");
    for (int slot : slots) {
        const char16_t* key = Profile2SlotKey(slot);
        for (int i = 0; key[i] && i < kProfileTextSize - 1; ++i)
            record.Key[slot][i] = key[i];
    }
    // A missing file or key reads as 0.
    ProfileFile(ConfigPath.Str()).ReadProfile(record);
    int32_t six[6];
    // Moves the values from their profile slots into the compact order of the slots array.
    for (int i = 0; i < 6; ++i)
        six[i] = record.Number[slots[i]];
    // A value outside its range becomes unknown, which no command sends.
    Settings = LedASettingsFromKeys(six);
    SendAll();
}

}  // namespace brv2
