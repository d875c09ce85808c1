// The generation-E page's controls: where each sits, its pictures, and the
// pictures that follow the board's layout and model.
#include "app3/LedEDlg.h"

#include "res3/lede_ids.h"
#include "widgets/WindowHelpers.h"

namespace {

constexpr gfx::ARGB kTitleColour = 0xFF63DDEB;
constexpr gfx::ARGB kLabelColour = 0xFFD6DEE8;

// Where an effect button sits: seven places, shared by the two groups.
struct Place {
    int x, y;
};
// Slots run left to right, four to a row: slot 5 is column 1 of row 1, so it sits at (540 + 110,
// 130 + 34) = (650, 164).
Place EffectPlace(int slot) { return {540 + (slot % 4) * 110, 130 + (slot / 4) * 34}; }

// Zone-button pictures of a layout (and sub-variant); null past the last.
const char16_t* const* ZonePictures(int layout, int subVariant)
{
    // Each list ends in a null that ApplyLayoutPictures relies on to stop reading, so a new list
    // needs one too. The arrays are static because pointers to them are handed to the caller.
    static const char16_t* const k0[] = {u"Led_E_Led0", u"Led_E_Led1", u"Led_E_Led2", u"Led_E_Led3", nullptr};
    static const char16_t* const k1[] = {u"Led_E0_Led0", u"Led_E0_Led1", nullptr};
    static const char16_t* const k2[] = {u"Led_E1_Led0", u"Led_E1_Led1", nullptr};
    static const char16_t* const k2b[] = {u"Led_E6_Led0", u"Led_E6_Led1", nullptr};
    static const char16_t* const k3[] = {u"Led_E2_Led0", u"Led_E2_Led1", nullptr};
    static const char16_t* const k3b[] = {u"Led_E7_Led0", u"Led_E6_Led1", nullptr};
    static const char16_t* const k4[] = {u"Led_E3_Led0", u"Led_E3_Led1", u"Led_E3_Led2", nullptr};
    static const char16_t* const k5[] = {u"Led_E4_Led0", u"Led_E4_Led1", u"Led_E4_Led2", u"Led_E4_Led3", nullptr};
    static const char16_t* const k6[] = {u"Led_E5_Led0", u"Led_E5_Led1", nullptr};
    static const char16_t* const k7[] = {u"Led_E8_Led0", u"Led_E8_Led1", u"Led_E8_Led2", u"Led_E8_Led3", nullptr};
    static const char16_t* const k8[] = {u"Led_E9_Led0", u"Led_E9_Led1", u"Led_E9_Led2", u"Led_E9_Led3", nullptr};
    // An unknown layout gets an empty list instead of a null pointer, so the caller can read its
    // first entry unchecked.
    static const char16_t* const kNone[] = {nullptr};
    switch (layout) {
    case 0: return k0;
    case 1: return k1;
    // The sub-variant matters for layouts 2 and 3 alone, and each reacts to a different value: 1
    // here, 2 for layout 3.
    case 2: return subVariant == 1 ? k2b : k2;
    case 3: return subVariant == 2 ? k3b : k3;
    case 4: return k4;
    case 5: return k5;
    case 6: return k6;
    case 7: return k7;
    case 8: return k8;
    default: return kNone;
    }
}

} // namespace

