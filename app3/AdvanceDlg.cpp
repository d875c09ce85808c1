/*
 * Runs the GPU tuning panel: it reads the card's ranges and values, lets the user change them by
 * slider or by typing, writes them to the card and shows what the card reports back. The
 * TuningRange members are the shared state: sliders, fields, the start-up file and scan results
 * all set their Current, and ApplyWithin limits those values and sends them. ReadPath picks one of
 * two ways to talk to the card. Device and ReadPath must be set before ReadDeviceValues, and the
 * ranges must be read before InitSliders. The main window's part, at the end, creates and deletes
 * the panel and routes the Apply and Default buttons.
 */
#include "app3/AdvanceDlg.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "app3/BrenvaltoApp.h"
#include "app3/BrenvaltoDlg.h"
#include "app3/LedADlg.h"
#include "gpu/ProfileFile.h"
#include "nvapi/NvApi.h"
#include "res3/advance_ids.h"
#include "res3/resource.h"
#include "widgets/MsgDlg.h"
#include "widgets/WindowHelpers.h"


namespace {

constexpr gfx::ARGB kLabelColour = 0xFF61DAFF;
constexpr COLORREF kEditColour = RGB(0x61, 0xDA, 0xFF);

// The order is that of Edits and of the places in OnInitDialog. The display field is last so that
// loops over the first five leave it out.
const int kEditIds[6] = {IDC_ADV_GPU_EDIT, IDC_ADV_VOLT_EDIT, IDC_ADV_MEM_EDIT,
                         IDC_ADV_POWER_EDIT, IDC_ADV_TEMP_EDIT, IDC_ADV_DISPLAY_EDIT};


// A key of a start section; false when it is missing or not a decimal
// number, so the caller can fall back instead of applying 0.
bool ReadStartKey(const std::u16string& path, const std::u16string& section, const char16_t* key, int* value)
{
    char16_t text[32] = {};
    // A missing file, section or key gives the empty default text, which is refused below.
    GetPrivateProfileStringW(section.c_str(), key, u"", text, 32, path.c_str());
    std::string narrow;
    // Anything beyond ASCII becomes a question mark, which strtol cannot take, so such text is
    // refused and not half read.
    for (const char16_t* c = text; *c; ++c)
        narrow += static_cast<char>(*c < 128 ? *c : '?');
    if (narrow.empty())
        return false;
    char* end = nullptr;
    long number = std::strtol(narrow.c_str(), &end, 10);
    // The whole text must be used up: "-50" gives -50, while "12a" stops at the letter and is
    // refused. On failure *value stays as the caller set it.
    if (*end != '\0')
        return false;
    *value = static_cast<int>(number);
    return true;
}

} // namespace

CAdvanceDlg::CAdvanceDlg(CWnd* parent) : CBkDialogST(IDD_ADVANCE_DIALOG, parent)
{
    MapCommand(IDC_ADV_VOLT_LOCK, BN_CLICKED, &CAdvanceDlg::OnVoltageLock);
    MapCommand(IDC_ADV_POWER_LINK, BN_CLICKED, &CAdvanceDlg::OnPowerTempLink);
    MapCommand(IDC_ADV_DISPLAY_LOCK, BN_CLICKED, [] {});
    for (int i = 0; i < 5; ++i) {
        int id = kEditIds[i];
        // The id is captured by value, as the handler runs long after the loop has ended.
        MapCommand(id, EN_KILLFOCUS, [this, id] { OnEditKillFocus(id); });
    }
    SetSwallowEnterEscape(TRUE);
    // Comes last so that the handlers are mapped before the window exists. Called from a
    // constructor, it reaches this class's OnInitDialog; an override in a derived class would not
    // run.
    Create(IDD_ADVANCE_DIALOG, parent);
}

CAdvanceDlg::~CAdvanceDlg() = default;

void CAdvanceDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    // The order must match the consecutive control ids that start at IDC_ADV_GPU_SLIDER. The
    // buttons and labels below depend on their ids in the same way.
    SliderBar* sliders[6] = {&CoreSlider, &VoltSlider, &MemSlider, &PowerSlider, &TempSlider, &DisplaySlider};
    for (int i = 0; i < 6; ++i)
        DDX_Control(dx, IDC_ADV_GPU_SLIDER + i, *sliders[i]);
    Button* buttons[5] = {&VoltLockButton, &PowerLinkButton, &DisplayLockButton, &DefaultButton, &ApplyButton};
    for (int i = 0; i < 5; ++i)
        DDX_Control(dx, IDC_ADV_VOLT_LOCK + i, *buttons[i]);
    for (int i = 0; i < 7; ++i)
        DDX_Control(dx, IDC_ADV_LABEL1 + i, Labels[i]);
    for (int i = 0; i < 6; ++i)
        DDX_Control(dx, kEditIds[i], Edits[i]);
    // These five work both ways: filling writes each Current into its field, and reading takes all
    // five fields back, whichever one started the exchange.
    DDX_Text(dx, IDC_ADV_GPU_EDIT, CoreRange.Current);
    DDX_Text(dx, IDC_ADV_VOLT_EDIT, VoltRange.Current);
    DDX_Text(dx, IDC_ADV_MEM_EDIT, MemRange.Current);
    DDX_Text(dx, IDC_ADV_POWER_EDIT, PowerRange.Current);
    DDX_Text(dx, IDC_ADV_TEMP_EDIT, TempRange.Current);
    // The display field is hidden and nothing types into it: reading it
    // would fail every exchange, so it is only filled.
    if (!dx->m_bSaveAndValidate)
        DDX_Text(dx, IDC_ADV_DISPLAY_EDIT, DisplayRange.Current);
}

BOOL CAdvanceDlg::PreTranslateMessage(MSG* msg)
{
    return CBkDialogST::PreTranslateMessage(msg);
}

BOOL CAdvanceDlg::OnInitDialog()
{
    // Goes before the base call, whose data exchange already writes the Current values into the
    // fields.
    InitDefaultRanges();
    CBkDialogST::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, 227, 304, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    char16_t folder[MAX_PATH] = {};
    GetWindowModuleDir(m_hWnd, folder);
    ResourcesFolder = CString(folder) + u"\\Resources\\";
    SetBitmap(IDB_ADVANCE_BG);

    struct Place {
        int x, y, width, size;
    };
    const Place labels[7] = {{10, 10, 65, 20}, {125, 10, 65, 19}, {70, 60, 65, 19}, {70, 106, 65, 20},
                             {70, 157, 65, 20}, {70, 206, 65, 20}, {62, 255, 80, 19}};
    for (int i = 0; i < 7; ++i) {
        StyleLabel(&Labels[i], kLabelColour, 2, labels[i].size);
        Labels[i].MoveWindow(labels[i].x, labels[i].y, labels[i].width, 20);
    }
    // The five visible fields lie exactly on labels 0 and 2 to 5, so a row can show either its
    // field or its label; UpdateVoltageLock swaps them for the voltage. The fourth number is not
    // used here.
    const Place edits[6] = {{10, 10, 65, 0}, {70, 60, 65, 0}, {70, 106, 65, 0},
                            {70, 157, 65, 0}, {70, 206, 65, 0}, {65, 255, 80, 0}};
    for (int i = 0; i < 6; ++i) {
        CPrettifyEdit& edit = Edits[i];
        edit.BackgroundMode = PrettifyPattern;
        edit.SetBackgroundBitmap();
        edit.SetFontName(u"Vermin Vibes 2 Soft");
        edit.TextColour = kEditColour;
        edit.SetWindowPos(HWND_TOP, edits[i].x, edits[i].y, edits[i].width, 20, SWP_NOACTIVATE);
    }
    Edits[5].ShowWindow(SW_HIDE);
    return TRUE;
}

// The four numbers are current value, maximum, minimum and default, in the order ReadDeviceValues
// also uses. These stand in until a card has been read.
void CAdvanceDlg::InitDefaultRanges()
{
    CoreRange = VoltRange = MemRange = PowerRange = TuningRange{0, 100, 0, 0};
    TempRange = TuningRange{0, 150, 0, 0};
    DisplayRange = TuningRange{0, 0, 0, 0};
    BoostClock = 0;
    KeyCoreOffset = KeyMemOffset = KeyVoltage = KeyPower = 0;
    VoltageUnlocked = 0;
    PowerTempLink = 1;
    DisplayUnlocked = 0;
}

