// A device-independent 8-bit picture in one block (header, 256-entry
// palette, pixel rows padded to four bytes), with row pointers that count
// from the top although the rows are stored bottom-up.
#pragma once
#include "framework/WinHeaders.h"
#include <cstddef>
#include <cstdint>

class DibHelper {
public:
    DibHelper() = default;
    virtual ~DibHelper();
    DibHelper(const DibHelper&) = delete;
    DibHelper& operator=(const DibHelper&) = delete;

    // Frees an earlier picture and makes a width x height one, every pixel
    // and palette entry zero. False when the size is not positive or memory
    // runs out (then nothing is held).
    bool Create(int width, int height);
    void Free();
    bool IsValid() const { return m_block != nullptr; }

    int Width() const { return m_width; }
    int Height() const { return m_rows; }
    int Stride() const { return m_stride; }
    // Row 0 is the top row; null outside the picture.
    uint8_t* Row(int row) const { return row >= 0 && row < m_rows ? m_rowTable[row] : nullptr; }
    // The 256 palette entries; null without a picture.
    RGBQUAD* Palette() const;
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(m_block); }
    const void* Bits() const;

    // The whole picture into (x, y) of dc at its own size.
    void Draw(HDC dc, int x, int y) const;

private:
    static constexpr int kPaletteEntries = 256;
    uint8_t* m_block = nullptr;
    uint8_t** m_rowTable = nullptr;
    int m_rows = 0;
    int m_stride = 0;
    int m_width = 0;
};