// Ties the dialog's controls to the member objects by id. BuildPage places and draws through those
// members, so it depends on this exchange having run.
void CLedEDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    struct Bind {
        int id;
        CWnd* control;
    };
    const Bind binds[] = {
        {IDC_LEDE_CLOSE, &CloseButton},    {IDC_LEDE_MIN, &MinButton},        {IDC_LEDE_RETURN, &ReturnButton},
        {IDC_LEDE_FRONT, &FrontButton},    {IDC_LEDE_LOGO, &LogoButton},      {IDC_LEDE_REAR, &RearButton},
        {IDC_LEDE_IDLE, &IdleButton},      {IDC_LEDE_ACTIVE, &ActiveButton},  {IDC_LEDE_MODE0, &Mode0Button},
        {IDC_LEDE_MODE1, &Mode1Button},    {IDC_LEDE_SYNC_IN, &SyncInButton}, {IDC_LEDE_SYNC_SY, &SyncSyButton},
        {IDC_LEDE_EXT_IN, &ExtInButton},   {IDC_LEDE_EXT_SY, &ExtSyButton},   {IDC_LEDE_DEFAULT, &DefaultButton},
        {IDC_LEDE_APPLY, &ApplyButton},    {IDC_LEDE_ON, &OnSwitch},          {IDC_LEDE_OPTION, &OptionSwitch},
        {IDC_LEDE_SPEED, &SpeedSlider},    {IDC_LEDE_BRIGHTNESS, &BrightnessSlider},
        {IDC_LEDE_TITLE, &Title},          {IDC_LEDE_SPEED_LABEL, &SpeedLabel},
        {IDC_LEDE_BRIGHT_LABEL, &BrightLabel}, {IDC_LEDE_SPEED_CAPTION, &SpeedCaption},
        {IDC_LEDE_BRIGHT_CAPTION, &BrightCaption}, {IDC_LEDE_CARD_PICTURE, &CardPicture},
        {IDC_LEDE_FAN_PICTURE, &FanPicture}, {IDC_LEDE_NVLINK_PANE, &NvLinkPane},
        {IDC_LEDE_EXSYNC_PICTURE, &ExSyncPicture}, {IDC_LEDE_EXFLAG_PICTURE, &ExFlagPicture},
        {IDC_LEDE_CIRCUIT_PICTURE, &CircuitPicture},
    };
    for (const Bind& b : binds)
        DDX_Control(dx, b.id, *b.control);
    // The position in this table is the effect's index in EffectButtons. BuildPage's picture table
    // and its slot arithmetic use the same index, so an effect that moves here has to move there
    // too.
    static const int kEffectIds[15] = {IDC_LEDE_STATIC, IDC_LEDE_BREATH,  IDC_LEDE_FLOW,    IDC_LEDE_STROBE,
                                       IDC_LEDE_RB,     IDC_LEDE_SHINE,   IDC_LEDE_RANDOM,  IDC_LEDE_SLIDE,
                                       IDC_LEDE_RAINBOW, IDC_LEDE_MARQUEE, IDC_LEDE_DRIP,   IDC_LEDE_DANCE,
                                       IDC_LEDE_SLIDE2, IDC_LEDE_DUET,    IDC_LEDE_PATH};
    static const int kDirectionIds[5] = {IDC_LEDE_LEFT, IDC_LEDE_RIGHT, IDC_LEDE_BACK, IDC_LEDE_IN, IDC_LEDE_OUT};
    static const int kColourIds[8] = {IDC_LEDE_RED,  IDC_LEDE_YELLOW, IDC_LEDE_PURPLE, IDC_LEDE_GREEN,
                                      IDC_LEDE_CYAN, IDC_LEDE_BLUE,   IDC_LEDE_WHITE,  IDC_LEDE_CUSTOM};
    static const int kCardIds[3] = {IDC_LEDE_CARD1, IDC_LEDE_CARD2, IDC_LEDE_NVLINK};
    for (int i = 0; i < 15; ++i)
        DDX_Control(dx, kEffectIds[i], EffectButtons[i]);
    for (int i = 0; i < 5; ++i) {
        DDX_Control(dx, kDirectionIds[i], DirectionButtons[i]);
        // Computed from the first id, so the five dual-colour ids must be consecutive in the
        // resource header. The four zone ids from IDC_LEDE_L0 must be as well.
        DDX_Control(dx, IDC_LEDE_DCLR0 + i, DualButtons[i]);
    }
    for (int i = 0; i < 8; ++i)
        DDX_Control(dx, kColourIds[i], ColourButtons[i]);
    for (int i = 0; i < 4; ++i)
        DDX_Control(dx, IDC_LEDE_L0 + i, ZoneButtons[i]);
    for (int i = 0; i < 3; ++i)
        DDX_Control(dx, kCardIds[i], CardButtons[i]);
}

// Joins folder, name, suffix and extension: "Led_E_Rear" with "_H" gives "Led_E_Rear_H.png" in the
// Resources folder. ResourcesFolder already ends in a backslash and is filled at the start of
// BuildPage, so no picture can be found before that.
std::u16string CLedEDlg::Picture(const char16_t* name, const char16_t* suffix) const
{
    return std::u16string(ResourcesFolder.Str()) + name + suffix + u".png";
}

