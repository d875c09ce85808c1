/*
 * Runs the fan and voltage page: two rows of slider and number field, and a switch for the
 * fan-stop indicator. The constructor maps the messages and creates the window, and OnInitDialog
 * places the controls and loads their pictures. A slider move writes the row's field, and leaving
 * a field moves the row's slider, both through the row's position and number. Only the switch
 * sends a packet through m_link; the rows change nothing but the page.
 */
#include "lighting2/FanVoltDlg.h"

#include "gdi/GdiHelpers.h"
#include "lighting2/NumberField.h"
#include "res2/fanvolt_ids.h"
#include "res2/pictures2_ids.h"

namespace brv2 {

namespace {

// The upper field shows its slider's position x 20, the lower x 10; a
// typed number goes back by (v + 10) / 10 up to these caps.
constexpr int kUpperSliderFactor = 20;
constexpr int kLowerSliderFactor = 10;
constexpr int kFieldFactor = 10;
// The caps are compared with the typed number, not with the slider position: from the cap upwards
// the slider goes to its end.
constexpr int kUpperFieldCap = 50;
constexpr int kLowerFieldCap = 20;

int Clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

} // namespace

CFanVoltDlg::CFanVoltDlg(CWnd* parent) : CBkDialogST(IDD_FANVOLT, parent)
{
    MapCommand(IDC_FV_SWITCH, BN_CLICKED, &CFanVoltDlg::SetFanStopIndicator);
    // The rows' Default and Apply buttons do nothing.
    MapMessage(WM_SLIDER_MOVING, &CFanVoltDlg::OnSliderMoved);
    MapMessage(WM_SLIDER_MOVED, &CFanVoltDlg::OnSliderMoved);
    MapCommandRange(IDC_FV_UPPER_FIELD, IDC_FV_LOWER_FIELD, EN_KILLFOCUS, &CFanVoltDlg::OnFieldLeft);
    SetSwallowEnterEscape(TRUE);
    // Messages are mapped and the link is set up before Create, so that they are in place when the
    // window starts to receive messages.
    m_link.ResendActiveZones = true;
    m_link.DecodeAlternateWords = false;
    Create(IDD_FANVOLT, parent);
}

CFanVoltDlg::~CFanVoltDlg() = default;

void CFanVoltDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    DDX_Control(dx, IDC_FV_UPPER_SLIDER, UpperSlider);
    DDX_Control(dx, IDC_FV_LOWER_SLIDER, LowerSlider);
    DDX_Control(dx, IDC_FV_UPPER_FIELD, UpperField);
    DDX_Control(dx, IDC_FV_LOWER_FIELD, LowerField);
    DDX_Control(dx, IDC_FV_SWITCH, Switch);
    DDX_Control(dx, IDC_FV_UPPER_DEFAULT, UpperDefault);
    DDX_Control(dx, IDC_FV_UPPER_APPLY, UpperApply);
    DDX_Control(dx, IDC_FV_LOWER_DEFAULT, LowerDefault);
    DDX_Control(dx, IDC_FV_LOWER_APPLY, LowerApply);
}

BOOL CFanVoltDlg::OnInitDialog()
{
    // The base class goes first, because the code below uses controls that DoDataExchange binds to
    // their windows.
    CBkDialogST::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Must be set before the first icon is loaded, since ShowFanStopState and the buttons build
    // their paths from it.
    ResourceFolder = ResourcesFolderOf(m_hWnd);
    SetBitmap(IDB2_FANSTOP_BG);
    SwitchState = 0;
    UpperNumber = LowerNumber = 0;
    Upper = {0, 0, 20};
    Lower = {0, 0, 30};

    Switch.MoveWindow(188, 58, 52, 14, FALSE);
    UpperSlider.MoveWindow(11, 136, 215, 15, FALSE);
    UpperField.MoveWindow(238, 138, 25, 14, FALSE);
    UpperDefault.MoveWindow(200, 156, 40, 12, FALSE);
    UpperApply.MoveWindow(245, 156, 40, 12, FALSE);
    LowerSlider.MoveWindow(11, 182, 215, 15, FALSE);
    LowerField.MoveWindow(238, 185, 25, 14, FALSE);
    LowerDefault.MoveWindow(200, 203, 40, 12, FALSE);
    LowerApply.MoveWindow(245, 203, 40, 12, FALSE);

    // Shows the starting state 0 without sending it; a packet goes out only when the switch is
    // clicked.
    ShowFanStopState(SwitchState);
    // The unavailable look in both states.
    for (CButtonST* button : {&UpperDefault, &LowerDefault})
        button->SetIconFiles(ResourceFolder + u"Elevs_Def_D.ico");
    for (CButtonST* button : {&UpperApply, &LowerApply})
        button->SetIconFiles(ResourceFolder + u"Elevs_Apply_D.ico");
    for (CBitmapSlider* slider : {&UpperSlider, &LowerSlider}) {
        slider->SetBitmapChannel(IDB2_FANVOLT_CHANNEL);
        slider->SetBitmapThumb(IDB2_THUMB, IDB2_THUMB_ACTIVE, TRUE);
    }
    for (CPrettifyEdit* field : {&UpperField, &LowerField}) {
        field->BackgroundMode = PrettifyPattern;
        field->SetBackgroundBitmap(IDB2_EDIT_BG);
        field->SetFontName(85, u"DINPro");
        WriteNumberField(*field, 0);
    }
    return TRUE;
}

