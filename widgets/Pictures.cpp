#include "framework/WinHeaders.h"
#include "widgets/Pictures.h"
#include "framework/Wnd.h"
#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Decoded pictures by path. The skinned widgets load the same few files
// many times over (every look change reloads its set) and decoding is most
// of what building a window costs, while copying a decoded picture is cheap.
// An entry serves only while the file holds the bytes it was decoded from:
// its size and write time tell, unless the file was written so shortly
// before it was read that a second write could keep both (time stamps are
// coarse); such an entry is checked against the file's bytes.
struct DecodedPicture {
    std::string bytes;
    ULONGLONG size = 0;
    ULONGLONG written = 0;   // as read before the bytes
    ULONGLONG readAt = 0;
    gfx::Bitmap bitmap;
};

constexpr ULONGLONG kSettledAge = 2 * 10000000ULL;   // 2 s in 100 ns

std::mutex g_decodedLock;

std::map<std::u16string, DecodedPicture>& Decoded()
{
    static auto* pictures = new std::map<std::u16string, DecodedPicture>;
    return *pictures;
}

ULONGLONG Ticks(const FILETIME& time) { return (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

ULONGLONG Now()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return Ticks(now);
}

struct FileStamp {
    ULONGLONG size = 0, written = 0;
};

bool Stat(const std::u16string& path, FileStamp& stamp)
{
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    stamp.size = (ULONGLONG(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stamp.written = Ticks(info.ftLastWriteTime);
    return true;
}

// The whole file; false when it cannot be read. Pictures are small: a file
// of 64 MiB or more is refused.
bool ReadBytes(const std::u16string& path, std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    bool read = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < (64 << 20);
    if (read) {
        bytes.resize(size_t(size.QuadPart));
        DWORD got = 0;
        read = ReadFile(file, &bytes[0], DWORD(bytes.size()), &got, nullptr) && got == bytes.size();
    }
    CloseHandle(file);
    return read;
}

// The cached picture of path when it still is the file's (a picture of an
// earlier GDI+ session is no longer valid); its copy goes to out if given.
// bytes: the file's content when the caller has read it, else null.
bool CopyDecoded(const std::u16string& path, const FileStamp& stamp, const std::string* bytes, gfx::Bitmap* out)
{
    std::lock_guard<std::mutex> hold(g_decodedLock);
    auto found = Decoded().find(path);
    if (found == Decoded().end() || !found->second.bitmap.IsValid()) return false;
    const DecodedPicture& entry = found->second;
    const bool settled = entry.size == stamp.size && entry.written == stamp.written &&
                         entry.written + kSettledAge <= entry.readAt;
    if (!settled && !(bytes && *bytes == entry.bytes)) return false;
    if (!out) return true;
    *out = entry.bitmap.Clone();
    return out->IsValid();
}

// Reads and decodes path, keeps the picture and copies it to out if given;
// false (and nothing kept for path) when the file does not decode.
bool Decode(const std::u16string& path, const FileStamp& stamp, gfx::Bitmap* out)
{
    const ULONGLONG readAt = Now();
    std::string bytes;
    if (!ReadBytes(path, bytes)) return false;
    if (CopyDecoded(path, stamp, &bytes, out)) return true;
    gfx::Bitmap decoded = gfx::Bitmap::FromMemory(bytes.data(), bytes.size());
    const bool good = decoded.IsValid() && decoded.LastStatus() == Gdiplus::Ok;
    if (good && out) *out = decoded.Clone();
    std::lock_guard<std::mutex> hold(g_decodedLock);
    if (!good) {
        Decoded().erase(path);
        return false;
    }
    DecodedPicture& entry = Decoded()[path];
    entry.bytes = std::move(bytes);
    entry.size = stamp.size;
    entry.written = stamp.written;
    entry.readAt = readAt;
    entry.bitmap = std::move(decoded);
    return !out || out->IsValid();
}

// The background decoder of a folder's pictures.
struct Prefetch {
    HANDLE thread = nullptr;
    std::u16string folder;
    volatile LONG stop = 0;
};

Prefetch g_prefetch;

DWORD WINAPI PrefetchThread(void*)
{
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((g_prefetch.folder + u"*.png").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    for (const std::u16string& name : names) {
        if (InterlockedCompareExchange(&g_prefetch.stop, 0, 0)) break;
        const std::u16string path = g_prefetch.folder + name;
        FileStamp stamp;
        if (Stat(path, stamp) && !CopyDecoded(path, stamp, nullptr, nullptr)) Decode(path, stamp, nullptr);
    }
    return 0;
}

// True when the window already is shown at that place and size and above
// its siblings: placing it again would change nothing (the widgets place
// themselves for each picture set they load, often twice in a row).
bool PlacedAlready(HWND hwnd, int x, int y, int width, int height)
{
    if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE)) return false;
    RECT r;
    if (!GetWindowRect(hwnd, &r)) return false;
    MapWindowPoints(nullptr, GetAncestor(hwnd, GA_PARENT), reinterpret_cast<POINT*>(&r), 2);
    if (r.left != x || r.top != y || r.right - r.left != width || r.bottom - r.top != height) return false;
    return GetWindow(hwnd, GW_HWNDPREV) == nullptr;
}

} // namespace

bool GdiPlusBitmap::Load(const std::u16string& path)
{
    m_bitmap = gfx::Bitmap();
    FileStamp stamp;
    if (!Stat(path, stamp)) return false;
    if (!CopyDecoded(path, stamp, nullptr, &m_bitmap) && !Decode(path, stamp, &m_bitmap)) return false;
    return m_bitmap.IsValid() && m_bitmap.LastStatus() == Gdiplus::Ok;
}

void PrefetchPictures(const std::u16string& folder)
{
    if (g_prefetch.thread || folder.empty()) return;
    g_prefetch.folder = folder;
    if (g_prefetch.folder.back() != u'\\') g_prefetch.folder += u'\\';
    g_prefetch.stop = 0;
    g_prefetch.thread = CreateThread(nullptr, 0, PrefetchThread, nullptr, 0, nullptr);
    // Behind the window's own work on a busy machine.
    if (g_prefetch.thread) SetThreadPriority(g_prefetch.thread, THREAD_PRIORITY_BELOW_NORMAL);
}

void StopPrefetchingPictures()
{
    if (!g_prefetch.thread) return;
    InterlockedExchange(&g_prefetch.stop, 1);
    WaitForSingleObject(g_prefetch.thread, INFINITE);
    CloseHandle(g_prefetch.thread);
    g_prefetch.thread = nullptr;
}

bool LoadGdiPlusImage(const std::u16string& path, PictureHolder& out, PictureRect* rect)
{
    out = std::make_unique<GdiPlusBitmapResource>();
    if (!out->Load(path)) {
        out.reset();
        return false;
    }
    if (rect) {
        rect->x = rect->width / 2;
        rect->y = rect->height / 2;
        rect->width = out->Width();
        rect->height = out->Height();
    }
    return true;
}

bool LoadImageAndPlaceWindow(PictureRect* pad, CWnd* widget, const std::u16string& path, int x, int y,
                             PictureHolder& out)
{
    PictureRect zero;
    PictureRect* rect = pad ? pad : &zero;
    const int padWidth = rect->width, padHeight = rect->height;
    if (!LoadGdiPlusImage(path, out, rect)) return false;
    if (widget && widget->m_hWnd && !PlacedAlready(widget->m_hWnd, x, y, padWidth + rect->width,
                                                    std::max(padHeight, rect->height)))
        widget->SetWindowPos(HWND_TOP, x, y, padWidth + rect->width, std::max(padHeight, rect->height),
                             SWP_SHOWWINDOW);
    return true;
}
