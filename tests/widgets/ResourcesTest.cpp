/*
 * Covers the resource helpers: program folders, private fonts, placing a window around a picture,
 * the shared picture cache and the art itself. Most tests call the helpers directly without a
 * dialog and compare the returned values. The cache tests rewrite, damage or delete a picture file
 * between loads, because a load must follow what is on disk now, even though decoded pictures are
 * shared. Several tests write fixed file names through MakePicture and delete them at the end.
 */
#include "framework/WinHeaders.h"
#include "WidgetsTestSupport.h"
#include "widgets/AppResources.h"
#include "widgets/Pictures.h"
#include "widgets/WindowHelpers.h"
#include "res3/widgets_ids.h"
#include <memory>

namespace {

std::u16string ExeFolder()
{
    char16_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::u16string full(path, n);
    return full.substr(0, full.find_last_of(u'\\') + 1);
}

TEST(AppResources, FoldersFollowTheProgram)
{
    AppResources resources;
    resources.Init();
    EXPECT_NE(resources.GdiplusToken, 0u);
    EXPECT_EQ(resources.ProgramFolder, ExeFolder());
    EXPECT_EQ(resources.GetResourcePath(u"Close.png"), ExeFolder() + u"Resources\\Close.png");
    EXPECT_EQ(resources.GetFontPath(u"Tungsten-Medium.ttf"), ExeFolder() + u"Fonts\\Tungsten-Medium.ttf");
    // Init started GDI+ and left its token in the object; the test ends that session itself and
    // checks that the token was accepted.
    EXPECT_EQ(gfx::GdiplusSession::Shutdown(resources.GdiplusToken), Gdiplus::Ok);
}

// The collection the main window builds: both fonts of the Fonts folder.
struct FontCollectionFixture : ::testing::Test {
    // Points the fonts folder at the distributed files but leaves FontCollectionHolder unset, so
    // that a test can check the behaviour before it is given.
    void SetUp() override
    {
        resources.FontsFolder = wtest::DistFolder() + u"Fonts\\";
        holder = collection.get();
    }
    AppResources resources;
    std::unique_ptr<gfx::PrivateFontCollection> collection = std::make_unique<gfx::PrivateFontCollection>();
    // The resources receive the address of this pointer, not the collection itself, so it has to
    // stay in place while they use it. The collection is owned by the unique_ptr above.
    gfx::PrivateFontCollection* holder = nullptr;
};

TEST_F(FontCollectionFixture, AddPrivateFontNeedsACollectionAndAFile)
{
    EXPECT_FALSE(resources.AddPrivateFont(u"Tungsten-Medium.ttf"));  // no holder yet
    resources.FontCollectionHolder = &holder;
    EXPECT_FALSE(resources.AddPrivateFont(u"Missing.ttf"));
    EXPECT_TRUE(resources.AddPrivateFont(u"Tungsten-Medium.ttf"));
    EXPECT_TRUE(resources.AddPrivateFont(u"Vermin Vibes 2 Soft.ttf"));
    // Two families for two successful calls: the missing file added nothing.
    EXPECT_EQ(collection->GetFamilyCount(), 2);
}

TEST_F(FontCollectionFixture, FamiliesAreCountedFromOne)
{
    resources.FontCollectionHolder = &holder;
    ASSERT_TRUE(resources.AddPrivateFont(u"Tungsten-Medium.ttf"));
    ASSERT_TRUE(resources.AddPrivateFont(u"Vermin Vibes 2 Soft.ttf"));
    // The family number is one-based, so 1 means families[0]. Zero, a negative number and 3, one
    // past the two loaded families, must give no font. The family names come from within the font
    // files and need not resemble the file names.
    struct Case {
        int n;
        const char16_t* family;  // null: no font
    } cases[] = {{-1, nullptr}, {0, nullptr}, {1, u"DejaVu Sans Condensed"}, {2, u"DejaVu Sans Mono"}, {3, nullptr}};
    std::vector<gfx::FontFamily> families = collection->GetFamilies();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        std::unique_ptr<gfx::Font> font = CreateFontFromCollection(collection.get(), c.n, 20.0f);
        EXPECT_EQ(font != nullptr, c.family != nullptr);
        if (c.family) {
            EXPECT_EQ(families[size_t(c.n - 1)].GetFamilyName(), c.family);
        }
    }
}

