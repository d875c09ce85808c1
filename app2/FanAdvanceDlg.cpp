/*
 * Lets the user edit a copy of the fan curve and hands it to the main window only on Apply. The
 * main window fills InitialPoints before the dialog is created, and OnInitDialog loads them into
 * the editor. The editor reports changes by message, upon which WorkingPoints is refreshed; Apply
 * sends that array, not the editor's content. Default and Reset load other curves into the editor
 * without touching the main window.
 */
#include "app2/FanAdvanceDlg.h"

#include "app2/BrenvaltoDlg.h"
#include "gdi/GdiHelpers.h"
#include "res2/fanadv2_ids.h"
#include "res2/pictures2_ids.h"

namespace brv2 {

CFanAdvanceDlg::CFanAdvanceDlg(CBrenvaltoDlg* mainWindow)
    : CSideDialog(IDD2_FANADV_DIALOG, kFanAdvanceSide, mainWindow), Editor(IDB2_FAN_GRID, false)
{
    // The row counts down from 100 % and the column up from 10 degrees, both in steps of ten. k =
    // 0 gives row 9, column 1; k = 9 gives row 0, column 10. BuildFanTable turns the first into
    // the segment 0 to 10 degrees at 100 - 9 * 10 = 10 %.
    for (int k = 0; k < kFanCurvePointCount; ++k)
        DefaultPoints[k] = {9 - k, k + 1, 1};
    MapMessage(WM_FANCURVE_CHANGED, &CFanAdvanceDlg::OnCurveChanged);
    MapCommand(IDC2_FANADV_CLOSE, BN_CLICKED, &CFanAdvanceDlg::OnClose);
    MapCommand(IDC2_FANADV_DEFAULT, BN_CLICKED, &CFanAdvanceDlg::OnDefault);
    MapCommand(IDC2_FANADV_APPLY, BN_CLICKED, &CFanAdvanceDlg::OnApply);
    MapCommand(IDC2_FANADV_RESET, BN_CLICKED, &CFanAdvanceDlg::OnReset);
}

CFanAdvanceDlg::~CFanAdvanceDlg() = default;

void CFanAdvanceDlg::DoDataExchange(CDataExchange* dx)
{
    CSideDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC2_FANADV_CLOSE, CloseButton);
    DDX_Control(dx, IDC2_FANADV_DEFAULT, DefaultButton);
    DDX_Control(dx, IDC2_FANADV_APPLY, ApplyButton);
    DDX_Control(dx, IDC2_FANADV_RESET, ResetButton);
    DDX_Control(dx, IDC2_FANADV_CURVE, Editor);
}

BOOL CFanAdvanceDlg::OnInitDialog()
{
    // 1-2. The kit's initialisation with the opacity; 453 x 445 where it
    // is, the background and the window's shape, dragged from anywhere.
    CSideDialog::OnInitDialog();
    ResourcesFolder = SetUpSkin(u"Brenvalto Fan Curve", 453, 445, IDB2_FANADV_BG);

    // 3-4. Layout and the buttons' icons (highlighted, normal).
    struct Place {
        CWnd* control;
        int x, y, width, height;
        const char16_t* normal;
        const char16_t* hover;
    };
    const Place places[] = {
        {&CloseButton, 415, 2, 16, 14, u"Close.ico", u"CloseH.ico"},
        {&Editor, 84, 74, 291, 291, nullptr, nullptr},
        {&DefaultButton, 100, 397, 78, 24, u"Setting_Def.ico", u"Setting_Def_H.ico"},
        {&ApplyButton, 270, 397, 78, 24, u"Setting_Apply.ico", u"Setting_Apply_H.ico"},
        {&ResetButton, 284, 397, 78, 24, u"Setting_Reset.ico", u"Setting_Reset_H.ico"},
    };
    for (const Place& place : places) {
        // A control that has no window is passed over, and the rest are still laid out.
        if (!place.control->m_hWnd)
            continue;
        place.control->MoveWindow(place.x, place.y, place.width, place.height);
        // The cast holds because only the CButtonST rows name icons. A row for another kind of
        // control must keep both names null, as the editor's does.
        if (place.normal)
            static_cast<CButtonST*>(place.control)
                ->SetIconFiles((ResourcesFolder + place.hover).Str(), (ResourcesFolder + place.normal).Str());
    }

    // 5. The editor over its grid with the main window's curve.
    Editor.LoadBackground();
    // The static control's type is a single value within the mask, not separate flags, so the old
    // type has to be cleared before owner drawing is set.
    Editor.ModifyStyle(SS_TYPEMASK, SS_OWNERDRAW);
    Editor.SetPoints(InitialPoints);
    Editor.LineColour = RGB(255, 255, 255);
    return TRUE;
}

// The points are copied, so the caller's array need not outlive the call. This alone changes
// nothing on screen; ShowInitialPoints does that for an open window.
void CFanAdvanceDlg::SetInitialPoints(const FanCurvePoint* points)
{
    for (int k = 0; k < kFanCurvePointCount; ++k)
        InitialPoints[k] = {points[k].Row, points[k].Column, 1};
}

void CFanAdvanceDlg::ShowInitialPoints()
{
    if (m_hWnd)
        Editor.SetPoints(InitialPoints);
}

LRESULT CFanAdvanceDlg::OnCurveChanged(WPARAM, LPARAM)
{
    Editor.GetPoints(WorkingPoints);
    return 0;
}

void CFanAdvanceDlg::OnClose() { CloseAsSideDialog(); }

void CFanAdvanceDlg::OnDefault() { Editor.SetPoints(DefaultPoints); }

void CFanAdvanceDlg::OnApply()
{
    // The 1 makes BuildFanTable also write the curve to the configuration file, besides replacing
    // the table that the temperature timer follows.
    if (m_main)
        m_main->BuildFanTable(WorkingPoints, 1);
}

void CFanAdvanceDlg::OnReset()
{
    // The cleared points are invalid, so BuildFanTable would skip them. The last one alone yields
    // a single segment from 0 to 100 degrees at 100 %.
    for (FanCurvePoint& point : WorkingPoints)
        point = {0, 0, 0};
    WorkingPoints[9] = {0, 10, 1};
    Editor.SetPoints(WorkingPoints);
}

}  // namespace brv2
