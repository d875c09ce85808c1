/*
 * Checks the two-byte WCHAR and one Win32 call at run time.
 */
#include "tests/support/Gtest.h"
#include <string>
TEST(Smoke, WcharIsUtf16)
{
    static_assert(sizeof(WCHAR) == 2, "WCHAR is UTF-16");
    std::u16string s = u"abc";
    EXPECT_EQ(3u, s.size());
    EXPECT_NE(nullptr, GetModuleHandleW(nullptr));
}
