/*
 * Puts up the two pop-up colour windows and keeps the window beneath in step while they are
 * dragged. Both go through the same helpers: one creates the pop-up on first use and lays it over
 * the main window, one skins it, one passes its moves on. In the two-colour window each wheel has
 * its own report object, which leads into TakeColour; that stores the bytes and updates swatch and
 * numbers. A finished selection also sends both colours to the companion page. Companion, listener
 * and transparency are plain fields that must be filled before Open.
 */
#include "app3/AdvClrDlg.h"

#include "app3/LedEDlg.h"
#include "res3/colour_ids.h"
#include "widgets/WindowHelpers.h"

namespace {

constexpr int kWidth = 1000, kHeight = 470;
constexpr gfx::ARGB kWhite = 0xFFFFFFFF;

// What both windows do when they are made: the size, the skin and
// dragging by the background.
void SkinColourWindow(CBkDialogST& window, UINT background)
{
    // The template's caption names the window; the skin draws its own.
    window.ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
    window.SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    window.SetBitmap(background);
    window.SetRegionFromBitmap(background, RGB(0, 255, 0));
    window.ActivateEasyMoveMode(TRUE);
}

// Made on first use as a pop-up owned by the main window, then laid over
// it with the opacity of the moment and shown.
bool ShowOverMainWindow(CBkDialogST& window, UINT templateId, CWnd* mainWindow, int transparence,
                        int transPercent)
{
    if (!mainWindow || !mainWindow->m_hWnd)
        return false;
    // Create runs just once, since the window is hidden rather than destroyed on Return. When it
    // fails, the false result also keeps Open from setting colours on controls that do not exist.
    if (!window.m_hWnd && !window.Create(templateId, mainWindow))
        return false;
    // Done on every Open and before showing, so a transparency changed since the last time takes
    // effect without a flash of the old one.
    ApplyWindowOpacity(window.m_hWnd, transparence, transPercent);
    RECT r = {};
    ::GetWindowRect(mainWindow->m_hWnd, &r);
    // The main window's outer rectangle replaces the size given at creation: corners (100, 50) and
    // (1100, 520) give a pop-up of 1000 x 470 at (100, 50).
    window.SetWindowPos(HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW);
    return true;
}

} // namespace

