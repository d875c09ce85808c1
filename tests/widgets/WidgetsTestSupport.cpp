/*
 * Gives the widget tests their shared ground: a GDI+ session held by a global test environment,
 * PNG files made in the temporary folder, and pixel reads from a live window. MakePicture draws
 * through GDI+, so it belongs inside running tests, after the environment's SetUp.
 */
#include "framework/WinHeaders.h"
#include "WidgetsTestSupport.h"
#include <cstdlib>

namespace {

// GDI+ is up for the whole run, as in the program.
class GdiplusEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_token = gfx::GdiplusSession::Startup(); }
    void TearDown() override { gfx::GdiplusSession::Shutdown(m_token); }

private:
    ULONG_PTR m_token = 0;
};
// googletest takes ownership of the environment and deletes it, so nothing here frees it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

}  // namespace

namespace wtest {

std::u16string MakePicture(const char16_t* name, int width, int height, gfx::Color colour)
{
    char16_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    std::u16string path = std::u16string(folder) + name;
    gfx::Bitmap bitmap(width, height);
    {
        // The inner scope destroys the Graphics before SavePng reads the bitmap.
        gfx::Graphics g(bitmap);
        g.Clear(colour);
    }
    EXPECT_EQ(bitmap.SavePng(path), Gdiplus::Ok);
    return path;
}

std::u16string DistFolder()
{
    const char* dist = std::getenv("BRV_DIST");
    std::string p = dist ? dist : "";
    if (!p.empty() && p[0] == '/') p = "Z:" + p;
    std::u16string out;
    for (char c : p) out += c == '/' ? u'\\' : char16_t(static_cast<unsigned char>(c));
    return out + u"\\";
}

COLORREF ClientPixel(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
}

BOOL HostDialog::OnEraseBkgnd(HDC dc)
{
    RECT r;
    GetClientRect(&r);
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    // TRUE tells Windows the background is done, so no further erasing is asked for.
    return TRUE;
}

}  // namespace wtest
