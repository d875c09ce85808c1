/*
 * Builds a child page of five switches and an opacity list, keeps each option in an int field, and
 * saves and applies changes as they happen. The constructor creates the window, and OnInitDialog
 * lays it out and zeroes the flags, so the owner assigns its values after construction and then
 * calls LoadSettings. A click or a new list selection first updates the field, then
 * OnOptionChanged writes the key through WriteOption and applies the effect. ConfigPath must name
 * the configuration file before either path runs, while a null Main only leaves out the effects on
 * the main window.
 */
#include "app3/SettingDlg.h"

#include "app3/BrenvaltoApp.h"
#include "app3/BrenvaltoDlg.h"
#include "app3/SettingsStore.h"
#include "gpu/AutoRun.h"
#include "gpu/ProfileFile.h"
#include "res3/moreset_ids.h"
#include "widgets/MsgDlg.h"
#include "widgets/WindowHelpers.h"

namespace {

// The switches share this left edge; only their y differs.
constexpr int kSwitchX = 510;

// What ProfileFile reads for a key the section lacks.
constexpr int kMissingKey = 99;

// Builds one key of the program's section for reading or writing. A read leaves value at 0 and
// takes the result from Number; a write passes the number to store.
ProfileEntry OptionEntry(const char16_t* key, int value = 0)
{
    ProfileEntry entry = {};
    entry.SetSection(kProgramSection);
    entry.SetKey(key);
    entry.Number = value;
    return entry;
}

} // namespace

CSettingDlg::CSettingDlg(CWnd* parent) : CBkDialogST(IDD_SETTING_PAGE, parent)
{
    // Mapped before Create, so the handler is in place by the time the list exists.
    MapCommand(IDC_SET_LIST, CBN_SELCHANGE, &CSettingDlg::OnListChanged);
    SetSwallowEnterEscape(TRUE);
    Create(IDD_SETTING_PAGE, parent);
}

void CSettingDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    DDX_Control(dx, IDC_SET_RUN, RunCheck);
    DDX_Control(dx, IDC_SET_MIN, MinCheck);
    DDX_Control(dx, IDC_SET_OC, OcCheck);
    DDX_Control(dx, IDC_SET_TRANS, TransCheck);
    DDX_Control(dx, IDC_SET_TOP, TopCheck);
    DDX_Control(dx, IDC_SET_VERSION, VersionLabel);
}

BOOL CSettingDlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, 774, 370, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetBitmap(IDB_SETTING_BG);

    struct Switch {
        CheckButton* check;
        int y;
    };
    for (const Switch& s : {Switch{&RunCheck, 8}, Switch{&MinCheck, 40}, Switch{&OcCheck, 78},
                            Switch{&TransCheck, 110}, Switch{&TopCheck, 145}})
        SetupCheckButtonImages(s.check, u"Checked_H.png", u"Checked_D.png", u"Checked.png", kSwitchX, s.y, this);

    // This runs during construction, so a flag the owner needs, such as Transparence, has to be
    // assigned after the constructor returns or it is lost here.
    AutoRun = StartupMinimize = AutoOverClock = Transparence = Top = 0;
    // The list's entries are made here: plain dialogs leave a template's
    // initial data alone. The drop-down needs room below its 15-pixel field.
    if (HWND list = List()) {
        // The order is the meaning: entry i stands for 100 - 10 * i percent, so index 0 is 100%
        // and index 9 is 10%. TransPercent holds this index, not a percentage; reordering the
        // entries would change what stored settings mean.
        static const char16_t* const kEntries[10] = {u"100%", u"90%", u"80%", u"70%", u"60%",
                                                     u"50%",  u"40%", u"30%", u"20%", u"10%"};
        for (const char16_t* entry : kEntries)
            ::SendMessageW(list, CB_ADDSTRING, 0, LPARAM(entry));
        ::SendMessageW(list, CB_SETITEMHEIGHT, WPARAM(-1), 13);
        ::MoveWindow(list, 350, 115, 100, 15 + 10 * 16, TRUE);
    }

    StyleLabel(&VersionLabel, 0xFF317086, 1, 22);
    VersionLabel.MoveWindow(320, 260, 150, 50);
    VersionLabel.SetText(u"V 3.0.0.036E");
    VersionLabel.SetWindowText(u"V 3.0.0.036E");
    VersionLabel.ShowWindow(SW_SHOW);
    return TRUE;
}

