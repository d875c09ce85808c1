// The main window of brenvalto2: owns the device object of the current GPU,
// runs the whole start-up of the program in its initialisation (device,
// configuration file, board, limits, lighting probe, fan, panels, first run,
// start-up overclock, opacity) and keeps the gauges and the fan current with
// three timers. Everything runs on the user-interface thread.
//
// The window is split by concern: BrenvaltoDlg.cpp (construction, start-up,
// timers, gauges, keys and mouse), Layout.cpp (placing and fonts, GPU
// buttons and the GPU switch, the panel switch), ButtonIcons.cpp (the icon
// tables), Settings.cpp (board, limits, settings load and first run),
// Tray.cpp. Steps of the pages and side dialogs live in their own files.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app2/Meter.h"
#include "framework/Framework.h"
#include "gdi/FanCurvePoint.h"
#include "gdi/TrayIcon.h"
#include "gpu/FanTable.h"
#include "gpu/NvGpuDevice.h"
#include "kit2/BitmapSlider.h"
#include "kit2/ButtonST.h"
#include "kit2/Label.h"
#include "lighting2/RynColourHost.h"

namespace brv2 {

class CAdvanceDlg;
class CLedDlg;
class CRynLedDlg;
class CFanVoltDlg;
class CBiosDlg;
class CHelpDlg;
class CSettingDlg;
class CMonitorDlg;
class CInfoDlg;
class CFanAdvanceDlg;
class CRynAdvanceDlg;
class CSideDialog;

// The pages in the panel rectangle, as AdoptPage numbers them.
enum PageIndex { kTuningPage = 0, kLedPage = 1, kRynLedPage = 2, kFanVoltPage = 3, kPageCount = 4 };
// SideDialogId: the docked side dialog, 0 for none.
enum SideDialogIndex {
    kNoSideDialog = 0,
    kMonitorSide = 1,
    kSettingSide = 2,
    kBiosSide = 3,
    kHelpSide = 4,
    kInfoSide = 5,
    kFanAdvanceSide = 6,
    kRynAdvanceSide = 7,
    kSideDialogCount = 8,
};

// LedControllerKind: which lighting controller the current GPU's probe found.
enum LedControllerKindValue : int {
    kNoLedController = 0,      // the lighting button shows no page
    kSimpleLedController = 1,  // CLedDlg
    kFramedLedController = 2,  // CRynLedDlg and CFanVoltDlg
};

constexpr int kLedStatusSize = 10;
constexpr int kLedCStateSize = 400;

// What the current GPU's probe found of a framed controller, as the framed
// pages take it (at start-up whatever the kind, after a GPU switch when the
// kind is 2).
struct FramedControllerState {
    // The variant this card answered; 255 when it gave none (RynVariant
    // keeps an earlier card's answer).
    uint8_t Variant = 255;
    // This probe read a whole configuration reply.
    bool BlockRead = false;
    // That reply's block, FF where its payload did not reach; all FF when
    // this probe read none.
    uint8_t Block[kLedCStateSize];
    // The fan-stop indicator of the block (0 when none was read).
    uint8_t FanStop() const;
};

class CBrenvaltoDlg : public CBkDialogST, public RynColourHost {
public:
    CBrenvaltoDlg();
    ~CBrenvaltoDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // --- Start-up steps and the GPU switch.
    // The flags of the current GPU, which start from 0 for every GPU.
    void IdentifyBoard();
    // VoltagePercent for a device id of the percent-voltage models.
    void ClassifyGpuModel(uint16_t deviceId);
    void ReadGpuName();
    // The fan limits and level, the P-state offsets and the default limits.
    void ReadGpuLimits();
    void InitMeters();
    void InitFonts();
    void LayoutControls();
    // After CurrentGpu and the device's current index were set: everything
    // that depends on the current GPU.
    void SelectGpu();
    // The settings, or the first-run file when the file is not initialised.
    void LoadSettings();
    // First run: "Default" and "Start_OC" from the card's values.
    void WriteDefaultProfiles();

    // --- Steps of the fan control.
    void LoadStartupFan();
    void InitFanSlider();
    // Puts FanMode into effect; with 1 the fan-mode pictures follow.
    void ApplyFanMode(int updatePictures);
    // Timer 2: the curve's level for the temperature, before the fan percent.
    void RunFanCurve();
    // Timer 2: the fan slider follows FanPercent in automatic and curve mode.
    void FollowFanSlider();
    // The GPU switch: the manual fan's level of the new GPU.
    void RefreshManualFan();
    // Copies the ten points into the window's curve and builds the table
    // from those that are valid and lie in the grid; with save 1 the curve
    // is written too. The table starts without a segment.
    void BuildFanTable(const FanCurvePoint* points, int save);
    // Writes "CoustomFanSpeed": the mode; kind 1 also FanPercent as the
    // speed, kind 2 the curve.
    void SaveFanSettings(int kind);
    void SetFanLabel(const CString& text);
    // A profile's fan (mode, manual speed, curve) into the window and into
    // effect with the mode pictures; the fan-curve window's editor follows.
    void ApplyFanSettings(int mode, int speed, const FanCurvePoint* points);

