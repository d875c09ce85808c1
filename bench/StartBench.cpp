// startbench PROGRAM IDLE_SECONDS
// Starts PROGRAM, measures the time to its first visible top-level window,
// then the CPU time it uses while idle for IDLE_SECONDS, closes it and
// prints "startup_ms=<n> idle_cpu_percent=<x>".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/ProgramWindow.h"

namespace {

unsigned long long CpuTime100ns(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    auto value = [](const FILETIME& f) { return (static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
    return value(kernel) + value(user);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: startbench PROGRAM IDLE_SECONDS\n");
        return 2;
    }
    std::u16string program = tools::WindowsPathArg(argv[1]);
    int idle = atoi(argv[2]);
    std::u16string folder = program.substr(0, program.find_last_of(u'\\'));
    std::u16string command = u"\"" + program + u"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    LARGE_INTEGER frequency, start, shown;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) {
        fprintf(stderr, "startbench: cannot start %s\n", argv[1]);
        return 1;
    }
    HWND window = nullptr;
    while (!window && WaitForSingleObject(pi.hProcess, 5) == WAIT_TIMEOUT)
        window = tools::FindProgramWindow(pi.dwProcessId);
    QueryPerformanceCounter(&shown);
    if (!window) {
        fprintf(stderr, "startbench: no window\n");
        return 1;
    }
    double startupMs = double(shown.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart);
    Sleep(2000); // let the start-up work settle before measuring idle
    unsigned long long before = CpuTime100ns(pi.hProcess);
    Sleep(static_cast<DWORD>(idle) * 1000);
    unsigned long long after = CpuTime100ns(pi.hProcess);
    double percent = idle > 0 ? double(after - before) / (double(idle) * 1e7) * 100.0 : 0.0;
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    printf("startup_ms=%.0f idle_cpu_percent=%.3f\n", startupMs, percent);
    return 0;
}
