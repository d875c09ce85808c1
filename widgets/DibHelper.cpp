/*
 * Builds and draws an 8-bit bitmap kept in one heap block laid out as a BITMAPINFO followed by its
 * pixels. Create sets up the block and row table that the other methods read; Free empties both,
 * and the object can then be used again.
 */
#include "widgets/DibHelper.h"

#include <cstdlib>
#include <new>

DibHelper::~DibHelper() { Free(); }

void DibHelper::Free()
{
    std::free(m_block);
    delete[] m_rowTable;
    m_block = nullptr;
    m_rowTable = nullptr;
    m_rows = m_stride = m_width = 0;
}

bool DibHelper::Create(int width, int height)
{
    Free();
    if (width <= 0 || height <= 0)
        return false;
    // Rounds up to a multiple of four, as DIB rows require: width 20 stays 20, 21 becomes 24.
    const size_t stride = (size_t(width) + 3) & ~size_t(3);
    const size_t head = sizeof(BITMAPINFOHEADER) + kPaletteEntries * sizeof(RGBQUAD);
    // A size the block cannot hold is refused like one memory cannot.
    if (stride > INT32_MAX || size_t(height) > (SIZE_MAX - head) / stride)
        return false;
    m_block = static_cast<uint8_t*>(std::calloc(1, head + stride * size_t(height)));
    m_rowTable = new (std::nothrow) uint8_t*[size_t(height)];
    if (!m_block || !m_rowTable) {
        // Free accepts either pointer being null, so a half-made picture leaves nothing behind.
        Free();
        return false;
    }
    auto* info = reinterpret_cast<BITMAPINFOHEADER*>(m_block);
    info->biSize = sizeof(BITMAPINFOHEADER);
    info->biWidth = width;
    info->biHeight = height; // bottom-up
    info->biPlanes = 1;
    info->biBitCount = 8;
    info->biCompression = BI_RGB;
    info->biClrUsed = kPaletteEntries;
    uint8_t* pixels = m_block + head;
    // A positive height means the last row comes first in memory: of 256 rows, row 0 starts 255
    // strides in.
    for (int r = 0; r < height; ++r)
        m_rowTable[r] = pixels + size_t(height - 1 - r) * stride;
    m_rows = height;
    m_stride = int(stride);
    m_width = width;
    return true;
}

RGBQUAD* DibHelper::Palette() const
{
    return m_block ? reinterpret_cast<RGBQUAD*>(m_block + sizeof(BITMAPINFOHEADER)) : nullptr;
}

const void* DibHelper::Bits() const
{
    return m_block ? m_block + sizeof(BITMAPINFOHEADER) + kPaletteEntries * sizeof(RGBQUAD) : nullptr;
}

void DibHelper::Draw(HDC dc, int x, int y) const
{
    if (!m_block || !dc)
        return;
    StretchDIBits(dc, x, y, m_width, m_rows, 0, 0, m_width, m_rows, Bits(), Info(), DIB_RGB_COLORS, SRCCOPY);
}
