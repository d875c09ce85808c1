/*
 * Drives a panel of six tuning rows, each joining a slider, an edit field and a TuningRange whose
 * Current is the value both show. Slider moves, edits, profiles and files change only those
 * Currents; ApplyToDevice then limits them, sends them to the card and reads the result back into
 * the same ranges. ReadPath decides which device calls are used and whether voltage is in
 * millivolts or percent, so it has to be set before the card is read or written. ReadDeviceValues
 * must have run for the current Device before an Apply, because the limits come from the panel's
 * ranges. Closing the voltage lock is the one action that writes to the device without going
 * through ApplyToDevice.
 */
#include "app2/AdvanceDlg.h"

#include <algorithm>
#include <cmath>

#include "app2/MsgDlg.h"
#include "gdi/GdiHelpers.h"
#include "gpu/DriverRanges.h"
#include "gpu/ProfileFile.h"
#include "nvapi/NvApi.h"
#include "res2/advance2_ids.h"
#include "res2/pictures2_ids.h"

namespace brv2 {

namespace {

constexpr int kWidth = 318, kHeight = 327;
constexpr COLORREF kTextColour = RGB(255, 255, 1);
constexpr COLORREF kUnitColour = RGB(255, 255, 255);
// The display value's own slider range (pixel clock, 10 kHz).
constexpr int kDisplayMaximum = 20000;

const char16_t kApplyQuestion[] = u"\r\nThe setting may cause your system unstable.Do you want to continue?";
const char16_t kVoltageQuestion[] =
    u"\r\n\r\n Increasing voltage may cause your GPU or System to be unstable or crash. Proceed?";

// Keeps a typed or linked value inside what the slider can show: with a range of -200 to 1000,
// 1500 becomes 1000. The slider's minimum must not exceed its maximum, as std::clamp requires.
int WithinSlider(const CBitmapSlider& slider, int value)
{
    return std::clamp(value, slider.GetRangeMin(), slider.GetRangeMax());
}

// One control's rectangle. The two "N/A" labels have the same rectangles as the voltage and
// display fields, since ShowRowLock shows one or the other in that spot.
struct Place {
    int id;
    int x, y, width, height;
};

// Client pixels of the panel.
constexpr Place kPlaces[] = {
    {IDC2_ADV_CORE_SLIDER, 11, 15, 215, 15},
    {IDC2_ADV_VOLT_SLIDER, 11, 62, 215, 15},
    {IDC2_ADV_MEM_SLIDER, 11, 107, 215, 15},
    {IDC2_ADV_POWER_SLIDER, 11, 152, 215, 15},
    {IDC2_ADV_TEMP_SLIDER, 11, 197, 215, 15},
    {IDC2_ADV_DISPLAY_SLIDER, 11, 241, 215, 15},
    {IDC2_ADV_CORE_EDIT, 238, 13, 25, 14},
    {IDC2_ADV_VOLT_EDIT, 238, 71, 25, 14},
    {IDC2_ADV_MEM_EDIT, 238, 116, 25, 14},
    {IDC2_ADV_POWER_EDIT, 238, 161, 25, 14},
    {IDC2_ADV_TEMP_EDIT, 238, 206, 25, 14},
    {IDC2_ADV_DISPLAY_EDIT, 238, 251, 25, 14},
    {IDC2_ADV_BOOST_LABEL, 238, 34, 50, 14},
    {IDC2_ADV_VOLT_NA, 238, 71, 25, 14},
    {IDC2_ADV_DISPLAY_NA, 238, 251, 25, 14},
    {IDC2_ADV_UNIT, 270, 72, 15, 14},
    {IDC2_ADV_VOLT_LOCK, 294, 70, 14, 16},
    {IDC2_ADV_POWER_LINK, 294, 183, 14, 16},
    {IDC2_ADV_DISPLAY_LOCK, 294, 250, 14, 16},
    {IDC2_ADV_KEY_OC, 5, 295, 64, 18},
    {IDC2_ADV_KEY_LOAD, 77, 295, 64, 18},
    {IDC2_ADV_DEFAULT, 145, 295, 64, 20},
    {IDC2_ADV_APPLY, 220, 295, 64, 20},
};

// The key file's keys, in the order they are read.
struct KeyFileKey {
    const char16_t* key;
    int bit;
};
// The order has to match the targets array in ReadKeyFile, which is walked with the same index:
// core, memory, voltage, power.
constexpr KeyFileKey kKeyFileKeys[] = {{u"GPUCLK", CAdvanceDlg::kKeyCore},
                                       {u"MEMCLK", CAdvanceDlg::kKeyMem},
                                       {u"VOLT", CAdvanceDlg::kKeyVolt},
                                       {u"POWER", CAdvanceDlg::kKeyPower}};

// A value that holds a number: blanks, an optional sign, then a digit.
bool HoldsNumber(const std::u16string& text)
{
    size_t i = text.find_first_not_of(u" \t");
    if (i != std::u16string::npos && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    // An empty or blank text leaves i at npos, which fails the size test. " -5" passes, "-" and
    // "abc" do not, and "12abc" does, because only the first digit is looked at.
    return i < text.size() && text[i] >= u'0' && text[i] <= u'9';
}

CString Decimal(int value)
{
    CString text;
    text.Format(u"%d", value);
    return text;
}

}  // namespace

// The row order is relied on elsewhere: m_rows[i] pairs with Edits[i], the lock code takes
// Edits[1] for voltage and Edits[5] for display, and ReadDeviceValues treats the first five rows
// as the card's. The rows point at members of this object, so they stay valid as long as the panel
// does.
CAdvanceDlg::CAdvanceDlg(CWnd* parent)
    : CBkDialogST(IDD2_ADVANCE, parent),
      m_rows{{IDC2_ADV_CORE_SLIDER, IDC2_ADV_CORE_EDIT, &CoreRange, &CoreSlider},
             {IDC2_ADV_VOLT_SLIDER, IDC2_ADV_VOLT_EDIT, &VoltRange, &VoltSlider},
             {IDC2_ADV_MEM_SLIDER, IDC2_ADV_MEM_EDIT, &MemRange, &MemSlider},
             {IDC2_ADV_POWER_SLIDER, IDC2_ADV_POWER_EDIT, &PowerRange, &PowerSlider},
             {IDC2_ADV_TEMP_SLIDER, IDC2_ADV_TEMP_EDIT, &TempRange, &TempSlider},
             {IDC2_ADV_DISPLAY_SLIDER, IDC2_ADV_DISPLAY_EDIT, &DisplayRange, &DisplaySlider}}
{
    // Both slider messages share one handler, so field, label and linked row follow during a drag
    // and again at its end.
    MapMessage(WM_SLIDER_MOVING, &CAdvanceDlg::OnSliderChanged);
    MapMessage(WM_SLIDER_MOVED, &CAdvanceDlg::OnSliderChanged);
    MapCommand(IDC2_ADV_VOLT_LOCK, BN_CLICKED, &CAdvanceDlg::OnVoltageLock);
    MapCommand(IDC2_ADV_POWER_LINK, BN_CLICKED, &CAdvanceDlg::OnPowerTempLink);
    MapCommand(IDC2_ADV_DISPLAY_LOCK, BN_CLICKED, &CAdvanceDlg::OnDisplayLock);
    MapCommand(IDC2_ADV_DEFAULT, BN_CLICKED, &CAdvanceDlg::OnDefault);
    MapCommand(IDC2_ADV_APPLY, BN_CLICKED, &CAdvanceDlg::OnApply);
    MapCommand(IDC2_ADV_KEY_OC, BN_CLICKED, &CAdvanceDlg::OnKeyOc);
    MapCommand(IDC2_ADV_KEY_LOAD, BN_CLICKED, &CAdvanceDlg::OnKeyLoad);
    for (const Row& row : m_rows) {
        // Copied so that the handler holds the id by value; it runs long after the loop's row
        // reference is gone.
        const int id = row.editId;
        MapCommand(id, EN_KILLFOCUS, [this, id] { OnEditKillFocus(id); });
    }
    // Swallowing is switched on and the handlers are mapped before the window exists, so no
    // message can reach it unmapped.
    SetSwallowEnterEscape(TRUE);
    Create(IDD2_ADVANCE, parent);
}

CAdvanceDlg::~CAdvanceDlg() = default;

void CAdvanceDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    struct Bound {
        int id;
        CWnd* control;
    };
    const Bound controls[] = {
        {IDC2_ADV_CORE_SLIDER, &CoreSlider},     {IDC2_ADV_VOLT_SLIDER, &VoltSlider},
        {IDC2_ADV_MEM_SLIDER, &MemSlider},       {IDC2_ADV_POWER_SLIDER, &PowerSlider},
        {IDC2_ADV_TEMP_SLIDER, &TempSlider},     {IDC2_ADV_DISPLAY_SLIDER, &DisplaySlider},
        {IDC2_ADV_VOLT_LOCK, &VoltLockButton},   {IDC2_ADV_POWER_LINK, &PowerLinkButton},
        {IDC2_ADV_DISPLAY_LOCK, &DisplayLockButton}, {IDC2_ADV_DEFAULT, &DefaultButton},
        {IDC2_ADV_APPLY, &ApplyButton},          {IDC2_ADV_KEY_OC, &KeyOcButton},
        {IDC2_ADV_KEY_LOAD, &KeyLoadButton},     {IDC2_ADV_BOOST_LABEL, &BoostLabel},
        {IDC2_ADV_VOLT_NA, &VoltNaLabel},        {IDC2_ADV_DISPLAY_NA, &DisplayNaLabel},
        {IDC2_ADV_UNIT, &UnitLabel},
    };
    for (const Bound& bound : controls)
        DDX_Control(dx, bound.id, *bound.control);
    for (int i = 0; i < 6; ++i)
        DDX_Control(dx, m_rows[i].editId, Edits[i]);
    // Works in both directions and for all six fields at once: leaving one field also reads the
    // other five. A field that no longer shows its Current would therefore overwrite it on the
    // next exchange.
    for (const Row& row : m_rows)
        DDX_Text(dx, row.editId, row.range->Current);
}

BOOL CAdvanceDlg::PreTranslateMessage(MSG* msg)
{
    // Enter and Escape are swallowed (SetSwallowEnterEscape).
    return CBkDialogST::PreTranslateMessage(msg);
}

BOOL CAdvanceDlg::OnInitDialog()
{
    // The data exchange of the kit's initialisation shows the defaults.
    InitDefaultRanges();
    CBkDialogST::OnInitDialog();
    // Sized in pixels rather than the template's dialog units, so that the positions in kPlaces
    // fit the window.
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ResourcesFolder = CString(ResourcesFolderOf(m_hWnd));
    SetBitmap(IDB2_ADVANCE_BG);
    LayoutControls();
    InitFonts();
    return TRUE;
}

// Placeholder limits until a card is read, with both locks closed and the link on. The braces hold
// current, maximum, minimum and default in that order. The display's default of 0 marks it as not
// yet known, which lets ReadDeviceValues fill it from the first clock it reads.
void CAdvanceDlg::InitDefaultRanges()
{
    CoreRange = VoltRange = MemRange = PowerRange = TuningRange{0, 100, 0, 0};
    TempRange = TuningRange{0, 150, 0, 0};
    DisplayRange = TuningRange{0, kDisplayMaximum, 0, 0};
    BoostClock = 0;
    KeyCoreOffset = KeyMemOffset = KeyVoltage = KeyPower = 0;
    VoltageUnlocked = 0;
    PowerTempLink = 1;
    DisplayUnlocked = 0;
}

void CAdvanceDlg::LayoutControls()
{
    for (const Place& place : kPlaces)
        if (CWnd* control = GetDlgItem(place.id))
            control->MoveWindow(place.x, place.y, place.width, place.height);
}

void CAdvanceDlg::InitFonts()
{
    for (CPrettifyEdit& edit : Edits) {
        edit.BackgroundMode = PrettifyPattern;
        edit.SetBackgroundBitmap(IDB2_EDIT_BG);
        edit.SetFontName(85, u"DINPro");
        edit.TextColour = kTextColour;
    }
    for (CLabel* label : {&BoostLabel, &VoltNaLabel, &DisplayNaLabel, &UnitLabel})
        label->SetFontName(u"DINPro").SetFontHeight(11).SetTextColour(label == &UnitLabel ? kUnitColour : kTextColour);
}

// The folder comes without a trailing backslash, as one is put in here: C:\App and a.cfg give
// C:\App\a.cfg. The start-up overclock and both key-file buttons depend on the resulting path.
void CAdvanceDlg::SetConfigPaths(const CString& fileName, const CString& folder)
{
    ConfigFileName = fileName;
    ProgramFolder = folder;
    ConfigPath = folder + u"\\" + fileName;
}

// Changes the meaning of VoltRange as well as the label, so the ranges have to be read again after
// a switch of path.
void CAdvanceDlg::SetReadPath(int readPath)
{
    ReadPath = readPath;
    UnitLabel.SetText(ReadPath == 0 ? u"mv" : u"%");
}

void CAdvanceDlg::SetKeyFileModel(int keyFileModel)
{
    KeyFileModel = keyFileModel;
    KeyOcButton.ShowWindow(KeyFileModel == 1 ? SW_SHOW : SW_HIDE);
    KeyLoadButton.ShowWindow(KeyFileModel == 1 ? SW_SHOW : SW_HIDE);
}

// Without a device the earlier ranges and controls stay as they are. The display row keeps its
// fixed slider range; only its value is read here.
void CAdvanceDlg::ReadDeviceValues()
{
    if (!Device)
        return;
    if (ReadPath == 0) {
        // A true result opens the voltage lock, while false leaves it as it stands. The lock's
        // look is not redrawn here, so UpdateVoltageLock or InitSliders has to follow for it to
        // show.
        if (tuning::ReadPstateRanges(*Device, CoreRange, MemRange, VoltRange, VoltRawMax))
            VoltageUnlocked = 1;
    } else {
        // The card takes the core offset doubled; the panel shows it halved.
        PstateClockInfo offsets = {};
        // The results are not checked; the structures start at zero, so whatever a call leaves
        // unfilled counts as 0.
        Device->GetVfClockOffsets(&offsets);
        PstateClockInfo ranges = {};
        Device->GetVfClockRanges(&ranges);
        // A GraphicsOffset of 200000 shows as 100, while the same MemoryOffset shows as 200. The
        // integer divisions drop any remainder towards zero.
        CoreRange = {offsets.GraphicsOffset / 2000, ranges.VfOffsetMax0 / 1000, ranges.VfOffsetMin0 / 1000, 0};
        MemRange = {offsets.MemoryOffset / 1000, ranges.VfOffsetMax1 / 1000, ranges.VfOffsetMin1 / 1000, 0};
        VoltRange = {0, kMaxVoltageBoost, 0, 0};
    }

    PowerRange = tuning::ReadPowerRange(*Device);
    TempRange = tuning::ReadTempRange(*Device);
    BoostClock = tuning::ReadBoostClock(*Device);

    PstateClockInfo display = {};
    // A failed read counts as 0, which leaves Default unset so that a later successful read can
    // still supply it.
    DisplayRange.Current = Device->GetPixelClock(&display) == 0 ? display.PixelClock : 0;
    // Default gives the display the clock it had when the panel first read
    // one (the displays are the machine's, whichever GPU is current).
    if (DisplayRange.Default <= 0)
        DisplayRange.Default = DisplayRange.Current;

    // This card's ranges before its values: they must not be held to the
    // last card's.
    for (int i = 0; i < 5; ++i)
        m_rows[i].slider->SetRange(m_rows[i].range->Minimum, m_rows[i].range->Maximum);
    ShowValues();
}

// Gives the sliders their pictures, then their ranges and positions. Run after ReadDeviceValues it
// also brings the voltage row in line with a lock opened there.
void CAdvanceDlg::InitSliders()
{
    struct Pictures {
        CBitmapSlider* slider;
        UINT channel, active;
    };
    const Pictures pictures[] = {{&CoreSlider, IDB2_CORE_CHANNEL, IDB2_CORE_CHANNEL_ACTIVE},
                                 {&MemSlider, IDB2_MEM_CHANNEL, IDB2_MEM_CHANNEL_ACTIVE},
                                 {&PowerSlider, IDB2_POWER_CHANNEL, IDB2_POWER_CHANNEL_ACTIVE},
                                 {&TempSlider, IDB2_TEMP_CHANNEL, IDB2_TEMP_CHANNEL_ACTIVE}};
    for (const Pictures& p : pictures) {
        p.slider->SetBitmapChannel(p.channel, p.active);
        p.slider->SetBitmapThumb(IDB2_THUMB, IDB2_THUMB_ACTIVE, TRUE);
    }
    // The voltage and display rows take their pictures from their locks.
    UpdateVoltageLock();
    UpdateDisplayLock();
    for (const Row& row : m_rows) {
        // Range before position, so that the position is not held to the slider's earlier limits.
        row.slider->SetRange(row.range->Minimum, row.range->Maximum);
        row.slider->SetPos(row.range->Current);
    }
}

// The hover icon goes first and the normal one second. File names are appended directly because
// ResourcesFolder already ends with a backslash, so it has to be set before this runs.
void CAdvanceDlg::SetLockIcons(CButtonST& button, bool locked)
{
    const std::u16string folder = ResourcesFolder.Str();
    if (locked)
        button.SetIconFiles(folder + u"LockH.ico", folder + u"Lock.ico");
    else
        button.SetIconFiles(folder + u"UnLockH.ico", folder + u"UnLock.ico");
}

void CAdvanceDlg::InitButtonIcons()
{
    SetLockIcons(VoltLockButton, !VoltageUnlocked);
    // A closed lock here means that power and temperature are tied together, whereas on the other
    // two buttons it means that the row is disabled.
    SetLockIcons(PowerLinkButton, PowerTempLink != 0);
    SetLockIcons(DisplayLockButton, !DisplayUnlocked);
    const std::u16string folder = ResourcesFolder.Str();
    DefaultButton.SetIconFiles(folder + u"Adv_Default_H.ico", folder + u"Adv_Default.ico");
    ApplyButton.SetIconFiles(folder + u"Adv_Apply_H.ico", folder + u"Adv_Apply.ico");
    KeyOcButton.SetIconFiles(folder + u"Key_OC_H.ico", folder + u"Key_OC.ico");
    KeyLoadButton.SetIconFiles(folder + u"KeyLoad_H.ico", folder + u"KeyLoad.ico");
}

// Changes only the look of a row and whether it takes input. The value in its range is left alone,
// and ApplyToDevice decides from the flag, not from the controls, whether to send it.
void CAdvanceDlg::ShowRowLock(const LockedRow& row, bool unlocked)
{
    SetLockIcons(row.button, !unlocked);
    if (unlocked) {
        row.slider.SetBitmapChannel(row.channel, row.active);
        row.slider.SetBitmapThumb(IDB2_THUMB, IDB2_THUMB_ACTIVE, TRUE);
    } else {
        // Locked: the grey channel, no thumb, "N/A" in the field's place.
        row.slider.SetBitmapChannel(row.locked, row.locked);
        row.slider.SetBitmapThumb(0, 0);
    }
    row.edit.ShowWindow(unlocked ? SW_SHOW : SW_HIDE);
    row.na.ShowWindow(unlocked ? SW_HIDE : SW_SHOW);
    // A locked slider is disabled rather than hidden, so its grey channel stays visible.
    row.slider.EnableWindow(unlocked);
}

void CAdvanceDlg::UpdateVoltageLock()
{
    ShowRowLock({VoltLockButton, VoltSlider, Edits[1], VoltNaLabel, IDB2_VOLT_CHANNEL, IDB2_VOLT_CHANNEL_ACTIVE,
                 IDB2_VOLT_CHANNEL_LOCKED},
                VoltageUnlocked != 0);
}

void CAdvanceDlg::UpdateDisplayLock()
{
    ShowRowLock({DisplayLockButton, DisplaySlider, Edits[5], DisplayNaLabel, IDB2_DISPLAY_CHANNEL,
                 IDB2_DISPLAY_CHANNEL_ACTIVE, IDB2_DISPLAY_CHANNEL_LOCKED},
                DisplayUnlocked != 0);
}

void CAdvanceDlg::UpdateLinkIcon()
{
    SetLockIcons(PowerLinkButton, PowerTempLink != 0);
}

// Has to follow every change of the core offset or of BoostClock: with a boost clock of 1800 and
// an offset of 100 the label reads 1900.
void CAdvanceDlg::UpdateCoreClockLabel()
{
    BoostLabel.SetText(Decimal(CoreRange.Current + BoostClock));
}

// The result is not limited to the temperature slider here; FollowLink does that, for this
// conversion and for the opposite one.
int CAdvanceDlg::TempFromPower(int power) const { return tuning::TempFromPower(power, PowerRange, TempRange); }

int CAdvanceDlg::PowerFromTemp(int temp) const { return tuning::PowerFromTemp(temp, PowerRange, TempRange); }

const CAdvanceDlg::Row* CAdvanceDlg::RowOf(int id) const
{
    for (const Row& row : m_rows)
        if (row.sliderId == id || row.editId == id)
            return &row;
    return nullptr;
}

void CAdvanceDlg::SetEditNumber(int editId, int value)
{
    SetDlgItemTextW(m_hWnd, editId, Decimal(value));
}

void CAdvanceDlg::ShowValues()
{
    for (const Row& row : m_rows) {
        row.slider->SetPos(row.range->Current);
        // The field gets Current itself, not the slider's position, so a profile value beyond the
        // range can be read as it was stored until Apply limits it.
        SetEditNumber(row.editId, row.range->Current);
    }
    UpdateCoreClockLabel();
}

LRESULT CAdvanceDlg::OnSliderChanged(WPARAM id, LPARAM position)
{
    const Row* row = RowOf(int(id));
    // RowOf matches edit ids too, so an id that belongs to a field rather than a slider is turned
    // away here.
    if (!row || row->sliderId != int(id))
        return 0;
    // Nothing reaches the card before Apply.
    row->range->Current = int(position);
    SetEditNumber(row->editId, row->range->Current);
    if (row->slider == &CoreSlider)
        UpdateCoreClockLabel();
    FollowLink(row->sliderId, row->range->Current);
    return 0;
}

// Moves the partner of a changed power or temperature value and does nothing for other rows. It
// must not be called in turn for the partner, or the value the user set would be recomputed from
// its own conversion.
void CAdvanceDlg::FollowLink(int sliderId, int value)
{
    if (!PowerTempLink || (sliderId != IDC2_ADV_POWER_SLIDER && sliderId != IDC2_ADV_TEMP_SLIDER))
        return;
    const bool fromPower = sliderId == IDC2_ADV_POWER_SLIDER;
    // RowOf cannot return null here, since both ids are in m_rows.
    const Row& other = *RowOf(fromPower ? IDC2_ADV_TEMP_SLIDER : IDC2_ADV_POWER_SLIDER);
    other.range->Current = WithinSlider(*other.slider, fromPower ? TempFromPower(value) : PowerFromTemp(value));
    other.slider->SetPos(other.range->Current);
    SetEditNumber(other.editId, other.range->Current);
}

void CAdvanceDlg::OnEditKillFocus(int editId)
{
    const Row* row = RowOf(editId);
    if (!row || row->editId != editId)
        return;
    // The data exchange's message takes the focus from the next field,
    // which must not start a second exchange under it.
    if (m_exchanging)
        return;
    // Set only around the exchange, so that an EN_KILLFOCUS arriving inside it returns at the
    // check above.
    m_exchanging = true;
    const bool read = UpdateData(TRUE) != FALSE;
    m_exchanging = false;
    // Text that cannot be read counts as 0 and is then clamped like any number: with a power range
    // of 60 to 110 it ends as 60, and 150 ends as 110.
    if (!read)
        row->range->Current = 0;
    row->range->Current = WithinSlider(*row->slider, row->range->Current);
    row->slider->SetPos(row->range->Current);
    // Written back so that the field shows the clamped number instead of the text that was typed.
    SetEditNumber(editId, row->range->Current);
    if (row->slider == &CoreSlider)
        UpdateCoreClockLabel();
    FollowLink(row->sliderId, row->range->Current);
}

// Collects the limits from the panel's state instead of asking the card again. Until
// ReadDeviceValues has run they are the placeholders, or those of the card read before. The
// display has no entry.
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

void CAdvanceDlg::ApplyToDevice()
{
    if (!Device)
        return;
    // The panel's ranges are the ones the current card reported.
    const CardRanges ranges = PanelRanges();
    // The values are matched by position, and temperature comes before power here, unlike in the
    // rows.
    const TunedValues v = WithinRanges({CoreRange.Current, MemRange.Current, TempRange.Current, PowerRange.Current,
                                        VoltRange.Current, DisplayRange.Current},
                                       ranges);
    // Worked out on both paths, but sent only on the percent path, where VoltRange holds a
    // percentage.
    const uint8_t boost = BoostPercentWithin(v.Volt);
    PstateClockInfo values = {};
    // Offsets and the power limit travel as thousandths of the panel's unit, so a power of 100 is
    // sent as 100000; temperature and pixel clock go as they are.
    values.MemoryOffset = Thousandfold(v.Mem);
    values.PowerLimit = Thousandfold(v.Power);
    values.TempTarget = v.Temp;
    values.PixelClock = v.Display;
    if (ReadPath == 0) {
        values.GraphicsOffset = Thousandfold(v.Core);
        values.OverVoltage = OverVoltageMicrovolts(v.Volt, ranges);
        Device->SetClockOffsets(-1, values);
    } else {
        // A core offset of 100 that fits the range goes out as 200000; the read-back below divides
        // by 1000 and then by 2 to return to 100.
        values.GraphicsOffset = DoubledOffsetKhz(v.Core, ranges.Core);
        Device->SetVfRangeOffsets(values);
    }
    // A limit the card reported no range for is not sent.
    if (IsReportedRange(ranges.Power.Minimum, ranges.Power.Maximum))
        Device->SetPowerLimit(-1, values);
    if (IsReportedRange(ranges.Temp.Minimum, ranges.Temp.Maximum))
        Device->SetThermalLimit(-1, values);
    Device->SetThermalPriority(-1, PowerTempLink);
    // A pixel clock of 0 or less is refused before any display is touched.
    if (DisplayUnlocked)
        Device->SetRefreshRate(values);
    // With the lock closed no voltage call is made, not even for 0. That is why OnDefault applies
    // first and closes the locks afterwards.
    if (VoltageUnlocked) {
        if (ReadPath == 0)
            Device->SetOverVoltage(-1, values);
        else
            Device->SetVoltageBoost(-1, boost);
    }

    // The copies start with what was sent, so whatever ReadBack leaves untouched still shows the
    // requested value. Everything else in the panel becomes what the card reports, which may
    // differ from the request.
    PstateClockInfo back = values;
    uint8_t boostBack = boost;
    tuning::ReadBack(*Device, ReadPath, back, boostBack);
    CoreRange.Current = ReadPath == 0 ? back.GraphicsOffset / 1000 : back.GraphicsOffset / 1000 / 2;
    MemRange.Current = back.MemoryOffset / 1000;
    PowerRange.Current = back.PowerLimit / 1000;
    TempRange.Current = back.TempTarget;
    VoltRange.Current = ReadPath == 0 ? tuning::RoundedThousandth(back.OverVoltage) : boostBack;
    DisplayRange.Current = back.PixelClock;
    ShowValues();
}

// The locks and the link stay as they are, so a voltage or pixel clock taken here reaches the
// device only if its lock is open at Apply.
void CAdvanceDlg::TakeValues(const TunedValues& values)
{
    CoreRange.Current = values.Core;
    MemRange.Current = values.Mem;
    TempRange.Current = values.Temp;
    PowerRange.Current = values.Power;
    VoltRange.Current = values.Volt;
    DisplayRange.Current = values.Display;
    ShowValues();
}

void CAdvanceDlg::OnApply()
{
    // 1 is IDOK; any other answer leaves both the card and the panel's values untouched.
    if (ShowMessage(MsgDlgQuestion, kApplyQuestion) == 1)
        ApplyToDevice();
}

void CAdvanceDlg::OnDefault()
{
    CoreRange.Current = VoltRange.Current = MemRange.Current = 0;
    // Zero is neutral for offsets and added voltage but not for limits, so power and temperature
    // go back to the defaults held in their ranges.
    PowerRange.Current = PowerRange.Default;
    TempRange.Current = TempRange.Default;
    DisplayRange.Current = DisplayRange.Default;
    // With the locks as they stand; locked afterwards.
    ApplyToDevice();
    VoltageUnlocked = 0;
    PowerTempLink = 1;
    DisplayUnlocked = 0;
    // Only the look of the rows changes here; the zero-voltage writes of OnVoltageLock are not
    // made.
    UpdateVoltageLock();
    UpdateLinkIcon();
    UpdateDisplayLock();
}

void CAdvanceDlg::OnVoltageLock()
{
    // The question comes only when opening the lock; closing it needs no consent.
    if (!VoltageUnlocked && ShowMessage(MsgDlgQuestion, kVoltageQuestion) != 1)
        return;
    VoltageUnlocked = !VoltageUnlocked;
    UpdateVoltageLock();
    // Opening ends here, and a voltage is sent only at the next Apply. Without a device there is
    // nothing to reset.
    if (VoltageUnlocked || !Device)
        return;
    // Locked again: no GPU keeps a raised voltage.
    PstateClockInfo zero = {};
    // Goes through every GPU and not just the current one, since another may have been given a
    // voltage while it was selected.
    for (int gpu = 0; gpu < Device->GpuCount; ++gpu) {
        Device->SetOverVoltage(gpu, zero);
        if (ReadPath == 1)
            Device->SetVoltageBoost(gpu, 0);
    }
    // Cleared in range, slider and field alike, so that reopening the lock and applying does not
    // bring the old voltage back.
    VoltRange.Current = 0;
    VoltSlider.SetPos(0);
    SetEditNumber(IDC2_ADV_VOLT_EDIT, 0);
}

// Switching the link on does not align the two values; that happens at the next change of either.
// The card learns of the new state through SetThermalPriority at the next Apply.
void CAdvanceDlg::OnPowerTempLink()
{
    PowerTempLink = !PowerTempLink;
    UpdateLinkIcon();
}

// Closing this lock, unlike the voltage one, writes nothing: a pixel clock already set stays on
// the display, and later Applies leave it alone.
void CAdvanceDlg::OnDisplayLock()
{
    DisplayUnlocked = !DisplayUnlocked;
    UpdateDisplayLock();
}

void CAdvanceDlg::ApplyStartupOverclock()
{
    // Only the five tuned keys of the section; a missing one reads 0.
    using namespace ProfileSlot2;
    // The slot numbers index both the record's Key and its Number arrays, so each value is found
    // below under the slot whose key was filled in here.
    const int slots[] = {CoreOffset, MemOffset, TempTarget, OverVolt, Power};
    ProfileRecord2 record = {};
    record.SetSection(u"Start_OC");
    for (int slot : slots) {
        const std::u16string key = Profile2SlotKey(slot);
        std::copy(key.begin(), key.end(), record.Key[slot]);
    }
    ProfileFile(ConfigPath.Str()).ReadProfile(record);
    // A missing file, section or power key also reads as 0, so it ends here with the message
    // before any Current has changed or the card is touched.
    if (record.Number[Power] == 0) {
        ShowMessage(MsgDlgQuestion, u"Power target can not be 0!");
        return;
    }
    // Taken as they stand: Apply holds them to the card's ranges.
    CoreRange.Current = record.Number[CoreOffset];
    MemRange.Current = record.Number[MemOffset];
    PowerRange.Current = record.Number[Power];
    TempRange.Current = record.Number[TempTarget];
    VoltRange.Current = record.Number[OverVolt];
    // No pixel clock is read from the section, and 0 is one the device refuses, so the displays
    // stay as they are.
    DisplayRange.Current = 0;
    ApplyToDevice();
}

// ---- The key file ----

int CAdvanceDlg::ReadKeyFile(const CString& path)
{
    // m_ini serves both the key file and the configuration file, so each user points it at its own
    // file first.
    m_ini.SetIniFilePath(path);
    // All four targets are overwritten, so nothing from an earlier key file lingers. A file
    // holding only MEMCLK=200 and POWER=90 gives 2 | 8 = 10, with the core offset and voltage at 0
    // and their bits clear.
    int* targets[] = {&KeyCoreOffset, &KeyMemOffset, &KeyVoltage, &KeyPower};
    int held = 0;
    for (int i = 0; i < 4; ++i) {
        const std::u16string text = m_ini.ReadIniString(u"Brenvalto", kKeyFileKeys[i].key).Str();
        // A key the file lacks (or without a number) is no value of its own.
        const bool holds = HoldsNumber(text);
        *targets[i] = holds ? DecimalOf(text) : 0;
        if (holds)
            held |= kKeyFileKeys[i].bit;
    }
    return held;
}

void CAdvanceDlg::WriteCfgValue(const char16_t* section, const char16_t* key, const CString& value)
{
    // Set again on each call, because ReadKeyFile leaves m_ini pointing at the key file.
    m_ini.SetIniFilePath(ConfigPath);
    m_ini.WriteIniString(section, key, value);
}

void CAdvanceDlg::OnKeyOc()
{
    m_ini.SetIniFilePath(ConfigPath);
    const std::u16string name = m_ini.ReadIniString(u"Brenvalto", u"KeyFile").Str();
    // Only a full path names the key file: a bare name would be looked for
    // wherever the current folder happens to be.
    const DWORD attributes = IsFullPath(name) ? GetFileAttributesW(name.c_str()) : INVALID_FILE_ATTRIBUTES;
    // An empty or relative name, a missing file and a folder all end in the same notice, with
    // nothing changed.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ShowMessage(MsgDlgNotice, u"The corresponding configuration file was not found !");
        return;
    }
    // Values the file does not hold keep their present Current and are sent along with the new
    // ones. They go to the card without a question, but still within the limits of ApplyToDevice.
    const int held = ReadKeyFile(CString(name.c_str()));
    if (held & kKeyCore)
        CoreRange.Current = KeyCoreOffset;
    if (held & kKeyVolt)
        VoltRange.Current = KeyVoltage;
    if (held & kKeyMem)
        MemRange.Current = KeyMemOffset;
    if (held & kKeyPower)
        PowerRange.Current = KeyPower;
    ApplyToDevice();
}

