/*
 * Builds the main window, brings the program up in a fixed order and keeps the gauges current. The
 * constructor maps messages and buttons to their handlers; OnInitDialog then starts the device,
 * reads the configuration that depends on it, prepares controls, pages and side dialogs, and
 * starts the timers last. From there OnTimer drives the window: one timer reads the clocks,
 * another runs the fan curve and reads fan and temperature, and the third can send the window to
 * the tray once. Values pass between these steps through the window's public fields.
 */
#include "app2/BrenvaltoDlg.h"

#include <algorithm>

#include "app2/MsgDlg.h"
#include "app2/SideDialog.h"
#include "gdi/GdiHelpers.h"
#include "gpu/GpuInfo.h"
#include "gpu/ProfileFile.h"
#include "res2/brenvalto2_ids.h"
#include "res2/pictures2_ids.h"

namespace brv2 {

namespace {

enum Timer : UINT_PTR {
    kClockTimer = 1,        // 500 ms
    kTemperatureTimer = 2,  // 500 ms, with the fan
    kMinimizeTimer = 3,     // 100 ms, acts once
};

constexpr COLORREF kKeyColour = RGB(77, 0, 85);

}  // namespace

CBrenvaltoDlg::CBrenvaltoDlg() : CBkDialogST(IDD_BRENVALTO2_DIALOG)
{
    // LoadIconW returns a shared icon, so the destructor does not destroy it.
    m_hIcon = LoadIconW(BrvGetInstanceHandle(), MAKEINTRESOURCEW(IDI_BRENVALTO2));
    // No configuration read yet: an all-zero block would read as a blank
    // controller, which the framed page would configure.
    memset(LedCStateBlock, 0xFF, sizeof LedCStateBlock);
    MapButtons();
}

CBrenvaltoDlg::~CBrenvaltoDlg()
{
    RemoveTrayIcon();
    // Spelled out because members are destroyed in reverse order of declaration, which would
    // delete the side dialogs before the pages.
    for (auto& page : m_pages)
        page.reset();
    for (auto& dialog : m_sideDialogs)
        dialog.reset();
}

void CBrenvaltoDlg::MapButtons()
{
    MapMessage(kTrayCallbackMessage, &CBrenvaltoDlg::OnTrayNotify);
    MapMessage(WM_QUERYDRAGICON, &CBrenvaltoDlg::OnQueryDragIcon);
    // Both slider messages share one handler, so the fan setting is followed during the drag as
    // well as at its end.
    MapMessage(WM_SLIDER_MOVING, &CBrenvaltoDlg::OnFanSliderChanged);
    MapMessage(WM_SLIDER_MOVED, &CBrenvaltoDlg::OnFanSliderChanged);
    MapCommand(IDC2_SHOW_OC, BN_CLICKED, &CBrenvaltoDlg::OnShowOcPage);
    MapCommand(IDC2_SHOW_LIGHTING, BN_CLICKED, &CBrenvaltoDlg::OnShowLightingPage);
    MapCommand(IDC2_MINIMIZE, BN_CLICKED, &CBrenvaltoDlg::OnMinimize);
    MapCommand(IDC2_CLOSE, BN_CLICKED, &CBrenvaltoDlg::OnCloseButton);
    MapCommand(IDC2_RYN_LED_PAGE, BN_CLICKED, &CBrenvaltoDlg::OnShowRynLedPage);
    MapCommand(IDC2_FAN_VOLT_PAGE, BN_CLICKED, &CBrenvaltoDlg::OnShowFanVoltPage);
    MapCommand(IDC2_PROFILE1, BN_CLICKED, &CBrenvaltoDlg::OnProfile1);
    MapCommand(IDC2_PROFILE2, BN_CLICKED, &CBrenvaltoDlg::OnProfile2);
    MapCommand(IDC2_PROFILE3, BN_CLICKED, &CBrenvaltoDlg::OnProfile3);
    MapCommand(IDC2_PROFILE_SAVE, BN_CLICKED, &CBrenvaltoDlg::OnSaveProfile);
    MapCommand(IDC2_PROFILE_LOAD, BN_CLICKED, &CBrenvaltoDlg::OnLoadProfile);
    // The four button ids must be consecutive. i is captured by value, so each button keeps its
    // own index after the loop.
    for (int i = 0; i < 4; ++i)
        MapCommand(IDC2_GPU0 + i, BN_CLICKED, [this, i] { OnGpu(i); });
    MapCommand(IDC2_FAN_APPLY, BN_CLICKED, &CBrenvaltoDlg::OnFanApply);
    MapCommand(IDC2_FAN_AUTO, BN_CLICKED, &CBrenvaltoDlg::OnFanAuto);
    MapCommand(IDC2_FAN_MANUAL, BN_CLICKED, &CBrenvaltoDlg::OnFanManual);
    MapCommand(IDC2_FAN_ADVANCE, BN_CLICKED, &CBrenvaltoDlg::OnFanAdvance);
    MapCommand(IDC2_SHOW_MONITOR, BN_CLICKED, &CBrenvaltoDlg::OnShowMonitor);
    MapCommand(IDC2_SHOW_SETTING, BN_CLICKED, &CBrenvaltoDlg::OnShowSetting);
    MapCommand(IDC2_SHOW_BIOS, BN_CLICKED, &CBrenvaltoDlg::OnShowBios);
    MapCommand(IDC2_SHOW_HELP, BN_CLICKED, &CBrenvaltoDlg::OnShowHelp);
}

void CBrenvaltoDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    struct Bound {
        int id;
        CWnd* control;
    };
    const Bound controls[] = {
        {IDC2_CLOCK_GAUGE, &ClockMeter},
        {IDC2_TEMP_GAUGE, &TemperatureMeter},
        {IDC2_SHOW_OC, &OcPageButton},
        {IDC2_SHOW_LIGHTING, &LightingPageButton},
        {IDC2_MINIMIZE, &MinimizeButton},
        {IDC2_CLOSE, &CloseButton},
        {IDC2_RYN_LED_PAGE, &RynLedPageButton},
        {IDC2_FAN_VOLT_PAGE, &FanVoltPageButton},
        {IDC2_PROFILE1, &ProfileButtons[0]},
        {IDC2_PROFILE2, &ProfileButtons[1]},
        {IDC2_PROFILE3, &ProfileButtons[2]},
        {IDC2_PROFILE_SAVE, &SaveProfileButton},
        {IDC2_GPU0, &GpuButtons[0]},
        {IDC2_GPU1, &GpuButtons[1]},
        {IDC2_GPU2, &GpuButtons[2]},
        {IDC2_GPU3, &GpuButtons[3]},
        {IDC2_PROFILE_LOAD, &LoadProfileButton},
        {IDC2_FAN_APPLY, &FanApplyButton},
        {IDC2_FAN_AUTO, &FanAutoButton},
        {IDC2_FAN_MANUAL, &FanManualButton},
        {IDC2_FAN_ADVANCE, &FanAdvanceButton},
        {IDC2_SHOW_MONITOR, &MonitorButton},
        {IDC2_SHOW_SETTING, &SettingButton},
        {IDC2_SHOW_BIOS, &BiosButton},
        {IDC2_SHOW_HELP, &HelpButton},
        {IDC2_FAN_SLIDER, &FanSlider},
        {IDC2_VERSION, &VersionLabel},
        {IDC2_GPU_NAME, &GpuNameLabel},
        {IDC2_FAN_LABEL, &FanLabel},
    };
    for (const Bound& bound : controls)
        DDX_Control(dx, bound.id, *bound.control);
}

