// Wine maps the Unix root to Z:, so a Unix path from a script or an
// environment variable (/tmp/x) still names the same file as Z:\tmp\x.
// Other paths are returned unchanged.
#pragma once
#include <string>

inline std::u16string WindowsPathFromUnix(std::u16string path)
{
    if (path.empty() || path[0] != u'/')
        return path;
    for (auto& c : path)
        if (c == u'/')
            c = u'\\';
    return u"Z:" + path;
}