void CAdvanceDlg::OnKeyLoad()
{
    char16_t file[MAX_PATH] = u"*.ini";
    OPENFILENAMEW open = {};
    open.lStructSize = sizeof open;
    // Owned by the main window, as every pop-up of the program.
    open.hwndOwner = GetAncestor(m_hWnd, GA_ROOT);
    // The literal's own terminator supplies the second null that ends the filter list.
    open.lpstrFilter = u"ini file(*.ini)\0*.ini\0";
    open.lpstrFile = file;
    open.nMaxFile = MAX_PATH;
    open.lpstrInitialDir = ProgramFolder;
    open.lpstrDefExt = u"*";
    open.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    // Cancelling, or a failure of the dialog, leaves the configuration file as it was.
    if (!GetOpenFileNameW(&open))
        return;
    const CString path(file);
    const int held = ReadKeyFile(path);
    // Into the configuration file only: the start-up overclock applies them.
    WriteCfgValue(u"Brenvalto", u"KeyFile", path);
    struct Written {
        int bit;
        const char16_t* key;
        int value;
    };
    // These names have to agree with those Profile2SlotKey gives, since ApplyStartupOverclock
    // reads the section through them.
    const Written written[] = {{kKeyCore, u"CoreOffset", KeyCoreOffset},
                               {kKeyMem, u"MemOffset", KeyMemOffset},
                               {kKeyVolt, u"OverVolt", KeyVoltage},
                               {kKeyPower, u"Power", KeyPower}};
    // Keys the file does not hold are not written, so their earlier entries in the section stay in
    // force.
    for (const Written& w : written)
        if (held & w.bit)
            WriteCfgValue(u"Start_OC", w.key, Decimal(w.value));
}

}  // namespace brv2
