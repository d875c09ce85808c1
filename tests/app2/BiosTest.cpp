// brenvalto2's BIOS dialog in the running program: opened with the main
// window's command 1140, it saves the simulated card's image through the
// flashing tool's stand-in (tests/tools) into a file chosen in the save
// dialog, and flashes a file chosen in the open dialog onto it. The file
// dialogs are driven as a user does: the name typed, Save or Open pressed.
#include <ostream>
#include <string>
#include <vector>

#include "framework/WinePath.h"
#include "res2/bios2_ids.h"
#include "res2/brenvalto2_ids.h"
#include "tests/app2/App2Support.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"
#include "tests/tools/StandInFiles.h"

using namespace apptest;
using namespace app2test;

namespace {

constexpr unsigned kDevice = 0x1B80;
constexpr char16_t kBiosCaption[] = u"Brenvalto BIOS";
constexpr char16_t kFailure[] = u"Save BIOS Fail!";
constexpr char16_t kQuestion[] = u"To Flash BIOS May Be Dangerous to Your Card,Will You Continue?";
// The file dialogs' list of file types.
constexpr int kFileTypeCombo = 0x470;

// The file dialog's one edit box: its file name, however deep its combo
// boxes hold it.
HWND FileNameBox(HWND fileDialog)
{
    struct Search {
        static BOOL CALLBACK Visit(HWND window, LPARAM found)
        {
            char16_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (std::u16string(name) != u"Edit")
                return TRUE;
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        }
    };
    HWND edit = nullptr;
    EnumChildWindows(fileDialog, Search::Visit, LPARAM(&edit));
    return edit;
}

// What a control of another process holds (GetWindowText gives only
// captions there).
std::u16string TextOf(HWND control)
{
    std::u16string text(1024, u'\0');
    text.resize(size_t(SendMessageW(control, WM_GETTEXT, text.size(), LPARAM(&text[0]))));
    return text;
}

// The entry the list of file types shows.
std::u16string ChosenFileType(HWND fileDialog)
{
    HWND types = GetDlgItem(fileDialog, kFileTypeCombo);
    const LRESULT index = SendMessageW(types, CB_GETCURSEL, 0, 0);
    const LRESULT length = SendMessageW(types, CB_GETLBTEXTLEN, index, 0);
    if (index < 0 || length < 0)
        return std::u16string();
    std::u16string text(size_t(length) + 1, u'\0');
    SendMessageW(types, CB_GETLBTEXT, index, LPARAM(&text[0]));
    text.resize(size_t(length));
    return text;
}

// An image with every byte value, line ends and zeros among them.
std::string CardImage(char seed)
{
    std::string image;
    for (int i = 0; i < 70000; ++i)
        image += char((i * 7 + seed) & 0xFF);
    return image;
}

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadWhole(const std::u16string& path)
{
    std::string data;
    return ::ReadWhole(path, data) ? data : std::string();
}

// A folder of the test's own for the user's files, gone with the object.
struct UserFolder {
    std::u16string path;
    explicit UserFolder(const std::u16string& where)
    {
        path = where;
        CreateDirectoryW(path.c_str(), nullptr);
    }
    ~UserFolder()
    {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((path + u"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do
                DeleteFileW((path + u"\\" + found.cFileName).c_str());
            while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(path.c_str());
    }
};

std::u16string TempFolder(const std::u16string& name)
{
    char16_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return std::u16string(temp) + name;
}

// One line of the tool's log: its arguments and the folder it ran in.
struct ToolRun {
    std::string arguments, folder;
};

class BiosDialog : public ::testing::Test {
protected:
    AppUnderTest app{Program::Brenvalto2};
    HWND main = nullptr;
    HWND dialog = nullptr;
    std::string image = CardImage(3);

    std::u16string Bios(const std::u16string& name) const { return app.Folder() + u"\\BIOS\\" + name; }
    std::u16string WorkFolder() const { return app.Folder() + u"\\BiosWork"; }

    // The program with the stand-in installed under toolName (none when
    // empty) holding the card's image, and the BIOS dialog opened.
    void Open(const std::u16string& toolName = u"nvflash64.exe", const std::string& wait = std::string(),
              const std::string& exitCode = std::string())
    {
        ASSERT_TRUE(app.Install());
        ASSERT_TRUE(CreateDirectoryW((app.Folder() + u"\\BIOS").c_str(), nullptr));
        if (!toolName.empty()) {
            const std::u16string from = WindowsPathFromUnix(Widen(BRV_FLASH_STANDIN ".so"));
            ASSERT_TRUE(CopyFileW(from.c_str(), Bios(toolName).c_str(), FALSE));
        }
        ASSERT_TRUE(WriteWhole(Bios(u"nvflash.image"), image));
        if (!wait.empty())
            ASSERT_TRUE(WriteWhole(Bios(u"nvflash.wait"), wait));
        if (!exitCode.empty())
            ASSERT_TRUE(WriteWhole(Bios(u"nvflash.exit"), exitCode));
        ASSERT_TRUE(app.WriteFile(ConfigName(kDevice), Section2()));
        ASSERT_TRUE(app.Start("[gpu]\npci.device = 0x1B80\n"));
        main = app.WaitWindow(kMainCaption, kWindowWait);
        ASSERT_NE(nullptr, main);
        // The template keeps the BIOS button hidden; its command opens the
        // dialog.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(main, IDC2_SHOW_BIOS)));
        PressButton(main, IDC2_SHOW_BIOS);
        dialog = app.WaitWindow(kBiosCaption, kWindowWait);
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(main, GetWindow(dialog, GW_OWNER));
        // Docked as side dialog 3: against the main window's left edge, 59
        // pixels below its top.
        RECT mainRect, dialogRect;
        GetWindowRect(main, &mainRect);
        GetWindowRect(dialog, &dialogRect);
        EXPECT_EQ(mainRect.left, dialogRect.right);
        EXPECT_EQ(mainRect.top + 59, dialogRect.top);
    }

    std::vector<ToolRun> Runs() const
    {
        std::vector<ToolRun> runs;
        const std::string log = ReadWhole(Bios(u"nvflash.log"));
        size_t start = 0;
        for (size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = log.substr(start, end - start);
            const size_t tab = line.find('\t');
            runs.push_back({line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1)});
        }
        return runs;
    }

    std::string WorkFolderUtf8() const
    {
        const std::u16string path = WorkFolder();
        return std::string(path.begin(), path.end());
    }

    // The save or open dialog over the main window.
    HWND WaitFileDialog(const char16_t* caption) const { return app.WaitWindow(caption, kWindowWait); }

    // Types the name into the dialog's file-name box and presses its Save
    // or Open button.
    void ChooseInFileDialog(HWND fileDialog, const std::u16string& name) const
    {
        HWND edit = FileNameBox(fileDialog);
        ASSERT_NE(nullptr, edit);
        EXPECT_EQ(u"*.rom", TextOf(edit));
        SendMessageW(edit, EM_SETSEL, 0, -1);
        for (char16_t c : name)
            PostMessageW(edit, WM_CHAR, c, 1);
        ASSERT_TRUE(WaitFor([&] { return TextOf(edit) == name; }));
        Click(fileDialog, IDOK);
    }

    // Save pressed and the file typed into the save dialog.
    void Save(const std::u16string& target)
    {
        Click(dialog, IDC2_BIOS_SAVE);
        HWND saveDialog = WaitFileDialog(u"Save As");
        ASSERT_NE(nullptr, saveDialog);
        ChooseInFileDialog(saveDialog, target);
    }

    // Flash pressed, the question accepted and the file typed into the
    // open dialog.
    void Flash(const std::u16string& source)
    {
        Click(dialog, IDC2_BIOS_FLASH);
        HWND question = app.WaitMessageBox(kQuestion, kWindowWait);
        ASSERT_NE(nullptr, question);
        Click(question, app.MessageOkId());
        HWND openDialog = WaitFileDialog(u"Open");
        ASSERT_NE(nullptr, openDialog);
        ChooseInFileDialog(openDialog, source);
    }

    // The dialog again the only window over the main window, without a
    // notice.
    bool BackWithoutNotice() const
    {
        return WaitFor([&] { return app.Windows().size() == 2; }) && !app.WaitMessageBox(kFailure, 0);
    }

    // The failure notice, closed.
    bool FailureShown() const
    {
        HWND box = app.WaitMessageBox(kFailure, kWindowWait);
        if (!box)
            return false;
        Click(box, app.MessageCloseId());
        return WaitFor([&] { return !IsWindow(box); });
    }
};

} // namespace

TEST_F(BiosDialog, SaveWritesTheImageThroughTheWorkingFolder)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Its buttons paint after it shows.
    Pump(500);
    SaveWindowPicture(dialog, "brenvalto2-bios");
    UserFolder user(TempFolder(u"bios-save-target"));
    const std::u16string target = user.path + u"\\saved.rom";

