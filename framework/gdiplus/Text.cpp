/*
 * Wraps GDI+ font families, private font collections, fonts and string formats. Constructors give
 * the base class the matching deleter and pass Create a lambda that makes the native object; the
 * other methods reach that object through Call. Queries turn a failure into a neutral value, such
 * as an empty name, a count of 0 or no flags, so a caller who needs the reason has to look at the
 * status instead.
 */
#include "framework/gdiplus/Text.h"

namespace gfx {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {
void FreeFamily(void* p) { GdipDeleteFontFamily(static_cast<GpFontFamily*>(p)); }
void FreeFont(void* p) { GdipDeleteFont(static_cast<GpFont*>(p)); }
void FreeFormat(void* p) { GdipDeleteStringFormat(static_cast<GpStringFormat*>(p)); }
void FreeCollection(void* p)
{
    auto* c = static_cast<GpFontCollection*>(p);
    // GDI+ takes the address of the pointer here, unlike the other delete functions, so a local
    // copy is passed.
    GdipDeletePrivateFontCollection(&c);
}
} // namespace

FontFamily::FontFamily() : Wrapper(FreeFamily) {}

FontFamily::FontFamily(const std::u16string& name, const PrivateFontCollection* collection)
    : FontFamily()
{
    Create([&](GpFontFamily** out) {
        // A collection that was given but is empty is refused. Its null pointer would otherwise
        // make GDI+ search the installed fonts, and the caller could get a family from the wrong
        // place.
        if (collection && !collection->IsValid())
            return InvalidParameter;
        return GdipCreateFontFamilyFromName(name.c_str(), collection ? collection->Native() : nullptr,
                                            out);
    });
}

std::u16string FontFamily::GetFamilyName() const
{
    // GdipGetFamilyName takes no buffer length and expects room for LF_FACESIZE characters, the
    // terminator included.
    WCHAR name[LF_FACESIZE] = {};
    Status s = Call([&](GpFontFamily* f) { return GdipGetFamilyName(f, name, LANG_NEUTRAL); });
    return s == Ok ? std::u16string(name) : std::u16string();
}

PrivateFontCollection::PrivateFontCollection() : Wrapper(FreeCollection)
{
    Create([](GpFontCollection** out) { return GdipNewPrivateFontCollection(out); });
}

Status PrivateFontCollection::AddFontFile(const std::u16string& path)
{
    return Call([&](GpFontCollection* c) { return GdipPrivateAddFontFile(c, path.c_str()); });
}

int PrivateFontCollection::GetFamilyCount() const
{
    INT n = 0;
    Status s = Call([&](GpFontCollection* c) { return GdipGetFontCollectionFamilyCount(c, &n); });
    return s == Ok ? n : 0;
}

std::vector<FontFamily> PrivateFontCollection::GetFamilies() const
{
    std::vector<FontFamily> families;
    // The status is not passed on: when a step fails, the caller gets the families cloned up to
    // then, which is an empty list if the count or the list itself failed.
    Call([&](GpFontCollection* c) {
        INT count = 0;
        Status s = GdipGetFontCollectionFamilyCount(c, &count);
        if (s != Ok || count <= 0)
            return s;
        // The list lends the collection's own families; each one we hand
        // out is a clone of its own.
        std::vector<GpFontFamily*> lent(count, nullptr);
        // The loop runs to found and not to count, so slots that GDI+ left null are not cloned.
        INT found = 0;
        s = GdipGetFontCollectionFamilyList(c, count, lent.data(), &found);
        for (INT i = 0; s == Ok && i < found; ++i) {
            FontFamily f;
            s = f.Create([&](GpFontFamily** out) { return GdipCloneFontFamily(lent[i], out); });
            if (s == Ok)
                families.push_back(std::move(f));
        }
        return s;
    });
    return families;
}

Font::Font(const FontFamily& family, float emSize, int style, Unit unit) : Wrapper(FreeFont)
{
    Create([&](GpFont** out) {
        // The family is checked first, and a status other than Ok becomes the outcome of the
        // creation without GdipCreateFont being called.
        Status s = detail::Needs(family.Native());
        return s == Ok ? GdipCreateFont(family.Native(), emSize, style, unit, out) : s;
    });
}

StringFormat::StringFormat(int flags, LANGID language) : Wrapper(FreeFormat)
{
    Create([&](GpStringFormat** out) { return GdipCreateStringFormat(flags, language, out); });
}

Status StringFormat::SetAlignment(StringAlignment align)
{
    return Call([&](GpStringFormat* f) { return GdipSetStringFormatAlign(f, align); });
}

Status StringFormat::SetLineAlignment(StringAlignment align)
{
    return Call([&](GpStringFormat* f) { return GdipSetStringFormatLineAlign(f, align); });
}

Status StringFormat::SetFlags(int flags)
{
    // Replaces the whole set of flags. To add one bit, combine it with GetFlags first.
    return Call([&](GpStringFormat* f) { return GdipSetStringFormatFlags(f, flags); });
}

int StringFormat::GetFlags() const
{
    // Stays 0 when the call fails, which reads the same as a format without flags.
    INT flags = 0;
    Call([&](GpStringFormat* f) { return GdipGetStringFormatFlags(f, &flags); });
    return flags;
}

} // namespace gfx
