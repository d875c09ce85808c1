/*
 * Runs a command line through the system's interpreter, reports its end to a window and can end it
 * with its descendants. The process handle from StartOcTool links the three functions: WatchOcTool
 * duplicates it for a waiting thread, and EndOcTool uses it as the root of a process tree. That
 * tree is a list grown from repeated snapshots of the process table. Nothing is shared between
 * calls, and the caller closes the handles it is given.
 */
#include "app3/OcTools.h"

#include <shellapi.h>
#include <tlhelp32.h>

#include <vector>

namespace {

// Allocated by WatchOcTool and owned by the thread once that has started; process is the
// duplicated handle.
struct Watch {
    HANDLE process;
    HWND window;
    UINT message;
    WPARAM wParam;
};

// The message also comes after EndOcTool, since a terminated process satisfies the wait too.
// Posting lets the thread finish without waiting for the window.
DWORD WINAPI WatchThread(void* argument)
{
    Watch* watch = static_cast<Watch*>(argument);
    WaitForSingleObject(watch->process, INFINITE);
    CloseHandle(watch->process);
    PostMessageW(watch->window, watch->message, watch->wParam, 0);
    delete watch;
    return 0;
}

uint64_t CreationTime(HANDLE process)
{
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    // Both halves form one 64-bit count, so times compare as plain numbers; 0 stands for unknown.
    return uint64_t(created.dwHighDateTime) << 32 | created.dwLowDateTime;
}

struct Member {
    DWORD id;
    uint64_t created;
    // Ended members stay in the list, because children still name them as parent.
    bool ended;
};

bool Contains(const std::vector<Member>& tree, DWORD id)
{
    for (const Member& m : tree)
        if (m.id == id)
            return true;
    return false;
}

// Adds the processes whose parent is in the tree; a process older than the
// parent it names is not its child (the parent's id was used again).
bool AddChildren(std::vector<Member>& tree)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    bool added = false;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        // Skipping known ids also makes the result false once nothing new turns up, which stops
        // EndOcTool's loop.
        if (Contains(tree, entry.th32ProcessID))
            continue;
        const Member* parent = nullptr;
        for (const Member& m : tree)
            if (m.id == entry.th32ParentProcessID)
                parent = &m;
        if (!parent)
            continue;
        // parent points into the vector, which push_back below may move, so it must not be used
        // after that.
        const uint64_t parentCreated = parent->created;
        HANDLE child = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!child)
            continue;
        const uint64_t created = CreationTime(child);
        CloseHandle(child);
        // With a parent created at 500, an entry created at 300 is refused and one at 700 is
        // taken. If either time is unknown, the parent id alone decides.
        if (created != 0 && parentCreated != 0 && created < parentCreated)
            continue;
        tree.push_back({entry.th32ProcessID, created, false});
        added = true;
    }
    CloseHandle(snapshot);
    return added;
}

void EndMembers(std::vector<Member>& tree)
{
    for (Member& m : tree) {
        if (m.ended)
            continue;
        // Set before the attempt, so a process that cannot be opened is not tried again on each
        // pass.
        m.ended = true;
        HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, m.id);
        if (!process)
            continue;
        TerminateProcess(process, 1);
        CloseHandle(process);
    }
}

} // namespace

HANDLE StartOcTool(const std::u16string& folder, const std::u16string& parameters)
{
    char16_t system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    // A result of MAX_PATH or more is the size needed, with no usable path in the buffer.
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    const std::u16string interpreter = std::u16string(system) + u"\\cmd.exe";
    SHELLEXECUTEINFOW run = {};
    run.cbSize = sizeof run;
    // The first flag makes hProcess available; the second suppresses error boxes.
    run.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    run.hwnd = nullptr;
    run.lpVerb = u"runas";
    run.lpFile = interpreter.c_str();
    run.lpParameters = parameters.c_str();
    run.lpDirectory = folder.c_str();
    run.nShow = SW_HIDE;
    if (!ShellExecuteExW(&run))
        return nullptr;
    return run.hProcess;
}

void EndOcTool(HANDLE process)
{
    if (!process)
        return;
    const DWORD id = GetProcessId(process);
    std::vector<Member> tree;
    // The root counts as ended from the start, because it is terminated through the caller's
    // handle and not by id.
    tree.push_back({id, CreationTime(process), true});
    AddChildren(tree);
    // The interpreter first, so that it starts nothing more; a child that a
    // child started meanwhile is found by the next look.
    TerminateProcess(process, 1);
    EndMembers(tree);
    // Ends at the first look that finds nobody new, and after eight at the latest, so a tool that
    // keeps starting processes cannot hold the caller here.
    for (int pass = 0; pass < 8 && AddChildren(tree); ++pass)
        EndMembers(tree);
}

HANDLE WatchOcTool(HANDLE process, HWND window, UINT message, WPARAM wParam)
{
    HANDLE own = nullptr;
    // The right to wait is all the thread needs, and with its own handle the caller may close
    // process at any time.
    if (!DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(), &own, SYNCHRONIZE, FALSE, 0))
        return nullptr;
    Watch* watch = new Watch{own, window, message, wParam};
    HANDLE thread = CreateThread(nullptr, 0, WatchThread, watch, 0, nullptr);
    // No thread took over the Watch, so it and the duplicate are released here.
    if (!thread) {
        CloseHandle(own);
        delete watch;
    }
    return thread;
}
