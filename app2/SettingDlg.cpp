/*
 * Edits the program's start-up, opacity and always-on-top options as plain ints that stay private
 * to the dialog until Apply. LoadSettings fills them from the configuration file, the Windows Run
 * value and the main window; clicks change the ints, and ShowOptions redraws the switches from
 * them. OnApply writes them to the registry and the file and hands opacity and topmost state to
 * the main window. Each new showing loads them again, so clicks that were not applied are dropped.
 */
#include "app2/SettingDlg.h"

#include "app2/BrenvaltoDlg.h"
#include "app2/MsgDlg.h"
#include "gdi/GdiHelpers.h"
#include "gpu/AutoRun.h"
#include "gpu/ProfileFile.h"
#include "res2/pages2_ids.h"
#include "res2/pictures2_ids.h"

namespace brv2 {

namespace {

constexpr const char16_t* kProgramSection = u"Brenvalto";
constexpr const char16_t* kStartupSection = u"Windows Startup";
// What the store answers for a key the section lacks.
constexpr int kMissingKey = 99;

// The order ties the list to the opacity level: level = 9 - entry. 100% is entry 0 and level 9,
// 70% is entry 3 and level 6, 10% is entry 9 and level 0.
constexpr const char16_t* const kListEntries[10] = {u"100%", u"90%", u"80%", u"70%", u"60%",
                                                    u"50%",  u"40%", u"30%", u"20%", u"10%"};

// Serves reads and writes alike; a read leaves value at 0 and finds the answer in Number
// afterwards.
ProfileEntry Entry(const char16_t* section, const char16_t* key, int value = 0)
{
    ProfileEntry entry = {};
    entry.SetSection(section);
    entry.SetKey(key);
    entry.Number = value;
    return entry;
}

}  // namespace

// The handlers of the switches and the list change members only; OnApply is the one that writes
// them out.
CSettingDlg::CSettingDlg(CBrenvaltoDlg* mainWindow) : CSideDialog(IDD2_SETTING_DIALOG, kSettingSide, mainWindow)
{
    MapCommand(IDC2_SET_CLOSE, BN_CLICKED, &CSettingDlg::OnClose);
    MapCommand(IDC2_SET_AUTORUN, BN_CLICKED, [this] { Flip(&AutoRun); });
    MapCommand(IDC2_SET_MINIMIZE, BN_CLICKED, [this] { Flip(&StartupMinimize); });
    MapCommand(IDC2_SET_OVERCLOCK, BN_CLICKED, [this] { Flip(&AutoOverClock); });
    MapCommand(IDC2_SET_TOP, BN_CLICKED, [this] { Flip(&Top); });
    MapCommand(IDC2_SET_TRANS, BN_CLICKED, &CSettingDlg::OnTransparence);
    MapCommand(IDC2_SET_LIST, CBN_SELCHANGE, &CSettingDlg::OnListChanged);
    MapCommand(IDC2_SET_DEFAULT, BN_CLICKED, &CSettingDlg::OnDefault);
    MapCommand(IDC2_SET_APPLY, BN_CLICKED, &CSettingDlg::OnApply);
}

void CSettingDlg::DoDataExchange(CDataExchange* dx)
{
    CSideDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC2_SET_CLOSE, CloseButton);
    DDX_Control(dx, IDC2_SET_AUTORUN, AutoRunButton);
    DDX_Control(dx, IDC2_SET_MINIMIZE, MinimizeButton);
    DDX_Control(dx, IDC2_SET_OVERCLOCK, OverClockButton);
    DDX_Control(dx, IDC2_SET_TRANS, TransButton);
    DDX_Control(dx, IDC2_SET_TOP, TopButton);
    DDX_Control(dx, IDC2_SET_APPLY, ApplyButton);
    DDX_Control(dx, IDC2_SET_DEFAULT, DefaultButton);
}

BOOL CSettingDlg::OnInitDialog()
{
    // 1-2. The kit's initialisation; 350 x 445 where it is, with its
    // opacity, the background and the window's shape, dragged from
    // anywhere.
    CSideDialog::OnInitDialog();
    // Needed before LoadSettings, whose ShowOptions builds the icon paths from this folder.
    ResourcesFolder = SetUpSkin(u"Brenvalto Settings", 350, 445, IDB2_SETTING_BG);

    // The list's entries are made here: plain dialogs leave a template's
    // initial data alone. The drop-down needs room below its 15-pixel field.
    if (HWND list = List()) {
        // The entries have to be in the list before LoadSettings selects one of them; an empty
        // list has nothing to select.
        for (const char16_t* entry : kListEntries)
            ::SendMessageW(list, CB_ADDSTRING, 0, LPARAM(entry));
        ::SendMessageW(list, CB_SETITEMHEIGHT, WPARAM(-1), 13);
    }

    // 3.
    LoadSettings();

    // 4. Layout.
    struct Place {
        CWnd* control;
        int x, y, width, height;
    };
    const Place places[] = {
        {&CloseButton, 310, 2, 16, 14},      {&AutoRunButton, 56, 142, 12, 12}, {&MinimizeButton, 56, 176, 12, 12},
        {&OverClockButton, 56, 210, 12, 12}, {&TransButton, 56, 243, 12, 12},   {&TopButton, 56, 276, 12, 12},
        {&DefaultButton, 90, 375, 78, 24},   {&ApplyButton, 185, 375, 78, 24},
    };
    // A control missing from the template has no window and is passed over.
    for (const Place& place : places)
        if (place.control->m_hWnd)
            place.control->MoveWindow(place.x, place.y, place.width, place.height);
    // For a drop-down list the height includes the opened part: 15 for the field and ten rows of
    // 16, 175 in all.
    if (HWND list = List())
        ::MoveWindow(list, 200, 243, 100, 15 + 10 * 16, TRUE);

    // 5. Icons (highlighted, normal); the switches by their state.
    SetCloseIcons(CloseButton, ResourcesFolder);
    DefaultButton.SetIconFiles((ResourcesFolder + u"Setting_Def_H.ico").Str(),
                               (ResourcesFolder + u"Setting_Def.ico").Str());
    ApplyButton.SetIconFiles((ResourcesFolder + u"Setting_Apply_H.ico").Str(),
                             (ResourcesFolder + u"Setting_Apply.ico").Str());
    ShowOptions();
    return TRUE;
}