void MoveCompanionWindow(CWnd* companion, int x, int y)
{
    if (!companion || !companion->m_hWnd)
        return;
    // The companion may be a child page. Moving the page itself would shift it inside its parent,
    // so the move goes to the top-level window above it, without taking activation from the window
    // being dragged.
    const HWND target = ::GetAncestor(companion->m_hWnd, GA_ROOT);
    ::SetWindowPos(target, nullptr, x, y, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    ::RedrawWindow(target, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

namespace {

// After a move of the shown colour window, the companion follows to its
// client origin. Its making and first placing are no drag.
void FollowMove(CWnd& window, CWnd* companion)
{
    if (!window.IsWindowVisible())
        return;
    POINT origin = {0, 0};
    ::ClientToScreen(window.m_hWnd, &origin);
    MoveCompanionWindow(companion, origin.x, origin.y);
}

} // namespace

// ---- the one-colour window

CAdvClrDlg::CAdvClrDlg() : CBkDialogST(IDD_ADVCLR_DIALOG) {}

CAdvClrDlg::~CAdvClrDlg() = default;

// The listener and page type reach Holder once, in OnInitDialog; changing them after the window is
// made has no effect on it. Companion is looked up afresh at each move.
void CAdvClrDlg::SetCompanion(CWnd* page, ColorApplyListener* listener, int pageType)
{
    Companion = page;
    ApplyListener = listener;
    PageType = uint8_t(pageType);
}

// Just stored; the next Open applies it. The index comes first here, while ShowOverMainWindow
// takes the enabled flag first.
void CAdvClrDlg::SetTransparency(int index, int enabled)
{
    TransPercent = index;
    Transparence = enabled;
}

void CAdvClrDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    Holder.BindControls(dx);
}

BOOL CAdvClrDlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    SkinColourWindow(*this, IDB_ADVCLR_BG);
    // Must follow the base call, which has the controls bound through DoDataExchange.
    Holder.Initialize(this, ApplyListener, PageType);
    return TRUE;
}

void CAdvClrDlg::Open(CWnd* mainWindow, int extra1, int extra2, int red, int green, int blue)
{
    if (ShowOverMainWindow(*this, IDD_ADVCLR_DIALOG, mainWindow, Transparence, TransPercent))
        Holder.SetColor(extra1, extra2, red, green, blue);
}

void CAdvClrDlg::OnMove(int x, int y)
{
    CBkDialogST::OnMove(x, y);
    FollowMove(*this, Companion);
}

// ---- the two-colour window

CAdvDClrDlg::CAdvDClrDlg() : CBkDialogST(IDD_ADVDCLR_DIALOG)
{
    // The reports are ready before OnInitDialog hands their addresses to the wheels. They are
    // members and point back at this object, so the window must not be copied or moved.
    for (int i = 0; i < 2; ++i) {
        m_reports[i].Window = this;
        m_reports[i].Index = i;
    }
    MapCommand(IDC_ADVDCLR_RETURN, BN_CLICKED, &CAdvDClrDlg::OnReturn);
    MapCommand(IDC_ADVDCLR_MIN, BN_CLICKED, &CAdvDClrDlg::OnMinimise);
    MapCommand(IDC_ADVDCLR_CLOSE, BN_CLICKED, &CAdvDClrDlg::OnCloseButton);
}

CAdvDClrDlg::~CAdvDClrDlg() = default;

void CAdvDClrDlg::SetTransparency(int index, int enabled)
{
    TransPercent = index;
    Transparence = enabled;
}

void CAdvDClrDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    DDX_Control(dx, IDC_ADVDCLR_RETURN, ReturnButton);
    DDX_Control(dx, IDC_ADVDCLR_MIN, MinButton);
    DDX_Control(dx, IDC_ADVDCLR_CLOSE, CloseButton);
    // The resource ids must stay consecutive and in the order of the array: IDC_ADVDCLR_RED0 + 4
    // is the green of colour 1.
    for (int i = 0; i < 6; ++i)
        DDX_Control(dx, IDC_ADVDCLR_RED0 + i, Readouts[i]);
    for (int i = 0; i < 2; ++i) {
        DDX_Control(dx, IDC_ADVDCLR_PICKER0 + i, Pickers[i]);
        DDX_Control(dx, IDC_ADVDCLR_SWATCH0 + i, Swatches[i]);
        DDX_Control(dx, IDC_ADVDCLR_CAPTION0 + i, Captions[i]);
    }
}

BOOL CAdvDClrDlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    SkinColourWindow(*this, IDB_ADVDCLR_BG);
    SetupButtonImages(&ReturnButton, 875, 12, u"Return_H.png", u"Return_H.png", nullptr, 0);
    SetupButtonImages(&MinButton, 946, 14, u"Min.png", u"Min_H.png", nullptr, 0);
    SetupButtonImages(&CloseButton, 972, 14, u"Close.png", u"Close_H.png", nullptr, 0);
    static const char16_t* const kCaptions[2] = {u"Color0.png", u"Color1.png"};
    static const int kCaptionX[2] = {185, 670};
    for (int i = 0; i < 2; ++i) {
        const int x = i == 0 ? 0 : 480;  // the wheel's left edge
        const int column = i == 0 ? 420 : 900;
        Pickers[i].LoadImages(x, 40, ColorPicker::LargeWithoutBar);
        Pickers[i].SetListener(&m_reports[i]);
        Swatches[i].SetBounds(kWhite, column, 150, 40, 40, 2.0f);
        // Read-outs are numbered in threes per colour: for the second colour's blue, i = 1 and c =
        // 2 give index 5 at x 900, y 266.
        for (int c = 0; c < 3; ++c)
            SetupLabel(&Readouts[i * 3 + c], kWhite, 20, column, 202 + c * 32);
        SetupImage(&Captions[i], kCaptions[i], kCaptionX[i], 425);
    }
    return TRUE;
}

