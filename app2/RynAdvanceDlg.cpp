/*
 * Keeps one colour in two forms, Red/Green/Blue and Hue/Saturation/Value: a press or drag sets HSV
 * and derives RGB, while a typed number or a new target sets RGB and derives HSV. The number
 * fields stand between the colour and the page, because PassColourToPage reads them back before it
 * calls SetZoneColor; code that changes the colour therefore writes the fields first. The markers
 * are XOR drawings, so a move draws them once more at the old place before PlaceMarkers changes
 * it. Mode says what a drag changes, and mouse capture says whether a drag is going on.
 */
#include "app2/RynAdvanceDlg.h"

#include <algorithm>
#include <cmath>

#include "app2/BrenvaltoDlg.h"
#include "gdi/Colour.h"
#include "gdi/GdiHelpers.h"
#include "lighting2/NumberField.h"
#include "lighting2/RynLedDlg.h"
#include "res2/pictures2_ids.h"
#include "res2/rynadv_ids.h"

namespace brv2 {

namespace {

constexpr double kPi = 3.14159265358;
constexpr COLORREF kShapeKey = RGB(77, 0, 85);
// Three digits still let 999 through, so the code that reads a field caps it at kChannelMax as
// well.
constexpr int kFieldChars = 3;
constexpr int kChannelMax = 255;
constexpr int kMarkerHalf = 5;

int Clamp(int v, int low, int high) { return std::min(std::max(v, low), high); }

COLORREF Rgb(const RgbColour& c) { return RGB(c.Red, c.Green, c.Blue); }

} // namespace

// The field ids are mapped as one range, so IDC_RA_RED to IDC_RA_BLUE must hold the three fields
// and nothing else; OnFieldLeft takes an id that is neither red nor green for blue.
CRynAdvanceDlg::CRynAdvanceDlg(CBrenvaltoDlg* mainWindow)
    : CSideDialog(IDD_RYNADV, kRynAdvanceSide, mainWindow)
{
    HsvFromRgb();
    MapCommand(IDC_RA_CLOSE, BN_CLICKED, [this] { OnClose(); });
    MapCommand(IDC_RA_CANCEL, BN_CLICKED, [this] { OnClose(); });
    MapCommand(IDC_RA_APPLY, BN_CLICKED, [this] { OnApply(); });
    MapCommandRange(IDC_RA_RED, IDC_RA_BLUE, EN_KILLFOCUS, &CRynAdvanceDlg::OnFieldLeft);
    SetSwallowEnterEscape(TRUE);
}

CRynAdvanceDlg::~CRynAdvanceDlg() = default;

// Answers TRUE without making a second window while one exists, so it can be called before each
// opening.
BOOL CRynAdvanceDlg::Create() { return m_hWnd || CBkDialogST::Create(IDD_RYNADV, m_main); }

void CRynAdvanceDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    DDX_Control(dx, IDC_RA_CLOSE, CloseButton);
    DDX_Control(dx, IDC_RA_RED, RedField);
    DDX_Control(dx, IDC_RA_GREEN, GreenField);
    DDX_Control(dx, IDC_RA_BLUE, BlueField);
    DDX_Control(dx, IDC_RA_CANCEL, CancelButton);
    DDX_Control(dx, IDC_RA_APPLY, ApplyButton);
}