BOOL CBrenvaltoDlg::OnInitDialog()
{
    // 1. The kit's initialisation, the icon, 1000 x 504 where it stands; the
    // template's caption names the window but adds no title bar.
    CBkDialogST::OnInitDialog();
    SendMessage(WM_SETICON, ICON_BIG, LPARAM(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, LPARAM(m_hIcon));
    ModifyStyle(WS_CAPTION, 0);
    // SWP_FRAMECHANGED makes Windows work out the frame again; without it the change of style just
    // above might not show.
    SetWindowPos(nullptr, 0, 0, 1000, 504, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

    // 2. The folders; the background, the window's shape, dragged from
    // anywhere.
    char16_t folder[MAX_PATH] = {};
    GetWindowModuleDir(m_hWnd, folder);
    ProgramFolder = folder;
    ResourcesFolder = ProgramFolder + u"\\Resources\\";
    SetBitmap(IDB2_MAIN_BG);
    SetRegionFromBitmap(IDB2_MAIN_BG, kKeyColour);
    ActivateEasyMoveMode(TRUE);

    // 3. NVAPI; failures are told and start-up goes on.
    int started = Device.Initialize();
    if (started == 1)
        ShowMessage(MsgDlgNotice, u"Initial nvapi fail!");
    else if (started == 2)
        ShowMessage(MsgDlgNotice, u"NvAPI_EnumPhysicalGPUs failed");
    // Any failure adds this second message, so results 1 and 2 show two in a row.
    if (started != 0)
        ShowMessage(MsgDlgNotice, u"Application will not work normally!");

    // 4-6.
    ConfigFile = CString(ConfigFileName(Device.DeviceId).c_str());
    VersionLabel.SetText(u"V 2.0.0.026E Info");
    IdentifyBoard();
    ReadGpuName();
    CurrentGpu = Device.CurrentIndex;

    // 7.
    LoadSettings();
    ReadGpuLimits();
    ProbeLightingController();
    LoadStartupFan();

    // 8-9.
    InitMeters();
    InitButtonIcons();
    LayoutControls();
    InitFonts();
    InitFanSlider();
    // The area control only marks the place. Its screen rectangle is turned into client
    // coordinates before the pages that go there are created.
    if (CWnd* area = GetDlgItem(IDC2_PANEL_AREA)) {
        area->GetWindowRect(&PanelRect);
        ScreenToClient(&PanelRect);
    }

    // 10-14. The pages in the panel rectangle (the tuning panel shown), the
    // side dialogs' values.
    CreateTuningPanel();
    CreateLedPage();
    CreateRynLedPage();
    CreateFanVoltPage();
    PrepareSideDialogs();

    // 15-16.
    if (Initialized == 0)
        WriteDefaultProfiles();
    if (AutoOverClock) {
        ApplyFanMode(1);
        ApplyStartupOverclock();
        RestoreLedFromConfig();
    }

    // 17. Opacity; an index outside 0..9 leaves the window opaque.
    ApplyWindowOpacity(m_hWnd, Transparence, TransPercent);

    // 18.
    SetTimer(kClockTimer, 500);
    SetTimer(kTemperatureTimer, 500);
    SetTimer(kMinimizeTimer, 100);
    return TRUE;
}

void CBrenvaltoDlg::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kClockTimer:
        UpdateClockGauge();
        break;
    case kTemperatureTimer: {
        // The curve runs before the percent is read, so the gauge can show the level just set.
        // Temperature still holds an earlier reading at this point.
        RunFanCurve();
        ReadFanPercent();
        int degrees = 0;
        // A failed read leaves the last temperature.
        if (Device.GetTemperature(&degrees, -1) == 0)
            Temperature = degrees;
        FollowFanSlider();
        UpdateTemperatureGauge();
        break;
    }
    case kMinimizeTimer:
        // Waiting for a tick puts this after OnInitDialog has ended. The flag is cleared first, so
        // a tick arriving while the window is being minimised does not do it again.
        if (StartupMinimize) {
            StartupMinimize = 0;
            MinimizeToTray();
            KillTimer(kMinimizeTimer);
        }
        break;
    }
    CBkDialogST::OnTimer(id);
}

