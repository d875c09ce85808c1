// The main window of brenvalto3: owns the device object of the current GPU,
// runs the program's whole start-up in its initialisation and keeps the
// gauges and fans current with five timers afterwards.
#pragma once
#include <cstdint>

#include "framework/Framework.h"
#include "app3/FanSettings.h"
#include "framework/gdiplus/Text.h"
#include "gpu/NvGpuDevice.h"
#include "lighting3/LedAProtocol.h"
#include "widgets/Listeners.h"
#include "app3/FanTable.h"
#include "gdi/TrayIcon.h"
#include "widgets/ArcProgressBar.h"
#include "widgets/SliderBar.h"
#include "widgets/Button.h"
#include "widgets/ImageEx.h"
#include "widgets/StaticEx.h"

// Tray callback message.
constexpr UINT WM_TRAY_NOTIFY = kTrayCallbackMessage;

class CAdvanceDlg;
class CLedEDlg;
struct RemoteMessage;
class CFanAdvDlg;
class CMoreSetDlg;
class CLedADlg;
class CLedCDlg;
class CLedDDlg;
class CScanerDlg;

class CBrenvaltoDlg : public CBkDialogST, public OnValueChangedListener, public OnSelectListener {
public:
    CBrenvaltoDlg();
    ~CBrenvaltoDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // OnValueChangedListener: the fan-speed slider.
    void OnValueChanged(int controlId, int value) override;
    void OnValueReleased(int controlId, int value) override;
    // OnSelectListener: a fan picture of the fan gauge was clicked.
    void OnSelect(int fan) override;

    // Fan control of the current GPU. gpu: NvGpuDevice numbering, -1 the
    // current one; fan arguments 0 or 1 unless said.
    void ApplyFanMode(int refreshButtons, int gpu);
    void ApplyPointCurve(int fan, int useDefaults);
    // An edited curve for the shown fan, saved and put into effect.
    void ApplyFanCurve(const FanCurvePoint* points, int restore);
    void RestoreDefaultFanCurve();
    void SaveFanSettings(int mode, int gpu);
    void SaveCurrentFanSettings(int gpu);
    void ApplyStoredFanSettings(int fan);
    // fan 1 or 2.
    void SelectFan(int fan);
    void SetFanLabel(const std::u16string& text);
    void ShowFanPercent(int value);
    void UpdateFanButtons();
    void ShowFanTabs(int fan);

    void MinimizeToTray();
    void RemoveTrayIcon();
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    // Called by the settings page: opacity on or off, index 0..9.
    void ApplyTransparency(int enabled, int index);
    // Start-up reads of the fan limits, clock offsets and default limits.
    void ReadStartupValues();

    // Profiles of the remote commands: profile k (0..2) of GPU n; request is
    // the deciphered 256-byte save request.
    void LoadProfile(int k, int n);
    void SaveProfile(int k, int n, const uint8_t* request);
    // A remote fan setting and a remote clock/limit set of GPU `gpu`.
    void SetFanValue(int gpu, int speed, int mode, int fan);
    void SetGpuValue(int gpu, int coreMHz, int voltage, int memMHz, int powerPercent, int thermal, int pixelClock);
    // The remote lighting commands (RemoteLightingOps.cpp): gpu in the
    // window's numbering, whose controller is of the command's kind; values
    // already checked. The readers fill what they can read of a reply and
    // leave the rest as it is; GetCorvela2Value is false without a whole
    // state block, and each of its outputs may be null.
    void GetCorvela1Value(int gpu, RemoteMessage& reply);
    bool GetCorvela2Value(int gpu, RemoteMessage* reply, uint8_t* fanStop, uint8_t* lightingOn);
    void GetCorvela3Value(int gpu, RemoteMessage& reply);
    void GetCorvela4Value(int gpu, RemoteMessage& reply);
    static void FillCorvela2Reply(const uint8_t* block, uint8_t variant, RemoteMessage& reply);
    // Switch values as the phone counts them: 1 lit, 0 dark.
    void SetCorvela1Value(int gpu, int mode, int logoColour, int armorColour, int level, int logoLit, int armorLit);
    void SetCorvelaSwitch(int gpu, int logoLit, int armorLit);
    void Corvela2OnOff(int gpu, bool on);
    void SetCorvela2Value(int gpu, int state, int zone, int mode, int colourIndex, int level, bool on, uint32_t rgb);
    void SetFanStopLight(int gpu, bool indicator);
    // Generation D in two steps, 2000 ms apart: on or off (and the page for
    // the shown GPU), then mode and colour.
    void SetCorvela3Value(int gpu, bool on, int mode, uint32_t rgb);
    void SendCorvela3Colour(int gpu, int mode, uint32_t rgb);
    void SetCorvela4Value(int gpu, int on, int state, int zone, int effect, uint32_t rgb, int speed, int brightness,
                          int direction, int colourIndex, int sync);

