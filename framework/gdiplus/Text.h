// Fonts, private font collections and string formats.
#pragma once
#include "framework/gdiplus/Core.h"
#include <string>
#include <vector>

namespace gfx {

class PrivateFontCollection;

class FontFamily : public detail::Wrapper<Gdiplus::GpFontFamily> {
public:
    // Empty.
    FontFamily();
    // An installed family, or one of collection when given; FontFamilyNotFound
    // when there is none of that name.
    explicit FontFamily(const std::u16string& name,
                        const PrivateFontCollection* collection = nullptr);
    FontFamily(FontFamily&&) = default;
    FontFamily& operator=(FontFamily&&) = default;

    std::u16string GetFamilyName() const;

private:
    friend class PrivateFontCollection;
};

// Fonts loaded from files for this process only.
class PrivateFontCollection : public detail::Wrapper<Gdiplus::GpFontCollection> {
public:
    PrivateFontCollection();
    PrivateFontCollection(PrivateFontCollection&&) = default;
    PrivateFontCollection& operator=(PrivateFontCollection&&) = default;

    Status AddFontFile(const std::u16string& path);
    int GetFamilyCount() const;
    // In the collection's order; each family stays usable after the
    // collection is gone.
    std::vector<FontFamily> GetFamilies() const;
};

class Font : public detail::Wrapper<Gdiplus::GpFont> {
public:
    // style: Gdiplus::FontStyle bits.
    Font(const FontFamily& family, float emSize, int style = Gdiplus::FontStyleRegular,
         Gdiplus::Unit unit = Gdiplus::UnitPixel);
    Font(Font&&) = default;
    Font& operator=(Font&&) = default;
};

class StringFormat : public detail::Wrapper<Gdiplus::GpStringFormat> {
public:
    // flags: Gdiplus::StringFormatFlags bits.
    explicit StringFormat(int flags = 0, LANGID language = LANG_NEUTRAL);
    StringFormat(StringFormat&&) = default;
    StringFormat& operator=(StringFormat&&) = default;

    Status SetAlignment(Gdiplus::StringAlignment align);
    Status SetLineAlignment(Gdiplus::StringAlignment align);
    Status SetFlags(int flags);
    int GetFlags() const;
};

} // namespace gfx