void CAdvanceDlg::SetConfigPaths(const CString& fileName, const CString& folder)
{
    ConfigFileName = fileName;
    ConfigFolder = folder;
    ConfigPath = folder + u"\\" + fileName;
}

// Nothing to do on release: OnValueChanged has already taken the value, and the card is not
// written before an apply.
void CAdvanceDlg::OnValueReleased(int, int) {}

void CAdvanceDlg::ReadDeviceValues()
{
    if (!Device)
        return;
    if (ReadPath == 0) {
        // A successful read raises the flag but leaves the widgets alone; UpdateVoltageLock has to
        // follow to show it.
        if (tuning::ReadPstateRanges(*Device, CoreRange, MemRange, VoltRange, VoltRawMax))
            VoltageUnlocked = 1;
    } else {
        // Both structures start zeroed, so a field that a call does not fill counts as 0.
        PstateClockInfo ranges = {};
        Device->GetVfClockRanges(&ranges);
        PstateClockInfo offsets = {};
        Device->GetVfClockOffsets(&offsets);
        // The card counts in thousandths of the panel's unit: 150000 is shown as 150. Integer
        // division drops the rest towards zero.
        CoreRange = {offsets.GraphicsOffset / 1000, ranges.VfOffsetMax0 / 1000, ranges.VfOffsetMin0 / 1000, 0};
        MemRange = {offsets.MemoryOffset / 1000, ranges.VfOffsetMax1 / 1000, ranges.VfOffsetMin1 / 1000, 0};
        // On this path the voltage is a percentage from 0 to 100, not an offset read from the
        // card.
        VoltRange = {0, 100, 0, 0};
    }

    PowerRange = tuning::ReadPowerRange(*Device);
    TempRange = tuning::ReadTempRange(*Device);
    BoostClock = tuning::ReadBoostClock(*Device);

    // This card's ranges first: its values must not be held to the last
    // card's (whose slider would cut an offset the new card allows).
    CoreSlider.SetRange(CoreRange.Minimum, CoreRange.Maximum);
    VoltSlider.SetRange(VoltRange.Minimum, VoltRange.Maximum);
    MemSlider.SetRange(MemRange.Minimum, MemRange.Maximum);
    PowerSlider.SetRange(PowerRange.Minimum, PowerRange.Maximum);
    TempSlider.SetRange(TempRange.Minimum, TempRange.Maximum);
    RefreshSlidersAndTexts();
}

// Core, voltage and memory notify, so OnValueChanged stores what the slider really holds. Power
// and temperature are set silently, because with the link on, notifying would let one of them
// recompute the other.
void CAdvanceDlg::RefreshSlidersAndTexts()
{
    CoreSlider.SetValue(CoreRange.Current, 1);
    VoltSlider.SetValue(VoltRange.Current, 1);
    MemSlider.SetValue(MemRange.Current, 1);
    PowerSlider.SetValue(PowerRange.Current, 0);
    TempSlider.SetValue(TempRange.Current, 0);
    SetEditNumber(IDC_ADV_GPU_EDIT, CoreRange.Current);
    SetBoostLabel();
    SetEditNumber(IDC_ADV_VOLT_EDIT, VoltRange.Current);
    SetEditNumber(IDC_ADV_MEM_EDIT, MemRange.Current);
    SetEditNumber(IDC_ADV_POWER_EDIT, PowerRange.Current);
    SetEditNumber(IDC_ADV_TEMP_EDIT, TempRange.Current);
}

void CAdvanceDlg::SetEditNumber(int editId, int value)
{
    CString text;
    text.Format(u"%d", value);
    SetDlgItemTextW(m_hWnd, editId, text);
}

void CAdvanceDlg::SetBoostLabel()
{
    CString text;
    // The label shows the resulting clock, not the offset: an offset of 150 on a boost clock of
    // 1800 reads 1950.
    text.Format(u"%d", CoreRange.Current + BoostClock);
    Labels[IDC_ADV_BOOST_LABEL - IDC_ADV_LABEL1].SetText(text.Str());
}