void CAdvDClrDlg::Open(CWnd* mainWindow, const uint8_t colour0[3], const uint8_t colour1[3])
{
    if (ShowOverMainWindow(*this, IDD_ADVDCLR_DIALOG, mainWindow, Transparence, TransPercent))
        SetZoneColors(colour0[0], colour0[1], colour0[2], colour1[0], colour1[1], colour1[2]);
}

// The colours are read back from the wheels, so bytes, swatches and numbers agree with what the
// wheels hold, not with what was asked for.
void CAdvDClrDlg::SetZoneColors(int red0, int green0, int blue0, int red1, int green1, int blue1)
{
    const int colours[2][3] = {{red0, green0, blue0}, {red1, green1, blue1}};
    for (int i = 0; i < 2; ++i) {
        Pickers[i].SetRgb(colours[i][0], colours[i][1], colours[i][2], true);
        TakeColour(i, Pickers[i].Red(), Pickers[i].Green(), Pickers[i].Blue());
    }
}

void CAdvDClrDlg::TakeColour(int index, int red, int green, int blue)
{
    uint8_t* c = Colours[index];
    // The casts keep the low eight bits, so the parts must lie in 0 to 255; 256 would turn into 0.
    c[0] = uint8_t(red), c[1] = uint8_t(green), c[2] = uint8_t(blue);
    const gfx::ARGB packed = gfx::Color::FromRgb(c[0], c[1], c[2]).Value();
    Packed[index] = packed;
    // A drag reports often; an unchanged colour costs no repaint.
    if (Swatches[index].SwatchColour != packed) {
        Swatches[index].SwatchColour = packed;
        if (Swatches[index].m_hWnd)
            Swatches[index].Invalidate();
    }
    StaticEx* const labels[3] = {&Readouts[index * 3], &Readouts[index * 3 + 1], &Readouts[index * 3 + 2]};
    ShowColourNumbers(labels, Pickers[index].Red(), Pickers[index].Green(), Pickers[index].Blue());
}

void CAdvDClrDlg::PickerReport::OnColorChanging(int red, int green, int blue)
{
    Window->TakeColour(Index, red, green, blue);
}

// Dragging updates just the display; a finished selection also reaches the page. Both colours go
// along, because the page takes them as a pair even when one wheel moved.
void CAdvDClrDlg::PickerReport::OnColorSelected(int red, int green, int blue)
{
    Window->TakeColour(Index, red, green, blue);
    if (Window->Companion)
        Window->Companion->ApplyColourPair(Window->Colours[0], Window->Colours[1]);
}

// The owner is the main window given to Create, so there is none before the first Open.
HWND CAdvDClrDlg::MainWindow() const { return m_hWnd ? ::GetWindow(m_hWnd, GW_OWNER) : nullptr; }

// Hides the window instead of destroying it, so that the next Open finds the controls and wheels
// still set up.
void CAdvDClrDlg::OnReturn()
{
    if (HWND main = MainWindow())
        ::ShowWindow(main, SW_SHOWNORMAL);
    ShowWindow(SW_HIDE);
    if (RestorePanelButtons)
        RestorePanelButtons();
}

void CAdvDClrDlg::OnMinimise()
{
    // Minimising the owner makes Windows hide the pop-ups it owns, so this window needs no
    // minimising of its own.
    if (HWND main = MainWindow())
        ::PostMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void CAdvDClrDlg::OnCloseButton()
{
    // Sent, not posted, so the main window has dealt with the close before m_hWnd is tested.
    // Destroying an owner destroys its owned windows too; the message below is for the case where
    // this one is still there.
    if (HWND main = MainWindow())
        ::SendMessageW(main, WM_CLOSE, 0, 0);
    if (m_hWnd)
        PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CAdvDClrDlg::OnMove(int x, int y)
{
    CBkDialogST::OnMove(x, y);
    FollowMove(*this, Companion);
}
