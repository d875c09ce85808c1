// Bitmaps: files, pixels, copies, GDI interop and the colour looks.
#include "tests/gdiplus/GdiplusTestSupport.h"
#include <functional>
#include <string>

namespace gfxtest {
namespace {

// A fresh folder under %TEMP%, removed with whatever the test left in it.
class TempDir {
public:
    // The process id keeps test programs running side by side apart. Within one process the name
    // is the same each time, so only one TempDir should be alive at once.
    TempDir()
    {
        char16_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        path_ = base;
        path_ += u"brv_gdiplus_";
        for (char c : std::to_string(GetCurrentProcessId()))
            path_ += char16_t(c);
        CreateDirectoryW(path_.c_str(), nullptr);
        // Added after the folder is made, so that File can append a name directly; the destructor
        // cuts it off again.
        path_ += u'\\';
    }
    // Files go first because RemoveDirectoryW takes only an empty folder, and the search handle is
    // closed before that because it keeps the folder in use. The search also returns the dot
    // entries, on which DeleteFileW simply fails. Subfolders are not descended into.
    ~TempDir()
    {
        WIN32_FIND_DATAW found;
        HANDLE h = FindFirstFileW((path_ + u"*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do
                DeleteFileW((path_ + found.cFileName).c_str());
            while (FindNextFileW(h, &found));
            FindClose(h);
        }
        RemoveDirectoryW(path_.substr(0, path_.size() - 1).c_str());
    }
    // Only builds the path and creates nothing.
    std::u16string File(const std::u16string& name) const { return path_ + name; }

private:
    std::u16string path_;
};

bool Exists(const std::u16string& path)
{
    // True for folders as well as files.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

using ImageTest = GdiplusTest;

// Opaque, half-transparent and fully transparent pixels, all different.
Color Pattern(int x, int y)
{
    if (x == 0 && y == 0)
        return Color(0);
    // Pixel (2, 1) has the sum 3 and becomes alpha 128, red 30, green 20, blue 253. In a 16 x 12
    // picture the largest values are 225 and 220 and the smallest blue is 90, so nothing wraps;
    // from x = 18 on, red would.
    BYTE alpha = (x + y) % 3 == 0 ? 128 : 255;
    return Color::FromArgb(alpha, BYTE(x * 15), BYTE(y * 20), BYTE(255 - x * y));
}

TEST_F(ImageTest, PngRoundTripKeepsSizeAndPixels)
{
    TempDir dir;
    const std::u16string file = dir.File(u"round trip.png");
    {
        // The scope ends the original before the file is loaded, so the pixels compared below come
        // from the file.
        gfx::Bitmap original(16, 12);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(Ok, original.SetPixel(x, y, Pattern(x, y)));
        ASSERT_EQ(Ok, original.SavePng(file));
    }
    ASSERT_TRUE(Exists(file));
    gfx::Bitmap loaded = gfx::Bitmap::FromFile(file);
    ASSERT_TRUE(loaded.IsValid()) << loaded.LastStatus();
    ASSERT_EQ(16u, loaded.GetWidth());
    ASSERT_EQ(12u, loaded.GetHeight());
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            Color c(0);
            ASSERT_EQ(Ok, loaded.GetPixel(x, y, &c));
            EXPECT_TRUE(Near(Pattern(x, y), c)) << x << "," << y;
        }
}

TEST_F(ImageTest, UnloadablePicturesGiveEmptyBitmaps)
{
    TempDir dir;
    const std::u16string text = dir.File(u"not a picture.png");
    HANDLE h = CreateFileW(text.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written = 0;
    WriteFile(h, "plain text, no PNG", 18, &written, nullptr);
    // The handle was opened without sharing, so it must be closed first or the load would fail for
    // that reason and not because of the content.
    CloseHandle(h);

    // Cutting the trailing backslash off File's result gives the folder itself, a path that exists
    // but holds no picture.
    const std::u16string paths[] = {dir.File(u"missing.png"), text,
                                    dir.File(u"").substr(0, dir.File(u"").size() - 1), u""};
    Canvas canvas;
    for (const std::u16string& path : paths) {
        gfx::Bitmap b = gfx::Bitmap::FromFile(path);
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        EXPECT_FALSE(b.IsValid());
        EXPECT_NE(Ok, b.LastStatus());
        EXPECT_EQ(0u, b.GetWidth());
        Color c;
        EXPECT_NE(Ok, b.GetPixel(0, 0, &c));
        // Each round uses the same target name, so the single check after the loop covers them
        // all.
        EXPECT_NE(Ok, b.SavePng(dir.File(u"copy.png")));
        EXPECT_FALSE(b.Clone().IsValid());
        EXPECT_EQ(Gdiplus::InvalidParameter, canvas.graphics.DrawImage(b, 0, 0));
    }
    EXPECT_FALSE(Exists(dir.File(u"copy.png")));
}

TEST_F(ImageTest, SaveIntoAMissingFolderFails)
{
    TempDir dir;
    gfx::Bitmap b(4, 4);
    // Saving has to report the missing folder and not create it.
    const std::u16string file = dir.File(u"no such folder\\x.png");
    EXPECT_NE(Ok, b.SavePng(file));
    EXPECT_FALSE(Exists(file));
}

TEST_F(ImageTest, BadSizesAndCoordinatesAreRefused)
{
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, -1}}) {
        gfx::Bitmap b(w, h);
        EXPECT_FALSE(b.IsValid()) << w << "x" << h;
        EXPECT_EQ(Gdiplus::InvalidParameter, b.LastStatus());
    }
    gfx::Bitmap b(6, 4);
    // Valid coordinates are 0..5 by 0..3, so these are the first ones outside on each side.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {6, 0}, {0, 4}}) {
        Color c;
        EXPECT_EQ(Gdiplus::InvalidParameter, b.GetPixel(x, y, &c)) << x << "," << y;
        EXPECT_EQ(Gdiplus::InvalidParameter, b.SetPixel(x, y, c)) << x << "," << y;
    }
    // The coordinates are valid, so the refusal is about the null result pointer.
    EXPECT_EQ(Gdiplus::InvalidParameter, b.GetPixel(0, 0, nullptr));
}

