// Stands in for the board maker's NvLink tool in the tests. It runs in the
// folder it was started in, and does what the files a test put there say:
//   NvLink.wait    milliseconds to take before anything else (decimal)
//   NvLink.answer  copied to NvLink.txt; without it no NvLink.txt is written
// and it leaves its command-line arguments in NvLink.args.
#include <cstdlib>
#include <string>

#include "framework/WinHeaders.h"
#include "tests/tools/StandInFiles.h"

extern "C" int wmain(int argc, char16_t** argv)
{
    const std::string args = JoinArguments(argc, argv);
    std::string wait;
    if (ReadWhole(u"NvLink.wait", wait))
        Sleep(DWORD(strtoul(wait.c_str(), nullptr, 10)));
    WriteWhole(u"NvLink.args", args);
    std::string answer;
    if (ReadWhole(u"NvLink.answer", answer))
        WriteWhole(u"NvLink.txt", answer);
    return 0;
}
