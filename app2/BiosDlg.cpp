/*
 * Saves the graphics card's BIOS to a file, or flashes one from a file, by running an external
 * tool. Both actions take the same path: a busy flag, a file dialog, then steps inside a work
 * folder where the tool sees only a fixed image name instead of the user's path. RunTool keeps the
 * program's windows disabled but painting until the tool ends. An action counts as done only if
 * the tool returns 0 and the file checks around it pass; a cancelled dialog is not an error.
 */
#include "framework/WinHeaders.h"
#include "app2/BiosDlg.h"

#include <commdlg.h>

#include "app2/BiosTool.h"
#include "app2/BrenvaltoDlg.h"
#include "app2/MsgDlg.h"
#include "gdi/GdiHelpers.h"
#include "gdi/TrayIcon.h"
#include "res2/bios2_ids.h"
#include "res2/pictures2_ids.h"

namespace brv2 {

namespace {

constexpr int kWidth = 350, kHeight = 445;

struct Place {
    int id, x, y, width, height;
    const char16_t* normal;
    const char16_t* hover;
};

// In the order of the buttons array in OnInitDialog, which is matched to this table by index.
const Place kButtons[] = {
    {IDC2_BIOS_CLOSE, 310, 2, 16, 14, u"Close.ico", u"CloseH.ico"},
    {IDC2_BIOS_SAVE, 120, 166, 110, 34, u"Bios_Save.ico", u"Bios_Save_H.ico"},
    {IDC2_BIOS_FLASH, 120, 238, 110, 34, u"Bios_Load.ico", u"Bios_Load_H.ico"},
};

constexpr char16_t kFailure[] = u"Save BIOS Fail!";
constexpr char16_t kFlashQuestion[] = u"To Flash BIOS May Be Dangerous to Your Card,Will You Continue?";
// What the tool is told it is called.
constexpr char16_t kToolName[] = u"nvflash.exe";
// Room for any path the file dialogs may give; a longer one fails there
// rather than being cut.
constexpr DWORD kPathRoom = 32768;

// The hover and leave messages are named one by one because they lie outside the numeric mouse
// ranges.
bool IsInput(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK) || message == WM_NCMOUSEHOVER ||
           message == WM_NCMOUSELEAVE || message == WM_MOUSEHOVER || message == WM_MOUSELEAVE;
}

// While the tool runs: painting, timers and sent messages go on; input and
// the tray icon's clicks are dropped, so nothing else starts meanwhile. A
// quit is kept for the loop that owns it.
void ServeWhileToolRuns(bool& quit, int& quitCode)
{
    MSG msg;
    // Empties the queue and returns without waiting. Input is removed as well as ignored, so
    // clicks made meanwhile are not acted on once the tool has ended.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // PM_REMOVE has taken the quit message out of the queue, so it is noted here and
            // posted again by RunTool.
            quit = true;
            quitCode = int(msg.wParam);
            continue;
        }
        if (IsInput(msg.message) || msg.message == kTrayCallbackMessage)
            continue;
        BrvProcessMessage(msg);
    }
}

}  // namespace

CBiosDlg::CBiosDlg(CBrenvaltoDlg* mainWindow) : CSideDialog(IDD2_BIOS, kBiosSide, mainWindow)
{
    MapCommand(IDC2_BIOS_CLOSE, BN_CLICKED, [this] { OnClose(); });
    MapCommand(IDC2_BIOS_SAVE, BN_CLICKED, [this] { OnSaveBios(); });
    MapCommand(IDC2_BIOS_FLASH, BN_CLICKED, [this] { OnFlashBios(); });
}

CBiosDlg::~CBiosDlg() = default;

void CBiosDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    DDX_Control(dx, IDC2_BIOS_CLOSE, CloseButton);
    DDX_Control(dx, IDC2_BIOS_SAVE, SaveButton);
    DDX_Control(dx, IDC2_BIOS_FLASH, FlashButton);
}

BOOL CBiosDlg::OnInitDialog()
{
    // The opacity copies.
    CSideDialog::OnInitDialog();
    ResourcesFolder = SetUpSkin(nullptr, kWidth, kHeight, IDB2_BIOS_BG);

    CButtonST* buttons[] = {&CloseButton, &SaveButton, &FlashButton};
    for (size_t i = 0; i < ARRAYSIZE(kButtons); ++i) {
        const Place& place = kButtons[i];
        buttons[i]->MoveWindow(place.x, place.y, place.width, place.height);
        buttons[i]->SetIconFiles((ResourcesFolder + place.hover).Str(), (ResourcesFolder + place.normal).Str());
    }
    return TRUE;
}

void CBiosDlg::OnClose() { CloseAsSideDialog(); }

void CBiosDlg::OnSaveBios()
{
    // The dialogs opened below run their own message loops, through which a second click could
    // arrive. The flag is shared with OnFlashBios, so saving and flashing exclude each other.
    if (m_busy)
        return;
    m_busy = true;
    std::u16string target;
    const int chosen = ChooseFile(true, target);
    // 0 means the user cancelled and stays silent; a negative result or a failed save shows the
    // notice.
    if (chosen != 0 && (chosen < 0 || !SaveImage(target)))
        ShowMessage(MsgDlgNotice, kFailure);
    m_busy = false;
}

