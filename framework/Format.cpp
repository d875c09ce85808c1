// The printf-style formatter behind CString::Format: flags "-+ 0#", width and
// precision (also "*"), the length prefixes hh h l ll L I I32 I64 j z t w
// (integers print at their own size; h and hh narrow), and the conversions
// d i u x X o c C s S p f F e E g G %.
#include "framework/WinHeaders.h"
#include "framework/CString.h"
#include <charconv>
#include <cmath>
#include <vector>

namespace brv {
namespace {

// Turns a format text and an argument array into UTF-16 text appended to the caller's string.
// FormatInto scans the text once, fills a Field per percent sign and hands it with the next
// argument to FormatOne. There the argument's own kind can overrule the conversion letter, so a
// mismatch still prints something instead of misreading memory. The helpers for strings, integers,
// floats, characters and pointers build a sign or base prefix and a body, and Emit pads them to
// the width.
struct Field {
    bool left = false, plus = false, space = false, zero = false, alt = false;
    int width = 0;
    // -1 means that no precision was given, which differs from 0: a zero precision empties a
    // string and prints no digits for the integer 0.
    int precision = -1;
    int narrow = 0;  // 1: h, 2: hh
    char16_t conv = 0;
};

void AppendAscii(std::u16string& out, const char* s, size_t n)
{
    for (size_t i = 0; i < n; ++i) out += char16_t(static_cast<unsigned char>(s[i]));
}

void Pad(std::u16string& out, int count, char16_t ch)
{
    if (count > 0) out.append(size_t(count), ch);
}

// Writes prefix + zeros + body into a field of the field's width.
void Emit(std::u16string& out, const Field& field, const std::u16string& prefix, const std::u16string& body,
          bool zeroPadAllowed)
{
    // The prefix counts toward the width. With width 6, prefix "-" and body "42", fill is 3: the
    // zero flag gives "-00042", the default "   -42" and the left flag "-42   ".
    int len = int(prefix.size() + body.size());
    int fill = field.width > len ? field.width - len : 0;
    // Left is tested first, so it overrides the zero flag; zeros on the right would change the
    // number.
    if (field.left) {
        out += prefix;
        out += body;
        Pad(out, fill, u' ');
    } else if (field.zero && zeroPadAllowed) {
        // Zeros go between prefix and body, so a sign or 0x stays in front of them.
        out += prefix;
        Pad(out, fill, u'0');
        out += body;
    } else {
        Pad(out, fill, u' ');
        out += prefix;
        out += body;
    }
}

unsigned long long Narrowed(unsigned long long v, int bytes, int narrow)
{
    if (narrow == 2) bytes = 1;
    if (narrow == 1 && bytes > 2) bytes = 2;
    // At 8 bytes the mask's shift would be 64, which is undefined in C++, so the full value
    // returns early.
    if (bytes <= 0 || bytes >= 8) return v;
    return v & ((1ull << (bytes * 8)) - 1);
}

// Expects the bits above the given size to be clear, as FormatInteger ensures with Narrowed. For
// one byte, 0xFF ^ 0x80 is 0x7F, and minus 0x80 gives -1; 0x7F becomes 0xFF and then 127 again.
long long SignExtended(unsigned long long v, int bytes)
{
    if (bytes <= 0 || bytes >= 8) return (long long)v;
    unsigned long long sign = 1ull << (bytes * 8 - 1);
    return (long long)((v ^ sign) - sign);
}

// Integers keep the size they were passed with, and other kinds count as 8 bytes. A single h only
// shrinks: a one-byte argument stays at one byte.
int ArgBytes(const FormatArg& a, int narrow)
{
    int bytes = (a.kind == FormatArg::Signed || a.kind == FormatArg::Unsigned) ? a.size : 8;
    if (narrow == 2) return 1;
    if (narrow == 1 && bytes > 2) return 2;
    return bytes;
}

unsigned long long RawBits(const FormatArg& a)
{
    switch (a.kind) {
    case FormatArg::Signed: return (unsigned long long)a.i;
    case FormatArg::Unsigned: return a.u;
    // Drops the fraction toward zero. Infinity and NaN have no integer value and give 0.
    case FormatArg::Float: return std::isfinite(a.d) ? (unsigned long long)(long long)a.d : 0;
    case FormatArg::Pointer: return (unsigned long long)(uintptr_t)a.p;
    default: return 0;
    }
}

void FormatString16(std::u16string& out, const Field& field, const char16_t* s, int length)
{
    std::u16string body;
    if (!s) {
        body = u"(null)";
    } else {
        // A negative length means the text ends at its null character. That null is needed even
        // when a precision shortens the output, because the length is measured first.
        size_t n = length >= 0 ? size_t(length) : std::char_traits<char16_t>::length(s);
        if (field.precision >= 0 && size_t(field.precision) < n) {
            // Precision counts UTF-16 units. If the last unit kept is a high surrogate, the cut
            // moves back by one, so the output can be one unit shorter than the precision.
            n = size_t(field.precision);
            // Never cut a surrogate pair in half.
            if (n > 0 && s[n - 1] >= 0xD800 && s[n - 1] <= 0xDBFF) --n;
        }
        body.assign(s, n);
    }
    Emit(out, field, u"", body, false);
}

void FormatString8(std::u16string& out, const Field& field, const char* s, int length)
{
    if (!s) {
        FormatString16(out, field, nullptr, 0);
        return;
    }
    // Converting before the cut makes width and precision count UTF-16 units here too, and keeps a
    // precision from splitting a multi-byte UTF-8 sequence.
    std::string bytes = length >= 0 ? std::string(s, size_t(length)) : std::string(s);
    CString wide = CString::FromUtf8(bytes);
    FormatString16(out, field, wide.GetString(), wide.GetLength());
}

void FormatInteger(std::u16string& out, const Field& field, const FormatArg& a)
{
    int bytes = ArgBytes(a, field.narrow);
    // ArgBytes has already applied h and hh, hence the 0. Masking to the argument's size makes a
    // four-byte -1 print as 4294967295 with u, not as a 64-bit number.
    unsigned long long bits = Narrowed(RawBits(a), bytes, 0);
    bool isSigned = field.conv == u'd' || field.conv == u'i';
    bool negative = false;
    unsigned long long magnitude = bits;
    if (isSigned) {
        long long v = SignExtended(bits, bytes);
        if (a.kind == FormatArg::Float && std::isfinite(a.d)) v = (long long)a.d;
        negative = v < 0;
        // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose positive
        // counterpart does not fit in a long long.
        magnitude = negative ? 0ull - (unsigned long long)v : (unsigned long long)v;
    }
    int base = 10;
    const char* digits = "0123456789abcdef";
    if (field.conv == u'x') base = 16;
    if (field.conv == u'X') {
        base = 16;
        digits = "0123456789ABCDEF";
    }
    if (field.conv == u'o') base = 8;

    char buf[72];
    int n = 0;
    // Collects digits from the lowest up, so they are copied out backwards below. Zero yields no
    // digits here; 64 bits in octal need 22, well within the buffer.
    while (magnitude) {
        buf[n++] = digits[magnitude % unsigned(base)];
        magnitude /= unsigned(base);
    }
    // Without a precision at least one digit appears, so 0 prints "0"; with precision 0 it prints
    // nothing. A precision of 3 turns 7 into "007".
    int minDigits = field.precision >= 0 ? field.precision : 1;
    std::u16string body;
    for (int k = n; k < minDigits; ++k) body += u'0';
    for (int k = n - 1; k >= 0; --k) body += char16_t(buf[k]);
    // The octal mark is a leading zero in the body, added only if the padding has not supplied
    // one. It also restores a "0" for value 0 with precision 0.
    if (field.conv == u'o' && field.alt && (body.empty() || body[0] != u'0')) body.insert(body.begin(), u'0');

    std::u16string prefix;
    if (negative)
        prefix = u"-";
    else if (isSigned && field.plus)
        prefix = u"+";
    else if (isSigned && field.space)
        prefix = u" ";
    // Zero gets no base prefix. For "%#06x" and 255 the prefix "0x" and body "ff" leave a fill of
    // 2, giving "0x00ff".
    if (base == 16 && field.alt && bits != 0) prefix += field.conv == u'X' ? u"0X" : u"0x";
    // An explicit precision already sets the number of zeros, so it switches off the zero flag and
    // the width is filled with spaces.
    Emit(out, field, prefix, body, field.precision < 0);
}

void FormatFloat(std::u16string& out, const Field& field, double v)
{
    char16_t conv = field.conv;
    bool upper = conv == u'E' || conv == u'G' || conv == u'F';
    std::u16string prefix;
    // The sign bit is tested instead of v < 0, so negative zero keeps its minus.
    if (std::signbit(v))
        prefix = u"-";
    else if (field.plus)
        prefix = u"+";
    else if (field.space)
        prefix = u" ";
    double magnitude = std::fabs(v);

    std::u16string body;
    bool finite = std::isfinite(magnitude);
    if (!finite) {
        body = std::isnan(magnitude) ? u"nan" : u"inf";
    } else {
        int precision = field.precision >= 0 ? field.precision : 6;
        // The cap bounds the buffer. A double has at most 309 digits before the point, so the
        // extra 400 characters also cover the point and any exponent.
        if (precision > 1000) precision = 1000;
        std::chars_format fmt = std::chars_format::fixed;
        if (conv == u'e' || conv == u'E') fmt = std::chars_format::scientific;
        if (conv == u'g' || conv == u'G') {
            fmt = std::chars_format::general;
            if (precision == 0) precision = 1;
        }
        std::vector<char> buf(size_t(precision) + 400);
        auto r = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, fmt, precision);
        AppendAscii(body, buf.data(), size_t(r.ptr - buf.data()));
        if (field.alt && body.find(u'.') == std::u16string::npos) {
            // The point belongs before the exponent: "%#.0e" of 3 gives "3e+00" first, then
            // "3.e+00".
            size_t e = body.find(u'e');
            body.insert(e == std::u16string::npos ? body.size() : e, u".");
        }
    }
    if (upper)
        for (char16_t& ch : body)
            if (ch >= u'a' && ch <= u'z') ch = char16_t(ch - u'a' + u'A');
    // Infinity and NaN are padded with spaces even with the zero flag.
    Emit(out, field, prefix, body, finite);
}

void FormatChar(std::u16string& out, const Field& field, const FormatArg& a)
{
    std::u16string body;
    if (a.kind == FormatArg::None) {
        // A missing argument prints no character, but the width is still filled.
        Emit(out, field, u"", body, false);
        return;
    }
    if (a.kind == FormatArg::Utf16 || a.kind == FormatArg::Utf8) {
        Field one = field;
        one.precision = 1;
        if (a.kind == FormatArg::Utf16)
            FormatString16(out, one, a.s16, a.length);
        else
            FormatString8(out, one, a.s8, a.length);
        return;
    }
    // Uses the argument's own size and ignores h and hh. The mask makes a one-byte -1 the
    // character 0xFF.
    unsigned long long cp = Narrowed(RawBits(a), ArgBytes(a, 0), 0);
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
        // Code points above 0xFFFF need two units. 0x1F600 less 0x10000 is 0xF600; its upper bits
        // give 0xD83D and its lower ten bits 0xDE00.
        cp -= 0x10000;
        body += char16_t(0xD800 + (cp >> 10));
        body += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
        body += char16_t(cp);
    }
    Emit(out, field, u"", body, false);
}

