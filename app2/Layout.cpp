// The main window's layout and fonts, the GPU buttons and the switch to
// another GPU, and the switch between the tuning panel and the lighting
// pages.
#include "app2/BrenvaltoDlg.h"

#include "res2/brenvalto2_ids.h"

namespace brv2 {

namespace {

// LayoutControls does not use this colour: InitMeters hands it to both meters, whose bitmap
// drawing skips pixels of exactly this value. A gauge picture must therefore use it for its
// see-through parts and nowhere else.
constexpr COLORREF kKeyColour = RGB(77, 0, 85);
constexpr COLORREF kLabelColour = RGB(255, 255, 1);

struct Place {
    int id;
    int x, y, width, height;
};

// Client pixels. Button 1140 keeps the template's place: nothing shows it.
constexpr Place kPlaces[] = {
    {IDC2_VERSION, 28, 84, 130, 15},
    {IDC2_CLOCK_GAUGE, 38, 100, 286, 228},
    {IDC2_TEMP_GAUGE, 678, 100, 286, 228},
    {IDC2_SHOW_OC, 380, 100, 110, 34},
    {IDC2_SHOW_LIGHTING, 510, 100, 110, 34},
    {IDC2_MINIMIZE, 950, 48, 16, 14},
    {IDC2_CLOSE, 970, 48, 16, 14},
    {IDC2_RYN_LED_PAGE, 650, 285, 12, 30},
    {IDC2_FAN_VOLT_PAGE, 650, 320, 12, 30},
    {IDC2_PANEL_AREA, 339, 150, 311, 327},
    {IDC2_GPU_NAME, 110, 335, 145, 20},
    {IDC2_FAN_SLIDER, 740, 338, 160, 8},
    {IDC2_FAN_LABEL, 810, 327, 25, 10},
    {IDC2_GPU0, 92, 397, 56, 32},
    {IDC2_GPU1, 150, 397, 56, 32},
    {IDC2_GPU2, 208, 397, 56, 32},
    {IDC2_GPU3, 266, 397, 56, 32},
    {IDC2_PROFILE1, 110, 452, 20, 20},
    {IDC2_PROFILE2, 135, 452, 20, 20},
    {IDC2_PROFILE3, 160, 452, 20, 20},
    {IDC2_PROFILE_SAVE, 185, 452, 64, 20},
    {IDC2_PROFILE_LOAD, 255, 452, 64, 20},
    {IDC2_FAN_AUTO, 738, 397, 56, 32},
    {IDC2_FAN_MANUAL, 796, 397, 56, 32},
    {IDC2_FAN_APPLY, 854, 397, 56, 32},
    {IDC2_FAN_ADVANCE, 912, 397, 56, 32},
    {IDC2_SHOW_MONITOR, 707, 438, 44, 42},
    {IDC2_SHOW_SETTING, 773, 438, 44, 42},
    {IDC2_SHOW_HELP, 839, 438, 44, 42},
};

}  // namespace

void CBrenvaltoDlg::LayoutControls()
{
    // A control missing from the dialog is skipped, so an entry in the table may name an id that
    // was never created.
    for (const Place& place : kPlaces)
        if (CWnd* control = GetDlgItem(place.id))
            control->MoveWindow(place.x, place.y, place.width, place.height);
    // The window starts on the tuning side, so this button stays hidden until OnShowLightingPage
    // finds a controller of kind 2.
    ShowControl(IDC2_FAN_VOLT_PAGE, false);
}

void CBrenvaltoDlg::InitFonts()
{
    for (CLabel* label : {&VersionLabel, &GpuNameLabel, &FanLabel}) {
        if (!label->m_hWnd)
            continue;
        label->SetFontName(u"DINPro").SetTextColour(kLabelColour).SetFontHeight(12);
        // The comparison makes the version and the GPU name bold and leaves the fan label plain.
        label->SetFontBold(label != &FanLabel);
    }
}

void CBrenvaltoDlg::InitMeters()
{
    for (CMeter* meter : {&ClockMeter, &TemperatureMeter}) {
        if (!meter->m_hWnd)
            continue;
        meter->SetTransparentColour(kKeyColour);
        meter->SetValueFont(u"UniDreamLED");
        meter->SetValuePositions(POINT{128, 125}, POINT{128, 150});
    }
}

void CBrenvaltoDlg::ShowControl(int id, bool show)
{
    if (CWnd* control = GetDlgItem(id))
        control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CBrenvaltoDlg::ShowPage(int index, bool show)
{
    // A page can be absent, or exist without a window; both cases are ignored, so callers may hide
    // pages without testing first.
    CWnd* page = PageWindow(index);
    if (page && page->m_hWnd)
        page->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// ---- GPU buttons and the GPU switch ----

void CBrenvaltoDlg::OnGpu(int index)
{
    // A button without its GPU does nothing.
    if (Device.GpuCount <= index)
        return;
    // Both indices have to change before SelectGpu, which rereads the card: one drives this
    // window, the other the device object.
    CurrentGpu = index;
    Device.CurrentIndex = index;
    SelectGpu();
}

void CBrenvaltoDlg::SelectGpu()
{
    // The steps run from the old card to the new one: the curve's hold on the fan is dropped
    // first, and the pages are filled after the reads they depend on.
    ReleaseCurveFan();
    UpdateGpuIcons(CurrentGpu);
    RefreshInfoPage();
    ReadGpuName();
    IdentifyBoard();
    // The new card's fan limits, not those of the card at start.
    ReadFanLimits();
    RefreshTuningPanel();
    RefreshMonitorPage();
    // This sets LedControllerKind, which the switch below and OnShowOcPage both test. Moved after
    // them, they would act on the previous card's controller.
    ProbeLightingController();
    FollowRynController();
    switch (LedControllerKind) {
    case 0:
        // OnShowOcPage leaves the page icons alone when the kind is 0, so they are updated here
        // instead.
        UpdatePageIcons(1);
        break;
    case 1:
        RefreshLedPage();
        break;
    case 2:
        RefreshRynLedPage();
        RefreshFanVoltPage();
        break;
    }
    // Ending on the tuning page hides lighting pages that may belong to another kind of controller
    // than the new card has.
    OnShowOcPage();
    RefreshManualFan();
}

// ---- panel switch ----

void CBrenvaltoDlg::OnShowOcPage()
{
    ShowControl(IDC2_RYN_LED_PAGE, false);
    ShowControl(IDC2_FAN_VOLT_PAGE, false);
    if (LedControllerKind != 0)
        UpdatePageIcons(1);
    ShowPage(kTuningPage, true);
    ShowPage(kLedPage, false);
    ShowPage(kRynLedPage, false);
    ShowPage(kFanVoltPage, false);
    ActivePanel = 0;
    UpdateProfileIcons(ProfileIndex);
}

// Each kind has its own page: kind 1 shows kLedPage, kind 2 shows kRynLedPage together with the
// button that leads to kFanVoltPage.
void CBrenvaltoDlg::OnShowLightingPage()
{
    if (LedControllerKind == 1) {
        ShowControl(IDC2_RYN_LED_PAGE, false);
        ShowControl(IDC2_FAN_VOLT_PAGE, false);
        ShowPage(kTuningPage, false);
        ShowPage(kLedPage, true);
    } else if (LedControllerKind == 2) {
        ShowControl(IDC2_RYN_LED_PAGE, false);
        ShowControl(IDC2_FAN_VOLT_PAGE, true);
        ShowPage(kTuningPage, false);
        ShowPage(kLedPage, false);
        ShowPage(kRynLedPage, true);
    } else {
        // No lighting controller on this card.
        return;
    }
    // Reached for kinds 1 and 2 alone, so a card without a controller keeps its panel and icons
    // unchanged.
    ActivePanel = 2;
    UpdatePageIcons(0);
    // ProfileIndex itself is not touched: OnShowOcPage passes it again and so brings the same
    // profile icon back.
    UpdateProfileIcons(255);
}

void CBrenvaltoDlg::OnShowRynLedPage()
{
    ShowControl(IDC2_RYN_LED_PAGE, false);
    ShowControl(IDC2_FAN_VOLT_PAGE, true);
    ShowPage(kFanVoltPage, false);
    ShowPage(kRynLedPage, true);
}

// The two buttons swap with the two pages: the visible button is the one for the page that is not
// showing.
void CBrenvaltoDlg::OnShowFanVoltPage()
{
    ShowControl(IDC2_RYN_LED_PAGE, true);
    ShowControl(IDC2_FAN_VOLT_PAGE, false);
    ShowPage(kFanVoltPage, true);
    ShowPage(kRynLedPage, false);
}

}  // namespace brv2