void CBrenvaltoDlg::UpdateClockGauge()
{
    PstateClockInfo clocks = {};
    int core = 0, memory = 0;
    // After a failed read both pictures fall back to their first frame, while CoreValue and
    // MemValue keep the last numbers.
    if (Device.GetCurrentClocks(-1, &clocks) == 0) {
        CoreValue = clocks.GraphicsClock / 1000;
        // One frame per 150 MHz: 1800 MHz gives frame 12, and from 2850 MHz the last one, 19,
        // stays.
        core = std::clamp(static_cast<int>(CoreValue / 150.0), 0, 19);
        // Multiplied in 64 bits and then clamped, so the factor cannot overflow the int. One frame
        // per 500: 7000 MHz with factor 2 is 14000, frame 28; the last, 31, starts at 15500.
        MemValue = static_cast<int>(std::clamp<int64_t>(int64_t(clocks.MemoryClock / 1000) * MemClockFactor,
                                                        INT32_MIN, INT32_MAX));
        memory = std::clamp(static_cast<int>(MemValue / 500.0), 0, 31);
    }
    // The same picture again costs nothing.
    ClockMeter.DrawFrame({IDB2_CLOCK_BG, UINT(IDB2_CLOCK_CORE_FIRST + core), UINT(IDB2_CLOCK_MEM_FIRST + memory)},
                         CoreValue, MemValue);
}