// Gives a button its normal and "_H" pictures and its position. The width and height count only
// when SetImages fails. The button is always shown at the end, so a caller that wants it hidden
// must hide it after this call, not before.
void CLedEDlg::PlaceButton(Button& button, int x, int y, int w, int h, const char16_t* picture)
{
    const std::u16string lit = Picture(picture, u"_H");
    // A missing picture leaves the button blank at its place.
    if (!button.SetImages(x, y, Picture(picture), lit, std::u16string()))
        button.MoveWindow(x, y, w, h);
    // All three toggled pictures are the lit one, so a selected button keeps the same look
    // whatever the mouse does.
    button.SetToggleImages(x, y, lit, lit, lit);
    button.ShowWindow(SW_SHOW);
}

// Lays out the whole page once its window and controls exist. Because PlaceButton shows whatever
// it places, each hiding step follows the placing, and the choices that depend on layout and
// effect group are made at the very end.
void CLedEDlg::BuildPage()
{
    char16_t folder[MAX_PATH] = {};
    GetWindowModuleDir(m_hWnd, folder);
    // Has to precede every Picture call. A filled folder is also what tells SetBackground that the
    // page has been built.
    ResourcesFolder = CString(folder) + u"\\Resources\\";

    PlaceButton(ReturnButton, 850, 10, 60, 22, u"Return");
    PlaceButton(MinButton, 930, 12, 18, 18, u"Min");
    PlaceButton(CloseButton, 956, 12, 18, 18, u"Close");

    static const char16_t* const kCards[3] = {u"Led_E_Card1", u"Led_E_Card2", u"Led_E_Nvlink"};
    for (int i = 0; i < 3; ++i) {
        PlaceButton(CardButtons[i], 40 + i * 90, 50, 80, 24, kCards[i]);
        // Without a link none of the three buttons shows. With one, the two card buttons show, and
        // the third joins them unless NvLinkTool is set.
        const bool shown = Linked && (i < 2 || !NvLinkTool);
        CardButtons[i].ShowWindow(shown ? SW_SHOW : SW_HIDE);
    }
    CardButtons[0].SetToggled(1);

    PlaceButton(FrontButton, 60, 340, 90, 26, u"Led_E_Front");
    PlaceButton(LogoButton, 160, 340, 90, 26, u"Led_E_Logo");
    PlaceButton(RearButton, 260, 340, 90, 26, u"Led_E_Rear");
    // Front and Logo start hidden, while Rear's visibility is left to ApplyLayoutPictures, which
    // decides it by layout.
    FrontButton.ShowWindow(SW_HIDE);
    LogoButton.ShowWindow(SW_HIDE);
    PlaceButton(SyncInButton, 60, 400, 90, 26, u"Led_E_Indiv");
    PlaceButton(SyncSyButton, 160, 400, 90, 26, u"Led_E_Synch");
    PlaceButton(ExtInButton, 280, 400, 90, 26, u"Led_E_ExIndiv");
    PlaceButton(ExtSyButton, 380, 400, 90, 26, u"Led_E_ExSynch");

    StyleLabel(&Title, kTitleColour, 1, 24);
    Title.MoveWindow(540, 48, 220, 30);
    Title.ShowWindow(SW_SHOW);
    struct LabelPlace {
        StaticEx* label;
        int x, y, w;
    };
    for (const LabelPlace& p : {LabelPlace{&SpeedCaption, 530, 300, 120}, LabelPlace{&BrightCaption, 530, 340, 120},
                                LabelPlace{&SpeedLabel, 860, 300, 50}, LabelPlace{&BrightLabel, 860, 340, 50}}) {
        StyleLabel(p.label, kLabelColour, 2, 16);
        p.label->MoveWindow(p.x, p.y, p.w, 24);
        p.label->ShowWindow(SW_SHOW);
    }

    // The switches are set up with SetupCheckButtonImages instead of PlaceButton, because their on
    // and off states have separate pictures.
    SetupCheckButtonImages(&OnSwitch, u"Toggle_On.png", u"Toggle_Off.png", u"Checked.png", 900, 52, this);
    PlaceButton(IdleButton, 540, 90, 90, 26, u"Led_E_Idle");
    PlaceButton(ActiveButton, 640, 90, 90, 26, u"Led_E_Active");
    PlaceButton(Mode0Button, 760, 90, 90, 26, u"Led_E_Mode0");
    PlaceButton(Mode1Button, 860, 90, 90, 26, u"Led_E_Mode1");
    // Marks the first choice of each pair as selected for the page's initial look.
    IdleButton.SetToggled(1);
    Mode0Button.SetToggled(1);

    // Same order as kEffectIds. Indexes 7 and 12 are separate buttons that share the Slide
    // picture.
    static const char16_t* const kEffects[15] = {
        u"Led_E_Static", u"Led_E_Breath",  u"Led_E_Flow",    u"Led_E_Strobe", u"Led_E_RB",
        u"Led_E_Shine",  u"Led_E_Random",  u"Led_E_Slide",   u"Led_E_Rainbow", u"Led_E_Marquee",
        u"Led_E_Drip",   u"Led_E_Dance",   u"Led_E_Slide",   u"Led_E_Duet",   u"Led_E_Path"};
    for (int i = 0; i < 15; ++i) {
        // Basic effects in slots 0-6; the extended group (Slide to Dance,
        // the hidden second Slide, Duet, Path) over the same slots.
        const int slot = i <= 6 ? i : i <= 12 ? i - 7 : i - 8;
        // Index 11 becomes slot 4, at (540, 164). Indexes 12 and 13 both become slot 5, at (650,
        // 164), so those two buttons lie on top of each other and must not be visible together.
        const Place p = EffectPlace(slot);
        PlaceButton(EffectButtons[i], p.x, p.y, 100, 28, kEffects[i]);
    }

    static const char16_t* const kColours[8] = {u"Led_Red",  u"Led_Yellow", u"Led_Purple", u"Led_Green",
                                                u"Led_Cyan", u"Led_Blue",   u"Led_White",  u"Led_Custom"};
    for (int i = 0; i < 8; ++i)
        PlaceButton(ColourButtons[i], 530 + i * 56, 212, 50, 20, kColours[i]);
    static const char16_t* const kDuals[5] = {u"Led_E_DClr0", u"Led_E_DClr1", u"Led_E_DClr2", u"Led_E_DClr3",
                                              u"Led_E_AdvClr"};
    for (int i = 0; i < 5; ++i) {
        PlaceButton(DualButtons[i], 540 + i * 60, 212, 50, 30, kDuals[i]);
        // The dual-colour buttons share the row at y 212 with the plain colour buttons and would
        // cover them, so they start hidden.
        DualButtons[i].ShowWindow(SW_HIDE);
    }
    static const char16_t* const kDirections[5] = {u"Led_E_Left", u"Led_E_Right", u"Led_E_Back", u"Led_E_In",
                                                   u"Led_E_Out"};
    // The last direction button ends at 540 + 4 * 76 + 70 = 914, just short of the option switch
    // at 920. A wider step would make them overlap.
    for (int i = 0; i < 5; ++i)
        PlaceButton(DirectionButtons[i], 540 + i * 76, 256, 70, 26, kDirections[i]);

    SetupCheckButtonImages(&OptionSwitch, u"Checked_H.png", u"Checked_D.png", u"Checked.png", 920, 256, this);
    SetupImage(&CircuitPicture, u"Led_E_Circuit.png", 880, 290);
    CircuitPicture.ShowWindow(SW_HIDE);
    // Boards before layout type 2 have no option.
    if (LayoutType < 2)
        OptionSwitch.ShowWindow(SW_HIDE);

    // Both sliders get the same set-up and differ only in row and id. Each sits two pixels below
    // the top of its caption and value label.
    for (auto [slider, y, id] : {std::tuple<SliderBar*, int, int>{&SpeedSlider, 302, IDC_LEDE_SPEED},
                                 {&BrightnessSlider, 342, IDC_LEDE_BRIGHTNESS}}) {
        slider->SetImages(Picture(u"Slider_B"), Picture(u"Slider_B_H"), Picture(u"Slider_S_Splot"), 650, y);
        slider->SetRange(0, 100);
        slider->SetListener(this);
        // Fills the value label by hand, so that it reads 0 before the slider has reported
        // anything.
        ShowSliderValue(id, 0);
    }

    PlaceButton(DefaultButton, 800, 420, 80, 26, u"Led_E_Def");
    PlaceButton(ApplyButton, 890, 420, 80, 26, u"Led_E_App");

    SetupImage(&NvLinkPane, u"Led_E_NvBk.png", 40, 90);
    NvLinkPane.ShowWindow(SW_HIDE);
    // Comes after the placing above, since it hides zone, rear and external buttons that
    // PlaceButton has just shown.
    ApplyLayoutPictures();
    // By now all fifteen effect buttons are visible, two groups over the same seven places, so the
    // group has to be chosen after them.
    ShowEffectGroup(false);
}