void CBiosDlg::OnFlashBios()
{
    if (m_busy)
        return;
    m_busy = true;
    if (ShowMessage(MsgDlgQuestion, kFlashQuestion) == IDOK) {
        std::u16string source;
        const int chosen = ChooseFile(false, source);
        if (chosen != 0 && (chosen < 0 || !FlashImage(source)))
            ShowMessage(MsgDlgNotice, kFailure);
    }
    m_busy = false;
}

// Without a main window the panel's own owner is used, and null if there is no window at all.
HWND CBiosDlg::OwnerWindow() const
{
    if (m_main && m_main->m_hWnd)
        return m_main->m_hWnd;
    return m_hWnd ? ::GetWindow(m_hWnd, GW_OWNER) : nullptr;
}

// Returns 1 with path filled, 0 when the user cancels and -1 on failure.
int CBiosDlg::ChooseFile(bool save, std::u16string& path)
{
    // "rom file(*.rom)|*.rom|" in the system's form: the bars become
    // terminators, the last one ending the list.
    std::u16string filter = u"rom file(*.rom)|*.rom|";
    for (char16_t& c : filter)
        if (c == u'|')
            c = u'\0';
    std::u16string file(kPathRoom, u'\0');
    // Replaces five characters with five, so the buffer keeps the full length promised in
    // nMaxFile.
    file.replace(0, 5, u"*.rom");

    OPENFILENAMEW request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = OwnerWindow();
    request.lpstrFilter = filter.c_str();
    request.nFilterIndex = 1;
    request.lpstrFile = &file[0];
    request.nMaxFile = kPathRoom;
    request.lpstrDefExt = u"*";
    // The process's current folder stays where it was.
    request.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
    const BOOL ok = save ? GetSaveFileNameW(&request) : GetOpenFileNameW(&request);
    // The dialog returns FALSE for both cancel and failure; an extended error of 0 tells that it
    // was a cancel.
    if (!ok)
        return CommDlgExtendedError() == 0 ? 0 : -1;
    // Copied up to the first terminator, since the buffer itself is always kPathRoom characters
    // long.
    path.assign(file.c_str());
    return path.empty() ? -1 : 1;
}

long long CBiosDlg::RunTool(const std::vector<std::u16string>& arguments, const std::u16string& folder,
                            const std::u16string& programFolder)
{
    HWND windows[] = {OwnerWindow(), m_hWnd};
    // Notes which windows were disabled here, so that one already disabled before the run is not
    // enabled after it.
    bool disabled[2] = {};
    for (int i = 0; i < 2; ++i)
        if (windows[i] && ::IsWindowEnabled(windows[i])) {
            ::EnableWindow(windows[i], FALSE);
            disabled[i] = true;
        }
    bool quit = false;
    int quitCode = 0;
    const long long code = RunFlashTool(FlashToolPath(programFolder), arguments, folder,
                                        [&] { ServeWhileToolRuns(quit, quitCode); });
    // Messages served during the run may have destroyed a window, hence the check before enabling
    // it.
    for (int i = 1; i >= 0; --i)
        if (disabled[i] && ::IsWindow(windows[i]))
            ::EnableWindow(windows[i], TRUE);
    // Posted only once the tool has ended and the windows are back, so a quit does not cut a flash
    // short.
    if (quit)
        PostQuitMessage(quitCode);
    return code;
}

bool CBiosDlg::InWorkFolder(const std::function<bool(const BiosWorkFolder&, const std::u16string&)>& steps)
{
    const std::u16string program = ProgramFileFolder();
    if (program.empty())
        return false;
    BiosWorkFolder work(BiosWorkFolderPath(program));
    // The steps run only in a prepared folder, and work outlives them, so its paths hold until
    // they return.
    return work.Prepare() && steps(work, program);
}

bool CBiosDlg::SaveImage(const std::u16string& target)
{
    return InWorkFolder([&](const BiosWorkFolder& work, const std::u16string& program) {
        if (RunTool({kToolName, u"--save", kBiosImageName}, work.Path(), program) != 0)
            return false;
        unsigned long long size = 0;
        // An exit code of 0 is not enough: a missing or empty image also counts as a failed save,
        // and the target is then left untouched.
        if (!RegularFileSize(work.Image(), size) || size == 0)
            return false;
        // The dialog asked before replacing; the file may be on another volume.
        return MoveFileExW(work.Image().c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) != FALSE;
    });
}

bool CBiosDlg::FlashImage(const std::u16string& source)
{
    // Only a whole copy of an image that is not empty reaches the tool.
    unsigned long long size = 0;
    if (!RegularFileSize(source, size) || size == 0)
        return false;
    return InWorkFolder([&](const BiosWorkFolder& work, const std::u16string& program) {
        unsigned long long copied = 0;
        // Comparing the sizes stops a short copy from being flashed; FALSE lets the copy replace
        // an image already in the folder.
        if (!CopyFileW(source.c_str(), work.Image().c_str(), FALSE) || !RegularFileSize(work.Image(), copied) ||
            copied != size)
            return false;
        return RunTool({kToolName, kBiosImageName, u"-A", u"-6"}, work.Path(), program) == 0;
    });
}

}  // namespace brv2