    // Profile k (0..2) marked as the chosen one on the three profile buttons.
    void ShowProfileSelection(int k);
    // The GPU buttons: index 0..3 shows pressed; the refresh after
    // CurrentGpu changed.
    void ShowGpuSelection(int index);
    void SelectGpu();
    // One button's pictures from a picture-table row: look 0 normal,
    // pressed and highlighted; 1 the highlighted picture as toggled look;
    // 2 normal and pressed only.
    void SetButtonLook(int look, int row, Button& button, int x, int y);

    // --- State that other parts of the program read or set.
    NvGpuDevice Device;
    CString OcFolder;
    CString ProgramFolder;
    CString ResourcesFolder;
    CString ConfigFile;
    CString GpuFullName;

    // Board classification.
    int SupportedModel = 0;
    int FanTachRead = 0;
    int McuBoard = -1;
    int FanInterface = 0;

    // Fan state.
    int ShownFan = 1;
    int PreviousShownFan = 1;
    int ManualFanSpeed = 0;
    int FanMode = 0;

    int ProfileIndex = 255;
    int ActivePanel = 0;
    int CurrentGpu = 0;
    int CurrentLightingKind = 0;
    int LedDVariant = 0;
    int GpuModelIndex = 255;
    int TransPercent = 9;
    int LedELayout = 0;
    int NvLinkToolGpu = 0;
    int LedESubVariant = 0;

    // Section "Brenvalto" of the configuration file.
    int Initialized = 0;
    int AutoOverClock = 0;
    int StartupMinimize = 0;
    int Synchronize = 0;
    int Transparence = 0;
    int Top = 0;
    int AudioMsg = 0;

    int IapBoard = 0;
    int ProfileChosen = 0;
    int LedAVariant = 0;
    int NvLinkActive = 0;
    int TwoFans = 0;
    int PointCurve = 0;

    // Fan settings of every GPU, indexed like CurrentGpu, and the working
    // point curve of the shown GPU (entries 1 to 3 of each fan: pixel y, x).
    ::GpuFanSettings GpuFanSettings[kFanSettingsGpus] = {};
    FanCurvePoint PointCurvePoints[2][kFanCurvePointCount] = {};

    // Fan limits of the current GPU (percent).
    int FanMinLevel = 0;
    int FanMaxLevel = 100;

    // At start the clock offsets and default limits; timer 3 then keeps the
    // current graphics and memory clocks (MHz) in the first two.
    int CoreValue = 0;
    int MemValue = 0;
    int PowerValue = 0;
    int TempValue = 0;

    int Fan1Percent = 0;
    int Fan2Percent = 0;
    int Temperature = 0;

    // The gauges and the fan slider; the layout places them.
    ArcProgressBar FanGauge;
    ArcProgressBar TemperatureGauge;
    ArcProgressBar ClockGauge;
    SliderBar FanSlider;

    // Working step curves (fan 1, fan 2), the driver's default point curve
    // in editor pixels and as read, the step tables the fan timer follows.
    // A straight line from 10 % at 10 degrees to 100 % at 100 until loaded.
    FanCurvePoint WorkingCurve[2][kFanCurvePointCount] = {
        {{9, 1, 1}, {8, 2, 1}, {7, 3, 1}, {6, 4, 1}, {5, 5, 1}, {4, 6, 1}, {3, 7, 1}, {2, 8, 1}, {1, 9, 1}, {0, 10, 1}},
        {{9, 1, 1}, {8, 2, 1}, {7, 3, 1}, {6, 4, 1}, {5, 5, 1}, {4, 6, 1}, {3, 7, 1}, {2, 8, 1}, {1, 9, 1}, {0, 10, 1}}};
    FanCurvePoint DefaultPointCurvePoints[2][kFanCurvePointCount] = {};
    int32_t DefaultPointCurveWords[2][9] = {};
    FanTableEntry FanTable[2][kFanCurvePointCount] = {};
    int FanTableCount = 0;
    // 1-based segment last found; 0 until one matched.
    int CurrentSegment = 0;
    // The same for fan 2 of a two-fan board, which follows its own curve.
    int Fan2Segment = 0;
    // Each fan's maximum speed (RPM) as the driver reports it.
    int FanMaxSpeed[2] = {};
    int LastPointPercent = 0;

    gfx::PrivateFontCollection Fonts;

    // Lighting-controller traffic of the GPU switch and the remote handlers.
    CCriticalSection DialogLock{1024};

    // The tuning panel, created at start-up; the generation-E page, created
    // when first needed.
    CAdvanceDlg* AdvanceDlg = nullptr;
    CLedEDlg* LedEDlg = nullptr;
    // The fan-curve window, made at start-up; its window on first show.
    CFanAdvDlg* FanAdvDlg = nullptr;
    // The more-settings window, created hidden at start-up.
    CMoreSetDlg* MoreSetDlg = nullptr;
    // The scanner dialog, made at start-up; its window on first opening.
    CScanerDlg* ScanerDlg = nullptr;

