// The more-settings window and the main window's side of it: created hidden
// at start-up, placed over the main window by the "S" button, and brought
// to the new card by a GPU switch.
#include "app3/MoreSetDlg.h"

#include "app3/BrenvaltoDlg.h"
#include "app3/InfoDlg.h"
#include "app3/MonitorDlg.h"
#include "app3/SettingDlg.h"
#include "res3/moreset_ids.h"
#include "res3/resource.h"
#include "widgets/AppResources.h"
#include "widgets/WindowHelpers.h"

namespace {

// Client pixels of the 1000 by 470 window: a page covers x 120 to 894 and y 80 to 450, clear of
// the tab column at x 2 and the title buttons above.
constexpr int kPageX = 120, kPageY = 80, kPageWidth = 774, kPageHeight = 370;

// A page whose window was not made is passed over, so a failed page does not stop the others from
// being placed.
void PlacePage(CWnd* page, bool shown)
{
    if (!page || !page->m_hWnd)
        return;
    page->SetWindowPos(nullptr, kPageX, kPageY, kPageWidth, kPageHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    page->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

} // namespace

CMoreSetDlg::CMoreSetDlg(CBrenvaltoDlg* main) : CBkDialogST(IDD_MORESET_DIALOG, main), Main(main)
{
    MapCommand(IDC_MORESET_RETURN, BN_CLICKED, &CMoreSetDlg::OnReturn);
    MapCommand(IDC_MORESET_MIN, BN_CLICKED, &CMoreSetDlg::OnMin);
    MapCommand(IDC_MORESET_CLOSE, BN_CLICKED, &CMoreSetDlg::OnCloseButton);
    // The four tab controls must have consecutive ids in the order of enum Page, here and in
    // DoDataExchange. The lambda copies page, because it runs long after the loop variable is
    // gone.
    for (int page = 0; page < kPages; ++page)
        MapCommand(IDC_MORESET_MONITOR + page, BN_CLICKED, [this, page] { ShowPage(page); });
    SetSwallowEnterEscape(TRUE);
}

CMoreSetDlg::~CMoreSetDlg()
{
    delete Monitor;
    delete Settings;
    delete Help;
    delete Info;
}

BOOL CMoreSetDlg::CreateWindowHidden()
{
    // Without the main window as parent the window would be nobody's: it
    // has to go with the main window and stay over it.
    return Create(IDD_MORESET_DIALOG, Main);
}

void CMoreSetDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    DDX_Control(dx, IDC_MORESET_RETURN, ReturnButton);
    DDX_Control(dx, IDC_MORESET_MIN, MinButton);
    DDX_Control(dx, IDC_MORESET_CLOSE, CloseButton);
    for (int page = 0; page < kPages; ++page)
        DDX_Control(dx, IDC_MORESET_MONITOR + page, TabButtons[page]);
}

// Runs inside CreateWindowHidden and hands this object's fields on to the pages, so the main
// window has to set Device, ConfigPath, the opacity pair and SupportedModel before creating the
// window.
BOOL CMoreSetDlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    // The template's caption names the window; the background draws its own.
    ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
    SetWindowPos(nullptr, 0, 0, 1000, 470, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    // 1. Background and shape; dragged from anywhere.
    SetBitmap(IDB_MORESET_BG);
    SetRegionFromBitmap(IDB_MORESET_BG, RGB(0, 255, 0));
    ActivateEasyMoveMode(TRUE);

    // 2. Buttons and the tab column, Monitor selected.
    auto path = [](const char16_t* name) { return g_AppResources.GetResourcePath(name); };
    ReturnButton.SetImages(875, 12, path(u"Return_H.png"), path(u"Return_H.png"), path(u"Return_H.png"));
    MinButton.SetImages(946, 14, path(u"Min.png"), path(u"Min_H.png"), path(u"Min_H.png"));
    CloseButton.SetImages(972, 14, path(u"Close.png"), path(u"Close_H.png"), path(u"Close_H.png"));
    static const char16_t* const kTabs[kPages][2] = {{u"Monitor.png", u"Monitor_H.png"},
                                                     {u"Setting.png", u"Setting_H.png"},
                                                     {u"Help.png", u"Help_H.png"},
                                                     {u"Info.png", u"Info_H.png"}};
    for (int page = 0; page < kPages; ++page) {
        Button& tab = TabButtons[page];
        // The tabs stand 30 pixels apart: y is 98, 128, 158 and 188 for pages 0 to 3.
        const int y = 98 + 30 * page;
        tab.SetImages(2, y, path(kTabs[page][0]), path(kTabs[page][1]), path(kTabs[page][1]));
        // All three toggled pictures are the highlighted one, so the selected tab looks the same
        // whatever the mouse does.
        tab.SetToggleImages(2, y, path(kTabs[page][1]), path(kTabs[page][1]), path(kTabs[page][1]));
        Tabs.AddButton(&tab);
    }
    Tabs.Select(MonitorPage);

    // 3. The pages, the monitor shown.
    Monitor = new CMonitorDlg(this);
    // The order matters: SetClockRanges reads the card through Device, and InitCharts then sets up
    // the charts with the maxima it found.
    Monitor->Device = Device;
    Monitor->SupportedModel = SupportedModel;
    Monitor->SetClockRanges();
    Monitor->InitCharts();
    PlacePage(Monitor, true);

    Settings = new CSettingDlg(this);
    // LoadSettings comes last, when the page has its main window, file path and opacity values.
    Settings->Main = Main;
    Settings->ConfigPath = ConfigPath;
    Settings->Transparence = Transparence;
    Settings->TransPercent = TransPercent;
    PlacePage(Settings, false);
    Settings->LoadSettings();

    Help = new CHelpDlg(this);
    PlacePage(Help, false);

    Info = new CInfoDlg(this);
    PlacePage(Info, false);
    Info->SetDevice(Device);

    // 4. Opacity.
    if (Transparence)
        ApplyWindowOpacity(m_hWnd, Transparence, TransPercent);
    return TRUE;
}

// Unlike OnInitDialog, this applies the pair even when enabled is 0, since an earlier opacity may
// have to be taken back.
void CMoreSetDlg::SetTransparency(int enabled, int index)
{
    Transparence = enabled;
    TransPercent = OpacityIndex(index);
    ApplyWindowOpacity(m_hWnd, Transparence, TransPercent);
}

// Before the window exists only the model number is kept, and OnInitDialog passes it on later.
// Device needs no update: it points at the main window's own object.
void CMoreSetDlg::RefreshGpu(int supportedModel)
{
    SupportedModel = supportedModel;
    if (!Monitor)
        return;
    Monitor->SupportedModel = supportedModel;
    Monitor->SetClockRanges();
    Monitor->ApplyClockRanges();
}

// Pages are hidden, not destroyed, so they keep their state between visits. A number outside 0 to
// 3 changes neither the tabs nor the pages.
void CMoreSetDlg::ShowPage(int page)
{
    if (page < 0 || page >= kPages)
        return;
    Tabs.Select(page);
    // Must follow the order of enum Page, because the tab's number is the index here.
    CWnd* pages[kPages] = {Monitor, Settings, Help, Info};
    for (int i = 0; i < kPages; ++i)
        if (pages[i] && pages[i]->m_hWnd)
            pages[i]->ShowWindow(i == page ? SW_SHOW : SW_HIDE);
}

void CMoreSetDlg::OnMove(int x, int y)
{
    CBkDialogST::OnMove(x, y);
    // Only a window the user sees drags the main window: the hidden one is
    // placed at creation, which must not move the main window.
    if (!::IsWindowVisible(m_hWnd) || !Main || !Main->m_hWnd)
        return;
    // The main window is put at this window's client origin in screen coordinates, so x and y are
    // not needed here.
    POINT origin = {0, 0};
    ::ClientToScreen(m_hWnd, &origin);
    ::SetWindowPos(Main->m_hWnd, nullptr, origin.x, origin.y, 1000, 470, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The main window appears before this one goes, so one of the two is on screen throughout. Hiding
// keeps the pages for the next opening.
void CMoreSetDlg::OnReturn()
{
    if (Main && Main->m_hWnd)
        Main->ShowWindow(SW_SHOWNORMAL);
    ShowWindow(SW_HIDE);
}

// Only the main window is minimized; Windows hides the windows it owns along with it.
void CMoreSetDlg::OnMin()
{
    if (Main && Main->m_hWnd)
        Main->ShowWindow(SW_MINIMIZE);
}

void CMoreSetDlg::OnCloseButton()
{
    // Imitates a click on the main window's own close button. It is posted, not sent, so that the
    // main window closes only after this handler has returned and cannot delete this object while
    // it is running.
    if (Main && Main->m_hWnd)
        ::PostMessageW(Main->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_CLOSE, BN_CLICKED),
                       LPARAM(::GetDlgItem(Main->m_hWnd, IDC_CLOSE)));
    EndDialog(IDCANCEL);
}

// ---- the main window's side ----

void CBrenvaltoDlg::CreateMoreSettingsWindow()
{
    // Can be called again: the object and an existing window are reused. The fields are filled
    // before creation because OnInitDialog reads them; a later call changes only the fields, not
    // the pages already made.
    if (!MoreSetDlg)
        MoreSetDlg = new CMoreSetDlg(this);
    CMoreSetDlg* window = MoreSetDlg;
    window->SetConfigPath(ProgramFolder + u"\\" + ConfigFile);
    window->Transparence = Transparence;
    window->TransPercent = TransPercent;
    window->Device = &Device;
    window->SupportedModel = SupportedModel;
    if (!window->m_hWnd)
        window->CreateWindowHidden();
}

// Tries the creation again if it failed at start-up, and gives up quietly if there is still no
// window.
void CBrenvaltoDlg::OpenMoreSettings()
{
    if (!MoreSetDlg || !MoreSetDlg->m_hWnd)
        CreateMoreSettingsWindow();
    if (!MoreSetDlg->m_hWnd)
        return;
    RECT r = {};
    GetWindowRect(&r);
    // Moved while still hidden, so it does not flash up at its old place and OnMove does not push
    // the main window about.
    MoreSetDlg->SetWindowPos(nullptr, r.left, r.top, 1000, 470, SWP_NOZORDER | SWP_NOACTIVATE);
    MoreSetDlg->ShowWindow(SW_SHOWNORMAL);
}

// Without the object nothing is lost: CreateMoreSettingsWindow copies the current SupportedModel.
void CBrenvaltoDlg::RefreshMoreSettings()
{
    if (MoreSetDlg)
        MoreSetDlg->RefreshGpu(SupportedModel);
}