    Click(dialog, IDC2_BIOS_SAVE);
    HWND saveDialog = WaitFileDialog(u"Save As");
    ASSERT_NE(nullptr, saveDialog);
    SaveWindowPicture(saveDialog, "brenvalto2-bios-save-dialog");
    EXPECT_EQ(std::u16string(u"rom file(*.rom)"), ChosenFileType(saveDialog));
    ChooseInFileDialog(saveDialog, target);

    ASSERT_TRUE(WaitFor([&] { return Exists(target); }, kWindowWait));
    EXPECT_TRUE(BackWithoutNotice());
    EXPECT_TRUE(ReadWhole(target) == image) << "the saved file is not the card's image";
    const std::vector<ToolRun> runs = Runs();
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ("nvflash.exe --save backup.rom", runs[0].arguments);
    EXPECT_EQ(WorkFolderUtf8(), runs[0].folder);
    EXPECT_FALSE(Exists(WorkFolder()));
    EXPECT_FALSE(Exists(app.Folder() + u"\\backup.rom"));
    CloseNormally(app, main);
}

TEST_F(BiosDialog, SaveToAnotherFileSystemMovesTheImageAcross)
{
    // The working folder is on the installation's disk; shared memory is
    // a file system of its own.
    ASSERT_NO_FATAL_FAILURE(Open());
    char16_t name[64];
    wsprintfW(name, u"Z:\\dev\\shm\\brv-bios-%u.rom", GetCurrentProcessId());
    const std::u16string target = name;
    DeleteFileW(target.c_str());

    ASSERT_NO_FATAL_FAILURE(Save(target));
    ASSERT_TRUE(WaitFor([&] { return Exists(target); }, kWindowWait));
    EXPECT_TRUE(BackWithoutNotice());
    EXPECT_TRUE(ReadWhole(target) == image);
    EXPECT_FALSE(Exists(WorkFolder()));
    DeleteFileW(target.c_str());
    CloseNormally(app, main);
}

