// The tests' stand-in for restarting Windows, linked into a build of the
// program that the dual-BIOS tests install: each call adds a line to
// "restart.log" beside the program, and a "restart.refuse" there makes it
// answer as a Windows that refused. No test ever ends its session.
#include "app3/SystemRestart.h"

#include <string>

#include "framework/WinHeaders.h"

bool RestartWindows()
{
    char16_t path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::u16string folder(path, n);
    folder.erase(folder.find_last_of(u'\\') + 1);
    HANDLE log = CreateFileW((folder + u"restart.log").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                             OPEN_ALWAYS, 0, nullptr);
    if (log != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(log, "restart\n", 8, &written, nullptr);
        CloseHandle(log);
    }
    return GetFileAttributesW((folder + u"restart.refuse").c_str()) == INVALID_FILE_ATTRIBUTES;
}
