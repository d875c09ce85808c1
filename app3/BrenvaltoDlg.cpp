#include "app3/BrenvaltoDlg.h"

#include "app3/BrenvaltoApp.h"
#include "app3/FanAdvDlg.h"
#include "app3/LedEDlg.h"
#include "app3/MoreSetDlg.h"
#include "app3/ScanerDlg.h"
#include "gdi/GdiHelpers.h"
#include "gpu/GpuInfo.h"
#include "gpu/ProfileFile.h"
#include "nvapi/NvApi.h"
#include "nvapi/NvApiRecords.h"

#include <memory>
#include "res3/resource.h"
#include "widgets/AppResources.h"
#include "widgets/MsgDlg.h"
#include "widgets/Pictures.h"
#include "widgets/WindowHelpers.h"

namespace {

enum Timer : UINT_PTR {
    kFanTimer = 1,         // 500 ms
    kTemperatureTimer = 2, // 100 ms
    kClockTimer = 3,       // 100 ms
    kMinimizeTimer = 4,    // 500 ms, acts once
    kAutoOverclockTimer = 5, // 1000 ms, acts once
};

} // namespace

CBrenvaltoDlg::CBrenvaltoDlg() : CBkDialogST(IDD_BRENVALTO_DIALOG)
{
    m_hIcon = LoadIconW(BrvGetInstanceHandle(), MAKEINTRESOURCEW(IDI_MAINFRAME));
    MapMessage(WM_TRAY_NOTIFY, &CBrenvaltoDlg::OnTrayNotify);
    MapMessage(WM_QUERYDRAGICON, &CBrenvaltoDlg::OnQueryDragIcon);
    MapCommand(IDC_MINIMIZE, BN_CLICKED, &CBrenvaltoDlg::OnMinimizeButton);
    MapCommand(IDC_CLOSE, BN_CLICKED, &CBrenvaltoDlg::OnCloseButton);
    MapPanelButtons();
    MapLayoutButtons();
    MapBiosButtons();
    SetSwallowEnterEscape(TRUE);
}

CBrenvaltoDlg::~CBrenvaltoDlg()
{
    RemoveTrayIcon();
    DeletePanels();
    delete ScanerDlg;
    ScanerDlg = nullptr;
    delete FanAdvDlg;
    FanAdvDlg = nullptr;
    delete MoreSetDlg;
    MoreSetDlg = nullptr;
    delete LedEDlg;
    LedEDlg = nullptr;
}

void CBrenvaltoDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    ExchangeLayoutControls(dx);
}

BOOL CBrenvaltoDlg::PreTranslateMessage(MSG* msg)
{
    return CBkDialogST::PreTranslateMessage(msg);
}

