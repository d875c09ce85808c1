// Icon files of 32-bit images, each with its AND mask (set where a pixel is
// fully transparent). Header only: the art generator and the tests write
// them.
#pragma once
#include "framework/WinHeaders.h"
#include <vector>

namespace ico {

// One picture, ARGB, top row first.
struct Image {
    std::vector<DWORD> argb;
    int w = 0, h = 0;
};

namespace detail {
template <class T>
void Put(std::vector<BYTE>& out, T value)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}
}  // namespace detail

// The file's bytes, one entry per image in the given order.
inline std::vector<BYTE> Encode(const std::vector<Image>& pictures)
{
    using detail::Put;
    std::vector<std::vector<BYTE>> images;
    for (const Image& px : pictures) {
        std::vector<BYTE> img;
        BITMAPINFOHEADER info = {};
        info.biSize = sizeof(info);
        info.biWidth = px.w;
        info.biHeight = 2 * px.h;   // colour and mask
        info.biPlanes = 1;
        info.biBitCount = 32;
        Put(img, info);
        for (int y = px.h - 1; y >= 0; --y)
            for (int x = 0; x < px.w; ++x) Put(img, px.argb[size_t(y) * size_t(px.w) + size_t(x)]);
        const int maskStride = ((px.w + 31) / 32) * 4;
        for (int y = px.h - 1; y >= 0; --y) {
            std::vector<BYTE> line(size_t(maskStride), 0);
            for (int x = 0; x < px.w; ++x) {
                const bool clear = (px.argb[size_t(y) * size_t(px.w) + size_t(x)] >> 24) == 0;
                if (clear) line[size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
            }
            img.insert(img.end(), line.begin(), line.end());
        }
        images.push_back(std::move(img));
    }
    std::vector<BYTE> out;
    Put<WORD>(out, 0);
    Put<WORD>(out, 1);
    Put<WORD>(out, WORD(pictures.size()));
    DWORD offset = DWORD(6 + 16 * pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        // 0 stands for 256.
        out.push_back(BYTE(pictures[i].w));
        out.push_back(BYTE(pictures[i].h));
        out.push_back(0);
        out.push_back(0);
        Put<WORD>(out, 1);
        Put<WORD>(out, 32);
        Put<DWORD>(out, DWORD(images[i].size()));
        Put<DWORD>(out, offset);
        offset += DWORD(images[i].size());
    }
    for (auto& img : images) out.insert(out.end(), img.begin(), img.end());
    return out;
}

}  // namespace ico