// Brings the layout-dependent buttons and pictures in line with LayoutType and SubVariant. It can
// run again after a GPU switch: zones the new layout lacks are hidden, the others get their new
// pictures.
void CLedEDlg::ApplyLayoutPictures()
{
    const char16_t* const* names = ZonePictures(LayoutType, SubVariant);
    for (int i = 0; i < 4; ++i) {
        // Zone i exists only if entries 0 to i are all non-null. Walking from the start keeps the
        // read inside short lists: for layout 1, with two names, zone 3 stops at the null in entry
        // 2 and never touches entry 3.
        const bool present = names[0] && [&] {
            for (int k = 0; k <= i; ++k)
                if (!names[k])
                    return false;
            return true;
        }();
        if (present)
            PlaceButton(ZoneButtons[i], 60 + i * 100, 300, 90, 26, names[i]);
        ZoneButtons[i].ShowWindow(present ? SW_SHOW : SW_HIDE);
    }
    // The rear strip has a button of its own only where it is no L button.
    RearButton.ShowWindow(LayoutType == 0 ? SW_SHOW : SW_HIDE);
    // A negative External index means the layout has no external zone, so its two buttons go.
    ExtInButton.ShowWindow(LedEZonesOf(LayoutType).External >= 0 ? SW_SHOW : SW_HIDE);
    ExtSyButton.ShowWindow(LedEZonesOf(LayoutType).External >= 0 ? SW_SHOW : SW_HIDE);
    ShowCardPicture(false);
    ShowExternalPictures(false, false);
}

