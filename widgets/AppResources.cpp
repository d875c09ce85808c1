/*
 * Starts GDI+ and derives the resource and font folders from the executable's location; the path
 * getters then only join strings, so Init has to run before them.
 */
#include "framework/WinHeaders.h"
#include "widgets/AppResources.h"

void AppResources::Init()
{
    GdiplusToken = gfx::GdiplusSession::Startup();
    char16_t path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::u16string full(path, n < MAX_PATH ? n : 0);
    size_t cut = full.find_last_of(u'\\');
    ProgramFolder = cut == std::u16string::npos ? std::u16string() : full.substr(0, cut + 1);
    ResourcesFolder = ProgramFolder + u"Resources\\";
    FontsFolder = ProgramFolder + u"Fonts\\";
}

std::u16string AppResources::GetResourcePath(const std::u16string& name) const
{
    return ResourcesFolder + name;
}

std::u16string AppResources::GetFontPath(const std::u16string& name) const
{
    return FontsFolder + name;
}

bool AppResources::AddPrivateFont(const std::u16string& name)
{
    gfx::PrivateFontCollection* collection = FontCollection();
    return collection && collection->AddFontFile(GetFontPath(name)) == Gdiplus::Ok;
}
