/*
 * Helpers for window opacity, stacking order, minimised icons, module folders and GDI fonts.
 * ApplyWindowOpacity turns a stored setting into a percentage for SetWindowTransparency,
 * ResourcesFolderOf builds on GetWindowModuleDir, and CreateFaceFont lets ResolveFontFace choose
 * an installed face first. The only state kept between calls is the table of resolved faces, which
 * has its own lock.
 */
#include "framework/WinHeaders.h"
#include "gdi/GdiHelpers.h"
#include <psapi.h>
#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

void SetWindowTransparency(int percent, HWND window)
{
    using SetLayered = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
    // Looked up at run time, so the program also starts where the function does not exist.
    // GetModuleHandleW adds no reference, so there is nothing to free.
    HMODULE user32 = GetModuleHandleW(u"user32.dll");
    auto setLayered = user32 ? reinterpret_cast<SetLayered>(GetProcAddress(user32, "SetLayeredWindowAttributes"))
                             : nullptr;
    if (!setLayered || !window) return;
    percent = std::clamp(percent, 0, 100);
    // The layered style must be set first, because the attributes call fails on a window without
    // it. The alpha is then cut to a whole number: 50 percent gives 12750 / 100 = 127.
    SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    // The key (255) is ignored: only the alpha flag is given.
    setLayered(window, 255, BYTE(percent * 255 / 100), LWA_ALPHA);
}

int OpacityIndex(int transPercent) { return transPercent >= 0 && transPercent <= 9 ? transPercent : 9; }

void ApplyWindowOpacity(HWND window, int enabled, int transPercent)
{
    if (!window) return;
    if (enabled) {
        // Index 0 gives 10 percent and index 9 gives 100; a stored -1 becomes 9 and so leaves the
        // window opaque.
        SetWindowTransparency(OpacityIndex(transPercent) * 10 + 10, window);
        return;
    }
    LONG style = GetWindowLongW(window, GWL_EXSTYLE);
    if (style & WS_EX_LAYERED) SetWindowLongW(window, GWL_EXSTYLE, style & ~WS_EX_LAYERED);
}

namespace {

struct OwnedSearch {
    HWND owner;
    std::vector<HWND> found;
};

BOOL CALLBACK NoteOwned(HWND window, LPARAM lp)
{
    auto* search = reinterpret_cast<OwnedSearch*>(lp);
    // Only direct ownership counts: a pop-up owned by another pop-up is not noted.
    if (GetWindow(window, GW_OWNER) == search->owner) search->found.push_back(window);
    return TRUE;
}

}  // namespace

void SetWindowTopmost(HWND window, bool topmost)
{
    if (!window) return;
    OwnedSearch search{window, {}};
    // The pop-ups are collected before any of them is released, as NoteOwned recognises them by
    // their owner. Only windows of the same thread are searched.
    EnumThreadWindows(GetWindowThreadProcessId(window, nullptr), NoteOwned, LPARAM(&search));
    const HWND band = topmost ? HWND_TOPMOST : HWND_NOTOPMOST;
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    // For a top-level window this slot holds the owner, not a parent, so 0 releases the pop-up.
    for (HWND owned : search.found) SetWindowLongPtrW(owned, GWLP_HWNDPARENT, 0);
    // The window first, then each of its pop-ups over it.
    SetWindowPos(window, band, 0, 0, 0, 0, flags);
    for (HWND owned : search.found) SetWindowPos(owned, band, 0, 0, 0, 0, flags);
    // Gives the pop-ups their owner back; without this they would no longer be hidden or destroyed
    // together with the window.
    for (HWND owned : search.found) SetWindowLongPtrW(owned, GWLP_HWNDPARENT, LONG_PTR(window));
}