TEST(CreateFontFromCollection, NothingWithoutFamilies)
{
    gfx::PrivateFontCollection empty;
    // A null collection and one without families are both answered with null, so callers have to
    // check the result.
    EXPECT_EQ(CreateFontFromCollection(nullptr, 1, 10.0f), nullptr);
    EXPECT_EQ(CreateFontFromCollection(&empty, 1, 10.0f), nullptr);
}

TEST(FaceFonts, MissingFaceFallsBackToAReadableOne)
{
    // Relies on Tungsten not being installed as a system font; adding a file to a private GDI+
    // collection does not install it.
    std::u16string face = ResolveFontFace(u"Tungsten");
    EXPECT_NE(face, u"Tungsten");
    EXPECT_FALSE(face.empty());
    EXPECT_EQ(ResolveFontFace(face), face);  // an installed face is kept
    HFONT font = CreateFaceFont(u"Tungsten", 20);
    ASSERT_NE(font, nullptr);
    LOGFONTW lf = {};
    GetObjectW(font, sizeof(lf), &lf);
    // The created font must carry the resolved face, not the one asked for, so both functions have
    // to agree on the fallback.
    EXPECT_EQ(std::u16string(lf.lfFaceName), face);
    DeleteObject(font);
}

struct PlacedWindow : ::testing::Test {
    void SetUp() override
    {
        // A small popup of 5 by 3 without WS_VISIBLE. Starting hidden and at a known place lets
        // the tests see whether a load moves or shows it.
        ASSERT_TRUE(widget.CreateEx(0, nullptr, u"", WS_POPUP, CRect(300, 200, 305, 203), nullptr, 0));
    }
    CRect Rect() const
    {
        CRect r;
        widget.GetWindowRect(&r);
        return r;
    }
    CWnd widget;
};

TEST_F(PlacedWindow, PadCentresThePictureAndWidensTheWindow)
{
    std::u16string path = wtest::MakePicture(u"brv_pad.png", 100, 6, gfx::Color(0xFF336699));
    PictureRect pad;
    // The rectangle is both input and output. Going in, its 20 is the extra width: the window
    // becomes 100 + 20 = 120 wide, from 40 to 160. Coming out, it holds the picture's place, with
    // x = 20 / 2 = 10 and y = 10 / 2 = 5, and the picture's own size of 100 by 6.
    pad.width = 20;
    pad.height = 10;
    PictureHolder holder;
    ASSERT_TRUE(LoadImageAndPlaceWindow(&pad, &widget, path, 40, 30, holder));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(Rect(), CRect(40, 30, 160, 40));
    EXPECT_EQ(pad.x, 10);
    EXPECT_EQ(pad.y, 5);
    EXPECT_EQ(pad.width, 100);
    EXPECT_EQ(pad.height, 6);
    EXPECT_TRUE(widget.IsWindowVisible());
    SaveWindowPicture(widget.m_hWnd, "placed_picture");
    DeleteFileW(path.c_str());
}

TEST_F(PlacedWindow, MissingPictureLeavesTheWindowAndNoHolder)
{
    // Starts filled, so that the null afterwards proves the failed load cleared it. The window
    // must keep its place and stay hidden.
    PictureHolder holder = std::make_unique<GdiPlusBitmapResource>();
    EXPECT_FALSE(LoadImageAndPlaceWindow(nullptr, &widget, u"Z:\\nowhere\\none.png", 40, 30, holder));
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(Rect(), CRect(300, 200, 305, 203));
    EXPECT_FALSE(widget.IsWindowVisible());
}

