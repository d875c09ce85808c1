/*
 * Chooses the flashing tool that suits the running Windows, keeps the folder the image passes
 * through and runs the tool to its end. The tool path and the working folder path are both built
 * from the program's folder. BiosWorkFolder has to be prepared before use and clears itself away
 * when destroyed. RunFlashTool turns the arguments into one command line and waits on the calling
 * thread, handing arriving messages to serve. Failures come back as false, an empty string or -1;
 * nothing here shows a message.
 */
#include "framework/WinHeaders.h"
#include "app2/BiosTool.h"

namespace brv2 {

const char16_t kBiosImageName[] = u"backup.rom";

int IsRunningOnWow64()
{
    using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
    // kernel32 is already loaded in every process, and GetModuleHandleW adds no reference, so
    // there is nothing to release.
    HMODULE kernel = GetModuleHandleW(u"kernel32.dll");
    auto isWow64 = kernel ? reinterpret_cast<IsWow64ProcessFn>(GetProcAddress(kernel, "IsWow64Process")) : nullptr;
    if (!isWow64)
        return 0;
    BOOL wow64 = FALSE;
    if (!isWow64(GetCurrentProcess(), &wow64))
        return 0;
    return wow64 ? 1 : 0;
}

bool IsWindows64Bit()
{
#if defined(_WIN64)
    return true;
#else
    return IsRunningOnWow64() != 0;
#endif
}

std::u16string ProgramFileFolder()
{
    // Grown until the whole name fits: a cut name would name another folder.
    std::u16string path(MAX_PATH, u'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, &path[0], DWORD(path.size()));
        if (n == 0)
            return std::u16string();
        // A cut name returns the buffer size itself, so only a smaller n is whole: with 260
        // characters of room, 259 is accepted and 260 makes the buffer 520.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        // Doubling from 260 reaches 33280, more than the longest path Windows takes; a name still
        // cut there gives an empty result instead of a loop without end.
        if (path.size() >= 32768)
            return std::u16string();
        path.resize(path.size() * 2);
    }
    const size_t slash = path.rfind(u'\\');
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

std::u16string FlashToolPath(const std::u16string& programFolder)
{
    // The bitness of Windows decides, not that of this program: a 32-bit build under WOW64 also
    // gets nvflash64.exe.
    return programFolder + (IsWindows64Bit() ? u"\\BIOS\\nvflash64.exe" : u"\\BIOS\\nvflash32.exe");
}

std::u16string BiosWorkFolderPath(const std::u16string& programFolder) { return programFolder + u"\\BiosWork"; }

namespace {

// Everything inside folder; a linked folder is unlinked, not entered.
bool EmptyFolder(const std::u16string& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + u"\\*").c_str(), &found);
    // Nothing found counts as already empty; any other error means the contents are unknown, so it
    // is a failure.
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    // One failure does not stop the loop. The call stands left of "&& ok" below so that it still
    // runs once ok is false.
    bool ok = true;
    do {
        const std::u16string name = found.cFileName;
        if (name == u"." || name == u"..")
            continue;
        const std::u16string path = folder + u"\\" + name;
        const DWORD attributes = found.dwFileAttributes;
        // Windows refuses to delete a read-only file, so the attribute goes first.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributesW(path.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                ok = EmptyFolder(path) && ok;
            // On a linked folder this removes the link alone and leaves its target as it was; a
            // real folder must have been emptied just before.
            ok = RemoveDirectoryW(path.c_str()) && ok;
        } else {
            ok = DeleteFileW(path.c_str()) && ok;
        }
    } while (FindNextFileW(search, &found));
    // Closed before returning, because an open search holds the folder and the caller's
    // RemoveDirectoryW would fail.
    FindClose(search);
    return ok;
}

}  // namespace

bool BiosWorkFolder::Prepare()
{
    const DWORD attributes = GetFileAttributesW(m_path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))) {
        // Not a folder of ours: a file or a link standing in its place goes.
        SetFileAttributesW(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!((attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(m_path.c_str())
                                                       : DeleteFileW(m_path.c_str())))
            return false;
    }
    if (!CreateDirectoryW(m_path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    return EmptyFolder(m_path);
}

void BiosWorkFolder::Remove()
{
    // Also called by the destructor, so a missing folder is normal and a second call does nothing.
    // A plain file in its place is left alone.
    const DWORD attributes = GetFileAttributesW(m_path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        EmptyFolder(m_path);
    RemoveDirectoryW(m_path.c_str());
}

bool RegularFileSize(const std::u16string& path, unsigned long long& size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

std::u16string CommandLineOf(const std::vector<std::u16string>& arguments)
{
    std::u16string line;
    for (const std::u16string& argument : arguments) {
        if (!line.empty())
            line += u' ';
        // An empty argument needs its quotes too, or it would vanish from the line.
        if (!argument.empty() && argument.find_first_of(u" \t\n\v\"") == std::u16string::npos) {
            line += argument;
            continue;
        }
        // Backslashes count only before a quote: doubled there, and before
        // the closing quote.
        line += u'"';
        size_t backslashes = 0;
        for (char16_t c : argument) {
            if (c == u'\\') {
                ++backslashes;
                continue;
            }
            // One backslash before a quote becomes three, so the parser reads a backslash and a
            // literal quote; backslashes before any other character stay as they are.
            line.append(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
            backslashes = 0;
            line += c;
        }
        line.append(backslashes * 2, u'\\');
        line += u'"';
    }
    return line;
}

long long RunFlashTool(const std::u16string& tool, const std::vector<std::u16string>& arguments,
                       const std::u16string& folder, const std::function<void()>& serve)
{
    std::u16string command = CommandLineOf(arguments);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // The program has no console, so the tool gets one of its own, where it
    // may ask the user to confirm.
    if (!CreateProcessW(tool.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process))
        return -1;
    CloseHandle(process.hThread);
    for (;;) {
        const DWORD woken = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, INFINITE, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0)
            break;
        // With one handle, this value means input has arrived. serve has to take the messages off
        // the queue, since this wait replaces the normal message loop.
        if (woken == WAIT_OBJECT_0 + 1) {
            if (serve)
                serve();
            continue;
        }
        // The tool is never left running behind our back: wait without
        // the messages.
        WaitForSingleObject(process.hProcess, INFINITE);
        break;
    }
    DWORD code = 0;
    // STILL_ACTIVE (259) counts as no result. The wider return type keeps an exit code of
    // 0xFFFFFFFF, returned as 4294967295, apart from -1.
    const bool ended = GetExitCodeProcess(process.hProcess, &code) && code != STILL_ACTIVE;
    CloseHandle(process.hProcess);
    return ended ? static_cast<long long>(code) : -1;
}

}  // namespace brv2