TEST_F(ImageTest, CloneIsIndependent)
{
    gfx::Bitmap original(4, 4);
    original.SetPixel(1, 1, Color::FromRgb(10, 20, 30));
    gfx::Bitmap copy = original.Clone();
    ASSERT_TRUE(copy.IsValid());
    // Only the copy changes; if both shared their pixels, the original would read 99 below.
    ASSERT_EQ(Ok, copy.SetPixel(1, 1, Color::FromRgb(99, 99, 99)));
    Color a, b;
    original.GetPixel(1, 1, &a);
    copy.GetPixel(1, 1, &b);
    EXPECT_EQ(Color::FromRgb(10, 20, 30), a);
    EXPECT_EQ(Color::FromRgb(99, 99, 99), b);
}

TEST_F(ImageTest, HbitmapRoundTrip)
{
    gfx::Bitmap original(5, 3);
    // Every pixel gets its own colour, so flipped rows or swapped red and blue channels would
    // show. The largest products are 200 and fit a byte.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            original.SetPixel(x, y, Color::FromRgb(BYTE(x * 50), BYTE(y * 100), 77));
    HBITMAP gdi = nullptr;
    ASSERT_EQ(Ok, original.GetHBITMAP(Color::FromRgb(0, 0, 0), &gdi));
    ASSERT_NE(nullptr, gdi);
    gfx::Bitmap back = gfx::Bitmap::FromHBITMAP(gdi);
    // The caller owns the handle from GetHBITMAP. Deleting it before the reads shows that the new
    // bitmap keeps pixels of its own.
    DeleteObject(gdi);
    ASSERT_TRUE(back.IsValid());
    ASSERT_EQ(5u, back.GetWidth());
    ASSERT_EQ(3u, back.GetHeight());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            Color c;
            back.GetPixel(x, y, &c);
            EXPECT_EQ(RGB(x * 50, y * 100, 77), c.ToCOLORREF()) << x << "," << y;
        }
    EXPECT_EQ(Gdiplus::InvalidParameter, gfx::Bitmap::FromHBITMAP(nullptr).LastStatus());
}

TEST_F(ImageTest, LockBitsWritesPixels)
{
    gfx::Bitmap b(8, 8);
    gfx::BitmapData data{};
    ASSERT_EQ(Ok, b.LockBits(gfx::Rect(2, 2, 4, 4), Gdiplus::ImageLockModeWrite,
                             PixelFormat32bppARGB, &data));
    // Rows and columns count from the locked rectangle's corner, so bitmap pixel (5, 4) is x = 3,
    // y = 2 here and gets blue 3 + 10 x 2 = 23.
    for (UINT y = 0; y < data.Height; ++y) {
        // Stride is in bytes, so the offset is added to a byte pointer before the cast to pixels.
        auto* row = reinterpret_cast<gfx::ARGB*>(static_cast<BYTE*>(data.Scan0) + y * data.Stride);
        for (UINT x = 0; x < data.Width; ++x)
            row[x] = Color::FromRgb(1, 2, BYTE(x + 10 * y)).Value();
    }
    // The written pixels are certain to be in the bitmap only after the unlock, so the reads come
    // later.
    ASSERT_EQ(Ok, b.UnlockBits(&data));
    Color c;
    b.GetPixel(5, 4, &c);
    EXPECT_EQ(Color::FromRgb(1, 2, 23), c);
    // Just outside the locked rectangle, so it must still be the transparent zero of a new bitmap.
    b.GetPixel(1, 1, &c);
    EXPECT_EQ(Color(0), c);
    EXPECT_EQ(Gdiplus::InvalidParameter,
              b.LockBits(gfx::Rect(0, 0, 1, 1), Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, nullptr));
}