BOOL CRynAdvanceDlg::OnInitDialog()
{
    CSideDialog::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ResourceFolder = ResourcesFolderOf(m_hWnd);
    SetBitmap(IDB2_COLOUR_BG);
    SetRegionFromBitmap(IDB2_INFO_BG, kShapeKey);
    ActivateEasyMoveMode(TRUE);

    CloseButton.MoveWindow(310, 2, 16, 14, FALSE);
    CloseButton.SetIconFiles(ResourceFolder + u"CloseH.ico", ResourceFolder + u"Close.ico");
    CancelButton.MoveWindow(90, 375, 78, 24, FALSE);
    CancelButton.SetIconFiles(ResourceFolder + u"Ryn_Cancel_H.ico", ResourceFolder + u"Ryn_Cancel.ico");
    ApplyButton.MoveWindow(185, 375, 78, 24, FALSE);
    ApplyButton.SetIconFiles(ResourceFolder + u"Setting_Apply_H.ico", ResourceFolder + u"Setting_Apply.ico");
    PreviewRect = {45, 345, 45 + 30, 345 + 30};
    if (CWnd* preview = GetDlgItem(IDC_RA_PREVIEW))
        preview->MoveWindow(PreviewRect.left, PreviewRect.top, 30, 30, FALSE);
    CPrettifyEdit* fields[3] = {&RedField, &GreenField, &BlueField};
    for (int i = 0; i < 3; ++i) {
        CPrettifyEdit& field = *fields[i];
        field.MoveWindow(98 + 80 * i, 352, 46, 16, FALSE);
        field.BackgroundMode = PrettifyPattern;
        field.SetBackgroundBitmap(IDB2_COLOUR_FIELD);
        field.SetFontName(120, u"DINPro");
        field.TextColour = RGB(255, 255, 255);
        field.SendMessage(EM_LIMITTEXT, kFieldChars, 0);
    }
    // The colour may have been set before the controls existed; the fields catch up with it here.
    WriteFields();
    return TRUE;
}

// ---- the target and the colour

void CRynAdvanceDlg::SetTarget(int state, int zone, uint8_t red, uint8_t green, uint8_t blue)
{
    TargetState = state;
    TargetZone = zone;
    Red = red, Green = green, Blue = blue;
    HsvFromRgb();
    // Without a window there is nothing to draw on, but the colour and the target are taken all
    // the same.
    if (m_hWnd) {
        HDC dc = ::GetDC(m_hWnd);
        DrawValueBar(dc);
        DrawPreview(dc);
        ::ReleaseDC(m_hWnd, dc);
    }
    // Must come before PassColourToPage, which would otherwise read the previous target's numbers
    // back into Red, Green and Blue.
    WriteFields();
    PassColourToPage();
}

void CRynAdvanceDlg::HsvFromRgb()
{
    const HsvColour hsv = RgbToHsv(Red, Green, Blue);
    Hue = hsv.Hue, Saturation = hsv.Saturation, Value = hsv.Value;
}

void CRynAdvanceDlg::WriteFields()
{
    WriteNumberField(RedField, Red);
    WriteNumberField(GreenField, Green);
    WriteNumberField(BlueField, Blue);
}

// A number that can't be read leaves its channel as it was. The cap matters because
// PassColourToPage casts to a byte: 300 would wrap to 44, and here it becomes 255.
void CRynAdvanceDlg::ReadFields()
{
    int* channels[3] = {&Red, &Green, &Blue};
    const CPrettifyEdit* fields[3] = {&RedField, &GreenField, &BlueField};
    for (int i = 0; i < 3; ++i) {
        int number = *channels[i];
        if (ReadNumberField(*fields[i], number))
            *channels[i] = std::min(number, kChannelMax);
    }
}

// What stands in the fields wins over Red, Green and Blue. Without an OwnerPage the fields are
// still read, but no record is changed.
void CRynAdvanceDlg::PassColourToPage()
{
    ReadFields();
    if (OwnerPage)
        OwnerPage->SetZoneColor(TargetState, TargetZone, static_cast<uint8_t>(Red), static_cast<uint8_t>(Green),
                                static_cast<uint8_t>(Blue));
}

// ---- the pointer

void CRynAdvanceDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // kWheelRect spans the bar too, so the distance from the centre decides first. A press at
    // (200, 223) is 50 pixels out and drags the wheel; one at (290, 200) is 141 out, beyond the
    // radius of 105, but inside kBarHitRect, so it drags the bar.
    if (::PtInRect(&kWheelRect, point)) {
        const int dx = point.x - kWheelCentre.x, dy = point.y - kWheelCentre.y;
        const int distance = static_cast<int>(std::sqrt(double(dx) * dx + double(dy) * dy));
        if (distance <= kWheelRadius)
            Mode = WheelDrag;
        else if (::PtInRect(&kBarHitRect, point))
            Mode = BarDrag;
        else
            Mode = NoDrag;
        if (Mode != NoDrag) {
            // A press that sets the colour holds the window still.
            SetCapture();
            // The press itself already sets the colour; a drag only repeats this step.
            TrackPointer(point);
            return;
        }
    }
    CBkDialogST::OnLButtonDown(flags, point);
}

