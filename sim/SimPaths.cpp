/*
 * Wraps the Windows calls that read environment variables, convert UTF-16 to UTF-8 and load whole
 * files.
 */
#include "sim/SimPaths.h"

#include <vector>

namespace sim {

std::u16string EnvVar(const char16_t* name)
{
    DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return std::u16string();
    std::vector<char16_t> buffer(size);
    // The first call counts the terminator, this one does not: "abc" gives 4, then 3. A result of
    // size or more means the value grew in between, and it is treated as unset.
    DWORD n = GetEnvironmentVariableW(name, buffer.data(), size);
    if (n == 0 || n >= size)
        return std::u16string();
    return std::u16string(buffer.data(), n);
}

std::string Utf8(const std::u16string& text)
{
    // The conversion call fails on a length of 0.
    if (text.empty())
        return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

bool ReadTextFile(const std::u16string& windowsPath, std::string& text)
{
    HANDLE file = CreateFileW(windowsPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    text.clear();
    char buffer[4096];
    DWORD got = 0;
    bool ok = true;
    // A successful read of 0 bytes marks the end of the file.
    while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr)) && got > 0)
        text.append(buffer, got);
    CloseHandle(file);
    return ok;
}

} // namespace sim
