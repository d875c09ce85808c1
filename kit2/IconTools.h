// Icons of the edition-2 buttons: loading from file, size, greyed copy.
#pragma once
#include "framework/WinHeaders.h"
#include <string>

// The icon of an icon file at the size the file gives; null when it does
// not load.
HICON LoadIconFile(const std::u16string& path);
// The same icon, loaded once for the whole process and shared by every
// caller (many buttons show one file): never destroy it. Null when the file
// does not load; a later call tries again.
HICON SharedIconFile(const std::u16string& path);
// Width and height of the icon's image; 0 x 0 for none.
SIZE IconSize(HICON icon);
// A copy with every colour turned to its grey (0.3 R + 0.59 G + 0.11 B),
// transparency kept; null on failure. The caller destroys it.
HICON CreateGreyIcon(HICON icon);