struct FailedSaveCase {
    const char* name;
    const char16_t* tool;  // the name the stand-in is installed under, empty for none
    const char* exitCode;  // the stand-in's exit code
    size_t runs;           // how often it runs
};

void PrintTo(const FailedSaveCase& c, std::ostream* out) { *out << c.name; }

class FailedSave : public BiosDialog, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSave, ShowsTheNoticeAndWritesNothing)
{
    const FailedSaveCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(c.tool, "", c.exitCode));
    UserFolder user(TempFolder(u"bios-save-failed"));
    const std::u16string target = user.path + u"\\failed.rom";

    ASSERT_NO_FATAL_FAILURE(Save(target));
    EXPECT_TRUE(FailureShown());
    EXPECT_FALSE(Exists(target));
    EXPECT_EQ(c.runs, Runs().size());
    EXPECT_FALSE(Exists(WorkFolder()));
    CloseNormally(app, main);
}

INSTANTIATE_TEST_SUITE_P(BiosDialog, FailedSave,
                         ::testing::Values(
                             // It still leaves an image, which must not be taken.
                             FailedSaveCase{"a tool exiting 1", u"nvflash64.exe", "1", 1},
                             // A 64-bit program runs the 64-bit tool only.
                             FailedSaveCase{"only the 32-bit tool", u"nvflash32.exe", "", 0},
                             FailedSaveCase{"no tool", u"", "", 0}));

TEST_F(BiosDialog, DecliningTheFlashQuestionOpensNothingAndRunsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Click(dialog, IDC2_BIOS_FLASH);
    HWND question = app.WaitMessageBox(kQuestion, kWindowWait);
    ASSERT_NE(nullptr, question);
    SaveWindowPicture(question, "brenvalto2-bios-question");
    Click(question, app.MessageNoId());
    EXPECT_TRUE(BackWithoutNotice());
    Pump(1000);
    EXPECT_EQ(2u, app.Windows().size()) << "a file dialog opened";
    EXPECT_TRUE(Runs().empty());
    EXPECT_TRUE(ReadWhole(Bios(u"nvflash.image")) == image);
    CloseNormally(app, main);
}

TEST_F(BiosDialog, FlashWritesAFileWhosePathHoldsSpecialCharacters)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // The user's own backup.rom in the program's current folder stays.
    ASSERT_TRUE(app.WriteFile(u"backup.rom", "the user's own file"));
    UserFolder user(TempFolder(u"bios images & 50% 'mine' (1) \u00c6r\u00f8 \u56fe"));
    const std::u16string source = user.path + u"\\new & 100% 'rom' (2) \u00fc.rom";
    const std::string update = CardImage(11);
    ASSERT_TRUE(WriteWhole(source, update));

    ASSERT_NO_FATAL_FAILURE(Flash(source));
    ASSERT_TRUE(WaitFor([&] { return Runs().size() == 1; }, kWindowWait));
    EXPECT_TRUE(BackWithoutNotice());
    EXPECT_TRUE(ReadWhole(Bios(u"nvflash.image")) == update) << "the card's image is not the chosen file";
    const std::vector<ToolRun> runs = Runs();
    EXPECT_EQ("nvflash.exe backup.rom -A -6", runs[0].arguments);
    EXPECT_EQ(WorkFolderUtf8(), runs[0].folder);
    EXPECT_FALSE(Exists(WorkFolder()));
    EXPECT_EQ("the user's own file", app.ReadFile(u"backup.rom"));
    EXPECT_TRUE(ReadWhole(source) == update);
    CloseNormally(app, main);
}

