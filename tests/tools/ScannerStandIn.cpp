// Stands in for the board maker's clock scanners ("Scanner.exe" and
// "Scanner30.exe") in the tests: one program installed under both names.
// It runs in the folder it was started in; its files there carry the name it
// was started by (<name> is "Scanner" or "Scanner30"):
//   <name>.pid     written first: its process id (decimal)
//   <name>.args    its command-line arguments
//   <name>.wait    milliseconds to take before the answer (decimal)
//   <name>.answer  copied to Data.txt; without it no Data.txt is written
//   <name>.done    written last, when it ran to its end
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/WinHeaders.h"
#include "tests/tools/StandInFiles.h"

namespace {

// "Scanner30" from "Scanner30.exe", "C:\x\Scanner30" or "Scanner30".
std::u16string BaseName(const char16_t* path)
{
    std::u16string name(path);
    size_t slash = name.find_last_of(u"\\/");
    if (slash != std::u16string::npos)
        name.erase(0, slash + 1);
    size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos)
        name.erase(dot);
    return name;
}

} // namespace

extern "C" int wmain(int argc, char16_t** argv)
{
    // Off the interpreter's console, so that ending the interpreter alone
    // leaves it running, as it would a tool with a window of its own.
    FreeConsole();
    const std::u16string name = argc > 0 ? BaseName(argv[0]) : u"Scanner";
    WriteWhole(name + u".pid", std::to_string(GetCurrentProcessId()));
    const std::string args = JoinArguments(argc, argv);
    WriteWhole(name + u".args", args);
    // Something on standard output, which the first scanner's command line
    // sends to Log.txt.
    printf("%s scanning\n", std::string(name.begin(), name.end()).c_str());
    fflush(stdout);
    std::string wait;
    if (ReadWhole(name + u".wait", wait))
        Sleep(DWORD(strtoul(wait.c_str(), nullptr, 10)));
    std::string answer;
    if (ReadWhole(name + u".answer", answer))
        WriteWhole(u"Data.txt", answer);
    WriteWhole(name + u".done", "1");
    return 0;
}
