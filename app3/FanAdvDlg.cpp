/*
 * Lets the user shape a fan curve and passes the result to the main window, in one of two units:
 * grid steps, or editor pixels when PointCurveMode is set. SetInitialPoints only stores the points
 * and the mode, so it can run before the window exists and has to for the first display.
 * OnInitDialog then loads them into the editor, and ShowInitialPoints does the same for a window
 * already there. Edits come back through WM_FANCURVE_CHANGED into WorkingPoints, which Apply hands
 * on.
 */
#include "app3/FanAdvDlg.h"

#include <cstdint>

#include "app3/BrenvaltoDlg.h"
#include "res3/fanadv_ids.h"
#include "widgets/AppResources.h"
#include "widgets/WindowHelpers.h"

namespace {

constexpr gfx::ARGB kLabelColour = 0xFF61DAFF;
// The point curve's pixels: 212 wide for 0 to 100 degrees, 214 high for
// 100 % down to 0 %.
constexpr int kCurveWidth = 212;
constexpr int kCurveHeight = 214;

}  // namespace

// Rows count down from the top, so k = 0 gives row 9, column 1 (10 % at 10 degrees) and k = 9
// gives row 0, column 10 (100 % at 100). No control has a window yet; only data and handlers are
// set here.
CFanAdvDlg::CFanAdvDlg(CBrenvaltoDlg* mainWindow)
    : CBkDialogST(IDD_FANADV_DIALOG, mainWindow), Editor(IDB_FAN_GRID), m_main(mainWindow)
{
    // The straight line from 10 % at 10 degrees to 100 % at 100.
    for (int k = 0; k < kFanCurvePointCount; ++k) DefaultPoints[k] = {9 - k, k + 1, 1};
    MapMessage(WM_FANCURVE_CHANGED, &CFanAdvDlg::OnCurveChanged);
    MapCommand(IDC_FANADV_CLOSE, BN_CLICKED, [this] { OnCancel(); });
    // Clicks on the two fan buttons do nothing; InitControls hides both.
    MapCommand(IDC_FANADV_FAN1, BN_CLICKED, [] {});
    MapCommand(IDC_FANADV_FAN2, BN_CLICKED, [] {});
    MapCommand(IDC_FANADV_DEFAULT, BN_CLICKED, &CFanAdvDlg::OnDefault);
    MapCommand(IDC_FANADV_APPLY, BN_CLICKED, &CFanAdvDlg::OnApply);
    SetSwallowEnterEscape(TRUE);
}

CFanAdvDlg::~CFanAdvDlg() = default;

void CFanAdvDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    DDX_Control(dx, IDC_FANADV_CLOSE, CloseButton);
    DDX_Control(dx, IDC_FANADV_FAN1, Fan1Button);
    DDX_Control(dx, IDC_FANADV_FAN2, Fan2Button);
    DDX_Control(dx, IDC_FANADV_DEFAULT, DefaultButton);
    DDX_Control(dx, IDC_FANADV_APPLY, ApplyButton);
    DDX_Control(dx, IDC_FANADV_CURVE, Editor);
    DDX_Control(dx, IDC_FANADV_TEMP, TemperatureLabel);
    DDX_Control(dx, IDC_FANADV_PERCENT, PercentLabel);
    DDX_Control(dx, IDC_FANADV_SIGN, SignPicture);
}

BOOL CFanAdvDlg::PreTranslateMessage(MSG* msg)
{
    return CBkDialogST::PreTranslateMessage(msg);
}

BOOL CFanAdvDlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    // The template's caption names the window; the background draws its own.
    ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
    SetWindowPos(nullptr, 0, 0, 345, 315, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    char16_t folder[MAX_PATH] = {};
    GetWindowModuleDir(m_hWnd, folder);
    ResourcesFolder = CString(folder) + u"\\Resources\\";
    SetBitmap(IDB_FANADV_BG);
    SetRegionFromBitmap(IDB_FANADV_BG, RGB(0, 255, 0));
    ActivateEasyMoveMode(TRUE);

    InitControls();

    Editor.LoadBackground();
    // The static type is a number within the mask, not a set of flags, so the old type is cleared
    // whole before owner draw goes in.
    Editor.ModifyStyle(SS_TYPEMASK, SS_OWNERDRAW);
    Editor.SetPoints(InitialPoints);
    Editor.LineColour = RGB(255, 255, 255);
    Editor.ThreePointMode = PointCurveMode;
    // Connected only after the points are loaded, so the labels get their first numbers from the
    // explicit call below.
    Editor.PointCallback = [this](int x, int y) { ShowFanCurvePoint(x, y); };

    if (PointCurveMode) ShowFanCurvePoint(InitialPoints[1].Column, InitialPoints[1].Row);
    SignPicture.ShowWindow(PointCurveMode ? SW_SHOW : SW_HIDE);
    Initialised = 1;
    return TRUE;
}

