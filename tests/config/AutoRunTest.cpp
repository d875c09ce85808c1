/*
 * Exercises the functions that set, query and delete the program's start-up value, working on the
 * real Run key under HKEY_LOCAL_MACHINE, so the tests need write access there. The fixture saves a
 * value it can query and deletes it before each test, then writes it back or deletes what the test
 * left. Results are checked against direct registry calls and against what reg.exe prints, so the
 * functions are not judged by their own answers alone. The last test does not use the fixture: it
 * calls the privilege switch and detects a leaked handle by comparing handle values.
 */
#include <string>

#include "gpu/AutoRun.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/Gtest.h"

using namespace cfgtest;

namespace {

// The returned length excludes the terminator, so the string is built from exactly n characters
// and then quoted. If the call fails, n is 0 and the result is just the two quotes.
std::u16string QuotedProgramPath()
{
    char16_t module[kAutoRunPathChars];
    DWORD n = GetModuleFileNameW(nullptr, module, kAutoRunPathChars);
    return u"\"" + std::u16string(module, n) + u"\"";
}

LONG WriteRawValue(const std::u16string& text)
{
    HKEY key = nullptr;
    // Creating opens the key when it already exists, so this also works after a test has removed
    // the Run key.
    LONG status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAutoRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    // The size is in bytes and counts the terminator: a text of 20 characters is stored as 42
    // bytes.
    status = RegSetValueExW(key, kAutoRunValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    return status;
}

// How many values under the Run key carry our name (case-insensitively, as
// the registry compares them).
int CountOurValues()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAutoRunKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    int count = 0;
    for (DWORD i = 0;; ++i) {
        char16_t name[256];
        // RegEnumValueW overwrites the size with the length of the name it found, so it must be
        // set to the full buffer again on each pass.
        DWORD size = 256;
        if (RegEnumValueW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        count += lstrcmpiW(name, kAutoRunValueName) == 0;
    }
    RegCloseKey(key);
    return count;
}

struct ProcessResult {
    // Keeps this value when the pipe or the process cannot be created, so such a run is not
    // mistaken for exit code 0.
    DWORD exitCode = ~0u;
    std::string output;
};

// Runs Wine's reg.exe with the arguments and collects what it prints.
ProcessResult RunReg(const std::u16string& arguments)
{
    ProcessResult result;
    char16_t system[MAX_PATH];
    UINT n = GetSystemDirectoryW(system, MAX_PATH);
    // The program path is quoted because it may hold spaces. The command is a local string because
    // CreateProcessW may write into the buffer it is given.
    std::u16string command = u"\"" + std::u16string(system, n) + u"\\reg.exe\" " + arguments;

    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return result;
    // Both ends were created inheritable. The child needs only the write end, so the read end is
    // withdrawn before the process starts.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process = {};
    BOOL started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                  &startup, &process);
    // This copy of the write end must be closed before reading. While it stays open the pipe never
    // reports its end, and the read loop would hang after the child exits.
    CloseHandle(writeEnd);
    if (started) {
        char chunk[1024];
        DWORD got = 0;
        while (ReadFile(readEnd, chunk, sizeof(chunk), &got, nullptr) && got)
            result.output.append(chunk, got);
        // Waiting comes after the pipe is drained, since a child that fills the pipe would block
        // on its write and never exit.
        WaitForSingleObject(process.hProcess, 30000);
        GetExitCodeProcess(process.hProcess, &result.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    return result;
}

const std::u16string kRegQuery =
    u"query \"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\" /v BrenvaltoStartUpAutoRun";

// Leaves the Run key as it found it.
class AutoRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hadValue = QueryAutoRunValue(saved, kAutoRunValueChars) == 0;
        // The result is ignored because the value is often absent. Deleting also leaves the Run
        // key in place, which is why the tests then expect answer 2 (no value) and not 1 (no key).
        DeleteAutoRunValue();
    }

    void TearDown() override
    {
        // Runs after a failed ASSERT too, so a test may stop half-way without its own cleanup.
        if (hadValue)
            WriteRawValue(saved);
        else
            DeleteAutoRunValue();
    }

    bool hadValue = false;
    char16_t saved[kAutoRunValueChars] = {};
};

TEST_F(AutoRunTest, SetQueryAndDeleteTheRunValue)
{
    char16_t buffer[kAutoRunValueChars];
    EXPECT_EQ(2, QueryAutoRunValue(buffer, kAutoRunValueChars));

    ASSERT_EQ(ERROR_SUCCESS, SetAutoRunValue());
    ASSERT_EQ(0, QueryAutoRunValue(buffer, kAutoRunValueChars));
    EXPECT_EQ(QuotedProgramPath(), std::u16string(buffer));

    // Another path set before is replaced, and a second set keeps one value.
    ASSERT_EQ(ERROR_SUCCESS, WriteRawValue(u"\"C:\\Other Edition\\brenvalto2.exe\""));
    ASSERT_EQ(ERROR_SUCCESS, SetAutoRunValue());
    ASSERT_EQ(ERROR_SUCCESS, SetAutoRunValue());
    EXPECT_EQ(1, CountOurValues());
    ASSERT_EQ(0, QueryAutoRunValue(buffer, kAutoRunValueChars));
    EXPECT_EQ(QuotedProgramPath(), std::u16string(buffer));

    EXPECT_EQ(ERROR_SUCCESS, DeleteAutoRunValue());
    EXPECT_EQ(2, QueryAutoRunValue(buffer, kAutoRunValueChars));
    EXPECT_EQ(0, CountOurValues());
    // With the value already gone, a second delete reports that and does not count as success.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, DeleteAutoRunValue());
}

TEST_F(AutoRunTest, RegToolSeesTheQuotedPath)
{
    ASSERT_EQ(ERROR_SUCCESS, SetAutoRunValue());
    ProcessResult shown = RunReg(kRegQuery);
    EXPECT_EQ(0u, shown.exitCode) << shown.output;
    EXPECT_NE(std::string::npos, shown.output.find("BrenvaltoStartUpAutoRun"));
    EXPECT_NE(std::string::npos, shown.output.find("REG_SZ"));
    EXPECT_NE(std::string::npos, shown.output.find(Narrow(QuotedProgramPath()))) << shown.output;

    ASSERT_EQ(ERROR_SUCCESS, DeleteAutoRunValue());
    // Once the value is gone, reg.exe must answer with a failing exit code, and its output must no
    // longer hold the path.
    ProcessResult gone = RunReg(kRegQuery);
    EXPECT_NE(0u, gone.exitCode) << gone.output;
    EXPECT_EQ(std::string::npos, gone.output.find(Narrow(QuotedProgramPath()))) << gone.output;
}

// A value fits when its text and terminator fit the caller's characters; a
// path longer than 128 characters (256 bytes) must still be read.
TEST_F(AutoRunTest, QueryTakesValuesUpToTheBuffersSize)
{
    struct Case {
        size_t length;
        DWORD chars;
        int result;
    };
    // The limits come in pairs: 20 characters fit in 21 because the terminator takes one, but not
    // in 20. MAX_PATH + 2 is a path of MAX_PATH characters with its two quotes.
    const Case cases[] = {
        {130, kAutoRunValueChars, 0},
        {MAX_PATH + 2, kAutoRunValueChars, 0},
        {kAutoRunValueChars - 1, kAutoRunValueChars, 0},
        {kAutoRunValueChars, kAutoRunValueChars, 2},
        {20, 21, 0},
        {20, 20, 2},
        {20, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " in " + std::to_string(c.chars));
        // The fixed parts take 9 characters, 4 before the filler and 5 after it. A length of 20
        // therefore gets 11 letters, and no case may be shorter than 9.
        std::u16string text = u"\"C:\\" + std::u16string(c.length - 9, u'p') + u".exe\"";
        ASSERT_EQ(c.length, text.size());
        ASSERT_EQ(ERROR_SUCCESS, WriteRawValue(text));
        // One character longer than the largest size passed in and filled with a marker, so a
        // write beyond c.chars replaces a marker and shows up, even in the full-size cases.
        std::u16string buffer(kAutoRunValueChars + 1, u'#');
        EXPECT_EQ(c.result, QueryAutoRunValue(&buffer[0], c.chars));
        if (c.result == 0) {
            EXPECT_EQ(text, std::u16string(buffer.c_str()));
        }
        // Nothing is written past the caller's characters.
        EXPECT_EQ(std::u16string(kAutoRunValueChars + 1 - c.chars, u'#'), buffer.substr(c.chars));
    }
}

TEST_F(AutoRunTest, QueryWithoutTheRunKeyAnswers1)
{
    // Only a Run key holding nothing else is taken away for this.
    HKEY key = nullptr;
    // The delete in SetUp has made sure that the key exists, so it can be opened here.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAutoRunKey, 0, KEY_READ, &key));
    DWORD subkeys = 0, values = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(key);
    if (subkeys || values)
        GTEST_SKIP() << "the Run key holds other entries";

    ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_LOCAL_MACHINE, kAutoRunKey));
    char16_t buffer[kAutoRunValueChars];
    EXPECT_EQ(1, QueryAutoRunValue(buffer, kAutoRunValueChars));
    // Set and delete create the key again.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, DeleteAutoRunValue());
    // The failed delete above has created the key again, so the answer moves from 1 to 2.
    EXPECT_EQ(2, QueryAutoRunValue(buffer, kAutoRunValueChars));
}

} // namespace

// The privilege switch before the start-with-Windows value: a known name
// answers 1, an unknown one 0, and neither leaves the token open.
TEST(AutoRun, ProcessPrivilegeClosesItsTokenOnEveryPath)
{
    EXPECT_EQ(1, SetProcessPrivilege(u"SeDebugPrivilege", 1));
    EXPECT_EQ(1, SetProcessPrivilege(u"SeDebugPrivilege", 0));
    // Handle slots are reused lowest first: a token left open takes the
    // slot the next handle would get.
    HANDLE first = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, first);
    CloseHandle(first);
    // Several failing calls in a row, so that even one leaked handle per call would occupy the
    // slot remembered in first.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(0, SetProcessPrivilege(u"SeNoSuchPrivilege", 1));
    EXPECT_EQ(0, SetProcessPrivilege(nullptr, 1));
    HANDLE next = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Compares handle values only, as first is already closed. The check needs nothing else in the
    // process to open or close handles between the two events.
    EXPECT_EQ(first, next);
    CloseHandle(next);
}