BOOL CBrenvaltoDlg::OnInitDialog()
{
    // 1. The kit's initialisation and the window icon.
    CBkDialogST::OnInitDialog();
    SendMessage(WM_SETICON, ICON_BIG, LPARAM(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, LPARAM(m_hIcon));

    // 2. The private fonts (missing files are not reported).
    g_AppResources.FontCollectionHolder = new gfx::PrivateFontCollection*(&Fonts);
    g_AppResources.AddPrivateFont(u"Tungsten-Medium.ttf");
    g_AppResources.AddPrivateFont(u"Vermin Vibes 2 Soft.ttf");

    // 3. 1000 x 470 where it stands, all of it client: the template's
    // caption names the window but must not add a title bar.
    ModifyStyle(WS_CAPTION, 0);
    SetWindowPos(nullptr, 0, 0, 1000, 470, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

    // 4. The folders.
    char16_t folder[MAX_PATH] = {};
    GetWindowModuleDir(m_hWnd, folder);
    ProgramFolder = folder;
    ResourcesFolder = ProgramFolder + u"\\Resources\\";
    OcFolder = ProgramFolder + u"\\OC\\";

    // 5. Background, dragged from anywhere; the main window stays rectangular.
    SetBitmap(IDB_MAIN_BG);
    ActivateEasyMoveMode(TRUE);

    // 6. NVAPI; failures are told and start-up goes on.
    int started = Device.Initialize();
    if (started == 1)
        ShowMessage(MsgDlgQuestion, u"Initial nvapi failed!");
    else if (started == 2)
        ShowMessage(MsgDlgQuestion, u"NvAPI_EnumPhysicalGPUs failed");
    if (started != 0)
        ShowMessage(MsgDlgQuestion, u"Application will not work normally!");

    // 7. The configuration file is named after the first GPU.
    ConfigFile = CString(ConfigFileName(Device.DeviceId).c_str());

    // 8-12. Classification, the NvLink check, the fan point-curve, settings.
    IdentifyBoard();
    if (Device.GpuCount >= 2) {
        if (NvLinkToolGpu == 0)
            QuerySliState();
        else
            RunNvLinkTool();
    }
    CurrentGpu = Device.CurrentIndex;
    ReadFanPointCurve();
    LoadSettings();

    // 13-17.
    // The pictures decode beside the waits of the lighting probe.
    PrefetchPictures(ResourcesFolder.Str());
    ReadStartupValues();
    QueryIlluminationDevices();
    ProbeLightingController();
    // The firmware update may have ended the window: nothing more may start
    // with a window that is going away.
    if (IsEnding())
        return TRUE;
    for (int gpu = 0; gpu < 4; ++gpu)
        GpuLightingKind[gpu] = ProbeLightingKind(gpu);
    LoadStartupSettings();

    // 18-20.
    LayoutButtons();
    LayoutGauges();
    LayoutStatics();
    InitLabels();
    InitFanSlider();
    UpdateFanButtons();
    SetInitialButtonStates();
    ReadGpuName();

    // 21-29. The panels and the member dialogs.
    m_panelRect = RECT{768, 95, 995, 399};
    CreatePanels();
    PrepareMemberDialogs();

    // 30. BIOS controls only on the layouts that carry a BIOS switch.
    bool bios = CurrentLightingKind == 4 && (LedELayout == 5 || LedELayout == 7 || LedELayout == 8);
    ShowBiosControls(bios);
    if (bios)
        ReadBiosSwitchState();

    // 31. Opacity.
    ApplyWindowOpacity(m_hWnd, Transparence, TransPercent);

    // 32-35. GPU polling, then the remote-control service.
    StartGpuPolling();
    StartRemoteControl();

    // 36.
    SetTimer(kFanTimer, 500);
    SetTimer(kTemperatureTimer, 100);
    SetTimer(kClockTimer, 100);
    SetTimer(kMinimizeTimer, 500);
    SetTimer(kAutoOverclockTimer, 1000);
    return TRUE;
}

void CBrenvaltoDlg::PrepareMemberDialogs()
{
    CreateMoreSettingsWindow();
    CreateFanCurveWindow();
    CreateScannerDialog();
    CreateLedEPageHidden();
}

void CBrenvaltoDlg::SetInitialButtonStates()
{
    for (int id = IDC_GPU0; id <= IDC_GPU3; ++id)
        SendDlgItemMessageW(m_hWnd, id, BM_SETSTATE, id == IDC_GPU0, 0);
    SendDlgItemMessageW(m_hWnd, IDC_TUNING_PANEL, BM_SETSTATE, TRUE, 0);
    SendDlgItemMessageW(m_hWnd, IDC_LIGHTING_PANEL, BM_SETSTATE, FALSE, 0);
    if (CWnd* def = GetDlgItem(IDC_PANEL_DEFAULT))
        def->MoveWindow(785, 415, 72, 19);
    if (CWnd* apply = GetDlgItem(IDC_PANEL_APPLY))
        apply->ShowWindow(SW_SHOW);
    if (CWnd* lighting = GetDlgItem(IDC_LIGHTING_PANEL))
        lighting->EnableWindow(CurrentLightingKind >= 1 && CurrentLightingKind <= 4);
}

void CBrenvaltoDlg::ShowBiosControls(bool show)
{
    for (int id : {IDC_BIOS, IDC_AMPLIFY_PICTURE, IDC_QUIET_PICTURE})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CBrenvaltoDlg::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kFanTimer:
        RunFanTimer();
        break;
    case kTemperatureTimer:
        UpdateTemperatureGauge();
        break;
    case kClockTimer:
        UpdateClockGauge();
        break;
    case kMinimizeTimer:
        if (StartupMinimize) {
            StartupMinimize = 0;
            MinimizeToTray();
            KillTimer(kMinimizeTimer);
        }
        break;
    case kAutoOverclockTimer:
        if (AutoOverClock) {
            ApplyStartupOverclock();
            KillTimer(kAutoOverclockTimer);
        }
        break;
    }
    CBkDialogST::OnTimer(id);
}

void CBrenvaltoDlg::MinimizeToTray()
{
    m_tray.HideWindow(m_hWnd, m_hIcon);
}

void CBrenvaltoDlg::RemoveTrayIcon()
{
    m_tray.Remove();
}

LRESULT CBrenvaltoDlg::OnTrayNotify(WPARAM, LPARAM lParam)
{
    m_tray.OnNotify(m_hWnd, lParam, BrvGetInstanceHandle(),
                    {IDR_TRAY_MENU, ID_TRAY_HOME, ID_TRAY_OPEN, ID_TRAY_EXIT, IDS_HOME_PAGE},
                    [this] { CloseMainWindow(); });
    return 0;
}

void CBrenvaltoDlg::OnMinimizeButton()
{
    MinimizeToTray();
}

void CBrenvaltoDlg::OnCloseButton()
{
    CloseMainWindow();
}

// The close button and the tray's exit end the modal window; the tray icon
// goes with it rather than lingering until the shell notices.
void CBrenvaltoDlg::CloseMainWindow()
{
    RemoveTrayIcon();
    EndDialog(IDOK);
}

// The main window and its own windows; one not made yet keeps the values
// for its initialisation.
void CBrenvaltoDlg::ApplyTransparency(int enabled, int index)
{
    Transparence = enabled;
    TransPercent = OpacityIndex(index);
    ApplyWindowOpacity(m_hWnd, Transparence, TransPercent);
    if (MoreSetDlg)
        MoreSetDlg->SetTransparency(Transparence, TransPercent);
    if (LedEDlg) {
        LedEDlg->SetTransparency(TransPercent, Transparence);
        ApplyWindowOpacity(LedEDlg->m_hWnd, Transparence, TransPercent);
    }
    PassTransparencyToLedCDPages();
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

void CBrenvaltoDlg::ReadStartupValues()
{
    if (FanInterface == 0) {
        // Cooler 0 of the cooler settings; a failed read leaves 0..100.
        const CoolerLimits cooler = ReadCoolerLimits(Device);
        FanMinLevel = cooler.Min;
        FanMaxLevel = cooler.Max;
        Fan1Percent = cooler.Level;
    } else {
        ReadFanCoolersLimits();
    }

    const StartupLimits limits = ReadStartupLimits(Device);
    CoreValue = limits.CoreOffset;
    MemValue = limits.MemOffset;
    PowerValue = limits.PowerDefault;
    TempValue = limits.TempDefault;
}

// Only the status is kept in the device; nothing else of the answer is used.
void CBrenvaltoDlg::QueryIlluminationDevices()
{
    nv::NvPhysicalGpuHandle gpu = Device.CurrentIndex >= 0 && Device.CurrentIndex < Device.GpuCount
                                      ? Device.GpuHandles[Device.CurrentIndex]
                                      : nullptr;
    if (!gpu)
        return;
    auto info = std::make_unique<nv::NvIllumDevicesInfo>();
    *info = {};
    info->version = nv::kIllumDevicesInfoVer1;
    Device.LastStatus = nv::NvAPI_GPU_ClientIllumDevicesGetInfo(gpu, info.get());
}

void CBrenvaltoDlg::UpdateTemperatureGauge()
{
    int degrees = 0;
    Temperature = Device.GetTemperature(&degrees, -1) == 0 ? degrees : 0;
    StepTemperatureGauge();
}

void CBrenvaltoDlg::UpdateClockGauge()
{
    PstateClockInfo clocks = {};
    if (Device.GetCurrentClocks(-1, &clocks) == 0) {
        CoreValue = clocks.GraphicsClock / 1000;
        MemValue = clocks.MemoryClock / 1000;
    }
    StepClockGauge();
}
