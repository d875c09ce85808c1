// The main window's layout and skin, the GPU buttons and the switch to
// another GPU, the switch between the tuning panel and the lighting pages,
// and the buttons that open the more-settings window and the scanner.
#include <algorithm>

#include "app3/AdvanceDlg.h"
#include "app3/BrenvaltoDlg.h"
#include "app3/ButtonImages.h"
#include "nvapi/NvApi.h"
#include "res3/resource.h"

namespace {

constexpr RECT kDefaultAtTuning = {785, 415, 785 + 72, 415 + 19};
constexpr RECT kDefaultAtLighting = {840, 415, 840 + 72, 415 + 19};

void MoveTo(CWnd& control, const RECT& where)
{
    if (control.m_hWnd)
        control.MoveWindow(where.left, where.top, where.right - where.left, where.bottom - where.top);
}

} // namespace

void CBrenvaltoDlg::ExchangeLayoutControls(CDataExchange* dx)
{
    struct Bound {
        int id;
        CWnd* control;
    };
    const Bound controls[] = {
        {IDC_MINIMIZE, &MinimizeButton},       {IDC_CLOSE, &CloseButton},
        {IDC_FAN_AUTO, &FanAutoButton},        {IDC_FAN_MANUAL, &FanManualButton},
        {IDC_FAN_APPLY, &FanApplyButton},      {IDC_FAN_CURVE, &FanCurveButton},
        {IDC_GPU0, &GpuButtons[0]},            {IDC_GPU1, &GpuButtons[1]},
        {IDC_GPU2, &GpuButtons[2]},            {IDC_GPU3, &GpuButtons[3]},
        {IDC_TUNING_PANEL, &TuningButton},     {IDC_LIGHTING_PANEL, &LightingButton},
        {IDC_MORE_SETTINGS, &MoreSettingsButton}, {IDC_FAN_TAB1, &FanTabButtons[0]},
        {IDC_FAN_TAB2, &FanTabButtons[1]},     {IDC_FAN_SLIDER, &FanSlider},
        {IDC_SCANNER, &ScannerButton},         {IDC_PANEL_DEFAULT, &PanelDefaultButton},
        {IDC_PANEL_APPLY, &PanelApplyButton},  {IDC_PROFILE1, &ProfileButtons[0]},
        {IDC_PROFILE2, &ProfileButtons[1]},    {IDC_PROFILE3, &ProfileButtons[2]},
        {IDC_PROFILE_SAVE, &SaveProfileButton}, {IDC_PROFILE_LOAD, &LoadProfileButton},
        {IDC_BIOS, &BiosButton},               {IDC_FAN_GAUGE, &FanGauge},
        {IDC_TEMP_GAUGE, &TemperatureGauge},   {IDC_CLOCK_GAUGE, &ClockGauge},
        {IDC_GPU_NAME, &GpuNameLabel},         {IDC_FAN_LABEL, &FanSpeedLabel},
        {IDC_PROFILES_PICTURE, &ProfilesPicture}, {IDC_AMPLIFY_PICTURE, &AmplifyPicture},
        {IDC_QUIET_PICTURE, &QuietPicture},
    };
    for (const Bound& bound : controls)
        DDX_Control(dx, bound.id, *bound.control);
}

void CBrenvaltoDlg::MapLayoutButtons()
{
    for (int i = 0; i < 4; ++i)
        MapCommand(IDC_GPU0 + i, BN_CLICKED, [this, i] { OnGpuButton(i); });
    MapCommand(IDC_TUNING_PANEL, BN_CLICKED, &CBrenvaltoDlg::OnTuningPanel);
    MapCommand(IDC_LIGHTING_PANEL, BN_CLICKED, &CBrenvaltoDlg::OnLightingPanel);
    MapCommand(IDC_MORE_SETTINGS, BN_CLICKED, &CBrenvaltoDlg::OnMoreSettings);
    MapCommand(IDC_SCANNER, BN_CLICKED, &CBrenvaltoDlg::OnScanner);
    MapCommand(IDC_PROFILE1, BN_CLICKED, &CBrenvaltoDlg::OnProfile1);
    MapCommand(IDC_PROFILE2, BN_CLICKED, &CBrenvaltoDlg::OnProfile2);
    MapCommand(IDC_PROFILE3, BN_CLICKED, &CBrenvaltoDlg::OnProfile3);
    MapCommand(IDC_PROFILE_SAVE, BN_CLICKED, &CBrenvaltoDlg::OnSaveProfile);
    MapCommand(IDC_PROFILE_LOAD, BN_CLICKED, &CBrenvaltoDlg::OnLoadProfile);
}