bool PaintMinimisedIcon(HWND window, HICON icon)
{
    if (!IsIconic(window)) return false;
    PAINTSTRUCT paint;
    // BeginPaint also marks the area as painted; otherwise Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(window, &paint);
    SendMessageW(window, WM_ICONERASEBKGND, WPARAM(dc), 0);
    RECT client;
    GetClientRect(window, &client);
    const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
    // The added 1 rounds the margin up when the free space is positive and odd: a client width of
    // 37 and a 32 pixel icon give (37 - 32 + 1) / 2 = 3.
    DrawIcon(dc, (client.right - cx + 1) / 2, (client.bottom - cy + 1) / 2, icon);
    EndPaint(window, &paint);
    return true;
}

void GetWindowModuleDir(HWND window, char16_t* buffer)
{
    if (!buffer) return;
    // Set first, so that each early return below leaves an empty string.
    buffer[0] = 0;
    DWORD pid = 0;
    if (!window || !GetWindowThreadProcessId(window, &pid)) return;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process) return;
    // The window may belong to another process, and this handle has meaning only there, which is
    // why the name is asked for through the process handle.
    auto module = HMODULE(GetWindowLongPtrW(window, GWLP_HINSTANCE));
    DWORD n = GetModuleFileNameExW(process, module, buffer, MAX_PATH);
    CloseHandle(process);
    // A length that fills the buffer may mean a cut-off path, so it counts as unreadable.
    if (n == 0 || n >= MAX_PATH) {
        buffer[0] = 0;
        return;
    }
    std::u16string name(buffer, n);
    size_t cut = name.find_last_of(u'\\');
    buffer[cut == std::u16string::npos ? 0 : cut] = 0;
}

std::u16string ResourcesFolderOf(HWND window)
{
    char16_t folder[MAX_PATH] = {};
    GetWindowModuleDir(window, folder);
    return std::u16string(folder) + u"\\Resources\\";
}

namespace {

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    // One match is enough; returning 0 ends the enumeration.
    return 0;
}

bool FaceInstalled(const std::u16string& face)
{
    // An empty name would match every face and count as installed. A name of LF_FACESIZE
    // characters or more leaves no room for the terminator.
    if (face.empty() || face.size() >= LF_FACESIZE) return false;
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &lf, NoteFace, LPARAM(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// Readable faces, in order of preference, for a face that is missing.
const char16_t* const kFallbackFaces[] = {u"DejaVu Sans Condensed", u"DejaVu Sans", u"Tahoma", u"MS Shell Dlg"};

}  // namespace

std::u16string ResolveFontFace(const std::u16string& face)
{
    // Every label and gauge asks for its face: the font enumeration runs
    // once a face (the program adds no fonts while it runs).
    static std::mutex lock;
    static std::map<std::u16string, std::u16string> resolved;
    {
        std::lock_guard<std::mutex> hold(lock);
        auto known = resolved.find(face);
        if (known != resolved.end()) return known->second;
    }
    // The last fallback is the answer even if none of the faces is found, so the result is not
    // empty.
    std::u16string use = kFallbackFaces[std::size(kFallbackFaces) - 1];
    if (FaceInstalled(face)) {
        use = face;
    } else {
        for (const char16_t* fallback : kFallbackFaces)
            if (FaceInstalled(fallback)) {
                use = fallback;
                break;
            }
    }
    // The lock is not held during the enumeration. Two threads may therefore look up the same face
    // at once, and the second simply stores its result over the first.
    std::lock_guard<std::mutex> hold(lock);
    resolved[face] = use;
    return use;
}

HFONT CreateFaceFont(const std::u16string& face, int pixelHeight)
{
    std::u16string use = ResolveFontFace(face);
    LOGFONTW lf = {};
    // A negative height asks for the character height; a positive one would mean the cell height,
    // internal leading included, and give smaller letters.
    lf.lfHeight = -pixelHeight;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    // Copies at most 31 characters; the zeroed structure supplies the terminator.
    std::copy(use.begin(), use.begin() + std::min<size_t>(use.size(), LF_FACESIZE - 1), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}