    int GpuLightingKind[4] = {};

    // The generation-A page's six setting bytes, in the order of the
    // profile keys "LedMode" to "LedArmor"; the page works on these.
    using LedASettings = ::LedASettings;
    LedASettings LedA = {0, 6, 6, 7, 0, 0};
    // The generation-A page in the panel rectangle, created at start-up.
    CLedADlg* LedADlg = nullptr;
    // The generation-C and D pages in the panel rectangle, created at start-up.
    CLedCDlg* LedCDlg = nullptr;
    CLedDDlg* LedDDlg = nullptr;

    // Skinned controls of the window, placed by the layout.
    Button MinimizeButton, CloseButton, FanAutoButton, FanManualButton, FanApplyButton, FanCurveButton;
    Button FanTabButtons[2];
    Button GpuButtons[4];
    Button TuningButton, LightingButton, MoreSettingsButton, ScannerButton, BiosButton;
    Button PanelDefaultButton, PanelApplyButton;
    Button ProfileButtons[3];
    Button SaveProfileButton, LoadProfileButton;
    ImageEx ProfilesPicture, AmplifyPicture, QuietPicture;
    StaticEx GpuNameLabel, FanSpeedLabel;

    // What the lighting probe of the current GPU read for the pages: the
    // generation-A status, the generation-D state or the board code, the
    // framed controller's variant and state block.
    uint8_t LedAStatus[10] = {};
    uint8_t ControllerIdBlock[32] = {};
    uint8_t RynVariant = 255;
    uint8_t LedCStateBlock[400] = {};
    // True when the last probe read the state block from this card.
    bool LedCStateRead = false;
    // Asks the card's controller or its update loader for the board code.
    uint8_t IdentifyCommand[8] = {0xA0, 0xF1, 0, 0, 0, 0, 0, 0};
    // The active BIOS of a dual-BIOS board as last read: 0 Amplify, 1 Quiet,
    // 0xFF none known (not read, not read successfully, or another board).
    uint8_t BiosState = 0xFF;
    // The last probe found the controller running its firmware (not only
    // its update loader).
    bool McuFirmwareRunning = false;
    // Set while the controller's firmware is written, until the program
    // ends: nothing else may reach the controller meanwhile (the
    // generation-E page's timers, the remote lighting commands).
    bool FirmwareUpdateRunning = false;