// The colour of a loaded picture's first pixel; 0 when nothing loaded.
gfx::ARGB FirstPixel(const std::u16string& path)
{
    // A new object per call sends every reading through Load again. The colours used by the tests
    // have full alpha, so none can be mistaken for the 0 that marks a failure.
    GdiPlusBitmap picture;
    gfx::Color colour;
    if (!picture.Load(path) || picture.Get()->GetPixel(0, 0, &colour) != Gdiplus::Ok) return 0;
    return colour.Value();
}

// Pictures are decoded once and shared; none of that may show.
TEST(PictureCache, AFileRewrittenWithTheSameSizeLoadsItsNewPicture)
{
    // Solid pictures of one size encode to files of one length; each
    // rewrite gets the first one's time stamp back, as a file system with
    // coarse time stamps gives it.
    FILETIME first = {};
    // Path, file length and time stamp are the same in each round, so they alone cannot tell the
    // cache that the content changed. The third round returns to the first colour, which must then
    // replace the second.
    for (gfx::ARGB colour : {0xFF112233u, 0xFF445566u, 0xFF112233u}) {
        std::u16string path = wtest::MakePicture(u"brv_cached.png", 8, 4, gfx::Color(colour));
        // Reading the time stamp needs read access and setting it needs FILE_WRITE_ATTRIBUTES.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        // A zero time means the first round: its stamp is remembered, and the later rounds write
        // it back to their new files.
        if (first.dwLowDateTime == 0 && first.dwHighDateTime == 0)
            GetFileTime(file, nullptr, nullptr, &first);
        else
            SetFileTime(file, nullptr, nullptr, &first);
        CloseHandle(file);
        EXPECT_EQ(colour, FirstPixel(path));
        // The same file read twice must give the same colour, whether or not the second load is
        // answered from the cache.
        EXPECT_EQ(colour, FirstPixel(path));
    }
}

TEST(PictureCache, ALoadedPictureKeepsNoFileOpen)
{
    std::u16string path = wtest::MakePicture(u"brv_unlocked.png", 8, 4, gfx::Color(0xFF102030));
    GdiPlusBitmap held;
    ASSERT_TRUE(held.Load(path));
    // A share mode of 0 fails while another handle to the file is open, so success shows that the
    // held picture keeps none.
    HANDLE exclusive = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, exclusive);
    if (exclusive != INVALID_HANDLE_VALUE) CloseHandle(exclusive);
    EXPECT_TRUE(DeleteFileW(path.c_str()));
    // The picture in memory outlives its file, yet a new load of the deleted path has to fail,
    // even while the old picture is still held.
    EXPECT_NE(nullptr, held.Get());
    GdiPlusBitmap again;
    EXPECT_FALSE(again.Load(path));
}

TEST(PictureCache, DamageIsReportedAndItsRepairSeen)
{
    std::u16string path = wtest::MakePicture(u"brv_damaged.png", 8, 4, gfx::Color(0xFF0000FF));
    // Loading the good picture first gives the cache something it could wrongly hand out after the
    // damage.
    ASSERT_EQ(0xFF0000FFu, FirstPixel(path));
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    WriteFile(file, "\x89PNG not a picture", 20, &written, nullptr);
    CloseHandle(file);
    EXPECT_EQ(0u, FirstPixel(path));
    // The failure must not be remembered either: once the same path holds a valid picture again,
    // it has to load.
    wtest::MakePicture(u"brv_damaged.png", 8, 4, gfx::Color(0xFF00FF00));
    EXPECT_EQ(0xFF00FF00u, FirstPixel(path));
    DeleteFileW(path.c_str());
}