// Null before the window exists or when the template has no list, so the callers test it.
HWND CSettingDlg::List() const { return m_hWnd ? ::GetDlgItem(m_hWnd, IDC2_SET_LIST) : nullptr; }

// Reads the four stored options in one go. An option that can't be read becomes 0 and is reported
// once; then the registry and the main window have the last word on auto-run and opacity.
void CSettingDlg::LoadSettings()
{
    // One stored option: where it lies in the file, the member it fills, the function that turns
    // the stored number into the member's value, and the notice for a failed read.
    struct Stored {
        const char16_t* section;
        const char16_t* key;
        int* option;
        int (*taken)(int);
        const char16_t* failure;
    };
    // The AutoRun row is there for its notice; the value it gives is replaced below by what the
    // registry says.
    const Stored stored[] = {
        {kStartupSection, u"AutoRun", &AutoRun, StoredFlag, u"Get startup data from file fail!"},
        {kProgramSection, u"StartupMinimize", &StartupMinimize, StoredFlag,
         u"Get startup minimize data from file fail!"},
        {kProgramSection, u"AutoOverClock", &AutoOverClock, StoredFlag,
         u"Get startup over clock data from file fail!"},
        {kProgramSection, u"Top", &Top, StoredTop, u"Get always on top data from file fail!"},
    };
    constexpr int kCount = sizeof stored / sizeof stored[0];
    ProfileEntry entries[kCount];
    for (int i = 0; i < kCount; ++i)
        entries[i] = Entry(stored[i].section, stored[i].key);
    // One answer covers the whole batch: if the read fails, all four options fall back to 0.
    const bool read = ProfileFile(ConfigFile.Str()).ReadEntries(entries, kCount) == 0;
    for (int i = 0; i < kCount; ++i) {
        // A key missing from a file that was read shows up as 99, which must not reach the
        // conversion as if it were a setting.
        if (read && entries[i].Number != kMissingKey) {
            *stored[i].option = stored[i].taken(entries[i].Number);
            continue;
        }
        *stored[i].option = 0;
        // One bit per row, so reopening the window doesn't repeat a notice. Row 2, AutoOverClock,
        // uses the bit of value 4.
        if (!(m_told & (1u << i))) {
            m_told |= 1u << i;
            ShowMessage(MsgDlgNotice, stored[i].failure);
        }
    }

    // Windows starts the program when the Run value is there, whatever the
    // file says.
    char16_t value[kAutoRunValueChars] = {};
    AutoRun = QueryAutoRunValue(value, kAutoRunValueChars) == 0 ? 1 : 0;

    // What the main window has in effect; a level outside the list counts
    // as full opacity, as the windows show it.
    if (m_main) {
        // The running state counts here rather than the file; without a main window the dialog
        // keeps its own values.
        Transparence = m_main->Transparence ? 1 : 0;
        TransPercent = m_main->TransPercent;
    }
    TransPercent = OpacityIndex(TransPercent);
    // From now on OnShowWindow loads again; before this the first load is not yet complete.
    m_loaded = true;
    ShowOptions();
}

// A status of 0 means that ShowWindow was called. When the owner is minimised or restored the
// status is not 0, and clicks not yet applied survive.
void CSettingDlg::OnShowWindow(BOOL show, UINT status)
{
    CSideDialog::OnShowWindow(show, status);
    // Opened again: the clicks of the last opening were not applied.
    if (show && status == 0 && m_loaded)
        LoadSettings();
}

// The state is shown by the icon file alone, so a changed option stays invisible until this runs.
void CSettingDlg::ShowSwitch(CButtonST& button, int on)
{
    if (button.m_hWnd)
        button.SetIconFiles((ResourcesFolder + (on ? u"Setting_Check_H.ico" : u"Setting_Check.ico")).Str());
}