// With first set to 0 the images are left as they are and just ranges, values and listeners are
// set again.
void CAdvanceDlg::InitSliders(int first)
{
    struct Track {
        SliderBar* slider;
        const TuningRange* range;
        int x, y, notify;
    };
    // The last column says whether setting the value notifies; it is 0 for power and temperature
    // to keep the link out of it.
    const Track tracks[5] = {{&CoreSlider, &CoreRange, 0, 42, 1},   {&VoltSlider, &VoltRange, 0, 90, 1},
                             {&MemSlider, &MemRange, 0, 138, 1},    {&PowerSlider, &PowerRange, 0, 186, 0},
                             {&TempSlider, &TempRange, 0, 236, 0}};
    std::u16string folder = ResourcesFolder.Str();
    auto images = [&](SliderBar& slider, int x, int y) {
        slider.SetImages(folder + u"Slider_B.png", folder + u"Slider_B_H.png", folder + u"Slider_S_Splot.png", x, y);
    };
    if (first) {
        for (const Track& track : tracks)
            images(*track.slider, track.x, track.y);
        images(DisplaySlider, 2, 286);
    }
    // The previous listener hears the value before the panel takes over.
    for (const Track& track : tracks) {
        // The range goes first, since the slider cuts a value to the range it has at that moment.
        track.slider->SetRange(track.range->Minimum, track.range->Maximum);
        track.slider->SetValue(track.range->Current, track.notify);
        track.slider->SetListener(this);
    }
    DisplaySlider.SetRange(DisplayRange.Minimum, DisplayRange.Maximum);
    DisplaySlider.SetValue(DisplayRange.Minimum >= 1 ? DisplayRange.Minimum : 0, 1);
    DisplaySlider.SetListener(this);
    DisplaySlider.ShowWindow(SW_HIDE);
}

void CAdvanceDlg::InitButtonIcons()
{
    std::u16string folder = ResourcesFolder.Str();
    for (auto [button, y] : {std::pair<Button*, int>{&VoltLockButton, 79}, {&PowerLinkButton, 214}}) {
        button->SetImages(146, y, folder + u"Adv_Lock.png", std::u16string(), std::u16string());
        button->SetToggleImages(146, y, folder + u"Adv_UnLock.png", std::u16string(), std::u16string());
        // The button flips its own picture when pressed, before the handler has decided anything.
        // Handlers that refuse a press must therefore set the picture back.
        button->SetToggleOnPress(1);
    }
    DisplayLockButton.ShowWindow(SW_HIDE);
}

// Brings button, slider, field and label into line with VoltageUnlocked. It has to be called after
// each change of the flag that should be seen.
void CAdvanceDlg::UpdateVoltageLock()
{
    StaticEx& label = Labels[IDC_ADV_VOLT_LABEL - IDC_ADV_LABEL1];
    CPrettifyEdit& edit = Edits[1];
    if (VoltageUnlocked) {
        VoltLockButton.SetToggled(1);
        VoltSlider.EnableWindow(TRUE);
        edit.ShowWindow(SW_SHOW);
        label.ShowWindow(SW_HIDE);
    } else {
        VoltLockButton.SetToggled(0);
        int minimum = VoltSlider.GetMinimum();
        // Locking gives up the chosen voltage: the slider goes to its minimum, or to 0 if that is
        // below 1, and the notification copies this into VoltRange. A minimum of -50 gives 0, one
        // of 10 gives 10.
        VoltSlider.SetValue(minimum >= 1 ? minimum : 0, 1);
        VoltSlider.EnableWindow(FALSE);
        edit.ShowWindow(SW_HIDE);
        label.ShowWindow(SW_SHOW);
    }
}

int CAdvanceDlg::TempFromPower(int power) const { return tuning::TempFromPower(power, PowerRange, TempRange); }

int CAdvanceDlg::PowerFromTemp(int temp) const { return tuning::PowerFromTemp(temp, PowerRange, TempRange); }