void CLedEDlg::ShowCardPicture(bool lit)
{
    struct Card {
        const char16_t* card;
        const char16_t* fan;
        int fanLayout; // -1: the fan shows on every layout
    };
    // Indexed by ModelClass, which the check below limits to 0 to 5. A null fan means the card has
    // no fan picture.
    static const Card kCards[6] = {{u"Led_E_3090", u"Led_E_Fan90", -1},   {u"Led_E_3080", u"Led_E_Fan80", -1},
                                   {u"Led_E_3070", nullptr, -1},          {u"Led_E_3090Ti", u"Led_E_Fan90Ti", 8},
                                   {u"Led_E_3080Ti", u"Led_E_Fan80Ti", -1}, {u"Led_E_3070Ti", u"Led_E_Fan70Ti", 7}};
    if (ModelClass < 0 || ModelClass > 5 || !CardPicture.m_hWnd) {
        CardPicture.ShowWindow(SW_HIDE);
        FanPicture.ShowWindow(SW_HIDE);
        return;
    }
    const Card& c = kCards[ModelClass];
    // A card without a lit picture shows its normal one.
    if (!lit || !CardPicture.SetImage(Picture(c.card, u"_H"), 60, 100))
        CardPicture.SetImage(Picture(c.card), 60, 100);
    // Class 3 shows its fan on layout 8 only, class 5 on layout 7 only, and class 2 on none. The
    // fan has no lit version, so the lit flag changes the card alone.
    const bool fan = c.fan && (c.fanLayout < 0 || c.fanLayout == LayoutType);
    if (fan)
        FanPicture.SetImage(Picture(c.fan), 300, 120);
    FanPicture.ShowWindow(fan ? SW_SHOW : SW_HIDE);
}

void CLedEDlg::ShowExternalPictures(bool shown, bool lit)
{
    static const char16_t* const kNames[4] = {u"Led_E_ExSync", u"Led_E_ExSync5", u"Led_E_ExSync8", u"Led_E_ExSync9"};
    // Must stay ahead of the table lookup, as only layouts 5 to 8 have an entry there.
    if (LayoutType < 5 || LayoutType > 8 || !shown) {
        ExSyncPicture.ShowWindow(SW_HIDE);
        ExFlagPicture.ShowWindow(SW_HIDE);
        return;
    }
    // The digits in the names are not layout numbers: layout 5 takes "Led_E_ExSync", layout 6
    // "Led_E_ExSync5" and layout 7 "Led_E_ExSync8".
    ExSyncPicture.SetImage(Picture(kNames[LayoutType - 5], lit ? u"_H" : u""), 40, 250);
    ExFlagPicture.SetImage(Picture(u"Led_E_ExFlag"), 480, 404);
}

