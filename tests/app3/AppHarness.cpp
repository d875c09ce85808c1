/*
 * Each AppUnderTest copies an installation into a temporary folder, starts the program there and
 * deletes the folder when it is destroyed. Control goes into the program through environment
 * variables, files in that folder and posted window messages; results come back through window
 * texts, the exit code and the journal file, which is read afresh at each query. Install must come
 * first, then the configuration files, then Start, because the later steps use the folder and the
 * program inherits the variables at its creation. The waiting helpers poll about every 50 ms and
 * pump this thread's messages in between. The Run key helpers work on the machine's registry,
 * outside the private folder, so their effects outlast a test unless undone.
 */
#include "tests/app3/AppHarness.h"

#include "framework/WinePath.h"
#include "res3/advance_ids.h"
#include "res3/resource.h"
#include "tests/support/Gtest.h"

#include <sddl.h>

#include <fstream>
#include <sstream>

namespace apptest {

namespace {

// An unset variable gives an empty string. Bytes are widened one by one without a code page
// conversion, so values are expected to be ASCII.
std::u16string Env(const char* name)
{
    char buffer[2048];
    DWORD n = GetEnvironmentVariableA(name, buffer, sizeof(buffer));
    std::u16string out;
    for (DWORD i = 0; i < n && i < sizeof(buffer); ++i)
        out += char16_t(static_cast<unsigned char>(buffer[i]));
    return out;
}

bool EndsWith(const std::u16string& text, const std::u16string& end)
{
    // The size test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the ending. The comparison is case-sensitive: "a.cfg" ends with ".cfg", "a.CFG"
    // does not.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What a running program leaves in its folder (configuration, key, journal)
// is no part of an installation.
bool LeftByARun(const std::u16string& name)
{
    return EndsWith(name, u".cfg") || EndsWith(name, u".pem") || EndsWith(name, u".jsonl");
}

// Copies depth first. A failure does not stop the copy, but the result is then false. The parent
// of the target must exist, since CreateDirectoryW makes one level.
bool CopyTree(const std::u16string& from, const std::u16string& to)
{
    // The result is ignored because the folder may exist already; if it could not be made, the
    // file copies below fail and report it.
    CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((from + u"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do {
        std::u16string name = found.cFileName;
        if (name == u"." || name == u"..")
            continue;
        // The call stands to the left of "&& ok" so that it still runs after an earlier failure;
        // the other way round, the first failure would skip the remaining entries.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = CopyTree(from + u"\\" + name, to + u"\\" + name) && ok;
        else if (!LeftByARun(name))
            ok = CopyFileW((from + u"\\" + name).c_str(), (to + u"\\" + name).c_str(), FALSE) && ok;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return ok;
}

// Best effort, with no result: a missing folder simply makes the calls fail. Contents go first
// because RemoveDirectoryW takes an empty directory.
void RemoveTree(const std::u16string& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + u"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::u16string name = found.cFileName;
            // Without this test the recursion would enter the folder itself again and then its
            // parent, deleting files outside the tree.
            if (name == u"." || name == u"..")
                continue;
            std::u16string path = folder + u"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(search, &found));
        // The search handle is closed before the folder is removed, since an open one can keep the
        // directory in place.
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

std::string Narrow(const std::u16string& text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

struct WindowSearch {
    DWORD pid;
    std::vector<HWND> found;
};

// Called by EnumWindows for each top-level window; lp carries the WindowSearch. Returning TRUE
// keeps the enumeration going, so all matches are collected.
BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lp)
{
    auto* search = reinterpret_cast<WindowSearch*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == search->pid && IsWindowVisible(hwnd))
        search->found.push_back(hwnd);
    return TRUE;
}

std::u16string Caption(HWND hwnd)
{
    char16_t text[256] = {};
    // For a window of another process this reads the stored caption without sending a message, so
    // a hung program cannot block it. Captions are cut at 255 characters.
    GetWindowTextW(hwnd, text, 256);
    return text;
}

} // namespace

AppUnderTest::AppUnderTest(Program program) : program_(program) {}

// Edition 3's box and close button; edition 2's (res2/msgdlg_ids.h,
// res2/brenvalto2_ids.h).
int AppUnderTest::MessageTextId() const { return program_ == Program::Brenvalto2 ? 1132 : 1605; }
int AppUnderTest::MessageOkId() const { return program_ == Program::Brenvalto2 ? 1130 : 1016; }
int AppUnderTest::MessageNoId() const { return program_ == Program::Brenvalto2 ? 1133 : 1019; }
int AppUnderTest::MessageCloseId() const { return program_ == Program::Brenvalto2 ? 1131 : 1017; }
int AppUnderTest::CloseButtonId() const { return program_ == Program::Brenvalto2 ? 1003 : IDC_CLOSE; }

// The process must be gone before its folder is deleted, because its open files and its working
// directory would hold the folder.
AppUnderTest::~AppUnderTest()
{
    if (pi_.hProcess) {
        // A zero timeout only asks for the state: WAIT_TIMEOUT means still running. Termination is
        // asynchronous, hence the second wait of up to 5 seconds.
        if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(pi_.hProcess, 1);
            WaitForSingleObject(pi_.hProcess, 5000);
        }
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
    }
    // An object that was not installed has an empty folder_, and RemoveTree would then search
    // "\*", the root of the current drive.
    if (!folder_.empty())
        RemoveTree(folder_);
}

bool AppUnderTest::Install()
{
    char16_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int serial = 0;
    // The letter separates objects within one test process and the process id separates test
    // processes running side by side. In process 4321 the first two folders end in "brvapp-a-4321"
    // and "brvapp-b-4321"; the 27th install takes "a" again, so no more than 26 may be alive at
    // once.
    folder_ = std::u16string(temp) + u"brvapp-" + std::u16string(1, char16_t(u'a' + serial++ % 26));
    char16_t pid[16];
    wsprintfW(pid, u"-%u", GetCurrentProcessId());
    folder_ += pid;
    // Clears what an earlier process with the same id may have left, so that the copy starts
    // empty.
    RemoveTree(folder_);
    return CopyTree(WindowsPathFromUnix(Env(program_ == Program::Brenvalto2 ? "BRV_DIST2" : "BRV_DIST")), folder_);
}

// Replaces an existing file and writes the bytes unchanged, so line ends must already be as the
// program expects them. A short write counts as failure.
bool AppUnderTest::WriteFile(const std::u16string& name, const std::string& text)
{
    HANDLE file = CreateFileW((folder_ + u"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = ::WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == text.size();
}

std::string AppUnderTest::ReadFile(const std::u16string& name) const
{
    // Sharing for writing lets the journal be read while the program still has it open. A file
    // that cannot be opened gives the same empty string as an empty file.
    HANDLE file = CreateFileW((folder_ + u"\\" + name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string out;
    char buffer[4096];
    DWORD n = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &n, nullptr) && n > 0)
        out.append(buffer, n);
    CloseHandle(file);
    return out;
}

// Call once per object: pi_ holds a single process, and a second start would overwrite the first
// one's handles. True means that the process was created, not that its window is up.
bool AppUnderTest::Start(const std::string& scenario)
{
    if (!scenario.empty()) {
        if (!WriteFile(u"scenario.scn", scenario))
            return false;
        SetEnvironmentVariableW(u"BRENVALTO_SIM", (folder_ + u"\\scenario.scn").c_str());
    } else {
        // A null value deletes the variable, so a scenario set by an earlier test in this process
        // is not inherited by the new program.
        SetEnvironmentVariableW(u"BRENVALTO_SIM", nullptr);
    }
    SetEnvironmentVariableW(u"BRENVALTO_SIM_JOURNAL", JournalPath().c_str());
    SetEnvironmentVariableW(u"BRENVALTO_NVAPI", nullptr);
    std::u16string program =
        folder_ + (program_ == Program::Brenvalto2 ? u"\\brenvalto2.exe.so" : u"\\brenvalto3.exe.so");
    // Quoted because the temporary path may contain spaces. It is a string of its own since
    // CreateProcessW may write into the command line buffer.
    std::u16string command = u"\"" + program + u"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    return CreateProcessW(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(), &si,
                          &pi_) != FALSE;
}

bool AppUnderTest::WaitExit(DWORD timeoutMs, DWORD* code)
{
    // pi_ starts zeroed, so a program that was not started gives false at once. The handle stays
    // open until the destructor, so the wait can be repeated.
    if (!pi_.hProcess || WaitForSingleObject(pi_.hProcess, timeoutMs) != WAIT_OBJECT_0)
        return false;
    if (code)
        GetExitCodeProcess(pi_.hProcess, code);
    return true;
}

std::vector<HWND> AppUnderTest::Windows() const
{
    WindowSearch search{pi_.dwProcessId, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND AppUnderTest::WaitWindow(const char16_t* caption, DWORD timeoutMs) const
{
    // Tick counts are subtracted as unsigned values, which stays right when the counter wraps:
    // from 0xFFFFFFF0 to 0x10 gives 32 ms. The loop body runs at least once, so a timeout of 0
    // still looks once.
    DWORD start = GetTickCount();
    do {
        for (HWND hwnd : Windows())
            if (!caption || Caption(hwnd) == caption)
                return hwnd;
        Pump(50);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

HWND AppUnderTest::WaitMessageBox(const char16_t* text, DWORD timeoutMs) const
{
    DWORD start = GetTickCount();
    do {
        // A box is recognised by its text control, not its caption. ControlText gives an empty
        // string for a window without that control, so text must not be empty or any visible
        // window could match.
        for (HWND hwnd : Windows())
            if (ControlText(hwnd, MessageTextId()) == text)
                return hwnd;
        Pump(50);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

std::vector<std::string> AppUnderTest::JournalLines() const
{
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(u"journal.jsonl"));
    // Empty lines are dropped, so the indexes used as "from" elsewhere count non-empty lines.
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

void CloseNormally(AppUnderTest& app, HWND main)
{
    PressButton(main, app.CloseButtonId());
    // Starts at a value other than 0, so the check below cannot pass on an exit code that was not
    // fetched. A failed ASSERT leaves this function only; the caller goes on.
    DWORD code = 99;
    ASSERT_TRUE(app.WaitExit(20000, &code));
    EXPECT_EQ(0u, code);
}

size_t Count(const std::vector<std::string>& lines, const std::string& part)
{
    size_t n = 0;
    // Adds 0 or 1 per line, so a line holding part twice counts once.
    for (const auto& line : lines)
        n += line.find(part) != std::string::npos;
    return n;
}

std::u16string ControlText(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return std::u16string();
    // WM_GETTEXT crosses processes; GetWindowText would not. Room for a
    // page of text.
    std::u16string text(4096, u'\0');
    // The timeout keeps a hung program from blocking the test. In that case the zeroed buffer
    // yields an empty string, the same as for a missing control.
    SendMessageTimeoutW(control, WM_GETTEXT, text.size(), LPARAM(text.data()), SMTO_ABORTIFHUNG, 2000, nullptr);
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
}

void PressButton(HWND dialog, int id)
{
    // Posted, not sent: a handler that opens a modal box would otherwise hold the caller until the
    // box closes. The command goes out without a check that the button exists or is enabled.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

void MouseClick(HWND dialog, int id, int x, int y)
{
    HWND control = GetDlgItem(dialog, id);
    ASSERT_NE(nullptr, control) << id;
    // Both messages go to the same queue, so the press is handled before the release. The
    // coordinates are relative to the control's client area.
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

namespace {

struct PageSearch {
    int id1, id2;
    HWND found;
};

BOOL CALLBACK FindPageChild(HWND child, LPARAM param)
{
    auto* search = reinterpret_cast<PageSearch*>(param);
    // EnumChildWindows visits descendants at all depths, while GetDlgItem looks at direct
    // children, so the match is the immediate parent of both controls. FALSE ends the search at
    // the first match.
    if (GetDlgItem(child, search->id1) && GetDlgItem(child, search->id2)) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND FindPageWith(HWND main, int id1, int id2)
{
    PageSearch search = {id1, id2, nullptr};
    EnumChildWindows(main, FindPageChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void ExpectKeysKeepPage(HWND page, int controlId)
{
    HWND control = GetDlgItem(page, controlId);
    // Keys are posted so that they pass through the program's message loop, where dialog handling
    // can turn Escape and Enter into IDCANCEL and IDOK; sent messages would bypass it. The two
    // commands are then also posted directly.
    for (WPARAM key : {VK_ESCAPE, VK_RETURN}) {
        PostMessageW(control, WM_KEYDOWN, key, 0);
        PostMessageW(control, WM_KEYUP, key, 0);
    }
    PostMessageW(page, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    PostMessageW(page, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // Gives the other process time to act on the messages; checked at once, the page would still
    // be visible whatever they do.
    Pump(500);
    EXPECT_TRUE(IsWindowVisible(page));
}

// Clocks are in kHz and voltages in microvolts, so a delta limit of 1000000 is 1000 MHz and 100000
// is 100 mV. Power limits are thousandths of a percent (110000 is 110 %), and temperatures are
// degrees times 256: 65 is 16640, 83 is 21248 and 92 is 23552.
const char kTuningCardScenario[] = R"([gpu]
name = NVIDIA GeForce GTX 1080 Ti
pci.device = 0x1234
pstate.current = 0
pstates = 0, 8
pstate.0.clock.0.range = 139000, 2000000, 0, 800000, 1093000
pstate.0.clock.0.delta = 0, -200000, 1000000
pstate.0.clock.4.freq = 5505000
pstate.0.clock.4.delta = 0, -500000, 1000000
pstate.0.clock.7.freq = 1620000
pstate.0.volt.0.voltage = 1000000
pstate.0.volt.0.delta = 0, -100000, 100000
pstate.8.clock.0.range = 139000, 1000000
pstate.8.clock.0.editable = 0
pstate.8.clock.4.freq = 405000
pstate.8.clock.7.freq = 810000
overvolt.0.delta = 0, 0, 50000
overvolt.0.editable = 0
overvolt.0.domain = 1
overvolt.1.delta = 0, 0, 100000
clocks.base.0 = 1480000
clocks.boost.0 = 1582000
power.policy.0 = 0, 50000, 100000, 110000, 100000
thermal.policy.0 = 1, 16640, 21248, 23552, 21248, 0
)";
// The digits repeat pci.device of the scenario above; change both together.
const char16_t kTuningCardConfig[] = u"Brenvalto_DID1234.cfg";

HWND StartWith(AppUnderTest& app, const std::string& scenario, const char16_t* configName, const std::string& config)
{
    // The order matters: the file needs the installed folder, and must be there before the program
    // starts. A null result covers a failed step as well as a window that did not appear in time.
    if (!app.Install() || (configName && !app.WriteFile(configName, config)) || !app.Start(scenario))
        return nullptr;
    return app.WaitWindow(kMainCaption, kWindowWait);
}

std::string ProgramSection(const std::string& lines)
{
    std::string text = "[Brenvalto]\r\nInitialized=1\r\n" + lines;
    // The added line break lets the first line match like the later ones and keeps "Top=" from
    // matching inside a longer key. With "Top=1\r\n" the other three keys are appended at 0 and
    // Top stays 1.
    for (const char* key : {"AutoRun", "StartupMinimize", "AutoOverClock", "Top"})
        if (("\n" + lines).find(std::string("\n") + key + "=") == std::string::npos)
            text += std::string(key) + "=0\r\n";
    return text;
}

std::string FanKeys(const std::string& section, int mode1, int speed1, int mode2, int speed2)
{
    std::string text = "[" + section + "]\r\nFan1Mode=" + std::to_string(mode1) + "\r\nFan1Speed=" +
                       std::to_string(speed1) + "\r\nFan2Mode=" + std::to_string(mode2) + "\r\nFan2Speed=" +
                       std::to_string(speed2) + "\r\n";
    // The 20 points are the same 10 twice: indexes 0 and 10 give X 1 and Y 9, indexes 9 and 19
    // give X 10 and Y 0.
    for (int i = 0; i < 20; ++i) {
        text += "FanSpeedX" + std::to_string(i) + "=" + std::to_string(i % 10 + 1) + "\r\n";
        text += "FanSpeedY" + std::to_string(i) + "=" + std::to_string(9 - i % 10) + "\r\n";
    }
    return text;
}

std::string KeyValue(const std::string& file, const std::string& section, const std::string& key)
{
    size_t start = file.find("[" + section + "]");
    if (start == std::string::npos)
        return "";
    // The next section header bounds the search, so a key found beyond it belongs to another
    // section and counts as absent.
    size_t end = file.find("\n[", start + 1);
    size_t at = file.find("\n" + key + "=", start);
    if (at == std::string::npos || (end != std::string::npos && at > end))
        return "";
    // Skips the line break, the key and the equals sign. For "\nTop=1\r\n" that is 5 characters,
    // and the value runs up to the "\r".
    at += key.size() + 2;
    return file.substr(at, file.find_first_of("\r\n", at) - at);
}

std::string JournalField(const std::string& line, const std::string& name)
{
    size_t at = line.find("\"" + name + "\":");
    if (at == std::string::npos)
        return std::string();
    // Skips the name, its two quotes and the colon: for "t":12, it moves 4 characters to the 1. A
    // string value ends at the next quote, so values with escaped quotes are not expected.
    at += name.size() + 3;
    if (line[at] == '"')
        return line.substr(at + 1, line.find('"', at + 1) - at - 1);
    return line.substr(at, line.find_first_of(",}", at) - at);
}

std::string HexOf(const std::vector<int>& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (int b : bytes) {
        // High digit first, with a leading zero kept: 10 becomes "0a" and 255 becomes "ff".
        out += kDigits[(b >> 4) & 15];
        out += kDigits[b & 15];
    }
    return out;
}

std::vector<LedACommand> LedACommands(const AppUnderTest& app, size_t from)
{
    std::vector<LedACommand> out;
    for (const auto& line : Calls(app, "NvAPI_I2CWrite", from)) {
        const std::string data = JournalField(line, "data");
        // The fields are compared as the journal's hex text, so 8 characters are 4 bytes. A line
        // that passes must have a numeric "t", since std::stoll throws on an empty string.
        if (JournalField(line, "dev") == "90" && JournalField(line, "reg") == "00" && data.size() == 8 &&
            data != "00000000" && data != "ffffffff")
            out.push_back({JournalField(line, "gpu") + ":" + data, std::stoll(JournalField(line, "t"))});
    }
    return out;
}

std::vector<std::string> LedACommandTexts(const std::vector<LedACommand>& commands)
{
    std::vector<std::string> out;
    for (const LedACommand& c : commands)
        out.push_back(c.text);
    return out;
}

std::vector<std::string> Calls(const AppUnderTest& app, const std::string& fn, size_t from)
{
    std::vector<std::string> out;
    auto lines = app.JournalLines();
    // from indexes the whole journal, not the matching lines: take JournalLines().size() before an
    // action to see just the calls it causes.
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].find("\"fn\":\"" + fn + "\"") != std::string::npos)
            out.push_back(lines[i]);
    return out;
}

bool WaitCalls(const AppUnderTest& app, const std::string& fn, size_t count, size_t from, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    do {
        if (Calls(app, fn, from).size() >= count)
            return true;
        Pump(50);
    } while (GetTickCount() - start < timeoutMs);
    return false;
}

namespace {

BOOL CALLBACK FindPanelChild(HWND child, LPARAM out)
{
    if (!GetDlgItem(child, IDC_ADV_GPU_SLIDER))
        return TRUE;
    *reinterpret_cast<HWND*>(out) = child;
    return FALSE;
}

} // namespace

HWND FindPanel(HWND main)
{
    HWND found = nullptr;
    // found stays null when no child matches; the callback writes through the pointer passed here.
    EnumChildWindows(main, FindPanelChild, LPARAM(&found));
    return found;
}

bool WaitText(HWND dialog, int id, const std::u16string& text, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    do {
        if (ControlText(dialog, id) == text)
            return true;
        Pump(50);
    } while (GetTickCount() - start < timeoutMs);
    return false;
}

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    // The condition is tested before the time, so it is asked at least once and again after the
    // last pump. done may run many times and should have no side effects.
    while (!done()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Pump(50);
    }
    return true;
}

const char16_t kRunKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char16_t kRunValueName[] = u"BrenvaltoStartUpAutoRun";

std::u16string RunValue()
{
    char16_t text[1100] = {};
    // The last character is kept out of the size, so the zeroed buffer stays terminated. A value
    // of another type or too long for the buffer gives an empty string, like an absent one.
    DWORD size = sizeof text - sizeof(char16_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kRunKey, kRunValueName, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return std::u16string();
    return text;
}

// The result is ignored, so it can be called whether or not the value exists.
void DeleteRunValue() { RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kRunKey, kRunValueName); }

// Saves the key's access list, then replaces it. Failure shows only in Locked(), so a test should
// check that before relying on the lock.
LockedRunKey::LockedRunKey()
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != 0)
        return;
    DWORD size = 0;
    // The first call, with no buffer, fails but reports the size needed for the second.
    RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
    saved_.resize(size);
    if (size && RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, saved_.data(), &size) != 0)
        saved_.clear();
    PSECURITY_DESCRIPTOR deny = nullptr;
    // The deny entry for writing stands before the allow entry because entries are checked in
    // order. Write access here does not include WRITE_DAC, which stays allowed to everyone and
    // lets Unlock put the old list back.
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(u"D:(D;;KW;;;WD)(A;;KA;;;WD)", SDDL_REVISION_1, &deny,
                                                             nullptr)) {
        locked_ = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, deny) == 0;
        LocalFree(deny);
    }
    RegCloseKey(key);
}

// May be called early; the destructor's call then finds locked_ false and does nothing.
void LockedRunKey::Unlock()
{
    if (!locked_)
        return;
    HKEY key = nullptr;
    // Asks for WRITE_DAC alone, since a request that included write access would be refused by the
    // lock itself.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, WRITE_DAC, &key) == 0) {
        if (!saved_.empty())
            RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, saved_.data());
        RegCloseKey(key);
    }
    locked_ = false;
}

void Pump(DWORD ms)
{
    DWORD start = GetTickCount();
    // Runs at least once, so even Pump(0) empties the queue and sleeps 10 ms; the sleep keeps the
    // polling loops from using a full processor.
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    } while (GetTickCount() - start < ms);
}

} // namespace apptest