// Takes a slider's new value into the panel's state and field; the card is not touched. Just power
// and temperature go on to FollowLink.
void CAdvanceDlg::OnValueChanged(int controlId, int value)
{
    switch (controlId) {
    case IDC_ADV_GPU_SLIDER:
        CoreRange.Current = value;
        SetEditNumber(IDC_ADV_GPU_EDIT, value);
        SetBoostLabel();
        break;
    case IDC_ADV_VOLT_SLIDER:
        VoltRange.Current = value;
        SetEditNumber(IDC_ADV_VOLT_EDIT, value);
        break;
    case IDC_ADV_MEM_SLIDER:
        MemRange.Current = value;
        SetEditNumber(IDC_ADV_MEM_EDIT, value);
        break;
    case IDC_ADV_POWER_SLIDER:
        PowerRange.Current = value;
        SetEditNumber(IDC_ADV_POWER_EDIT, value);
        FollowLink(controlId, value);
        break;
    case IDC_ADV_TEMP_SLIDER:
        TempRange.Current = value;
        SetEditNumber(IDC_ADV_TEMP_EDIT, value);
        FollowLink(controlId, value);
        break;
    default:
        break;
    }
}

CAdvanceDlg::Quantity CAdvanceDlg::QuantityOfEdit(int editId)
{
    switch (editId) {
    case IDC_ADV_GPU_EDIT: return {&CoreRange, &CoreSlider};
    case IDC_ADV_VOLT_EDIT: return {&VoltRange, &VoltSlider};
    case IDC_ADV_MEM_EDIT: return {&MemRange, &MemSlider};
    case IDC_ADV_POWER_EDIT: return {&PowerRange, &PowerSlider};
    case IDC_ADV_TEMP_EDIT: return {&TempRange, &TempSlider};
    // The display field ends up here, and the null range makes OnEditKillFocus return at once.
    default: return {nullptr, nullptr};
    }
}

void CAdvanceDlg::OnEditKillFocus(int editId)
{
    Quantity quantity = QuantityOfEdit(editId);
    if (!quantity.range)
        return;
    // The data exchange's message takes the focus from the next field,
    // which must not start a second exchange under it.
    if (m_exchanging)
        return;
    m_exchanging = true;
    bool read = UpdateData(TRUE) != FALSE;
    m_exchanging = false;
    if (!read)
        quantity.range->Current = 0;
    int value = tuning::Clamp(quantity.range->Current, *quantity.range);
    quantity.range->Current = value;
    // The slider's notification carries the link to the other of power and
    // temperature. That one is set without notifying back: its own link
    // would turn the typed value into a rounded round trip (60 % -> 58 %).
    quantity.slider->SetValue(value, 1);
    SetEditNumber(editId, value);
}

// Moves the other slider of the linked pair. Its result is clamped, as the conversion uses one
// range and the target has another, and it is set without notifying, or the two sliders would keep
// answering each other.
void CAdvanceDlg::FollowLink(int sliderId, int value)
{
    if (!PowerTempLink)
        return;
    bool fromPower = sliderId == IDC_ADV_POWER_SLIDER;
    TuningRange& other = fromPower ? TempRange : PowerRange;
    other.Current = tuning::Clamp(fromPower ? TempFromPower(value) : PowerFromTemp(value), other);
    SetEditNumber(fromPower ? IDC_ADV_TEMP_EDIT : IDC_ADV_POWER_EDIT, other.Current);
    (fromPower ? TempSlider : PowerSlider).SetValue(other.Current, 0);
}

// Packs the ranges the panel already holds for the current card, so that an apply need not read
// them again.
CardRanges CAdvanceDlg::PanelRanges() const
{
    CardRanges ranges;
    ranges.Core = tuning::Reported(CoreRange);
    ranges.Mem = tuning::Reported(MemRange);
    ranges.Volt = tuning::Reported(VoltRange);
    ranges.Power = tuning::Reported(PowerRange);
    ranges.Temp = tuning::Reported(TempRange);
    ranges.VoltRawMax = VoltRawMax;
    return ranges;
}

// Both -1 and the current index mean the card on show. Another card's ranges are read from the
// device, so that its values are held to its own limits and not to those of the card on show.
CardRanges CAdvanceDlg::RangesOf(int gpu)
{
    if (!Device || gpu == -1 || gpu == Device->CurrentIndex)
        return PanelRanges();
    return ReadCardRanges(*Device, ReadPath, gpu);
}