void CFanVoltDlg::ShowFanStopState(uint8_t state)
{
    m_switchPicture = state ? "Fv_On.ico" : "Fv_Off.ico";
    // Widening character by character is enough here because both file names are plain ASCII.
    const std::u16string file = ResourceFolder + std::u16string(m_switchPicture.begin(), m_switchPicture.end());
    // With a single file the switch looks the same whether or not the mouse is over it, so the
    // picture tells only the state.
    Switch.SetIconFiles(file);
}

void CFanVoltDlg::SetFanStopIndicator()
{
    // The new state is worked out from SwitchState, not read back from the card, and the same
    // value is then sent and shown.
    SwitchState = SwitchState == 0 ? 1 : 0;
    SendFanStopIndicator(SwitchState);
    ShowFanStopState(SwitchState);
}

void CFanVoltDlg::SendFanStopIndicator(uint8_t state)
{
    m_link.SendPacket(LedCFanStop, &state, 1, -1);
}

// Turns a typed number into a slider position: zero or less gives 0, the cap or more gives the
// row's maximum. Between them integer division applies, so with a cap of 50 a typed 35 gives (35 +
// 10) / 10 = 4.
int CFanVoltDlg::PositionOfField(int value, int cap, int maximum)
{
    if (value <= 0)
        return 0;
    if (value >= cap)
        return maximum;
    return (value + 10) / 10;
}

LRESULT CFanVoltDlg::OnSliderMoved(WPARAM id, LPARAM position)
{
    const int p = static_cast<int>(position);
    if (id == IDC_FV_UPPER_SLIDER) {
        Upper.Position = Clamp(p, Upper.Minimum, Upper.Maximum);
        // The two rows scale differently: position 7 shows as 140 in the upper field and as 70 in
        // the lower.
        UpperNumber = Upper.Position * kUpperSliderFactor;
        WriteNumberField(UpperField, UpperNumber);
    } else if (id == IDC_FV_LOWER_SLIDER) {
        Lower.Position = p;
        LowerNumber = Lower.Position * kLowerSliderFactor;
        WriteNumberField(LowerField, LowerNumber);
    }
    return 0;
}

void CFanVoltDlg::OnFieldLeft(UINT id)
{
    const bool upper = id == IDC_FV_UPPER_FIELD;
    CPrettifyEdit& field = upper ? UpperField : LowerField;
    Row& row = upper ? Upper : Lower;
    int& number = upper ? UpperNumber : LowerNumber;
    // An empty field takes back the number it showed.
    int typed = number;
    if (ReadNumberField(field, typed)) {
        // The number is derived again from the position, so the field may show another value than
        // was typed: 35 in the upper field gives position 4 and shows 40.
        row.Position = PositionOfField(typed, upper ? kUpperFieldCap : kLowerFieldCap, row.Maximum);
        number = row.Position * kFieldFactor;
        (upper ? UpperSlider : LowerSlider).SetPos(Clamp(row.Position, 0, 100));
    }
    // Written in either case, so the field ends up showing the kept number even when nothing could
    // be read from it.
    WriteNumberField(field, number);
}

}  // namespace brv2