void CRynAdvanceDlg::OnMouseMove(UINT flags, CPoint point)
{
    // Mode keeps its last value after the button is released, so it can't tell alone whether a
    // drag is still going on; the capture has to be asked too.
    if (Mode != NoDrag && ::GetCapture() == m_hWnd)
        TrackPointer(point);
    CBkDialogST::OnMouseMove(flags, point);
}

void CRynAdvanceDlg::OnLButtonUp(UINT flags, CPoint point)
{
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    CBkDialogST::OnLButtonUp(flags, point);
}

// One step of a drag: take the markers away, change the HSV side, derive RGB, pass it on, then
// draw the markers at their new place. HSV is not derived back from RGB here, so pulling the bar
// down to black and up again keeps the hue and saturation.
void CRynAdvanceDlg::TrackPointer(CPoint point)
{
    HDC dc = m_hWnd ? ::GetDC(m_hWnd) : nullptr;
    // This XOR pass erases the markers, so it has to run before WheelMarker and m_barMarkerY
    // change.
    if (dc)
        DrawMarkers(dc);
    if (Mode == WheelDrag) {
        // Screen rows grow downwards; dy is turned round so that angles run anticlockwise from the
        // right.
        const int dx = point.x - kWheelCentre.x, dy = kWheelCentre.y - point.y;
        int hue = 0;
        if (dx != 0 || dy != 0) {
            // Straight above the centre gives 90. Straight below gives -90, which becomes 270, so
            // the hue stays within 0 to 359. The centre itself has no angle and takes hue 0.
            hue = static_cast<int>(std::atan2(double(dy), double(dx)) * 180 / kPi);
            if (hue < 0)
                hue += 360;
        }
        Hue = hue;
        const int distance = static_cast<int>(std::sqrt(double(dx) * dx + double(dy) * dy));
        // 50 pixels out gives 50 * 255 / 105 = 121. With the mouse captured the pointer can leave
        // the circle, and the saturation then stays at 255.
        Saturation = std::min(distance * 255 / kWheelRadius, 255);
    } else if (Mode == BarDrag) {
        const int span = kBarRect.bottom - kBarRect.top;
        // Row 223 gives 255 * 105 / 210 = 127; above or below the bar the value stops at 255 or 0.
        Value = Clamp(static_cast<int>(255.0 * (kBarRect.bottom - point.y) / span), 0, 255);
    }
    const RgbColour c = HsvToRgb(Hue, Saturation, Value);
    Red = c.Red, Green = c.Green, Blue = c.Blue;
    // The bar's shades depend on hue and saturation alone, so a drag along the bar needs no new
    // bar.
    if (dc && Mode == WheelDrag)
        DrawValueBar(dc);
    WriteFields();
    PassColourToPage();
    PlaceMarkers();
    if (dc) {
        DrawMarkers(dc);
        DrawPreview(dc);
        ::ReleaseDC(m_hWnd, dc);
    }
}

// ---- drawing

void CRynAdvanceDlg::PlaceMarkers()
{
    // The result is the middle of a 10-pixel square. Both markers are only placed here;
    // DrawMarkers puts them on the screen.
    const POINT p = ColourWheelPoint(kWheelRadius, Hue, Saturation, kWheelCentre.x, kWheelCentre.y);
    WheelMarker = {p.x - kMarkerHalf, p.y - kMarkerHalf, p.x + kMarkerHalf, p.y + kMarkerHalf};
    m_barMarkerY = BarMarkerY();
}

int CRynAdvanceDlg::BarMarkerY() const
{
    // Value 255 lies at row 118 and 0 at row 328; 127 gives 328 - 210 * 127 / 255 = 224.
    // Multiplying first keeps the integer division from losing the fraction too early.
    return kBarRect.bottom - (kBarRect.bottom - kBarRect.top) * Clamp(Value, 0, 255) / 255;
}

