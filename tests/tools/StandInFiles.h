// What the stand-in tools share: whole files in and out of the folder they
// run in, and their arguments as one line of plain text.
#pragma once
#include <string>

#include "framework/WinHeaders.h"

inline bool ReadWhole(const std::u16string& name, std::string& text)
{
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0)
        text.append(buffer, n);
    CloseHandle(file);
    return true;
}

inline bool WriteWhole(const std::u16string& name, const std::string& text)
{
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == text.size();
}

// Arguments 1 on, separated by blanks; characters beyond ASCII as '?'.
inline std::string JoinArguments(int argc, char16_t** argv)
{
    std::string args;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            args += ' ';
        for (const char16_t* c = argv[i]; *c; ++c)
            args += char(*c < 0x80 ? *c : '?');
    }
    return args;
}
