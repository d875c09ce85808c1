// Stands in for NVIDIA's flashing tool in the tests, installed into the
// program's BIOS folder under the name the program looks for. It keeps the
// simulated card's BIOS image in a file beside itself and does what the
// files there say:
//   nvflash.image  the card's image; "--save NAME" copies it to NAME in the
//                  folder it runs in (nothing without it), "NAME ..." takes
//                  NAME from there as the new image
//   nvflash.wait   milliseconds to take first (decimal)
//   nvflash.exit   the exit code, after the work is done (decimal, else 0)
// Every run adds a line to nvflash.log: its arguments from the first (its
// own name) on, a tab, and the folder it ran in (UTF-8).
#include <cstdlib>
#include <string>

#include "framework/WinHeaders.h"
#include "tests/tools/StandInFiles.h"

namespace {

std::string Utf8(const std::u16string& text)
{
    if (text.empty())
        return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::u16string OwnFolder()
{
    char16_t path[4096] = {};
    GetModuleFileNameW(nullptr, path, ARRAYSIZE(path));
    std::u16string folder = path;
    return folder.substr(0, folder.rfind(u'\\') + 1);
}

void Append(const std::u16string& name, const std::string& line)
{
    HANDLE file = CreateFileW(name.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, line.data(), DWORD(line.size()), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

extern "C" int wmain(int argc, char16_t** argv)
{
    const std::u16string own = OwnFolder();
    char16_t current[4096] = {};
    GetCurrentDirectoryW(ARRAYSIZE(current), current);
    std::string args;
    for (int i = 0; i < argc; ++i)
        args += (i ? " " : "") + Utf8(argv[i]);
    Append(own + u"nvflash.log", args + "\t" + Utf8(current) + "\n");

    std::string text;
    if (ReadWhole(own + u"nvflash.wait", text))
        Sleep(DWORD(strtoul(text.c_str(), nullptr, 10)));

    std::string image;
    if (argc >= 3 && std::u16string(argv[1]) == u"--save") {
        if (ReadWhole(own + u"nvflash.image", image))
            WriteWhole(argv[2], image);
    } else if (argc >= 2) {
        if (!ReadWhole(argv[1], image))
            return 2;
        WriteWhole(own + u"nvflash.image", image);
    }

    text.clear();
    return ReadWhole(own + u"nvflash.exit", text) ? int(strtol(text.c_str(), nullptr, 10)) : 0;
}
