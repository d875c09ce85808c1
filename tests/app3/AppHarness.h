// Runs brenvalto3 or brenvalto2 as a user would, from a private copy of its
// installation folder, against a scenario of the simulated driver, and drives
// its windows from outside: finds them, reads their texts, presses their
// buttons.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "framework/WinHeaders.h"

namespace apptest {

// Each program is installed from its own folder (BRV_DIST, BRV_DIST2).
enum class Program { Brenvalto3, Brenvalto2 };

class AppUnderTest {
public:
    explicit AppUnderTest(Program program = Program::Brenvalto3);
    ~AppUnderTest(); // ends a program still running, by its process handle

    Program Which() const { return program_; }
    // The program's message box: the text static and the OK, No and Close
    // buttons; the main window's close button.
    int MessageTextId() const;
    int MessageOkId() const;
    int MessageNoId() const;
    int MessageCloseId() const;
    int CloseButtonId() const;

    // A new installation folder (a copy of the built one) for this program.
    bool Install();
    const std::u16string& Folder() const { return folder_; }
    // Writes a file into the installation folder.
    bool WriteFile(const std::u16string& name, const std::string& text);
    std::string ReadFile(const std::u16string& name) const;

    // Starts the program from the folder with this scenario text (empty: the
    // simulator's built-in one); the journal goes to Journal().
    bool Start(const std::string& scenario = std::string());
    DWORD ProcessId() const { return pi_.dwProcessId; }
    // True when the program ended within the time; its exit code in *code.
    bool WaitExit(DWORD timeoutMs, DWORD* code = nullptr);

    // Visible top-level windows of the process.
    std::vector<HWND> Windows() const;
    // The first visible top-level window whose caption is caption (any when
    // null), waiting up to timeoutMs.
    HWND WaitWindow(const char16_t* caption, DWORD timeoutMs) const;
    // A message box of the program showing this text, waiting up to timeoutMs.
    HWND WaitMessageBox(const char16_t* text, DWORD timeoutMs) const;

    std::vector<std::string> JournalLines() const;
    std::u16string JournalPath() const { return folder_ + u"\\journal.jsonl"; }

private:
    Program program_;
    std::u16string folder_;
    PROCESS_INFORMATION pi_ = {};
};

// The main window's caption, and how long a test waits for a window.
constexpr char16_t kMainCaption[] = u"Brenvalto";
constexpr DWORD kWindowWait = 20000;

// Installs the program, writes the configuration file configName (when
// given) and starts it against the scenario; its main window, or null.
HWND StartWith(AppUnderTest& app, const std::string& scenario = std::string(),
               const char16_t* configName = nullptr, const std::string& config = std::string());

// A card outside the model list, so tuned through P-states 2.0 (graphics
// offset -200..1000 MHz, memory -500..1000, over-voltage 0..100 mV, none
// applied) with a power policy of 50..110 % (default 100) and a thermal
// target of 65..92 C (default 83); its configuration file's name.
extern const char kTuningCardScenario[];
extern const char16_t kTuningCardConfig[];

// Section "Brenvalto" of a normal start: "Initialized=1", the given lines
// ("Key=Value\r\n" each), then at 0 each option the settings page reads
// that the lines leave out (a missing one is told at start and waits).
std::string ProgramSection(const std::string& lines = std::string());

// A fan section of a configuration file: both fans' modes and speeds and
// the straight step curve (columns 1 to 10, rows 9 down to 0) for both.
std::string FanKeys(const std::string& section, int mode1, int speed1, int mode2 = 0, int speed2 = 0);

// The value of key in [section] of a configuration file's text ("" when
// absent).
std::string KeyValue(const std::string& file, const std::string& section, const std::string& key);
// The journal lines of calls of fn from line `from` on.
std::vector<std::string> Calls(const AppUnderTest& app, const std::string& fn, size_t from = 0);
// A string or number field of a journal line ("" when absent).
std::string JournalField(const std::string& line, const std::string& name);
// The generation-A controller's 4-byte commands (to 0x90, register 0)
// since journal line from, as "gpu:bytes" with their times; the status
// queries (the probes' zeros, the remote state reader's FF bytes) left out.
struct LedACommand {
    std::string text;
    long long t;
};
std::vector<LedACommand> LedACommands(const AppUnderTest& app, size_t from);
std::vector<std::string> LedACommandTexts(const std::vector<LedACommand>& commands);
// Bytes (0-255 each) as the journal writes them: two lower-case hex digits
// a byte.
std::string HexOf(const std::vector<int>& bytes);
// Waits until the journal holds at least count calls of fn after from.
bool WaitCalls(const AppUnderTest& app, const std::string& fn, size_t count, size_t from,
               DWORD timeoutMs = kWindowWait);
// The tuning panel: the main window's child dialog holding the graphics
// slider; null when there is none.
HWND FindPanel(HWND main);
// Waits until a dialog's control shows text.
bool WaitText(HWND dialog, int id, const std::u16string& text, DWORD timeoutMs = kWindowWait);

// Ends the program with its close button and expects it to exit with 0.
void CloseNormally(AppUnderTest& app, HWND main);
// How many lines contain part.
size_t Count(const std::vector<std::string>& lines, const std::string& part);

// The text of a dialog's control.
std::u16string ControlText(HWND dialog, int id);
// Presses a dialog's button as a click does (BN_CLICKED to the dialog).
void PressButton(HWND dialog, int id);
// A press and release of the left mouse button at (x, y) of a dialog's
// control, for controls that act on their click listener.
void MouseClick(HWND dialog, int id, int x = 5, int y = 5);
// The child dialog of main holding controls id1 and id2 (a page), or null.
HWND FindPageWith(HWND main, int id1, int id2);
// Enter and Escape on a page's control, and IDOK and IDCANCEL to the page,
// leave the page shown.
void ExpectKeysKeepPage(HWND page, int controlId);
// Waits, serving messages, until done() holds; false after timeoutMs.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 10000);

// The start-with-Windows value under the machine's Run key ("" when
// absent), and its removal.
std::u16string RunValue();
void DeleteRunValue();
extern const char16_t kRunKey[];
extern const char16_t kRunValueName[];

// While it lives nobody may set a value under the Run key, as on a machine
// whose policy keeps programs out of the start-up list.
class LockedRunKey {
public:
    LockedRunKey();
    ~LockedRunKey() { Unlock(); }
    LockedRunKey(const LockedRunKey&) = delete;
    LockedRunKey& operator=(const LockedRunKey&) = delete;
    bool Locked() const { return locked_; }
    void Unlock();

private:
    std::vector<BYTE> saved_;
    bool locked_ = false;
};

// Serves this thread's messages for ms (the program's windows live in
// another process; this only keeps waits from starving our own queue).
void Pump(DWORD ms);

} // namespace apptest