HWND CSettingDlg::List() const { return ::GetDlgItem(m_hWnd, IDC_SET_LIST); }

// Fills the flags from the file, lets the registry overrule AutoRun, then sets the controls to
// match. Transparence and TransPercent are not read here but taken as the owner set them.
void CSettingDlg::LoadSettings()
{
    struct Stored {
        const char16_t* key;
        int* flag;
        const char16_t* failure;
    };
    const Stored stored[] = {
        {u"AutoRun", &AutoRun, u"Get startup data from file failed!"},
        {u"StartupMinimize", &StartupMinimize, u"Get startup minimize data from file failed!"},
        {u"AutoOverClock", &AutoOverClock, u"Get startup over clock data from file failed!"},
        {u"Top", &Top, u"Get always on top data from file failed!"},
    };
    ProfileEntry entries[4];
    for (int i = 0; i < 4; ++i)
        entries[i] = OptionEntry(stored[i].key);
    // One call reads the four keys. When it fails as a whole, each key takes the failure branch
    // below, so four notices appear, one after another.
    const bool read = ProfileFile(ConfigPath.Str()).ReadEntries(entries, 4) == 0;
    for (int i = 0; i < 4; ++i) {
        if (!read || entries[i].Number == kMissingKey) {
            ShowMessage(MsgDlgNotice, stored[i].failure);
            *stored[i].flag = 0;
        } else {
            *stored[i].flag = entries[i].Number;
        }
    }

    // The registry decides whether the program starts with Windows.
    char16_t value[kAutoRunValueChars] = {};
    // Replaces the number just read from the file, which therefore matters only for the notice
    // above. If the file says 1 but the query finds no value, the switch shows off.
    AutoRun = QueryAutoRunValue(value, kAutoRunValueChars) == 0 ? 1 : 0;

    // Brought to a valid list index before it is used as the selection. CB_SETCURSEL sends no
    // CBN_SELCHANGE, so loading does not run OnListChanged and write the setting back.
    TransPercent = OpacityIndex(TransPercent);
    if (HWND list = List())
        ::SendMessageW(list, CB_SETCURSEL, WPARAM(TransPercent), 0);
    ShowList(Transparence != 0);

    // Only exactly 1 shows a switch as on; a stored 5 stays in the field but shows off.
    RunCheck.SetChecked(AutoRun == 1);
    MinCheck.SetChecked(StartupMinimize == 1);
    OcCheck.SetChecked(AutoOverClock == 1);
    TransCheck.SetChecked(Transparence == 1);
    TopCheck.SetChecked(Top == 1);
    if (Top == 1)
        SetMainTopmost(true);
}

// Copies the clicked switch's state into its field before calling OnOptionChanged, which works
// from the fields alone.
void CSettingDlg::OnClick(CWnd* source)
{
    if (!source)
        return;
    // The cast is unchecked, so this listener may be attached only to CheckButton controls. The
    // state read next is taken as the one after the click.
    auto* check = static_cast<CheckButton*>(source);
    const int checked = check->GetChecked() ? 1 : 0;
    switch (source->GetDlgCtrlID()) {
    case IDC_SET_RUN:
        AutoRun = checked;
        OnOptionChanged(AutoRunOption);
        break;
    case IDC_SET_MIN:
        StartupMinimize = checked;
        OnOptionChanged(StartupMinimizeOption);
        break;
    case IDC_SET_OC:
        AutoOverClock = checked;
        OnOptionChanged(AutoOverClockOption);
        break;
    case IDC_SET_TRANS:
        Transparence = checked;
        ShowList(checked != 0);
        // Switching on takes the level selected in the list. Switching off leaves TransPercent
        // alone, so the level is still there for the next time.
        if (checked)
            TransPercent = SelectedPercent();
        OnOptionChanged(TransparenceOption);
        break;
    case IDC_SET_TOP:
        Top = checked;
        OnOptionChanged(TopOption);
        break;
    }
}

// Choosing a level implies transparency is on, so the flag is set to 1 and both keys are saved
// again.
void CSettingDlg::OnListChanged()
{
    TransPercent = SelectedPercent();
    Transparence = 1;
    OnOptionChanged(TransparenceOption);
}