    // --- Steps of the pages and side dialogs.
    // Which lighting controller answers on the current GPU, with its status
    // or its variant and configuration block.
    void ProbeLightingController();
    // The framed controller's variant query.
    void QueryRynController();
    FramedControllerState FramedHandOver() const;
    void CreateTuningPanel();
    void CreateLedPage();
    void CreateRynLedPage();
    void CreateFanVoltPage();
    // The side dialogs receive what they need before they exist: each
    // one's Prepare...Dialog makes its object and hands it its values, then
    // every one made gets the opacity settings.
    void PrepareSideDialogs();
    void PrepareMonitorDialog();
    void PrepareSettingDialog();
    void PrepareBiosDialog();
    void PrepareHelpDialog();
    void PrepareInfoDialog();
    void PrepareFanAdvanceDialog();
    void PrepareRynAdvanceDialog();
    // Side dialog id docked against the window's left edge and shown, its
    // window made (hidden, owned by this window) the first time; another
    // docked one is closed first, the docked one itself only activated.
    void OpenSideDialog(int id);
    // Side dialog id's window, made hidden when it has none; false when
    // there is no such dialog or its window cannot be made.
    bool CreateSideDialogWindow(int id);
    void ApplyStartupOverclock();
    void RestoreLedFromConfig();
    // The GPU switch: the tuning panel reads the new card; the lighting
    // pages take the probe's new state (by the kind found); the
    // information page refills.
    void RefreshTuningPanel();
    void RefreshLedPage();
    void RefreshRynLedPage();
    void RefreshFanVoltPage();
    void RefreshInfoPage();
    void CloseSideDialog();
    // The GPU switch: the monitor page takes the new card, when it exists.
    void RefreshMonitorPage();
    // The custom-colour window, as the framed-controller page reaches it
    // through g_MainDialog.
    void ShowRynAdvanceDlg() override;
    void SetRynAdvanceTarget(int state, int zone, uint8_t red, uint8_t green, uint8_t blue) override;
    void CloseRynAdvanceDlg() override;
    // Every GPU switch, after the probe: the custom-colour window closes and
    // the framed-controller page sends only to a card with its controller.
    void FollowRynController();
    // Called by the settings page: opacity on or off, index 0..9.
    void ApplyTransparency(int enabled, int index);

    // --- Notification area.
    void MinimizeToTray();
    void RemoveTrayIcon();
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);

    // --- Button pictures.
    void InitButtonIcons();
    // The buttons of FanMode 0, 1 and 2 lit; another FanMode lights none.
    void UpdateFanModeIcons();
    // index 0..2 highlighted, any other: none.
    void UpdateProfileIcons(int index);
    // index 0..3 highlighted, any other: none.
    void UpdateGpuIcons(int index);
    // The two panel buttons: tuningShown 1 for the tuning panel, 0 for a
    // lighting page.
    void UpdatePageIcons(int tuningShown);

    // --- The pages and side dialogs live on the heap and belong to the
    // window from AdoptPage/AdoptSideDialog on: the destructor deletes the
    // pages, then the side dialogs. Their typed pointers below are set by
    // the code that creates them.
    void AdoptPage(int index, CWnd* page);
    CWnd* PageWindow(int index) const;
    void AdoptSideDialog(int id, CSideDialog* dialog);
    CSideDialog* SideDialogWindow(int id) const;

    // --- State that other parts of the program read or set.
    CString ProgramFolder;
    CString ResourcesFolder;  // with the trailing backslash
    CString ConfigFile;
    CString GpuFullName;

    NvGpuDevice Device{NvGpuDevice::kEdition2};

    CMeter ClockMeter;        // 1073
    CMeter TemperatureMeter;  // 1074
    CButtonST OcPageButton, LightingPageButton, MinimizeButton, CloseButton, RynLedPageButton, FanVoltPageButton;
    CButtonST ProfileButtons[3], SaveProfileButton, LoadProfileButton;
    CButtonST GpuButtons[4];
    CButtonST FanApplyButton, FanAutoButton, FanManualButton, FanAdvanceButton;
    CButtonST MonitorButton, SettingButton, BiosButton, HelpButton;
    CBitmapSlider FanSlider;  // 1133

    // Board flags of the current GPU.
    int VoltagePercent = 0;
    int FanTachRead = 0;
    int KeyFileModel = 0;

    int FanSpeed = 0;
    int FanMode = 0;

    int ProfileIndex = 255;
    int ActivePanel = 0;  // 0 the tuning panel, 2 a lighting page
    int CurrentGpu = 0;
    int LedControllerKind = 0;
    int MemClockFactor = 1;
    int Temperature = 0;

    // What the lighting probe sends and reads. The status is preset to FF
    // bytes by every probe and kept as read; RynVariant keeps the last
    // variant a card answered; the block starts as FF bytes and keeps the
    // last whole configuration reply.
    uint8_t ProbeZeros[4] = {};
    uint8_t LedStatus[kLedStatusSize] = {};
    uint8_t RynVariant = 255;
    uint8_t LedCStateBlock[kLedCStateSize] = {};
    // This probe's own answers: the variant (255: none) and a whole block.
    uint8_t AnsweredRynVariant = 255;
    bool LedCStateRead = false;