void CLedEDlg::SetBackground()
{
    const UINT id = LedEBackgroundOf(LayoutType, SubVariant);
    // With no background for this layout, the old bitmap, window region and zone pictures all
    // stay.
    if (id == 0)
        return;
    SetBitmap(id);
    SetRegionFromBitmap(id, RGB(0, 255, 0));
    // Before BuildPage has run there is no folder to load from, and BuildPage applies the layout
    // pictures itself.
    if (!ResourcesFolder.IsEmpty())
        ApplyLayoutPictures();
}

// Takes over the layout of the GPU now selected. RefreshLedEPage calls it before SetBackground,
// which picks its bitmap and zone pictures from the two fields stored here.
void CLedEDlg::TakeLayout(int layoutType, int subVariant)
{
    LayoutType = layoutType;
    SubVariant = subVariant;
    SyncLink();
    // Boards before layout type 2 have no option; the others show it with
    // their effect group.
    if (LayoutType < 2)
        OptionSwitch.ShowWindow(SW_HIDE);
    ShowEffectGroup(m_extendedGroup);
    // The new card's controller has not been told its P-state yet; layout
    // type 2 is not watched.
    Link.ForgetPstate();
    // Setting a timer that already runs only restarts it, so repeated switches don't add timers.
    // The other branch stops one left over from the previous card.
    if (LayoutType != 2)
        SetTimer(kPstateTimer, 1000);
    else
        KillTimer(kPstateTimer);
}

// Ends the P-state and audio polling; CheckIapBoard calls it before hiding the page. TakeLayout
// starts the P-state timer again, but not the audio one.
void CLedEDlg::StopLiveFeeds()
{
    KillTimer(kPstateTimer);
    KillTimer(kAudioTimer);
    AudioFeedWaiting = false;
}

// Disabling covers every control listed. Enabling first turns all of them on and then takes back
// those the current state rules out. The window buttons, card buttons and main switch are left
// alone, so the page can still be closed or switched on.
void CLedEDlg::EnableLightingControls(bool enable)
{
    Button* singles[] = {&FrontButton,  &LogoButton,   &RearButton,  &IdleButton,   &ActiveButton, &Mode0Button,
                         &Mode1Button,  &SyncInButton, &SyncSyButton, &ExtInButton, &ExtSyButton,  &DefaultButton,
                         &ApplyButton};
    for (Button* b : singles)
        b->EnableWindow(enable);
    // Adding 0 turns arrays of different lengths into plain pointers that fit one list. The length
    // is lost that way, so the next line finds it again by comparing pointers; the default of 5
    // serves the direction and dual-colour buttons.
    for (Button* group : {EffectButtons + 0, DirectionButtons + 0, ColourButtons + 0, DualButtons + 0, ZoneButtons + 0}) {
        const int count = group == EffectButtons ? 15 : group == ColourButtons ? 8 : group == ZoneButtons ? 4 : 5;
        for (int i = 0; i < count; ++i)
            group[i].EnableWindow(enable);
    }
    SpeedSlider.EnableWindow(enable);
    BrightnessSlider.EnableWindow(enable);
    OptionSwitch.EnableWindow(enable);
    if (!enable)
        return;
    if (LayoutType != 0)
        FrontButton.EnableWindow(FALSE);
    // While SyncActive is set, zones can be picked only when Working.Sync is 2; otherwise they are
    // always available.
    for (Button& b : ZoneButtons)
        b.EnableWindow(!SyncActive || Working.Sync == 2);
    // Runs last so that the blanket enabling above cannot undo what it sets.
    ShowEffect();
}

// Any id other than the speed slider's writes to the brightness label.
void CLedEDlg::ShowSliderValue(int id, int value)
{
    StaticEx& label = id == IDC_LEDE_SPEED ? SpeedLabel : BrightLabel;
    label.SetText(FormatString(u"%d", value).Str());
}