// Returns the list index, not the percentage: with "80%" selected the result is 2. A missing list
// is treated like no selection, -1, which OpacityIndex turns into a usable index.
int CSettingDlg::SelectedPercent() const
{
    HWND list = List();
    return OpacityIndex(list ? int(::SendMessageW(list, CB_GETCURSEL, 0, 0)) : -1);
}

void CSettingDlg::ShowList(bool shown)
{
    if (HWND list = List())
        ::ShowWindow(list, shown ? SW_SHOW : SW_HIDE);
}

// A failed write only shows the notice; the field and the effect on the windows stay as the user
// chose them.
void CSettingDlg::WriteOption(const char16_t* key, int value, const char16_t* failure)
{
    if (ProfileFile(ConfigPath.Str()).WriteEntry(OptionEntry(key, value)) != 0)
        ShowMessage(MsgDlgNotice, failure);
}

void CSettingDlg::SetMainTopmost(bool topmost)
{
    // The page can exist before the main window is assigned or created; then there is nothing to
    // change.
    if (!Main || !Main->m_hWnd)
        return;
    // The topmost state is set first. The sizing call after it carries SWP_NOZORDER, so it keeps
    // that state, and it also leaves position and activation alone while setting 1000 by 470.
    SetWindowTopmost(Main->m_hWnd, topmost);
    ::SetWindowPos(Main->m_hWnd, nullptr, 0, 0, 1000, 470, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Expects the option's field to hold the new value already. Each case writes the file, then
// applies what can take effect now; StartupMinimize and AutoOverClock are only stored.
void CSettingDlg::OnOptionChanged(int option)
{
    switch (option) {
    case AutoRunOption: {
        SetProcessPrivilege(u"SeDebugPrivilege", 1);
        // What the file gets is the outcome, not the wish: it becomes 1 only after the registry
        // write succeeded. A failed attempt stores 0, matching the switch that is turned back.
        int stored = 0;
        if (AutoRun) {
            if (SetAutoRunValue() == ERROR_SUCCESS) {
                stored = 1;
            } else {
                // Windows will not start the program: the switch must not
                // say it will.
                AutoRun = 0;
                RunCheck.SetChecked(0);
                ShowMessage(MsgDlgNotice, u"Save auto run to registry failed!");
            }
        } else {
            DeleteAutoRunValue();
        }
        WriteOption(u"AutoRun", stored, u"Save configuration of auto run to file failed!");
        break;
    }
    case StartupMinimizeOption:
        WriteOption(u"StartupMinimize", StartupMinimize ? 1 : 0,
                    StartupMinimize ? u"Save configuration to cfg file failed!"
                                    : u"Cancel configuration to cfg file failed!");
        break;
    case AutoOverClockOption:
        WriteOption(u"AutoOverClock", AutoOverClock ? 1 : 0,
                    AutoOverClock ? u"Save configuration of restore over clock to file failed!"
                                  : u"Cancel configuration of restore over clock to file failed!");
        break;
    case TransparenceOption:
        if (Transparence) {
            // The index is normalised before it is written, so the file and both windows get the
            // same level.
            TransPercent = OpacityIndex(TransPercent);
            WriteOption(u"Transparence", 1, u"Save Transparency to file failed!");
            WriteOption(u"TransPercent", TransPercent, u"Save Transparency to file failed!");
            // The page has a window of its own, so it gets the opacity separately from the main
            // window.
            ApplyWindowOpacity(m_hWnd, 1, TransPercent);
            if (Main)
                Main->ApplyTransparency(1, TransPercent);
        } else {
            // TransPercent is not written when switching off, so the file keeps the last saved
            // level.
            WriteOption(u"Transparence", 0, u"Cancel Transparency to file failed!");
            ApplyWindowOpacity(m_hWnd, 0, TransPercent);
            if (Main)
                Main->ApplyTransparency(0, 9);
        }
        break;
    case TopOption:
        WriteOption(u"Top", Top ? 1 : 0,
                    Top ? u"Save Always on top to file failed!" : u"Cancel Always on top to file failed!");
        SetMainTopmost(Top != 0);
        break;
    }
}