// Level 6 selects entry 9 - 6 = 3, "70%". Selecting by message sends no CBN_SELCHANGE, so
// OnListChanged is not called back. The list is hidden while transparency is off, but it keeps its
// selection.
void CSettingDlg::ShowOptions()
{
    if (!m_hWnd)
        return;
    ShowSwitch(AutoRunButton, AutoRun);
    ShowSwitch(MinimizeButton, StartupMinimize);
    ShowSwitch(OverClockButton, AutoOverClock);
    ShowSwitch(TransButton, Transparence);
    ShowSwitch(TopButton, Top);
    if (HWND list = List()) {
        ::SendMessageW(list, CB_SETCURSEL, WPARAM(9 - OpacityIndex(TransPercent)), 0);
        ::ShowWindow(list, Transparence ? SW_SHOW : SW_HIDE);
    }
}

// Any value other than 0 counts as on and turns to 0, so the option is 0 or 1 afterwards.
void CSettingDlg::Flip(int* option)
{
    *option = *option ? 0 : 1;
    ShowOptions();
}

void CSettingDlg::OnTransparence() { Flip(&Transparence); }

// Without a list or a selection the answer is -1 and the level stays. Entry 3, "70%", gives level
// 6.
void CSettingDlg::OnListChanged()
{
    HWND list = List();
    const int selected = list ? int(::SendMessageW(list, CB_GETCURSEL, 0, 0)) : -1;
    if (selected >= 0 && selected <= 9)
        TransPercent = 9 - selected;
}

// Top and TransPercent stay as they are. Like a click, this changes the dialog alone until Apply.
void CSettingDlg::OnDefault()
{
    AutoRun = 1;
    StartupMinimize = 0;
    AutoOverClock = 0;
    Transparence = 0;
    ShowOptions();
}

void CSettingDlg::OnClose() { CloseAsSideDialog(); }

// WriteEntry answers 0 for success; this turns it into a plain yes or no. OnApply uses it directly
// where two failures share one notice.
bool CSettingDlg::WriteFailed(const char16_t* section, const char16_t* key, int value)
{
    return ProfileFile(ConfigFile.Str()).WriteEntry(Entry(section, key, value)) != 0;
}

// A failure is reported and nothing more, so the settings after it are still written.
void CSettingDlg::Write(const char16_t* section, const char16_t* key, int value, const char16_t* failure)
{
    if (WriteFailed(section, key, value))
        ShowMessage(MsgDlgNotice, failure);
}

// Takes the options one after the other, each with its own notice; a failure in one neither stops
// the rest nor undoes what is already written.
void CSettingDlg::OnApply()
{
    // Start with Windows: the file holds what the registry holds, and the
    // switch shows it.
    bool autoRunFailed = false;
    // The registry comes first because its outcome decides what the file gets: if the Run value
    // can't be set, AutoRun drops to 0 and the file stores 0.
    if (AutoRun) {
        if (SetAutoRunValue() != ERROR_SUCCESS) {
            AutoRun = 0;
            ShowOptions();
            autoRunFailed = true;
        }
    } else {
        DeleteAutoRunValue();
    }
    // The write stands on the left of the || so that it runs even when the registry has already
    // failed; the other way round it would be skipped. Either failure leads to the same single
    // notice.
    if (WriteFailed(kStartupSection, u"AutoRun", AutoRun) || autoRunFailed)
        ShowMessage(MsgDlgNotice, u"Save configuration of auto run to file fail!");

    Write(kProgramSection, u"StartupMinimize", StartupMinimize,
          StartupMinimize ? u"Save configuration to cfg file fail!" : u"Cancel configuration to cfg file fail!");
    Write(kProgramSection, u"AutoOverClock", AutoOverClock,
          AutoOverClock ? u"Save configuration of restore over clock to file fail!"
                        : u"Cancel configuration of restore over clock to file fail!");

    if (Transparence) {
        // Brings the level into the list's range before it is stored and applied.
        TransPercent = OpacityIndex(TransPercent);
        Write(kProgramSection, u"Transparence", 1, u"Save Transparence to file fail!");
        Write(kProgramSection, u"TransPercent", TransPercent, u"Save Transparence to file fail!");
        if (m_main)
            m_main->ApplyTransparency(1, TransPercent);
        else
            TakeOpacity(1, TransPercent);
    } else {
        // The stored TransPercent is left alone when transparency goes off; the windows get level
        // 9, which is 100%.
        Write(kProgramSection, u"Transparence", 0, u"Cancel Transparence to file fail!");
        if (m_main)
            m_main->ApplyTransparency(0, 9);
        else
            TakeOpacity(0, 9);
    }

    Write(kProgramSection, u"Top", Top, Top ? u"Save Always on top to file fail!" : u"Cancel Always on top to file fail!");
    if (m_main && m_main->m_hWnd) {
        m_main->Top = Top;
        SetWindowTopmost(m_main->m_hWnd, Top != 0);
        // Sets the size to 1000 x 504 and nothing else; SWP_NOZORDER keeps the topmost place just
        // given.
        m_main->SetWindowPos(nullptr, 0, 0, 1000, 504, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The list follows the level the windows took.
    ShowOptions();
}

}  // namespace brv2
