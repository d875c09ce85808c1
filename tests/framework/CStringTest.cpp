/*
 * Pins down the behaviour of the string class and number parsers that the framework offers in
 * place of MFC's. Formatting is checked through a table of expected and actual text, tokenizing
 * through the position that successive calls share, and editing and buffer access through short
 * sequences on one string. The parsers are held to a strict rule: the whole text must be a number
 * in range, apart from blanks around it. Strings are counted in UTF-16 units, which matters
 * wherever a length, width or precision meets a surrogate pair.
 */
#include "tests/framework/TestSupport.h"
#include <climits>
#include <cstdint>

namespace {

// Comparing as UTF-8 lets the test library print readable text when a case fails.
std::string Utf8(const CString& s) { return s.ToUtf8(); }

struct FormatCase {
    const char16_t* expected;
    CString actual;
    int line;
};

// __LINE__ expands where the macro is used, so a failure names the row of the table and not the
// loop that compares it.
#define CASE(expected, ...) FormatCase{expected, FormatString(__VA_ARGS__), __LINE__}

TEST(CStringFormat, Table)
{
    // A typed null, so that the argument arrives as a text pointer.
    const char16_t* nullText = nullptr;
    // Rows that may surprise: a negative * width means left-aligned, so -4 and 7 give "7   "; %hu
    // keeps 16 bits, turning 0x1FFFF into 65535; 2.5 is an exact tie and %.0f rounds it to even,
    // 2; 1.005 is stored slightly below that value, hence 1.00. Width counts UTF-16 units, not
    // screen columns, so two Chinese characters in %4s get two blanks. %S and %hs read narrow text
    // as UTF-8. An unknown conversion such as %q is copied as it stands.
    const FormatCase cases[] = {
        CASE(u"42", u"%d", 42),
        CASE(u"   42|", u"%5d|", 42),
        CASE(u"42   |", u"%-5d|", 42),
        CASE(u"-0042", u"%05d", -42),
        CASE(u"  -42", u"%5d", -42),
        CASE(u"+5 / 5/-5", u"%+d /% d/%+d", 5, 5, -5),
        CASE(u"-2147483648", u"%d", INT_MIN),
        CASE(u"4294967295", u"%u", UINT_MAX),
        CASE(u"4294967295", u"%u", -1),
        CASE(u"ffffffff", u"%x", -1),
        CASE(u"00AB", u"%04X", 0xAB),
        CASE(u"0x1f 0X1F", u"%#x %#X", 31, 31),
        CASE(u"17 017", u"%o %#o", 15, 15),
        CASE(u"007", u"%.3d", 7),
        CASE(u"-9223372036854775808", u"%lld", LLONG_MIN),
        CASE(u"18446744073709551615", u"%llu", ULLONG_MAX),
        CASE(u"-1234567890123", u"%I64d", -1234567890123LL),
        CASE(u"123 456", u"%ld %lu", 123L, 456UL),
        CASE(u"65535 255", u"%hu %hhu", 0x1FFFF, 0x1FF),
        CASE(u"   42", u"%*d", 5, 42),
        CASE(u"7   |", u"%-*d|", 4, 7),
        CASE(u"7   |", u"%*d|", -4, 7),
        CASE(u"3.14", u"%.2f", 3.14159),
        CASE(u"2.50", u"%.02f", 2.5),
        CASE(u"1.000000", u"%f", 1.0),
        CASE(u"  3.1", u"%5.1f", 3.14159),
        CASE(u"-003.500", u"%08.3f", -3.5),
        CASE(u"+1.5", u"%+.1f", 1.5),
        CASE(u"2", u"%.0f", 2.5),
        CASE(u"1.00", u"%.*f", 2, 1.005),
        CASE(u"1.234568e+04", u"%e", 12345.678),
        CASE(u"1.2E-05", u"%.1E", 0.000012),
        CASE(u"0.0001 1e-05 1.23457e+08", u"%g %g %g", 0.0001, 0.00001, 123456789.0),
        CASE(u"3.14", u"%.3g", 3.14159),
        CASE(u"inf -inf", u"%f %f", HUGE_VAL, -HUGE_VAL),
        CASE(u"abc", u"%s", u"abc"),
        CASE(u"[  ab]", u"[%4s]", u"ab"),
        CASE(u"[ab  ]", u"[%-4s]", u"ab"),
        CASE(u"ab", u"%.2s", u"abcdef"),
        CASE(u"微软雅黑", u"%s", CString(u"微软雅黑")),
        CASE(u"  微软", u"%4s", u"微软"),
        CASE(u"h\u00e9llo", u"%S", "h\xc3\xa9llo"),
        CASE(u"x=h\u00e9", u"x=%hs", "h\xc3\xa9"),
        CASE(u"wide", u"%ls", u"wide"),
        CASE(u"std", u"%s", std::u16string(u"std")),
        CASE(u"(null)", u"%s", nullText),
        CASE(u"Z", u"%c", u'Z'),
        CASE(u"A", u"%c", 65),
        CASE(u"\U0001F600", u"%c", 0x1F600),
        CASE(u"100%", u"%d%%", 100),
        CASE(u"0000000000001234", u"%p", reinterpret_cast<void*>(0x1234)),
        CASE(u"%q", u"%q"),
        CASE(u"a  b", u"a%sb", u"  "),
        CASE(u"GPU_2_Profile3", u"GPU_%d_Profile%d", 2, 3),
        CASE(u"Brenvalto_DID1B80.cfg", u"Brenvalto_DID%04X.cfg", 0x1B80),
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(CString(c.expected)), Utf8(c.actual)) << "line " << c.line;
}

TEST(CStringFormat, SurrogatePairIsNotCutByPrecision)
{
    // One unit left for a pair: the pair is dropped, not split.
    EXPECT_EQ(0, FormatString(u"%.1s", u"\U0001F600").GetLength());
    // The emoji takes two units, so it just fits and the x is cut.
    EXPECT_EQ(2, FormatString(u"%.2s", u"\U0001F600x").GetLength());
}

TEST(CStringFormat, MissingArgumentsAndAppend)
{
    // A conversion without an argument yields 0 or empty text, and the literal text around it is
    // kept.
    EXPECT_EQ(CString(u"[0][]"), FormatString(u"[%d][%s]"));
    CString s(u"a");
    s.AppendFormat(u"%d", 1);
    s.AppendFormat(u"-%s", u"b");
    EXPECT_EQ(CString(u"a1-b"), s);
    // Format replaces the old text where AppendFormat adds to it: "a", "a1", "a1-b", then "007".
    s.Format(u"%03d", 7);
    EXPECT_EQ(CString(u"007"), s);
}

TEST(CStringTokenize, MfcSemantics)
{
    CString text(u"  a,,b , c,");
    int pos = 0;
    std::vector<CString> tokens;
    // The position is tested after the call, because -1 means that this call found no token. Runs
    // of delimiters count as one, so the empty fields around ",," and after the last comma yield
    // nothing.
    for (CString t = text.Tokenize(u", ", pos); pos != -1; t = text.Tokenize(u", ", pos)) tokens.push_back(t);
    ASSERT_EQ(3u, tokens.size());
    EXPECT_EQ(CString(u"a"), tokens[0]);
    EXPECT_EQ(CString(u"b"), tokens[1]);
    EXPECT_EQ(CString(u"c"), tokens[2]);

    pos = 0;
    EXPECT_TRUE(CString(u",,,").Tokenize(u",", pos).IsEmpty());
    EXPECT_EQ(-1, pos);

    pos = 2;
    // Position 2 is the delimiter itself, which is skipped before the token at 3 and 4 is read.
    EXPECT_EQ(CString(u"cd"), CString(u"ab;cd").Tokenize(u";", pos));
    EXPECT_EQ(6, pos);  // one past the end; the next call ends
    EXPECT_TRUE(CString(u"ab;cd").Tokenize(u";", pos).IsEmpty());
    EXPECT_EQ(-1, pos);

    // A start beyond the text must end the loop rather than read past the end.
    pos = 99;
    EXPECT_TRUE(CString(u"abc").Tokenize(u";", pos).IsEmpty());
    EXPECT_EQ(-1, pos);

    // Without delimiters the rest is one token and the loop still ends.
    pos = 1;
    EXPECT_EQ(CString(u"bc"), CString(u"abc").Tokenize(u"", pos));
    EXPECT_TRUE(CString(u"abc").Tokenize(u"", pos).IsEmpty());
    EXPECT_EQ(-1, pos);
}

TEST(CStringText, Utf8RoundTrip)
{
    const CString font(u"微软雅黑");
    EXPECT_EQ(std::string("\xe5\xbe\xae\xe8\xbd\xaf\xe9\x9b\x85\xe9\xbb\x91"), font.ToUtf8());
    EXPECT_EQ(font, CString::FromUtf8(font.ToUtf8()));

    const CString emoji(u"a\U0001F600b");
    // The emoji is a surrogate pair: 1 + 2 + 1 units.
    EXPECT_EQ(4, emoji.GetLength());
    // The literal is split because a hex escape takes in as many hex digits as follow, and b is
    // one.
    EXPECT_EQ(std::string("a\xf0\x9f\x98\x80" "b"), emoji.ToUtf8());
    EXPECT_EQ(emoji, CString::FromUtf8(emoji.ToUtf8()));

    EXPECT_TRUE(CString::FromUtf8(nullptr).IsEmpty());
    EXPECT_TRUE(CString().ToUtf8().empty());
}

TEST(CStringText, CaseAndComparison)
{
    CString s(u"abc äöü 123");
    s.MakeUpper();
    EXPECT_EQ(CString(u"ABC ÄÖÜ 123"), s);
    s.MakeLower();
    EXPECT_EQ(CString(u"abc äöü 123"), s);

    EXPECT_EQ(0, CString(u"Profile").CompareNoCase(u"PROFILE"));
    EXPECT_LT(CString(u"abc").CompareNoCase(u"ABD"), 0);
    EXPECT_GT(CString(u"b").Compare(u"a"), 0);
    // Capital B is 0x42 and small a is 0x61, so code order puts B first.
    EXPECT_LT(CString(u"B").Compare(u"a"), 0);  // ordinal
    EXPECT_TRUE(CString(u"x") == u"x");
    EXPECT_TRUE(u"x" != CString(u"y"));
    EXPECT_TRUE(CString(u"a") < CString(u"b"));
}

TEST(CStringText, SubstringsAndEdits)
{
    const CString s(u"C:\\dir\\file.cfg");
    EXPECT_EQ(6, s.ReverseFind(u'\\'));
    EXPECT_EQ(CString(u"file.cfg"), s.Mid(s.ReverseFind(u'\\') + 1));
    EXPECT_EQ(CString(u"C:"), s.Left(2));
    EXPECT_EQ(CString(u"cfg"), s.Right(3));
    // Counts and positions out of range are clamped: too many gives the whole string, a negative
    // count or a start past the end gives an empty one.
    EXPECT_EQ(s, s.Right(100));
    EXPECT_TRUE(s.Mid(100).IsEmpty());
    EXPECT_TRUE(s.Left(-1).IsEmpty());
    EXPECT_EQ(3, s.Find(u"dir"));
    EXPECT_EQ(-1, s.Find(u"dir", 4));
    EXPECT_EQ(-1, s.Find(u'x', 100));

    CString r(u"a-b-c");
    // Inserted text isn't searched again, or replacing "-" by "--" would not end. An empty pattern
    // matches nothing, and a null replacement deletes.
    EXPECT_EQ(2, r.Replace(u"-", u"--"));
    EXPECT_EQ(CString(u"a--b--c"), r);
    EXPECT_EQ(0, r.Replace(u"", u"x"));
    EXPECT_EQ(2, r.Replace(u"--", nullptr));
    EXPECT_EQ(CString(u"abc"), r);

    CString t(u" \t x y \r\n");
    // Trimming is done on a copy, so t keeps its blanks for the next check.
    EXPECT_EQ(CString(u"x y"), CString(t).Trim());
    EXPECT_EQ(CString(u"x y \r\n"), CString(t).TrimLeft());
    EXPECT_EQ(CString(u"x"), CString(u"--x--").Trim(u"-"));

    CString joined = CString(u"a") + u"b" + u'c' + CString(u"d");
    joined += u"e";
    EXPECT_EQ(CString(u"abcde"), joined);
}

TEST(CStringText, Buffer)
{
    CString s(u"keep");
    char16_t* buf = s.GetBuffer(10);
    EXPECT_EQ(u'k', buf[0]);
    // Overwrites the terminator of "keep", so a new one must follow: ReleaseBuffer without a
    // length measures the text up to the zero.
    buf[4] = u'!';
    buf[5] = 0;
    s.ReleaseBuffer();
    EXPECT_EQ(CString(u"keep!"), s);

    char16_t* raw = s.GetBuffer(MAX_PATH);
    GetModuleFileNameW(nullptr, raw, MAX_PATH);
    s.ReleaseBuffer();
    EXPECT_GT(s.GetLength(), 0);
    // A path that was cut short would fill the buffer, so a shorter length shows that it fitted.
    EXPECT_LT(s.GetLength(), MAX_PATH);
    EXPECT_NE(-1, s.Find(u".exe"));

    CString empty;
    empty.GetBuffer(0);
    empty.ReleaseBuffer();
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(NumberParsing, IntegersAreStrict)
{
    struct Case {
        const char16_t* text;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {u"12", true, 12},         {u"  -5 ", true, -5},       {u"+7", true, 7},
        {u"\t0\t", true, 0},       {u"-2147483648", true, INT_MIN}, {u"2147483647", true, INT_MAX},
        {u"12a", false, 0},        {u"", false, 0},            {u"   ", false, 0},
        {u"2147483648", false, 0}, {u"1 2", false, 0},         {u"0x10", false, 0},
        {u"+-1", false, 0},        {u"--1", false, 0},         {u"1.5", false, 0},
        {u"１２", false, 0},
    };
    for (const auto& c : cases) {
        // 99 is a marker that no row expects, which shows that a failed parse leaves the caller's
        // value alone.
        int value = 99;
        EXPECT_EQ(c.ok, ParseInt(c.text, value)) << CString(c.text).ToUtf8();
        EXPECT_EQ(c.ok ? c.value : 99, value) << CString(c.text).ToUtf8() << " (kept on failure)";
    }
    unsigned u = 0;
    EXPECT_TRUE(ParseUInt(u" 4294967295 ", u));
    EXPECT_EQ(UINT_MAX, u);
    // A minus sign is refused instead of wrapping round to a huge value, and 4294967296 is one
    // above the largest 32-bit value.
    EXPECT_FALSE(ParseUInt(u"-1", u));
    EXPECT_FALSE(ParseUInt(u"4294967296", u));
}

TEST(NumberParsing, Doubles)
{
    double d = 0;
    EXPECT_TRUE(ParseDouble(u" 1.25 ", d));
    EXPECT_DOUBLE_EQ(1.25, d);
    EXPECT_TRUE(ParseDouble(u"-1e3", d));
    EXPECT_DOUBLE_EQ(-1000.0, d);
    EXPECT_TRUE(ParseDouble(u"+.5", d));
    EXPECT_DOUBLE_EQ(0.5, d);
    // Words such as inf and nan are refused, and so is 1e999, which is beyond the range of a
    // double. The decimal separator is a point, so "1,5" fails.
    for (const char16_t* bad : {u"1.2.3", u"abc", u"", u"inf", u"nan", u"1e999", u"1,5"})
        EXPECT_FALSE(ParseDouble(bad, d)) << CString(bad).ToUtf8();
}

}  // namespace