    // The generation-E defaults as the first counted frame, to the current
    // GPU's controller: it starts its firmware's lighting.
    void SendMcuStartFrame();

protected:
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    // Start-up steps and timer work whose parts live elsewhere in the program.
    void IdentifyBoard();
    void QuerySliState();
    void RunNvLinkTool();
    void ReadFanPointCurve();
    void LoadSettings();
    void WriteDefaultGpuSections();
    // The fan count of the current GPU's fan-coolers information, -1 when it
    // cannot be read.
    int ReadFanCoolerCount();
    void QueryIlluminationDevices();
    void ProbeLightingController();
    int ProbeLightingKind(int gpu);
    void QueryRynController();
    // The controller firmware check and the recovery of a loader left running.
    void CheckMcuFirmware();
    void RecoverUpdateLoader();
    // Shows the update of the image and ends the window; false, with nothing
    // sent, when the image cannot be read whole or does not fit.
    bool RunFirmwareUpdate(const CString& imagePath);
    void LoadStartupSettings();
    // The current GPU's stored curves, mode and speed of fan 0 or 1 into the
    // working data; a GPU's stored fan settings into effect.
    void LoadFanState(int fan);
    void ApplyGpuFanSettings(int gpu, int bothFans);
    void ApplyOtherGpuFans(int gpu);
    // The fan interface (0 cooler levels, 1 per-fan coolers) of any GPU from
    // its own ids, and whether it has two fans.
    int FanInterfaceOf(int gpu, int* twoFans);
    // The layout of the initialisation, in the order it runs.
    void ExchangeLayoutControls(CDataExchange* dx);
    void LayoutButtons();
    void LayoutGpuButtons();
    void LayoutGauges();
    void LayoutStatics();
    void InitLabels();
    void InitFanSlider();
    void MapLayoutButtons();
    void ReadGpuName();
    // Buttons of the window and their targets.
    void OnGpuButton(int index);
    void OnTuningPanel();
    void OnLightingPanel();
    void OnMoreSettings();
    void OnScanner();
    void OnProfile1();
    void OnProfile2();
    void OnProfile3();
    void OnProfileButton(int k);
    void OnSaveProfile();
    void OnLoadProfile();
    // The tuning panel's six current values (graphics, memory, temperature,
    // power, voltage, display) and the six generation-A bytes from a profile.
    void SetPanelValues(const int32_t* six);
    void StoreLedASettings(const int32_t* six);
    // Windows and pages built elsewhere in the program: the more-settings
    // window, the scanner dialog prepared for a new scan (message, first two
    // buttons), the controller firmware check (non-zero: an update board,
    // no probe), the lighting page of generation 1 to 3 shown in the panel
    // rectangle with the others hidden (0: all hidden) and brought to the
    // current GPU.
    void OpenMoreSettings();
    // The GPU switch: the more-settings window's monitor takes the card.
    void RefreshMoreSettings();
    void OpenScanner(const RECT& where, const std::u16string& message);
    int CheckIapBoard();
    void ShowLightingPage(int kind);
    void RefreshLightingPage(int kind);
    // Apply and Default of the generation-A, C and D pages.
    void LedASendMode();
    void LedAResetDefaults();
    void LedCApplyCurrentZone();
    void LedCResetDefaults();
    void LedDApply();
    void LedDDefault();
    // The generation-A page: every setting, one mode command to a GPU, and
    // taking LedA into its zone flags and looks.
    void LedASendAll();
    void LedASendModeWith(int mode, int gpu, int logoColour, int armorColour, int level);
    void LedAShowSettings();
    // A profile's lighting keys to generation-A GPU gpu: the zone switches,
    // 30 ms, then the mode with its level; out-of-range values are not sent.
    void LedASendProfile(int gpu, const int32_t* six);
    // The fan-curve window's editor gets the shown fan's point curve.
    void RefreshFanCurveEditor();
    // The fan-curve window gets fan 0 or 1's curves; an existing window's
    // editor, labels and mode show them.
    void HandFanCurveToWindow(int fan);
    void CreatePanels();
    void CreateLightingPages();
    // The generation-C and D pages: created hidden at start-up, shown or
    // hidden in the panel rectangle, and brought to the current GPU.
    void CreateLedCPage();
    void CreateLedDPage();
    void ShowLedCPage(bool show);
    void ShowLedDPage(bool show);
    void RefreshLedCPage();
    void RefreshLedDPage();
    // Their colour windows' opacity, and deleting them with the window.
    void PassTransparencyToLedCDPages();
    void DeleteLedCDPages();
    // The generation-E page: opened over the main window by the lighting
    // button; brought to the current GPU by the GPU switch.
    void OpenLedEPage();
    void RefreshLedEPage();
    // The Apply and Default buttons go to the active panel.
    void MapPanelButtons();
    void OnPanelApply();
    void OnPanelDefault();
    void ApplyLightingPage();
    void DefaultLightingPage();
    void RestoreLightingFromConfig();
    void DeletePanels();
    // Steps 26-29: the member dialogs, created hidden and owned by the main
    // window: more settings, fan curve, scanner, the generation-E page.
    void PrepareMemberDialogs();
    void CreateMoreSettingsWindow();
    void CreateFanCurveWindow();
    void CreateScannerDialog();
    void CreateLedEPageHidden();
    void ReadBiosSwitchState();
    // The dual-BIOS controls: the question for the state read (both
    // buttons), the two pictures, and a board without the switch.
    void MapBiosButtons();
    void OnBiosButton();
    void OnQuietButton();
    void ShowBiosPictures(uint8_t active);
    void ForgetBiosSwitch();
    void StartGpuPolling();
    void StartRemoteControl();
    void RunFanTimer();
    void UpdateTemperatureGauge();
    void UpdateClockGauge();
    // The gauges' arcs follow Temperature, CoreValue and MemValue.
    void StepTemperatureGauge();
    void StepClockGauge();
    void ReadFanCoolersLimits();
    // Fan buttons; the fan-curve window is built by its own dialog.
    void OnFanAuto();
    void OnFanManual();
    void OnFanApply();
    void OnFanCurveWindow();
    void ShowFanCurveWindow();
    void OnFanTab(int fan);
    void RunFanTimerCoolerLevels();
    void RunFanTimerFanCoolers();
    // Word conversions of the driver's fan curve for fan f.
    void PixelToFanSpeed(int fan, int x, int y, uint32_t* temperature, uint32_t* fraction, uint32_t* rpm);
    int ReadFanCoolersStatus(int* level1, int* level2);
    // Fans this program drives along its step curve go back to the driver
    // when the window goes.
    void ReleaseCurveFans();
    void ApplyStartupOverclock();

    void SetInitialButtonStates();
    void ShowBiosControls(bool show);
    void OnMinimizeButton();
    void OnCloseButton();
    void CloseMainWindow();
    LRESULT OnQueryDragIcon(WPARAM, LPARAM);

    HICON m_hIcon = nullptr;
    TrayIcon m_tray;
    RECT m_panelRect = {};
};