// Draws a 4 x 4 picture of colour through attributes and reads the result.
Color ThroughAttributes(Color colour, const gfx::ImageAttributes& attributes)
{
    gfx::Bitmap source(4, 4);
    gfx::Graphics(source).Clear(colour);
    Canvas canvas(8, 8);
    EXPECT_EQ(Ok, canvas.graphics.DrawImage(source, gfx::Rect(0, 0, 4, 4), gfx::Rect(0, 0, 4, 4),
                                            &attributes));
    // An inner pixel of the 4 x 4 picture, away from its edges.
    return canvas.At(2, 2);
}

TEST_F(ImageTest, ColourMatricesGiveTheHoverAndDisabledLooks)
{
    struct Case {
        const char* name;
        gfx::ColorMatrix (*matrix)();
        Color in, out;
    };
    // Clamping works per channel: 250 x 1.05 + 12.75 = 275.25 ends at 255, while 0 becomes 12.75
    // and so 13. Results that fall on a half, such as 140.5 or 0.3 x 255 = 76.5, may round either
    // way, which Near's tolerance of one accepts.
    const Case cases[] = {
        // 100 x 1.05 + 0.05 x 255 = 117.75, 170.25, 222.75
        {"brighten", gfx::BrightenMatrix, Color::FromRgb(100, 150, 200), Color::FromRgb(118, 170, 223)},
        {"brighten clamps", gfx::BrightenMatrix, Color::FromRgb(250, 0, 240), Color::FromRgb(255, 13, 255)},
        // 0.3 x 100 + 0.59 x 150 + 0.11 x 200 = 140.5
        {"grey", gfx::GreyMatrix, Color::FromRgb(100, 150, 200), Color::FromRgb(140, 140, 140)},
        {"grey of red", gfx::GreyMatrix, Color::FromRgb(255, 0, 0), Color::FromRgb(77, 77, 77)},
        {"identity", gfx::IdentityMatrix, Color::FromRgb(100, 150, 200), Color::FromRgb(100, 150, 200)},
    };
    for (const Case& c : cases) {
        // New attributes for each case, so no matrix carries over from the one before.
        gfx::ImageAttributes attributes;
        ASSERT_EQ(Ok, attributes.SetColorMatrix(c.matrix()));
        EXPECT_TRUE(Near(c.out, ThroughAttributes(c.in, attributes))) << c.name;
    }
}

TEST_F(ImageTest, ColourKeyDropsThoseLeftPixels)
{
    const Color key = Color::FromRgb(0, 255, 0), red = Color::FromRgb(255, 0, 0);
    gfx::Bitmap source(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            source.SetPixel(x, y, x < 4 ? key : red);
    gfx::ImageAttributes attributes;
    // Low and high bound are equal, so exactly one colour is dropped.
    ASSERT_EQ(Ok, attributes.SetColorKey(key, key));
    Canvas canvas(8, 8);
    ASSERT_EQ(Ok, canvas.graphics.DrawImage(source, gfx::Rect(0, 0, 8, 8), gfx::Rect(0, 0, 8, 8),
                                            &attributes));
    // The dropped pixels are not painted, so the white canvas shows through. Nothing is scaled,
    // which is why exact comparison works here.
    EXPECT_EQ(kWhite, canvas.At(1, 4));
    EXPECT_EQ(red, canvas.At(6, 4));

    gfx::ImageAttributes moved(std::move(attributes));
    // Attributes emptied by the move must be refused, not treated as if none had been given.
    EXPECT_EQ(Gdiplus::InvalidParameter,
              canvas.graphics.DrawImage(source, gfx::Rect(0, 0, 8, 8), gfx::Rect(0, 0, 8, 8),
                                        &attributes));
}

// Needs no fixture, because the checks are made at compile time and Color works without GDI+.
// Value keeps alpha in the top byte and blue in the lowest, whereas a COLORREF has red lowest, so
// the conversions must swap the two. A default Color is opaque black, unlike Color(0), which is
// transparent.
TEST(GfxColor, ChannelsAndConversions)
{
    constexpr Color c = Color::FromArgb(0x12, 0x34, 0x56, 0x78);
    static_assert(c.Value() == 0x12345678u);
    static_assert(c.A() == 0x12 && c.R() == 0x34 && c.G() == 0x56 && c.B() == 0x78);
    static_assert(Color::FromCOLORREF(RGB(1, 2, 3)) == Color::FromRgb(1, 2, 3));
    static_assert(Color::FromCOLORREF(RGB(1, 2, 3), 9).A() == 9);
    static_assert(Color::FromRgb(1, 2, 3).ToCOLORREF() == RGB(1, 2, 3));
    static_assert(Color().Value() == 0xFF000000u);
}

} // namespace
} // namespace gfxtest
