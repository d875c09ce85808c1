// The program-wide resource object: GDI+ for the program's lifetime, the
// program, "Resources" and "Fonts" folders, and the private font collection.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/gdiplus/Gfx.h"
#include <string>

class AppResources {
public:
    // Starts GDI+ and takes the folders from the executable's path. Called
    // once, before any window exists.
    void Init();
    // Folder + name; whether the file exists is not checked.
    std::u16string GetResourcePath(const std::u16string& name) const;
    std::u16string GetFontPath(const std::u16string& name) const;
    // Adds Fonts\name to the collection; false without a collection or when
    // GDI+ refuses the file.
    bool AddPrivateFont(const std::u16string& name);
    // The collection, null while there is none.
    gfx::PrivateFontCollection* FontCollection() const
    {
        return FontCollectionHolder ? *FontCollectionHolder : nullptr;
    }

    ULONG_PTR GdiplusToken = 0;
    std::u16string ProgramFolder;     // with its trailing backslash
    std::u16string ResourcesFolder;   // ProgramFolder + "Resources\"
    std::u16string FontsFolder;       // ProgramFolder + "Fonts\"
    // Null until the main window stores one; the application deletes the
    // holder (and what it holds) at exit.
    gfx::PrivateFontCollection** FontCollectionHolder = nullptr;
    // The fan-curve point last dragged or shown (editor pixels).
    POINT LastFanCurvePoint = {};
};

// Defined by the program with its other program-wide objects.
extern AppResources g_AppResources;
