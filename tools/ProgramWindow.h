// Shared by the tools that start a program and watch its window.
#pragma once
#include <string>

#include "framework/WinePath.h"

namespace tools {

struct WindowSearch {
    DWORD pid;
    HWND found;
};

inline BOOL CALLBACK MatchProgramWindow(HWND hwnd, LPARAM lp)
{
    auto* search = reinterpret_cast<WindowSearch*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner == search->pid && IsWindowVisible(hwnd) && !GetWindow(hwnd, GW_OWNER)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The program's first visible top-level window, or null.
inline HWND FindProgramWindow(DWORD pid)
{
    WindowSearch search = {pid, nullptr};
    EnumWindows(MatchProgramWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A path from the command line as Windows sees it: UTF-8, and a Unix path
// under Wine's Z: drive.
inline std::u16string WindowsPathArg(const char* text)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::u16string path(n > 0 ? n - 1 : 0, u'\0');
    if (n > 1)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, &path[0], n);
    return WindowsPathFromUnix(path);
}

} // namespace tools
