// Stands in for the web browser in the tests: registered as the handler of
// a URL scheme in the test's Wine prefix, it leaves the address it was
// handed in UrlStandIn.args beside itself and opens nothing.
#include <string>

#include "framework/WinHeaders.h"
#include "tests/tools/StandInFiles.h"

extern "C" int wmain(int argc, char16_t** argv)
{
    char16_t path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::u16string folder(path, n);
    folder.erase(folder.find_last_of(u'\\') + 1);
    WriteWhole(folder + u"UrlStandIn.args", JoinArguments(argc, argv));
    return 0;
}