// ---- the layout of the initialisation ----

void CBrenvaltoDlg::SetButtonLook(int look, int row, Button& button, int x, int y)
{
    if (row < 0 || row >= kButtonImageRows || !button.m_hWnd)
        return;
    const ButtonImageEntry& entry = kButtonImages[row];
    auto path = [this](const char16_t* name) { return name[0] ? ResourcesFolder.Str() + name : std::u16string(); };
    ApplyButtonLook(button, look, x, y, path(entry.Normal), path(entry.Pressed), path(entry.Highlighted));
}

void CBrenvaltoDlg::LayoutButtons()
{
    const std::u16string folder = ResourcesFolder.Str();
    // A button that shows one picture in every state.
    auto single = [&](Button& button, const char16_t* name, int x, int y) {
        if (button.m_hWnd)
            button.SetImages(x, y, folder + name, folder + name, folder + name);
    };
    // The normal look and the highlighted picture as toggled look.
    auto toggling = [&](int row, Button& button, int x, int y) {
        SetButtonLook(0, row, button, x, y);
        SetButtonLook(1, row, button, x, y);
    };

    SetButtonLook(0, ButtonRow::MoreSettings, MoreSettingsButton, 910, 10);
    SetButtonLook(0, ButtonRow::Min, MinimizeButton, 946, 14);
    SetButtonLook(0, ButtonRow::Close, CloseButton, 972, 14);
    for (Button& tab : FanTabButtons)
        if (tab.m_hWnd)
            tab.ShowWindow(SW_HIDE);
    single(ScannerButton, u"Scaner_H.png", 40, 180);
    toggling(ButtonRow::Bios, BiosButton, 25, 250);
    toggling(ButtonRow::FanAuto, FanAutoButton, 1, 98);
    toggling(ButtonRow::FanManual, FanManualButton, 1, 128);
    toggling(ButtonRow::FanCurve, FanCurveButton, 1, 160);
    single(FanApplyButton, u"Fan_Apply_H.png", 48, 192);
    if (FanApplyButton.m_hWnd)
        FanApplyButton.ShowWindow(SW_HIDE);
    LayoutGpuButtons();
    toggling(ButtonRow::TuningPanel, TuningButton, 770, 58);
    toggling(ButtonRow::LightingPanel, LightingButton, 880, 58);
    single(PanelDefaultButton, u"Adv_Default_H.png", 785, 415);
    single(PanelApplyButton, u"Adv_Apply_H.png", 880, 415);
    if (ProfilesPicture.m_hWnd)
        ProfilesPicture.SetImage(folder + u"Profiles.png", 410, 438);
    if (AmplifyPicture.m_hWnd)
        AmplifyPicture.SetImage(folder + u"Amplify_H.png", 22, 285);
    if (QuietPicture.m_hWnd)
        QuietPicture.SetImage(folder + u"Quiet.png", 45, 305);
    for (int i = 0; i < 3; ++i)
        toggling(ButtonRow::Profile1 + i, ProfileButtons[i], 480 + 15 * i, 438);
    single(SaveProfileButton, u"Profile_Save_H.png", 530, 439);
    single(LoadProfileButton, u"Profile_Load_H.png", 565, 439);
}

void CBrenvaltoDlg::LayoutGpuButtons()
{
    const int count = Device.GpuCount;
    // With no GPU or more than four the buttons keep no pictures at all.
    if (count <= 0 || count > 4)
        return;
    for (int i = 0; i < 4; ++i) {
        const int y = 180 + 29 * i;
        if (i < count) {
            SetButtonLook(0, ButtonRow::Gpu0 + i, GpuButtons[i], 666, y);
            SetButtonLook(1, ButtonRow::Gpu0 + i, GpuButtons[i], 666, y);
        } else {
            // Passive: the button's clicks do nothing.
            SetButtonLook(2, ButtonRow::Gpu0 + i, GpuButtons[i], 666, y);
        }
    }
}