    // The curve: point k at temperature 10 (k + 1) and level 10 + 10 k.
    FanCurvePoint FanCurvePoints[kFanCurvePointCount] = {
        {9, 1, 1}, {8, 2, 1}, {7, 3, 1}, {6, 4, 1}, {5, 5, 1}, {4, 6, 1}, {3, 7, 1}, {2, 8, 1}, {1, 9, 1}, {0, 10, 1}};
    FanTableEntry FanTable[kFanCurvePointCount] = {};
    int FanTableCount = 0;
    int CurrentSegment = 0;
    int FanLevelMin = 0;
    int FanLevelMax = 0;

    // Section "Brenvalto".
    int TransPercent = 0;
    int Initialized = 0;
    int AutoOverClock = 0;
    int StartupMinimize = 0;
    int Synchronize = 0;
    int Transparence = 0;
    int Top = 0;
    int ProfileChosen = 0;

    CLabel VersionLabel;  // 1142
    CLabel GpuNameLabel;  // 1026
    CLabel FanLabel;      // 1187
    // Where a click opens the information page (client pixels).
    RECT VersionRect = {38, 86, 138, 101};

    // At start the P-state offsets (kHz) and the default limits; from
    // timer 1's first tick the current clocks (MHz) in the first two.
    int CoreValue = 0;
    int MemValue = 0;
    int PowerValue = 0;
    int TempValue = 0;
    int FanPercent = 0;

    int SideDialogId = kNoSideDialog;
    int SideDocked = 0;
    POINT DockPoint = {0, 0};

    RECT PanelRect = {};

    CAdvanceDlg* AdvanceDlg = nullptr;
    CLedDlg* LedDlg = nullptr;
    CRynLedDlg* RynLedDlg = nullptr;
    CFanVoltDlg* FanVoltDlg = nullptr;

    CBiosDlg* BiosDlg = nullptr;
    CHelpDlg* HelpDlg = nullptr;
    CSettingDlg* SettingDlg = nullptr;
    CMonitorDlg* MonitorDlg = nullptr;
    CInfoDlg* InfoDlg = nullptr;
    CFanAdvanceDlg* FanAdvanceDlg = nullptr;
    CRynAdvanceDlg* RynAdvanceDlg = nullptr;

protected:
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMove(int x, int y) override;
    void OnDestroy() override;

private:
    // Buttons of the window.
    void OnGpu(int index);
    void OnShowOcPage();
    void OnShowLightingPage();
    void OnShowRynLedPage();
    void OnShowFanVoltPage();
    void OnMinimize();
    void OnCloseButton();
    // Button 1003 and the tray's Exit: the icon goes with the window.
    void CloseMainWindow();
    void OnProfile1();
    void OnProfile2();
    void OnProfile3();
    void OnSaveProfile();
    void OnLoadProfile();
    void OnFanAuto();
    void OnFanManual();
    void OnFanApply();
    void OnFanAdvance();
    LRESULT OnFanSliderChanged(WPARAM id, LPARAM position);
    void OnShowMonitor();
    void OnShowSetting();
    void OnShowBios();
    void OnShowHelp();
    // A click on the version label.
    void OnShowInfo();
    // The minimise button first closes the side dialogs it hides with the
    // window.
    void CloseSideDialogsForMinimize();
    // The dock point from the window's place; a docked dialog there.
    void UpdateDockPoint();
    void MoveToDock(CWnd* dialog) const;
    // The GPU whose fan the curve holds at a level, when the curve no longer
    // follows it (another GPU is chosen, the window ends), goes back to the
    // driver.
    void ReleaseCurveFan();
    LRESULT OnQueryDragIcon(WPARAM, LPARAM);

    void MapButtons();
    // Timer 1 and the end of timer 2.
    void UpdateClockGauge();
    void UpdateTemperatureGauge();
    // Timer 2: the fan level shown on the temperature gauge.
    void ReadFanPercent();
    // The fan limits and level of the current GPU; 0..100 when the cooler
    // record cannot be read.
    void ReadFanLimits();
    // The pages shown or hidden in the panel rectangle.
    void ShowPage(int index, bool show);
    void ShowControl(int id, bool show);

    HICON m_hIcon = nullptr;
    TrayIcon m_tray;
    // Set by LoadSettings: the file was not initialised but has keys of its
    // own, so the first-run writes only add the keys it lacks.
    bool m_firstRunKeepsKeys = false;
    // The file's sections and keys when the first run began.
    std::vector<std::u16string> m_fileKeys;
    std::unique_ptr<CWnd> m_pages[kPageCount];
    std::unique_ptr<CSideDialog> m_sideDialogs[kSideDialogCount];
    // The GPU (device numbering) whose fan the curve last set, -1 for none.
    int m_curveGpu = -1;
};

}  // namespace brv2
