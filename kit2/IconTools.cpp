/*
 * Loads icons from files, measures them and makes grey copies. LoadIconFile reads the file into
 * memory and builds a single-image icon straight from the bytes, leaving other files to
 * LoadImageW. SharedIconFile puts a process-wide map in front of it, guarded by a mutex, and the
 * map keeps its icons for good. The size and grey functions work on bitmaps that GetIconInfo
 * creates for the caller, so both delete them before returning.
 */
#include "framework/WinHeaders.h"
#include "kit2/IconTools.h"
#include <map>
#include <mutex>
#include <vector>

namespace {

// The file's bytes, read at once: under Wine this costs fewer server round
// trips than the section the platform's file loader maps.
bool ReadWholeFile(const std::u16string& path, std::vector<BYTE>& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    // An empty file or one over 16 MB (16 << 20 bytes) is refused before the buffer is sized.
    bool read = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= (16 << 20);
    if (read) {
        bytes.resize(size_t(size.QuadPart));
        DWORD got = 0;
        read = ReadFile(file, bytes.data(), DWORD(bytes.size()), &got, nullptr) && got == bytes.size();
    }
    CloseHandle(file);
    return read;
}

}  // namespace

HICON LoadIconFile(const std::u16string& path)
{
    if (path.empty()) return nullptr;
    // A file of one image (all of ours): its image as it stands. Any other
    // goes to the platform's loader, which picks among the images.
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(path, bytes)) return nullptr;
    auto word = [&](size_t at) { return DWORD(bytes[at]) | DWORD(bytes[at + 1]) << 8; };
    auto dword = [&](size_t at) { return word(at) | word(at + 2) << 16; };
    constexpr size_t kHeader = 6, kEntry = 16;
    // The length is tested first because word and dword index without a check. One image means a
    // 6-byte header and one 16-byte entry, so its size stands at byte 14 and its offset at byte
    // 18.
    if (bytes.size() >= kHeader + kEntry && word(0) == 0 && word(2) == 1 && word(4) == 1) {
        const DWORD size = dword(kHeader + 8), offset = dword(kHeader + 12);
        // Subtracting instead of adding keeps a huge size from wrapping round; the first test
        // keeps the subtraction itself from going below zero.
        if (offset < bytes.size() && size <= bytes.size() - offset)
            return CreateIconFromResourceEx(bytes.data() + offset, size, TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR);
        return nullptr;
    }
    return HICON(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
}

HICON SharedIconFile(const std::u16string& path)
{
    static std::mutex lock;
    static std::map<std::u16string, HICON> loaded;
    // Held during the load as well, so two threads asking for one path cannot both load it.
    std::lock_guard<std::mutex> hold(lock);
    auto found = loaded.find(path);
    if (found != loaded.end())
        return found->second;
    HICON icon = LoadIconFile(path);
    // A failure is not stored, which is what lets a later call try again. The key is the path as
    // spelled, so another spelling of it loads a second icon.
    if (icon)
        loaded.emplace(path, icon);
    return icon;
}

SIZE IconSize(HICON icon)
{
    SIZE size = {0, 0};
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info)) return size;
    BITMAP bm = {};
    if (info.hbmColor && GetObjectW(info.hbmColor, sizeof(bm), &bm)) {
        size = {bm.bmWidth, bm.bmHeight};
    } else if (info.hbmMask && GetObjectW(info.hbmMask, sizeof(bm), &bm)) {
        // A monochrome icon: the mask holds the AND and the XOR halves.
        size = {bm.bmWidth, bm.bmHeight / 2};
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return size;
}

HICON CreateGreyIcon(HICON icon)
{
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info)) return nullptr;
    HICON grey = nullptr;
    BITMAP bm = {};
    if (info.hbmColor && GetObjectW(info.hbmColor, sizeof(bm), &bm) && bm.bmWidth > 0 && bm.bmHeight > 0) {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = bm.bmWidth;
        // A negative height asks for rows from the top down; the section made from the same header
        // below has the same order, so one index serves both.
        bi.bmiHeader.biHeight = -bm.bmHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        std::vector<DWORD> pixels(size_t(bm.bmWidth) * size_t(bm.bmHeight));
        HDC screen = GetDC(nullptr);
        const bool read = GetDIBits(screen, info.hbmColor, 0, UINT(bm.bmHeight), pixels.data(), &bi, DIB_RGB_COLORS) ==
                          bm.bmHeight;
        void* bits = nullptr;
        HBITMAP colour = read ? CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
        ReleaseDC(nullptr, screen);
        if (colour) {
            auto* out = static_cast<DWORD*>(bits);
            for (size_t i = 0; i < pixels.size(); ++i) {
                const DWORD p = pixels[i];
                const DWORD r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                // The weights add up to 100, so y stays within 255. For example 246, 171, 0 gives
                // (7380 + 10089 + 0) / 100 = 174.
                const DWORD y = (r * 30 + g * 59 + b * 11) / 100;
                out[i] = (p & 0xFF000000) | (y << 16) | (y << 8) | y;
            }
            // The original mask is reused. CreateIconIndirect copies both bitmaps, so they can be
            // deleted afterwards.
            ICONINFO made = {TRUE, 0, 0, info.hbmMask, colour};
            grey = CreateIconIndirect(&made);
            DeleteObject(colour);
        }
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return grey;
}