void CBrenvaltoDlg::LayoutGauges()
{
    const std::u16string folder = ResourcesFolder.Str();
    using gfx::PointF;
    auto startAtZero = [](ProgressInfo* arc) {
        if (arc)
            arc->Target = 0;
    };

    startAtZero(FanGauge.AddArc(213, PointF(92, 128), 100, PointF(76, 215), PointF(140, 215), 116, 424, 13, 12, 10));
    if (FanGauge.m_hWnd)
        FanGauge.SetBackground(98, 18, folder + u"FanSpeed_0.png", folder + u"ProcessBar.png");
    FanGauge.LoadFanImages(folder, this);
    FanGauge.TwoFans = TwoFans;
    FanGauge.PerFanControl = FanInterface;

    startAtZero(
        TemperatureGauge.AddArc(160, PointF(62, 88), 100, PointF(56, 161), PointF(108, 161), 116, 424, 10, 10, 10));
    if (TemperatureGauge.m_hWnd)
        TemperatureGauge.SetBackground(168, 272, folder + u"GpuTemp.png", folder + u"ProcessBar.png");

    // Memory MHz outside, graphics MHz inside.
    startAtZero(
        ClockGauge.AddArc(300, PointF(110, 174), 16000, PointF(114, 296), PointF(176, 296), 110, 430, 12, 8, 1000));
    startAtZero(
        ClockGauge.AddArc(260, PointF(114, 124), 3000, PointF(114, 277), PointF(176, 277), 112, 428, 32, 28, 500));
    if (ClockGauge.m_hWnd)
        ClockGauge.SetBackground(336, 76, folder + u"GpuMem.png", folder + u"ProcessBar.png");
}

void CBrenvaltoDlg::LayoutStatics()
{
    if (CWnd* hidden = GetDlgItem(IDC_HIDDEN_STATIC))
        hidden->ShowWindow(SW_HIDE);
    MoveTo(GpuNameLabel, RECT{388, 410, 388 + 230, 410 + 30});
    MoveTo(FanSpeedLabel, RECT{275, 252, 275 + 30, 252 + 20});
    if (CWnd* area = GetDlgItem(IDC_PANEL_AREA))
        area->MoveWindow(768, 95, 227, 304);
}

void CBrenvaltoDlg::InitLabels()
{
    struct Style {
        StaticEx* label;
        gfx::ARGB colour;
        int family, size;
    };
    for (const Style& style : {Style{&GpuNameLabel, 0xFF317086, 1, 20}, Style{&FanSpeedLabel, 0xFFFFFFFF, 2, 10}}) {
        StyleLabel(style.label, style.colour, style.family, style.size);
        if (style.label->m_hWnd)
            style.label->Invalidate();
    }
}

void CBrenvaltoDlg::InitFanSlider()
{
    const std::u16string folder = ResourcesFolder.Str();
    FanSlider.SetListener(this);
    if (FanSlider.m_hWnd)
        FanSlider.SetImages(folder + u"Slider_S.png", folder + u"Slider_S_H.png", folder + u"Slider_S_Splot.png", 140,
                            246);
    FanSlider.SetRange(30, 100);
    FanSlider.SetValue(std::clamp(ManualFanSpeed, 30, 100), 1);
}

// ---- the GPU buttons and the GPU switch ----

void CBrenvaltoDlg::ReadGpuName()
{
    nv::NvShortString name = {};
    if (Device.CurrentIndex >= 0 && Device.CurrentIndex < Device.GpuCount)
        Device.LastStatus = nv::NvAPI_GPU_GetFullName(Device.GpuHandles[Device.CurrentIndex], name);
    // The name is 8-bit text; an unread name stays empty.
    std::u16string text;
    for (size_t i = 0; i < sizeof name && name[i]; ++i)
        text.push_back(static_cast<unsigned char>(name[i]));
    GpuFullName = CString(text.c_str());
    // The window text too, for whatever reads the control.
    GpuNameLabel.SetText(text);
    if (GpuNameLabel.m_hWnd)
        GpuNameLabel.SetWindowText(text.c_str());
}

void CBrenvaltoDlg::ShowGpuSelection(int index)
{
    if (index < 0 || index > 3)
        return;
    for (int i = 0; i < 4; ++i)
        GpuButtons[i].SetPressedState(i == index);
}

void CBrenvaltoDlg::OnGpuButton(int index)
{
    if (index < 0 || index >= Device.GpuCount || index > 3)
        return;
    // The fan timer follows the shown card's curve only: the card being left
    // goes back to the driver, as at exit.
    if (index != CurrentGpu) {
        ReleaseCurveFans();
        CurrentSegment = Fan2Segment = 0;
    }
    CurrentGpu = index;
    Device.CurrentIndex = index;
    SelectGpu();
}