void CAdvanceDlg::ApplyToDevice(int gpu)
{
    if (Device)
        ApplyWithin(gpu, RangesOf(gpu));
}

// Limits the Current values to the given ranges, writes them to the card, then replaces them with
// what was read back. Start-up calls this directly with the ranges it has already fetched.
void CAdvanceDlg::ApplyWithin(int gpu, const CardRanges& ranges)
{
    if (!Device)
        return;
    // The values go in as core, memory, temperature, power, voltage, display, which is not the
    // panel's order from top to bottom; swapping two would compile and send the wrong number.
    const TunedValues v = WithinRanges({CoreRange.Current, MemRange.Current, TempRange.Current, PowerRange.Current,
                                        VoltRange.Current, DisplayRange.Current},
                                       ranges);
    PstateClockInfo values = {};
    // Undoes the division made when reading: 150 in the panel is sent as 150000. The temperature
    // goes out as it is.
    values.GraphicsOffset = Thousandfold(v.Core);
    values.MemoryOffset = Thousandfold(v.Mem);
    values.PowerLimit = Thousandfold(v.Power);
    values.TempTarget = v.Temp;
    values.PixelClock = v.Display;
    // The same member carries microvolts on path 0 and the panel's percentage on the other.
    if (ReadPath == 0) {
        values.OverVoltage = OverVoltageMicrovolts(v.Volt, ranges);
    } else {
        values.OverVoltage = v.Volt;
    }
    Device->SetClockOffsets(gpu, values);
    // A limit the card reported no range for is not sent.
    if (IsReportedRange(ranges.Power.Minimum, ranges.Power.Maximum))
        Device->SetPowerLimit(gpu, values);
    if (IsReportedRange(ranges.Temp.Minimum, ranges.Temp.Maximum))
        Device->SetThermalLimit(gpu, values);
    // Tells the card whether power and temperature are linked, even when neither limit was sent.
    Device->SetThermalPriority(gpu, PowerTempLink);
    // While the row is locked, the separate voltage calls are skipped.
    if (VoltageUnlocked) {
        if (ReadPath == 0)
            Device->SetOverVoltage(gpu, values);
        else
            Device->SetVoltageBoost(gpu, BoostPercentWithin(v.Volt));
    }

    // Starting from the values just sent means that whatever the read-back does not fill keeps
    // them instead of dropping to 0.
    PstateClockInfo back = values;
    uint8_t boost = BoostPercentWithin(v.Volt);
    tuning::ReadBack(*Device, ReadPath, back, boost);
    CoreRange.Current = back.GraphicsOffset / 1000;
    MemRange.Current = back.MemoryOffset / 1000;
    PowerRange.Current = back.PowerLimit / 1000;
    TempRange.Current = back.TempTarget;
    VoltRange.Current = ReadPath == 0 ? tuning::RoundedThousandth(back.OverVoltage) : boost;
    if (!DisplayUnlocked)
        DisplayRange.Current = 0;
    // The panel now shows what was read back, which may differ from what was asked for.
    RefreshSlidersAndTexts();
}

void CAdvanceDlg::OnApply()
{
    // An answer of 1 is consent; any other leaves the card untouched.
    if (ShowMessage(MsgDlgQuestion,
                    u"The new settings may cause your system to be unstable.Do you want to continue?") != 1)
        return;
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // While the mouse is captured, Windows sends no WM_SETCURSOR, so the wait cursor stays until
    // the calls are done.
    SetCapture();
    ApplyToDevice(-1);
    ReleaseCapture();
    SetCursor(previous);
}

// Puts offsets and voltage to 0 and the limits to the defaults read from the card, applies them at
// once without a question, then locks the voltage row and links power and temperature again.
void CAdvanceDlg::OnDefault()
{
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    SetCapture();
    CoreRange.Current = VoltRange.Current = MemRange.Current = 0;
    PowerRange.Current = PowerRange.Default;
    TempRange.Current = TempRange.Default;
    DisplayRange.Current = DisplayRange.Default;
    // Unlocked just for this apply, because ApplyWithin would otherwise skip the voltage calls and
    // leave an earlier over-voltage on the card.
    VoltageUnlocked = 1;
    DisplayUnlocked = 1;
    ApplyToDevice(-1);
    VoltageUnlocked = 0;
    PowerTempLink = 1;
    DisplayUnlocked = 0;
    UpdateVoltageLock();
    ShowLinkButton();
    ReleaseCapture();
    SetCursor(previous);
}