void CBrenvaltoDlg::UpdateTemperatureGauge()
{
    // One frame per 5 degrees: 67 gives 13, and 95 or more gives 19. The clamps keep the picture
    // ids inside their series.
    const int needle = std::clamp(Temperature / 5, 0, 19);
    // Frame 0 is kept for a fan at zero or below, so 1 percent already lights the first step; 45
    // gives 10, and 95 or more gives 20.
    const int bar = FanPercent <= 0 ? 0 : std::clamp(FanPercent / 5 + 1, 0, 20);
    TemperatureMeter.DrawFrame({IDB2_TEMP_BG, UINT(IDB2_TEMP_FIRST + needle), UINT(IDB2_FAN_FIRST + bar)},
                               Temperature, FanPercent);
}

void CBrenvaltoDlg::ReadFanPercent()
{
    FanPercent = FanTachRead ? TachometerPercent(Device) : Device.GetFanLevel();
}

BOOL CBrenvaltoDlg::PreTranslateMessage(MSG* msg)
{
    // Caught before dispatch, so a click counts even when a child control would receive it. The
    // position is asked from the system because the message's own coordinates belong to whichever
    // window was hit. The message is still passed on afterwards.
    if (msg->message == WM_LBUTTONDOWN || msg->message == WM_RBUTTONDOWN) {
        POINT cursor;
        GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        if (PtInRect(&VersionRect, cursor))
            OnShowInfo();
    }
    // Swallowed so that the dialog's standard handling of Enter and Escape cannot close the main
    // window.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        return TRUE;
    return CBkDialogST::PreTranslateMessage(msg);
}

void CBrenvaltoDlg::OnMouseMove(UINT flags, CPoint point)
{
    if (PtInRect(&VersionRect, POINT{point.x, point.y})) {
        // Returns without the base class, so its mouse handling does not run over the version
        // text.
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return;
    }
    CBkDialogST::OnMouseMove(flags, point);
}

void CBrenvaltoDlg::OnPaint()
{
    if (!PaintMinimisedIcon(m_hWnd, m_hIcon))
        CBkDialogST::OnPaint();
}

LRESULT CBrenvaltoDlg::OnQueryDragIcon(WPARAM, LPARAM)
{
    return LRESULT(m_hIcon);
}

void CBrenvaltoDlg::AdoptPage(int index, CWnd* page)
{
    // An index out of range takes no ownership, and the page stays with the caller. Adopting a
    // second page at the same index deletes the first, so the typed pointer to it must be replaced
    // as well.
    if (index >= 0 && index < kPageCount)
        m_pages[index].reset(page);
}

CWnd* CBrenvaltoDlg::PageWindow(int index) const
{
    return index >= 0 && index < kPageCount ? m_pages[index].get() : nullptr;
}

void CBrenvaltoDlg::AdoptSideDialog(int id, CSideDialog* dialog)
{
    // Id 0 means no dialog, so its slot stays empty and only 1 to 7 are taken. As with the pages,
    // a dialog already in the slot is deleted.
    if (id > kNoSideDialog && id < kSideDialogCount)
        m_sideDialogs[id].reset(dialog);
}

CSideDialog* CBrenvaltoDlg::SideDialogWindow(int id) const
{
    // Null covers both an id out of range and a dialog not made yet, so callers have to test the
    // result.
    return id > kNoSideDialog && id < kSideDialogCount ? m_sideDialogs[id].get() : nullptr;
}

}  // namespace brv2