void CBrenvaltoDlg::SelectGpu()
{
    ShowGpuSelection(CurrentGpu);
    ReadGpuName();
    ReadFanPointCurve();
    IdentifyBoard();
    // The fan limits and default limits are the new card's, not the start
    // card's; a read that fails leaves the full range.
    FanMinLevel = 0;
    FanMaxLevel = 100;
    ReadStartupValues();

    FanGauge.TwoFans = TwoFans;
    FanGauge.PerFanControl = FanInterface;

    if (AdvanceDlg) {
        AdvanceDlg->ReadPath = SupportedModel;
        AdvanceDlg->ReadDeviceValues();
        AdvanceDlg->InitSliders(0);
        AdvanceDlg->UpdateVoltageLock();
        AdvanceDlg->PowerLinkButton.SetToggled(AdvanceDlg->PowerTempLink ? 0 : 1);
    }

    DialogLock.Lock();
    if (CheckIapBoard() == 0)
        ProbeLightingController();
    else
        ForgetBiosSwitch();
    // A firmware update ended the window: nothing more for this card.
    if (IsEnding()) {
        DialogLock.Unlock();
        return;
    }
    if (CurrentLightingKind >= 1 && CurrentLightingKind <= 3)
        RefreshLightingPage(CurrentLightingKind);
    else if (CurrentLightingKind == 4)
        RefreshLedEPage();
    DialogLock.Unlock();

    RefreshMoreSettings();

    // Kind 0 ends here too: the lighting button released and disabled.
    OnTuningPanel();
    // The new card shows its fan 1, and both fans follow its own curves.
    ShownFan = 1;
    ShowFanTabs(0);
    LoadFanState(0);
    ApplyStoredFanSettings(0);
}

// ---- the panel rectangle ----

namespace {

// The lighting button enabled, Default beside Apply or in its place, and
// the panel buttons pressed for the tuning panel or a lighting page. The
// generation-A page keeps Apply: its mode and colours go out only there.
void ShowPanelButtons(CBrenvaltoDlg& window, bool tuning, bool apply)
{
    if (window.LightingButton.m_hWnd)
        window.LightingButton.EnableWindow(TRUE);
    MoveTo(window.PanelDefaultButton, apply ? kDefaultAtTuning : kDefaultAtLighting);
    if (window.PanelApplyButton.m_hWnd)
        window.PanelApplyButton.ShowWindow(apply ? SW_SHOW : SW_HIDE);
    window.TuningButton.SetPressedState(tuning);
    window.LightingButton.SetPressedState(!tuning);
}

} // namespace

void CBrenvaltoDlg::OnTuningPanel()
{
    ShowPanelButtons(*this, true, true);
    if (LightingButton.m_hWnd)
        LightingButton.EnableWindow(CurrentLightingKind >= 1 && CurrentLightingKind <= 4);
    if (AdvanceDlg && AdvanceDlg->m_hWnd)
        AdvanceDlg->ShowWindow(SW_SHOW);
    ShowLightingPage(0);
    ActivePanel = 0;
}

void CBrenvaltoDlg::OnLightingPanel()
{
    const int kind = CurrentLightingKind;
    if (kind == 4) {
        // A window of its own over the main window; the tuning panel stays
        // the active panel.
        OpenLedEPage();
        return;
    }
    if (kind < 1 || kind > 3)
        return;
    if (AdvanceDlg && AdvanceDlg->m_hWnd)
        AdvanceDlg->ShowWindow(SW_HIDE);
    ShowLightingPage(kind);
    ShowPanelButtons(*this, false, kind == 1);
    ActivePanel = kind;
}

void CBrenvaltoDlg::ApplyLightingPage()
{
    switch (ActivePanel) {
    case 1:
        LedASendMode();
        break;
    case 2:
        LedCApplyCurrentZone();
        break;
    case 3:
        LedDApply();
        break;
    }
}

void CBrenvaltoDlg::DefaultLightingPage()
{
    switch (ActivePanel) {
    case 1:
        LedAResetDefaults();
        break;
    case 2:
        LedCResetDefaults();
        break;
    case 3:
        LedDDefault();
        break;
    }
}

// ---- the windows the main window opens ----

void CBrenvaltoDlg::OnMoreSettings() { OpenMoreSettings(); }

void CBrenvaltoDlg::OnScanner()
{
    CRect window;
    GetWindowRect(&window);
    const int left = window.left + (window.Width() - 315) / 2;
    const int top = window.top + (window.Height() - 185) / 2;
    OpenScanner(RECT{left, top, left + 315, top + 185},
                u"This will SCAN your geforce graphics card to calculate the optimal GPU clock settings.The SCAN "
                u"may take between 5-10 minutes.Proceed?");
}
