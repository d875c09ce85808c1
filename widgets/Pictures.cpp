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
// of what building a window costs, while reading a small file and copying a
// decoded picture are cheap. An entry serves only while the file holds the
// very bytes it was decoded from.
struct DecodedPicture {
    std::string bytes;
    gfx::Bitmap bitmap;
};

std::mutex g_decodedLock;

std::map<std::u16string, DecodedPicture>& Decoded()
{
    static auto* pictures = new std::map<std::u16string, DecodedPicture>;
    return *pictures;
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

// A copy of the picture decoded from these bytes, when the cache holds one
// (a picture of an earlier GDI+ session is no longer valid).
bool CopyDecoded(const std::u16string& path, const std::string& bytes, gfx::Bitmap* out)
{
    std::lock_guard<std::mutex> hold(g_decodedLock);
    auto found = Decoded().find(path);
    if (found == Decoded().end() || found->second.bytes != bytes || !found->second.bitmap.IsValid())
        return false;
    if (!out) return true;
    *out = found->second.bitmap.Clone();
    return out->IsValid();
}

// Decodes the bytes of path and keeps the picture; false (and nothing kept
// for path) when they do not decode.
bool Decode(const std::u16string& path, std::string bytes, gfx::Bitmap* out)
{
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
        std::string bytes;
        if (ReadBytes(path, bytes) && !CopyDecoded(path, bytes, nullptr)) Decode(path, std::move(bytes), nullptr);
    }
    return 0;
}

} // namespace

bool GdiPlusBitmap::Load(const std::u16string& path)
{
    m_bitmap = gfx::Bitmap();
    std::string bytes;
    if (!ReadBytes(path, bytes)) return false;
    if (!CopyDecoded(path, bytes, &m_bitmap) && !Decode(path, std::move(bytes), &m_bitmap)) return false;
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
    if (widget && widget->m_hWnd) {
        widget->SetWindowPos(HWND_TOP, x, y, padWidth + rect->width, std::max(padHeight, rect->height),
                             SWP_SHOWWINDOW);
    }
    return true;
}
