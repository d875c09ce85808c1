// brenvalto2's custom-colour window, side dialog 7: the framed-controller
// page opens it on one zone with that zone's colour. It draws its own HSV
// wheel (in its background) and value bar, with XOR markers, a preview
// square and three number fields. Every dragged colour goes into the
// zone's record on the page at once; Apply sends that zone.
#pragma once
#include <cstdint>
#include <string>

#include "framework/Framework.h"
#include "gdi/PrettifyEdit.h"
#include "kit2/ButtonST.h"
#include "app2/SideDialog.h"

namespace brv2 {

class CBrenvaltoDlg;
class CRynLedDlg;

class CRynAdvanceDlg : public CSideDialog {
public:
    static constexpr int kWidth = 350;
    static constexpr int kHeight = 445;
    // Client pixels of the wheel and the value bar.
    static constexpr RECT kWheelRect = {45, 118, 330, 328};
    static constexpr POINT kWheelCentre = {150, 223};
    static constexpr int kWheelRadius = 105;
    static constexpr RECT kBarRect = {280, 118, 305, 328};
    static constexpr RECT kBarHitRect = {270, 118, 315, 328};
    enum DragMode { NoDrag = 0, WheelDrag = 1, BarDrag = 2 };

    // The window is made from dialog 298, owned by mainWindow, when it is
    // first opened (Create).
    explicit CRynAdvanceDlg(CBrenvaltoDlg* mainWindow);
    ~CRynAdvanceDlg() override;

    BOOL Create();
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    // The main window's page, set at its initialisation.
    CRynLedDlg* OwnerPage = nullptr;
    // The zone the window was opened for, and its colour: the fields, the
    // bar and the preview show it, and the page's record takes it.
    void SetTarget(int state, int zone, uint8_t red, uint8_t green, uint8_t blue);
    // Close and Cancel, and the page closing the window: no longer docked,
    // no wheel marker, hidden. Colours already given to the page stay.
    void OnClose() override;
    void CloseDocked() override { OnClose(); }
    void CloseForMinimize() override { OnClose(); }

    int TargetState = 0, TargetZone = 0;
    int Hue = 0, Saturation = 0, Value = 255;
    int Red = 255, Green = 255, Blue = 255;
    int Mode = NoDrag;
    RECT WheelMarker = {};   // empty while none is shown
    RECT PreviewRect = {};

    CPrettifyEdit RedField, GreenField, BlueField;
    CButtonST CloseButton, CancelButton, ApplyButton;
    std::u16string ResourceFolder;

    // The pointer at a client point, as a press or a move with the mouse
    // held gives it (the drag mode decides what changes).
    void TrackPointer(CPoint point);

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnOK() override {}
    void OnCancel() override { OnClose(); }

private:
    void OnApply();
    void OnFieldLeft(UINT id);
    void HsvFromRgb();
    void WriteFields();
    // The fields' numbers back into the colour; an empty one keeps its own.
    void ReadFields();
    // The colour into the target zone's record on the page.
    void PassColourToPage();
    void DrawValueBar(HDC dc) const;
    void DrawPreview(HDC dc) const;
    // XOR: drawing them again where they are takes them away.
    void DrawMarkers(HDC dc) const;
    void PlaceMarkers();
    int BarMarkerY() const;

    int m_barMarkerY = -1;  // where the bar markers are drawn, -1 none
};

}  // namespace brv2