void FormatPointer(std::u16string& out, const Field& field, const FormatArg& a)
{
    unsigned long long v = RawBits(a);
    std::u16string body;
    // Prints sixteen digits with leading zeros and no 0x; precision and the zero flag have no
    // effect.
    for (int shift = 60; shift >= 0; shift -= 4) body += char16_t("0123456789ABCDEF"[(v >> shift) & 0xF]);
    Emit(out, field, u"", body, false);
}

// Field is a copy, so the conversion can be replaced to suit the argument without touching the
// caller's.
void FormatOne(std::u16string& out, Field field, const FormatArg& a)
{
    switch (field.conv) {
    case u's':
    case u'S':
        if (a.kind == FormatArg::Utf16)
            FormatString16(out, field, a.s16, a.length);
        else if (a.kind == FormatArg::Utf8)
            FormatString8(out, field, a.s8, a.length);
        else if (a.kind == FormatArg::Float) {
            field.conv = u'g';
            FormatFloat(out, field, a.d);
        } else if (a.kind == FormatArg::Pointer && !a.p)
            FormatString16(out, field, nullptr, 0);
        else if (a.kind == FormatArg::None)
            FormatString16(out, field, u"", 0);
        else {
            field.conv = a.kind == FormatArg::Unsigned ? u'u' : u'd';
            FormatInteger(out, field, a);
        }
        return;
    case u'c':
    case u'C':
        FormatChar(out, field, a);
        return;
    case u'p':
        FormatPointer(out, field, a);
        return;
    default:
        break;
    }
    // Numeric conversions.
    if (a.kind == FormatArg::Utf16 || a.kind == FormatArg::Utf8) {
        // Text passed to a numeric conversion prints as text. The recursion goes one level deep,
        // since s is settled in the first switch.
        field.conv = u's';
        FormatOne(out, field, a);
        return;
    }
    switch (field.conv) {
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
        FormatFloat(out, field, a.kind == FormatArg::Float ? a.d
                               : a.kind == FormatArg::Signed ? double(a.i)
                                                             : double(RawBits(a)));
        return;
    default:
        FormatInteger(out, field, a);
    }
}

}  // namespace

