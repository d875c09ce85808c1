// wincap PROGRAM OUT.png [SETTLE_MS]
// Starts a program, waits for its first visible top-level window, saves a
// picture of that window as PNG, closes it with WM_CLOSE and waits for the
// program to end. Exit code 0 only when all of that worked and the program
// ended by itself with code 0.
#include "framework/gdiplus/Image.h"

#include "tools/ProgramWindow.h"

#include <cstdio>
#include <string>

namespace {

// Copies the window's rectangle from the screen, not from the window itself, so anything lying
// over the window lands in the picture too.
bool SavePng(HWND hwnd, const std::u16string& file)
{
    RECT rc;
    GetWindowRect(hwnd, &rc);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0)
        return false;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY);
    // The bitmap has to leave the DC before GDI+ may read it or DeleteObject can free it.
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);

    bool ok = false;
    ULONG_PTR token = gfx::GdiplusSession::Startup();
    if (token) {
        // The temporary Bitmap dies at the end of this statement, before Shutdown; GDI+ objects
        // must not outlive their session.
        ok = gfx::Bitmap::FromHBITMAP(bmp).SavePng(file) == Gdiplus::Ok;
        gfx::GdiplusSession::Shutdown(token);
    }
    DeleteObject(bmp);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: wincap PROGRAM OUT.png [SETTLE_MS]\n");
        return 2;
    }
    std::u16string program = tools::WindowsPathArg(argv[1]);
    std::u16string out = tools::WindowsPathArg(argv[2]);
    DWORD settle = argc > 3 ? static_cast<DWORD>(atoi(argv[3])) : 1500;

    std::u16string folder = program.substr(0, program.find_last_of(u"\\"));
    // The quotes keep a path with spaces together as one argument. CreateProcessW may write into
    // the command line, so it gets a modifiable buffer.
    std::u16string command = u"\"" + program + u"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &si, &pi)) {
        fprintf(stderr, "wincap: cannot start %s (error %u)\n", argv[1], static_cast<unsigned>(GetLastError()));
        return 1;
    }

    HWND window = nullptr;
    // Up to 300 rounds of 100 ms, about 30 seconds. The wait is also the pause between two
    // searches, and it ends the loop early when the process exits before showing a window.
    for (int i = 0; i < 300 && !window; ++i) {
        if (WaitForSingleObject(pi.hProcess, 100) == WAIT_OBJECT_0)
            break;
        window = tools::FindProgramWindow(pi.dwProcessId);
    }
    int rc = 1;
    if (!window) {
        fprintf(stderr, "wincap: the program showed no window\n");
        TerminateProcess(pi.hProcess, 1);
    } else {
        // Time for the window to finish its first drawing; 1500 ms unless the command line says
        // otherwise.
        Sleep(settle);
        bool saved = SavePng(window, out);
        if (!saved)
            fprintf(stderr, "wincap: could not save %s\n", argv[2]);
        // Sent even after a failed save, so the program is still closed in the normal way; the
        // failure is kept in saved for the exit code.
        PostMessageW(window, WM_CLOSE, 0, 0);
        // After 15 seconds the program is killed, and rc stays 1.
        if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0) {
            fprintf(stderr, "wincap: the program did not end after WM_CLOSE\n");
            TerminateProcess(pi.hProcess, 1);
        } else {
            DWORD code = 1;
            GetExitCodeProcess(pi.hProcess, &code);
            if (code != 0)
                fprintf(stderr, "wincap: the program ended with code %u\n", static_cast<unsigned>(code));
            rc = saved && code == 0 ? 0 : 1;
        }
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return rc;
}
