// startbench PROGRAM IDLE_SECONDS [click:ID | command:ID]
// Starts PROGRAM, measures the time to its first visible top-level window,
// then the CPU time it uses while idle for IDLE_SECONDS, closes it and
// prints "startup_ms=<n> idle_cpu_percent=<x>". With a third argument it
// first presses the main window's button ID, with the mouse (click:) or by
// its command (command:), e.g. to open a page before idling.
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

struct ButtonSearch {
    DWORD pid;
    int id;
    HWND owner, button;
};

BOOL CALLBACK FindButtonWindow(HWND hwnd, LPARAM lp)
{
    auto* s = reinterpret_cast<ButtonSearch*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner != s->pid || !GetDlgItem(hwnd, s->id))
        return TRUE;
    s->owner = hwnd;
    s->button = GetDlgItem(hwnd, s->id);
    return FALSE;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: startbench PROGRAM IDLE_SECONDS [click:ID | command:ID]\n");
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
    if (argc > 3) {
        std::string press = argv[3];
        int id = atoi(press.substr(press.find(':') + 1).c_str());
        // The button's window: the first top-level window of the program
        // that has it (the first shown may be another).
        // (it may come later: a loaded machine).
        ButtonSearch search = {pi.dwProcessId, id, window, GetDlgItem(window, id)};
        for (int i = 0; !search.button && i < 300; ++i) {
            EnumWindows(FindButtonWindow, LPARAM(&search));
            if (!search.button)
                Sleep(100);
        }
        HWND button = search.button;
        window = search.owner;
        if (press.rfind("command:", 0) == 0) {
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(button));
        } else {
            PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
            PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        }
        Sleep(2000);
        char caption[128] = "";
        GetWindowTextA(window, caption, sizeof(caption));
        printf("pressed=%d window=\"%s\"\n", button ? id : 0, caption);
        fflush(stdout);
    }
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
