/*
 * Reads, writes and deletes the machine-wide registry value that starts the program at logon, and
 * switches privileges in the process token. The functions share no state: each opens its own key
 * or token and closes it before returning. Query and privilege results are small codes of their
 * own, while writing and deleting pass system error codes through.
 */
#include "gpu/AutoRun.h"

#include <string>

int QueryAutoRunValue(char16_t* buffer, DWORD chars)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAutoRunKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 1;
    // Stands for every failure past this point; only a terminated string in the buffer turns it
    // into 0.
    int result = 2;
    if (buffer && chars > 0) {
        DWORD type = 0;
        // Goes in as the buffer's size and comes back as the size of the data; data too long for
        // the buffer fails the query.
        DWORD bytes = chars * sizeof(char16_t);
        LONG status = RegQueryValueExW(key, kAutoRunValueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
        if (status == ERROR_SUCCESS && type == REG_SZ) {
            // Stored data need not end in a terminator; add one when there is room.
            DWORD n = bytes / sizeof(char16_t);
            if (n > 0 && buffer[n - 1] == u'\0')
                result = 0;
            else if (n < chars) {
                buffer[n] = u'\0';
                result = 0;
            }
        }
    }
    RegCloseKey(key);
    return result;
}

LONG SetAutoRunValue()
{
    char16_t path[kAutoRunPathChars];
    // A path that does not fit returns the full buffer size, so 1023 characters is the longest
    // accepted.
    DWORD n = GetModuleFileNameW(nullptr, path, kAutoRunPathChars);
    if (n == 0)
        return static_cast<LONG>(GetLastError());
    // A cut path would start some other file.
    if (n >= kAutoRunPathChars)
        return ERROR_INSUFFICIENT_BUFFER;
    std::u16string value = u"\"" + std::u16string(path, n) + u"\"";
    HKEY key = nullptr;
    LONG status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAutoRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    // The size is in bytes and includes the terminator, hence size() + 1.
    status = RegSetValueExW(key, kAutoRunValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    return status;
}

LONG DeleteAutoRunValue()
{
    HKEY key = nullptr;
    // Creates the key when it is missing, so a missing value is reported by RegDeleteValueW in
    // either case.
    LONG status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAutoRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    status = RegDeleteValueW(key, kAutoRunValueName);
    RegCloseKey(key);
    return status;
}

int SetProcessPrivilege(const char16_t* name, int enable)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return 0;
    LUID id = {};
    if (!name || !LookupPrivilegeValueW(nullptr, name, &id)) {
        CloseHandle(token);
        return 0;
    }
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Luid = id;
    // An enable other than 1, such as 2, disables.
    privileges.Privileges[0].Attributes = enable == 1 ? SE_PRIVILEGE_ENABLED : 0;
    AdjustTokenPrivileges(token, FALSE, &privileges, sizeof privileges, nullptr, nullptr);
    CloseHandle(token);
    return 1;
}
