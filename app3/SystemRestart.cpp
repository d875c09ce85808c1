/*
 * Turns on the shutdown privilege in the process token, then asks Windows for a planned reboot.
 */
#include "app3/SystemRestart.h"

#include "framework/WinHeaders.h"

bool RestartWindows()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return false;
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // AdjustTokenPrivileges also returns TRUE when the token lacks the privilege and then sets
    // ERROR_NOT_ALL_ASSIGNED, so GetLastError has to be read right after it, before CloseHandle.
    bool enabled = LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid) &&
                   AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
                   GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    if (!enabled)
        return false;
    // No forced close: a program with unsaved work gets its say.
    return ExitWindowsEx(EWX_REBOOT, SHTDN_REASON_MAJOR_HARDWARE | SHTDN_REASON_MINOR_RECONFIG |
                                         SHTDN_REASON_FLAG_PLANNED) != FALSE;
}
