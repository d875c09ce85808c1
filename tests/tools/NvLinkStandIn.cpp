// Stands in for the board maker's NvLink tool in the tests. It runs in the
// folder it was started in, and does what the files a test put there say:
//   NvLink.wait    milliseconds to take before anything else (decimal)
//   NvLink.answer  copied to NvLink.txt; without it no NvLink.txt is written
// and it leaves its command-line arguments in NvLink.args.
#include <cstdlib>
#include <string>

#include "framework/WinHeaders.h"

namespace {

bool ReadWhole(const char16_t* name, std::string& text)
{
    HANDLE file = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0)
        text.append(buffer, n);
    CloseHandle(file);
    return true;
}

void WriteWhole(const char16_t* name, const std::string& text)
{
    HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
}

} // namespace

extern "C" int wmain(int argc, char16_t** argv)
{
    std::string args;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            args += ' ';
        for (const char16_t* c = argv[i]; *c; ++c)
            args += char(*c < 0x80 ? *c : '?');
    }
    std::string wait;
    if (ReadWhole(u"NvLink.wait", wait))
        Sleep(DWORD(strtoul(wait.c_str(), nullptr, 10)));
    WriteWhole(u"NvLink.args", args);
    std::string answer;
    if (ReadWhole(u"NvLink.answer", answer))
        WriteWhole(u"NvLink.txt", answer);
    return 0;
}