void CAdvanceDlg::ShowLinkButton()
{
    // The toggled picture is the open lock, so it stands for unlinked.
    PowerLinkButton.SetToggled(PowerTempLink ? 0 : 1);
}

void CAdvanceDlg::OnVoltageLock()
{
    // The question comes up when unlocking; locking again needs no consent.
    if (!VoltageUnlocked &&
        ShowMessage(MsgDlgQuestion, u"Increasing voltage may cause your GPU or System to be unstable or crash. Proceed?") != 1) {
        // The press has already flipped the button's picture; this sets it back to match the
        // unchanged flag.
        UpdateVoltageLock();
        return;
    }
    VoltageUnlocked = !VoltageUnlocked;
    if (ReadPath == 1 && Device) {
        // The call starts from the present value, so the percentage stays if the card does not
        // fill it in. When the press locks the row, UpdateVoltageLock then moves the slider down
        // to its minimum.
        uint8_t percent = static_cast<uint8_t>(VoltRange.Current);
        Device->GetVoltageBoost(&percent);
        VoltRange.Current = percent;
        VoltSlider.SetValue(VoltRange.Current, 1);
    }
    UpdateVoltageLock();
}

// Linking moves neither slider; the pair falls into step at the next change of one of them.
void CAdvanceDlg::OnPowerTempLink()
{
    PowerTempLink = !PowerTempLink;
    ShowLinkButton();
}

// Fills the Current values from the card's section, for example GPU_1_Start_OC for index 1. They
// are not limited here; ApplyWithin does that.
void CAdvanceDlg::LoadStartupValues(int gpu, const std::u16string& path, const CardRanges& ranges)
{
    CString section;
    section.Format(u"GPU_%d_Start_OC", gpu);
    struct Key {
        const char16_t* name;
        TuningRange* target;
        int missing;
    };
    const Key keys[5] = {{u"CoreOffset", &CoreRange, 0},
                         {u"MemOffset", &MemRange, 0},
                         {u"TempTarget", &TempRange, ranges.Temp.Default},
                         {u"OverVolt", &VoltRange, 0},
                         {u"Power", &PowerRange, ranges.Power.Default}};
    for (const Key& key : keys) {
        int value = key.missing;
        // The result can be ignored: on failure value still holds the fallback, which is 0 for
        // offsets and voltage and the card's default for the limits.
        ReadStartKey(path, section.Str(), key.name, &value);
        key.target->Current = value;
    }
    DisplayRange.Current = 0;
}

void CAdvanceDlg::ApplyStartupOverclock()
{
    if (!Device)
        return;
    std::u16string path;
    // Without a full path to the file nothing is applied to any card.
    if (ProfileFile(ConfigFileName.Str()).FullPath(path) != 0)
        return;
    for (int gpu = 0; gpu < Device->GpuCount; ++gpu) {
        // Fetched before the values are loaded, since missing keys take their defaults from these
        // ranges. A card without a section is still written, with zero offsets and default limits.
        const CardRanges ranges = RangesOf(gpu);
        LoadStartupValues(gpu, path, ranges);
        ApplyWithin(gpu, ranges);
    }
}

// Takes the memory offset first, then the core offset. The panel changes at once, but the card
// does not until an apply.
void CAdvanceDlg::SetScannedOffsets(int memOffset, int coreOffset)
{
    if (ReadPath != 1)
        return;
    // The next Apply writes them: they keep to the card's ranges.
    CoreRange.Current = tuning::Clamp(coreOffset, CoreRange);
    MemRange.Current = tuning::Clamp(memOffset, MemRange);
    SetEditNumber(IDC_ADV_GPU_EDIT, CoreRange.Current);
    SetEditNumber(IDC_ADV_MEM_EDIT, MemRange.Current);
    SetBoostLabel();
    CoreSlider.SetValue(CoreRange.Current, 1);
    MemSlider.SetValue(MemRange.Current, 1);
}