TEST_F(BiosDialog, AnEmptyFileIsRefusedBeforeTheTool)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    UserFolder user(TempFolder(u"bios-empty"));
    const std::u16string source = user.path + u"\\empty.rom";
    ASSERT_TRUE(WriteWhole(source, std::string()));

    ASSERT_NO_FATAL_FAILURE(Flash(source));
    EXPECT_TRUE(FailureShown());
    EXPECT_TRUE(Runs().empty());
    EXPECT_TRUE(ReadWhole(Bios(u"nvflash.image")) == image);
    EXPECT_FALSE(Exists(WorkFolder()));
    CloseNormally(app, main);
}

TEST_F(BiosDialog, AFailingFlashShowsTheNoticeAndLeavesNoWorkingCopy)
{
    ASSERT_NO_FATAL_FAILURE(Open(u"nvflash64.exe", "", "1"));
    UserFolder user(TempFolder(u"bios-failing"));
    const std::u16string source = user.path + u"\\update.rom";
    ASSERT_TRUE(WriteWhole(source, CardImage(5)));

    ASSERT_NO_FATAL_FAILURE(Flash(source));
    EXPECT_TRUE(FailureShown());
    const std::vector<ToolRun> runs = Runs();
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ("nvflash.exe backup.rom -A -6", runs[0].arguments);
    EXPECT_FALSE(Exists(WorkFolder()));
    EXPECT_FALSE(Exists(app.Folder() + u"\\backup.rom"));
    CloseNormally(app, main);
}

TEST_F(BiosDialog, ASlowToolLeavesTheWindowsAnsweringAndASecondClickStartsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Open(u"nvflash64.exe", "3000"));
    UserFolder user(TempFolder(u"bios-slow"));
    const std::u16string target = user.path + u"\\slow.rom";

    ASSERT_NO_FATAL_FAILURE(Save(target));
    ASSERT_TRUE(WaitFor([&] { return Runs().size() == 1; }, kWindowWait));
    // While the tool works: both windows answer at once, and neither a
    // click on Save or Flash nor their commands start anything.
    for (HWND window : {dialog, main}) {
        DWORD_PTR result = 0;
        EXPECT_NE(0, SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 500, &result));
    }
    Click(dialog, IDC2_BIOS_SAVE);
    Click(dialog, IDC2_BIOS_FLASH);
    PressButton(dialog, IDC2_BIOS_SAVE);
    PressButton(dialog, IDC2_BIOS_FLASH);
    // Nor does the main window's close button end the program meanwhile.
    Click(main, IDC2_CLOSE);
    Pump(500);
    EXPECT_FALSE(Exists(target)) << "the tool should still be running";

    ASSERT_TRUE(WaitFor([&] { return Exists(target); }, kWindowWait));
    EXPECT_TRUE(BackWithoutNotice());
    Pump(1000);
    EXPECT_FALSE(app.WaitExit(0)) << "the close button was taken while the tool ran";
    EXPECT_EQ(2u, app.Windows().size()) << "a second action started";
    EXPECT_EQ(1u, Runs().size());
    EXPECT_TRUE(ReadWhole(target) == image);
    CloseNormally(app, main);
}

TEST_F(BiosDialog, CloseHidesTheDialogAndTheCommandShowsTheSameOneAgain)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Click(dialog, IDC2_BIOS_CLOSE);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }));
    EXPECT_TRUE(IsWindow(dialog));
    PressButton(main, IDC2_SHOW_BIOS);
    EXPECT_EQ(dialog, app.WaitWindow(kBiosCaption, kWindowWait));
    CloseNormally(app, main);
}

TEST_F(BiosDialog, MinimiseLeavesItOpenAndOpeningAnotherSideDialogClosesIt)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Click(main, IDC2_MINIMIZE);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }));
    Pump(500);
    EXPECT_TRUE(IsWindowVisible(dialog));
    PostMessageW(main, WM_USER + 64, 128, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));
    Click(main, IDC2_SHOW_MONITOR);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }));
    CloseNormally(app, main);
}