TEST(PictureCache, PrefetchedPicturesFollowTheirFiles)
{
    std::u16string first = wtest::MakePicture(u"brv_prefetch_a.png", 8, 4, gfx::Color(0xFF010203));
    std::u16string second = wtest::MakePicture(u"brv_prefetch_b.png", 6, 6, gfx::Color(0xFF040506));
    // The folder passed to the prefetch keeps its trailing backslash.
    const std::u16string folder = first.substr(0, first.find_last_of(u'\\') + 1);
    StopPrefetchingPictures();   // none running: nothing happens
    PrefetchPictures(folder);
    // The checks below hold however far the prefetch got before the stop, since they compare just
    // the colours loaded afterwards.
    StopPrefetchingPictures();
    EXPECT_EQ(0xFF010203u, FirstPixel(first));
    // Rewritten after the prefetch, so a picture decoded earlier from this file must not be
    // returned.
    wtest::MakePicture(u"brv_prefetch_b.png", 6, 6, gfx::Color(0xFF070809));
    EXPECT_EQ(0xFF070809u, FirstPixel(second));
    // A second prefetch after the first ended runs again.
    wtest::MakePicture(u"brv_prefetch_a.png", 8, 4, gfx::Color(0xFF0A0B0C));
    PrefetchPictures(folder);
    StopPrefetchingPictures();
    EXPECT_EQ(0xFF0A0B0Cu, FirstPixel(first));
    DeleteFileW(first.c_str());
    DeleteFileW(second.c_str());
}

TEST(OurArt, MessageBoxBackgroundIsCutAtItsCornersOnly)
{
    // Loaded from the running program's own resources. The bitmap belongs to the test, which
    // deletes it at the end.
    HBITMAP bitmap = HBITMAP(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_MSGDLG_BG), IMAGE_BITMAP,
                                        0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info = {};
    GetObjectW(bitmap, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 315);
    // The absolute value accepts a height of either sign.
    EXPECT_EQ(std::abs(info.bmHeight), 135);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bitmap);
    // With 315 by 135 pixels the last column is 314 and the last row 134, so these are the four
    // outermost corners. They must be pure green, and the samples in the middle and near the left
    // and top edges must not be.
    for (POINT p : {POINT{0, 0}, POINT{314, 0}, POINT{0, 134}, POINT{314, 134}})
        EXPECT_EQ(GetPixel(mem, p.x, p.y), RGB(0, 255, 0)) << p.x << "," << p.y;
    for (POINT p : {POINT{157, 67}, POINT{10, 67}, POINT{157, 1}})
        EXPECT_NE(GetPixel(mem, p.x, p.y), RGB(0, 255, 0)) << p.x << "," << p.y;
    // The bitmap has to leave the device context before it can be deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bitmap);
}

TEST(OurArt, PicturesOfTheMessageBoxAndMainWindowExist)
{
    const char16_t* names[] = {u"Close.png", u"Close_H.png", u"Min.png", u"Min_H.png", u"Msg_Yes.png",
                               u"Msg_Yes_H.png", u"Msg_No.png", u"Msg_No_H.png", u"Gpu_0.png", u"Gpu_3_H.png",
                               u"FanSpeed_0.png", u"GpuTemp.png", u"GpuMem.png", u"ProcessBar.png",
                               u"Slider_S.png", u"Slider_S_H.png", u"Slider_S_Splot.png", u"Checked_H.png",
                               u"Checked_D.png", u"Checked.png", u"Fan_Apply_H.png", u"Scaner_H.png",
                               u"Adv_Default_H.png", u"Adv_Apply_H.png", u"Profiles.png", u"Profile_Save_H.png",
                               u"Amplify_H.png", u"Quiet.png", u"Bios.png", u"Set.png"};
    for (const char16_t* name : names) {
        GdiPlusBitmap picture;
        // A missing picture is reported by name and the loop goes on, so one run lists them all.
        EXPECT_TRUE(picture.Load(wtest::DistFolder() + u"Resources\\" + name)) << CString(name).ToUtf8();
    }
}

}  // namespace