void CFanAdvDlg::InitControls()
{
    SetupButtonImages(&CloseButton, 320, 4, u"Close_H.png", u"Close_H.png", this, 0);
    Fan1Button.ShowWindow(SW_HIDE);
    Fan2Button.ShowWindow(SW_HIDE);
    SetupButtonImages(&DefaultButton, 120, 285, u"Fan_Adv_Def_H.png", u"Fan_Adv_Def_H.png", this, 0);
    SetupButtonImages(&ApplyButton, 185, 285, u"Fan_Adv_Apply_H.png", u"Fan_Adv_Apply_H.png", this, 0);
    Editor.SetWindowPos(HWND_TOP, 70, 40, 216, 216, SWP_NOACTIVATE);
    // The numbers reach into the units picture's empty left part ("100"
    // needs it): the labels lie over the picture, which never paints over
    // them.
    SetupImage(&SignPicture, u"Fan_AdvSign.png", 312, 40);
    // The labels end at 290 + 34 = 324, 12 pixels inside the picture. Clipping spares only
    // siblings higher in the Z order, which is why both labels are also placed at HWND_TOP.
    SignPicture.ModifyStyle(0, WS_CLIPSIBLINGS);
    StyleLabel(&TemperatureLabel, kLabelColour, 1, 16);
    TemperatureLabel.Format.SetFlags(Gdiplus::StringFormatFlagsNoWrap);
    TemperatureLabel.SetWindowPos(HWND_TOP, 290, 37, 34, 22, SWP_NOACTIVATE);
    StyleLabel(&PercentLabel, kLabelColour, 1, 15);
    PercentLabel.Format.SetFlags(Gdiplus::StringFormatFlagsNoWrap);
    PercentLabel.SetWindowPos(HWND_TOP, 290, 59, 34, 22, SWP_NOACTIVATE);
}

// A point curve fills entries 0 to 4 only; entries 5 to 9 keep what an earlier call left there.
// The valid mark is set to 1 whatever the source holds.
void CFanAdvDlg::SetInitialPoints(const FanCurvePoint* step, const FanCurvePoint* point, NvGpuDevice* device,
                                  int pointCurve)
{
    PointCurveMode = pointCurve;
    Device = device;
    const FanCurvePoint* from = pointCurve ? point : step;
    const int count = pointCurve ? 5 : kFanCurvePointCount;
    for (int k = 0; k < count; ++k) InitialPoints[k] = {from[k].Row, from[k].Column, 1};
}

void CFanAdvDlg::ShowInitialPoints()
{
    // Nothing is lost without a window: OnInitDialog reads the same stored points and mode.
    if (!m_hWnd) return;
    Editor.ThreePointMode = PointCurveMode;
    Editor.SetPoints(InitialPoints);
    if (PointCurveMode) {
        ShowFanCurvePoint(InitialPoints[1].Column, InitialPoints[1].Row);
    } else {
        // A step curve has no dragged point to tell of.
        SetLabel(TemperatureLabel, std::u16string());
        SetLabel(PercentLabel, std::u16string());
    }
    SignPicture.ShowWindow(PointCurveMode ? SW_SHOW : SW_HIDE);
}

void CFanAdvDlg::SetLabel(StaticEx& label, const std::u16string& text)
{
    if (!label.m_hWnd) return;
    label.SetText(text);
    // The window text too, for whatever reads the control.
    label.SetWindowText(text.c_str());
    label.Invalidate(TRUE);
}

void CFanAdvDlg::ShowFanCurvePoint(int x, int y)
{
    // Kept as raw pixels. For the labels, x = 106 gives 10600 / 212 = 50 degrees and y = 107 gives
    // 100 - 50 = 50 %. Division drops the fraction, so y = 1 still shows 100 %. Values outside the
    // editor are not clamped.
    g_AppResources.LastFanCurvePoint = POINT{x, y};
    // Stored points come from the configuration file: no overflow on the way.
    const int degrees = static_cast<int>(int64_t{x} * 100 / kCurveWidth);
    const int percent = static_cast<int>(100 - int64_t{y} * 100 / kCurveHeight);
    SetLabel(TemperatureLabel, FormatString(u"%d", degrees).Str());
    SetLabel(PercentLabel, FormatString(u"%d", percent).Str());
}

LRESULT CFanAdvDlg::OnCurveChanged(WPARAM, LPARAM)
{
    // The message's parameters are ignored; the whole curve is fetched from the editor.
    Editor.GetPoints(WorkingPoints);
    return 0;
}

// Apply and Default store the curve in curve mode, whatever a GPU switch
// since the window opened left the mode at.
void CFanAdvDlg::EnterCurveMode()
{
    // Set before the button refresh and before the callers hand over the curve, so both find curve
    // mode in place.
    m_main->FanMode = 2;
    m_main->UpdateFanButtons();
}

void CFanAdvDlg::OnApply()
{
    EnterCurveMode();
    m_main->ApplyFanCurve(WorkingPoints, 0);
}

void CFanAdvDlg::OnDefault()
{
    EnterCurveMode();
    if (PointCurveMode) {
        // DefaultPoints cannot serve here: its grid steps read as pixels would put the last point,
        // column 10, at 4 degrees. The main window supplies the default instead, and the label
        // call relies on the editor having reported it into WorkingPoints.
        m_main->RestoreDefaultFanCurve();
        ShowFanCurvePoint(WorkingPoints[1].Column, WorkingPoints[1].Row);
        return;
    }
    Editor.SetPoints(DefaultPoints);
    // Passes WorkingPoints, not DefaultPoints, so the straight line arrives through
    // OnCurveChanged, which must have run by this call.
    m_main->ApplyFanCurve(WorkingPoints, 0);
}