void CRynAdvanceDlg::DrawMarkers(HDC dc) const
{
    // XOR with white inverts the pixels, so a second pass over the same place restores them. The
    // mode works on the brush that fills the triangles as well as on the pen.
    const int oldRop = ::SetROP2(dc, R2_XORPEN);
    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    if (!::IsRectEmpty(&WheelMarker)) {
        HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(dc, WheelMarker.left, WheelMarker.top, WheelMarker.right, WheelMarker.bottom);
        ::SelectObject(dc, oldBrush);
    }
    if (m_barMarkerY >= 0) {
        const int y = m_barMarkerY, l = kBarRect.left, r = kBarRect.right;
        // The tips point at the bar from 3 pixels away. The triangles lie wholly outside kBarRect,
        // so DrawValueBar doesn't paint over them and upset the XOR.
        const POINT left[3] = {{l - 3, y}, {l - 9, y - 6}, {l - 9, y + 6}};
        const POINT right[3] = {{r + 3, y}, {r + 9, y + 6}, {r + 9, y - 6}};
        HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
        ::Polygon(dc, left, 3);
        ::Polygon(dc, right, 3);
        ::SelectObject(dc, oldBrush);
    }
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    ::SetROP2(dc, oldRop);
}

void CRynAdvanceDlg::DrawValueBar(HDC dc) const
{
    const int height = kBarRect.bottom - kBarRect.top;
    // One brush per pixel row, from black at the bottom. The top row, i = 209, gets 209 * 255 /
    // 210 = 253.
    for (int i = 0; i < height; ++i) {
        const RgbColour c = HsvToRgb(Hue, Saturation, i * 255 / height);
        const RECT line = {kBarRect.left, kBarRect.bottom - 1 - i, kBarRect.right, kBarRect.bottom - i};
        HBRUSH brush = ::CreateSolidBrush(Rgb(c));
        ::FillRect(dc, &line, brush);
        ::DeleteObject(brush);
    }
}

void CRynAdvanceDlg::DrawPreview(HDC dc) const
{
    HBRUSH brush = ::CreateSolidBrush(RGB(Clamp(Red, 0, 255), Clamp(Green, 0, 255), Clamp(Blue, 0, 255)));
    ::FillRect(dc, &PreviewRect, brush);
    ::DeleteObject(brush);
}

void CRynAdvanceDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    DrawValueBar(dc);
    // An emptied wheel marker stays away until the next press.
    const bool wheelShown = !::IsRectEmpty(&WheelMarker);
    // Sets both markers, which is why the state of the wheel marker is noted before it.
    PlaceMarkers();
    if (!wheelShown)
        WheelMarker = {};
    DrawMarkers(dc);
    DrawPreview(dc);
    ::EndPaint(m_hWnd, &ps);
}

// ---- fields and buttons

void CRynAdvanceDlg::OnFieldLeft(UINT id)
{
    // Shows the number as it was taken (300 comes back as 255) and brings HSV, bar, markers and
    // preview into line. The page's record is not changed here; that waits for the next
    // PassColourToPage.
    CPrettifyEdit& field = id == IDC_RA_RED ? RedField : id == IDC_RA_GREEN ? GreenField : BlueField;
    int& channel = id == IDC_RA_RED ? Red : id == IDC_RA_GREEN ? Green : Blue;
    int number = channel;
    // An empty field takes back the number it showed.
    ReadNumberField(field, number);
    channel = std::min(number, kChannelMax);
    WriteNumberField(field, channel);
    HsvFromRgb();
    if (m_hWnd) {
        HDC dc = ::GetDC(m_hWnd);
        // Erases the markers at their old place; the second call draws them where PlaceMarkers has
        // put them.
        DrawMarkers(dc);
        DrawValueBar(dc);
        PlaceMarkers();
        DrawMarkers(dc);
        DrawPreview(dc);
        ::ReleaseDC(m_hWnd, dc);
    }
}

void CRynAdvanceDlg::OnApply()
{
    if (!OwnerPage)
        return;
    // The page must hold the numbers now in the fields before ApplyCustomZone runs.
    PassColourToPage();
    OwnerPage->ApplyCustomZone(TargetState, TargetZone);
}

void CRynAdvanceDlg::OnClose()
{
    // OnPaint sees the empty rectangle and leaves the wheel marker out when the window is opened
    // again.
    WheelMarker = {};
    CloseAsSideDialog();
}

}  // namespace brv2
