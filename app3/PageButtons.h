// What the lighting pages in the panel rectangle share in skinning their
// buttons: pictures from the Resources folder, the "_H" picture as the
// selected look, and a group's mark by index.
#pragma once
#include <string>

#include "widgets/AppResources.h"
#include "widgets/Button.h"

// The full path of a PNG picture of the Resources folder, by name.
inline std::u16string PagePicture(const std::u16string& name)
{
    return g_AppResources.GetResourcePath(name + u".png");
}

// A button with its picture and, while selected, its "_H" picture.
inline void PlacePageButton(Button& button, int x, int y, const char16_t* name)
{
    const std::u16string lit = PagePicture(std::u16string(name) + u"_H");
    button.SetImages(x, y, PagePicture(name), lit, std::u16string());
    button.SetToggleImages(x, y, lit, lit, lit);
}

// Entry index marked; an index outside the group clears it.
inline void MarkGroup(GroupButton& group, int index)
{
    if (index >= 0 && index < group.Count())
        group.Select(index);
    else
        group.ClearSelection();
}