void FormatInto(std::u16string& out, const char16_t* format, const FormatArg* args, size_t count)
{
    if (!format) return;
    size_t next = 0;
    auto take = [&]() -> const FormatArg& {
        static const FormatArg missing;
        return next < count ? args[next++] : missing;
    };
    auto takeInt = [&]() -> int {
        const FormatArg& a = take();
        return int(SignExtended(RawBits(a), a.kind == FormatArg::Signed ? a.size : 8));
    };

    const char16_t* p = format;
    while (*p) {
        if (*p != u'%') {
            out += *p++;
            continue;
        }
        // Remembers the percent sign so that an unknown conversion can be copied out whole.
        const char16_t* start = p++;
        if (*p == u'%') {
            out += u'%';
            ++p;
            continue;
        }
        Field field;
        for (;; ++p) {
            if (*p == u'-') field.left = true;
            else if (*p == u'+') field.plus = true;
            else if (*p == u' ') field.space = true;
            else if (*p == u'0') field.zero = true;
            else if (*p == u'#') field.alt = true;
            else break;
        }
        // Star arguments are taken as they are met: width, then precision, then the value itself.
        if (*p == u'*') {
            field.width = takeInt();
            if (field.width < 0) {
                field.left = true;
                field.width = -field.width;
            }
            ++p;
        } else {
            while (*p >= u'0' && *p <= u'9') field.width = field.width * 10 + (*p++ - u'0');
        }
        if (*p == u'.') {
            ++p;
            // A point without digits means precision 0, not the default.
            field.precision = 0;
            if (*p == u'*') {
                field.precision = takeInt();
                if (field.precision < 0) field.precision = -1;
                ++p;
            } else {
                while (*p >= u'0' && *p <= u'9') field.precision = field.precision * 10 + (*p++ - u'0');
            }
        }
        // Length prefixes: only h and hh change what is printed.
        for (;;) {
            if (*p == u'h') {
                field.narrow = p[1] == u'h' ? 2 : 1;
                p += p[1] == u'h' ? 2 : 1;
            } else if (*p == u'l' || *p == u'L' || *p == u'j' || *p == u'z' || *p == u't' || *p == u'w') {
                ++p;
            } else if (*p == u'I') {
                ++p;
                // Skips the digits of I64 and I32, which would otherwise be read as the conversion
                // letter.
                if ((p[0] == u'6' && p[1] == u'4') || (p[0] == u'3' && p[1] == u'2')) p += 2;
            } else {
                break;
            }
        }
        field.conv = *p;
        switch (field.conv) {
        case u'd': case u'i': case u'u': case u'x': case u'X': case u'o':
        case u'c': case u'C': case u's': case u'S': case u'p':
        case u'f': case u'F': case u'e': case u'E': case u'g': case u'G': {
            FormatOne(out, field, take());
            ++p;
            break;
        }
        // No value argument is taken here, so later conversions keep their order. "%5%" lands here
        // and prints unchanged.
        default:
            // Unknown or unfinished conversion: keep the text as it is.
            if (!*p) {
                // At the end of the text p stays on the null, so that the outer loop stops.
                out.append(start, p);
            } else {
                out.append(start, p + 1);
                ++p;
            }
            break;
        }
    }
}

}  // namespace brv