void CAdvanceDlg::SetTargetValues(int core, int mem, int volt, int power, int temp, int display)
{
    // A target of -1 means leave this one alone: core 100 with memory -1 changes just the core.
    auto take = [](TuningRange& range, int value) {
        if (value != -1)
            range.Current = value;
    };
    take(CoreRange, core);
    take(MemRange, mem);
    take(VoltRange, volt);
    take(PowerRange, power);
    take(TempRange, temp);
    take(DisplayRange, display);
    // These four notify, so a target beyond the slider's range is cut and the cut value is stored
    // and shown.
    CoreSlider.SetValue(CoreRange.Current, 1);
    VoltSlider.SetValue(VoltRange.Current, 1);
    MemSlider.SetValue(MemRange.Current, 1);
    DisplaySlider.SetValue(DisplayRange.Current, 1);
    PowerSlider.SetValue(PowerRange.Current, 0);
    TempSlider.SetValue(TempRange.Current, 0);
    // Set without their listener, so that the link does not move the other;
    // their fields still show where the sliders went.
    SetEditNumber(IDC_ADV_POWER_EDIT, PowerSlider.GetValue());
    SetEditNumber(IDC_ADV_TEMP_EDIT, TempSlider.GetValue());
}

int CAdvanceDlg::KeyFileExists() const
{
    char16_t name[260] = {};
    GetPrivateProfileStringW(u"Brenvalto", u"KeyFile", u"", name, 260, ConfigPath);
    // No entry counts as no file. A folder of that name does not count either, and a relative name
    // is looked up from the process's current folder.
    if (name[0] == 0)
        return 0;
    DWORD attributes = GetFileAttributesW(name);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// --- The main window's side of the tuning panel.

void CBrenvaltoDlg::CreatePanels()
{
    AdvanceDlg = new CAdvanceDlg(this);
    // Path and device have to be in place before ReadDeviceValues, which returns at once without a
    // device and otherwise branches on the path.
    AdvanceDlg->ReadPath = SupportedModel;
    AdvanceDlg->SetConfigPaths(ConfigFile, ProgramFolder);
    AdvanceDlg->Device = &Device;
    AdvanceDlg->ReadDeviceValues();
    AdvanceDlg->InitSliders(1);
    AdvanceDlg->InitButtonIcons();
    // Has to come after the read, which may have unlocked the voltage, and after InitButtonIcons,
    // which loads the pictures it switches between.
    AdvanceDlg->UpdateVoltageLock();
    AdvanceDlg->PowerLinkButton.SetToggled(AdvanceDlg->PowerTempLink ? 0 : 1);
    AdvanceDlg->MoveWindow(m_panelRect);
    AdvanceDlg->ShowWindow(SW_SHOW);
    CreateLightingPages();
}

void CBrenvaltoDlg::DeletePanels()
{
    delete AdvanceDlg;
    // The button handlers and start-up test this pointer, so it must not be left pointing at the
    // deleted panel.
    AdvanceDlg = nullptr;
    delete LedADlg;
    LedADlg = nullptr;
    DeleteLedCDPages();
}

void CBrenvaltoDlg::MapPanelButtons()
{
    MapCommand(IDC_PANEL_APPLY, BN_CLICKED, &CBrenvaltoDlg::OnPanelApply);
    MapCommand(IDC_PANEL_DEFAULT, BN_CLICKED, &CBrenvaltoDlg::OnPanelDefault);
}

// Panel 0 is the tuning panel; any other number sends the press to the lighting page.
// OnPanelDefault decides in the same way.
void CBrenvaltoDlg::OnPanelApply()
{
    if (ActivePanel != 0)
        ApplyLightingPage();
    else if (AdvanceDlg)
        AdvanceDlg->OnApply();
}

void CBrenvaltoDlg::OnPanelDefault()
{
    if (ActivePanel != 0)
        DefaultLightingPage();
    else if (AdvanceDlg)
        AdvanceDlg->OnDefault();
}

void CBrenvaltoDlg::ApplyStartupOverclock()
{
    if (AdvanceDlg)
        AdvanceDlg->ApplyStartupOverclock();
    // Runs whether or not there is a tuning panel, and after the overclock has been applied.
    RestoreLightingFromConfig();
}
