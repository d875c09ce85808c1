// UTF-16 string with the familiar CString interface, and our own
// printf-style formatter. Format arguments are captured with their types, so
// a mismatch between a conversion and its argument prints something sensible
// instead of reading garbage, and a CString can be passed for %s directly.
#pragma once
#include "framework/WinHeaders.h"
#include <string>
#include <type_traits>

class CString;

namespace brv {

// One captured argument of Format.
struct FormatArg {
    enum Kind : unsigned char { None, Signed, Unsigned, Float, Utf16, Utf8, Pointer };
    Kind kind = None;
    unsigned char size = 0;  // bytes of an integer argument
    int length = -1;         // string length in units, -1: up to the terminator
    union {
        long long i;
        unsigned long long u;
        double d;
        const char16_t* s16;
        const char* s8;
        const void* p;
    };

    FormatArg() : u(0) {}
    template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    FormatArg(T v) : size(sizeof(T))
    {
        if constexpr (std::is_signed_v<T>) {
            kind = Signed;
            i = v;
        } else {
            kind = Unsigned;
            u = v;
        }
    }
    template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
    FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
    FormatArg(double v) : kind(Float), d(v) {}
    FormatArg(const char16_t* s) : kind(Utf16), s16(s) {}
    FormatArg(const char* s) : kind(Utf8), s8(s) {}
    FormatArg(char16_t* s) : kind(Utf16), s16(s) {}
    FormatArg(char* s) : kind(Utf8), s8(s) {}
    FormatArg(const std::u16string& s) : kind(Utf16), length(int(s.size())), s16(s.c_str()) {}
    FormatArg(const std::string& s) : kind(Utf8), length(int(s.size())), s8(s.c_str()) {}
    FormatArg(const CString& s);
    FormatArg(std::nullptr_t) : kind(Pointer), p(nullptr) {}
    template <class T>
    FormatArg(T* ptr) : kind(Pointer), p(ptr) {}
};

// Appends the formatted text to out.
void FormatInto(std::u16string& out, const char16_t* format, const FormatArg* args, size_t count);

}  // namespace brv

class CString {
public:
    CString() = default;
    CString(const char16_t* text) : m_str(text ? text : u"") {}
    CString(const char16_t* text, int length);
    CString(const std::u16string& text) : m_str(text) {}
    CString(std::u16string&& text) : m_str(std::move(text)) {}
    CString(char16_t ch, int repeat = 1);

    static CString FromUtf8(const char* utf8);
    static CString FromUtf8(const std::string& utf8);
    std::string ToUtf8() const;

    int GetLength() const { return int(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    const char16_t* GetString() const { return m_str.c_str(); }
    operator const char16_t*() const { return m_str.c_str(); }
    const std::u16string& Str() const { return m_str; }
    char16_t GetAt(int index) const { return m_str.at(size_t(index)); }
    char16_t operator[](int index) const { return m_str.at(size_t(index)); }
    void SetAt(int index, char16_t ch) { m_str.at(size_t(index)) = ch; }

    // A writable buffer of at least minLength units (plus the terminator);
    // the contents are kept. ReleaseBuffer(-1) cuts at the first terminator.
    char16_t* GetBuffer(int minLength = 0);
    void ReleaseBuffer(int newLength = -1);

    CString& operator=(const char16_t* text);
    CString& operator+=(const CString& s) { m_str += s.m_str; return *this; }
    CString& operator+=(const char16_t* s) { if (s) m_str += s; return *this; }
    CString& operator+=(char16_t ch) { m_str += ch; return *this; }

    // Ordinal comparisons: <0, 0, >0.
    int Compare(const char16_t* other) const;
    int CompareNoCase(const char16_t* other) const;

    int Find(char16_t ch, int start = 0) const;
    int Find(const char16_t* sub, int start = 0) const;
    int ReverseFind(char16_t ch) const;
    CString Mid(int first, int count = -1) const;
    CString Left(int count) const;
    CString Right(int count) const;

    // Returns the number of replacements.
    int Replace(char16_t from, char16_t to);
    int Replace(const char16_t* from, const char16_t* to);

    // Without targets these remove white space.
    CString& Trim(const char16_t* targets = nullptr);
    CString& TrimLeft(const char16_t* targets = nullptr);
    CString& TrimRight(const char16_t* targets = nullptr);
    CString& MakeUpper();
    CString& MakeLower();

    // Skips leading delimiters and returns the next token; at the end returns
    // an empty string and sets start to -1.
    CString Tokenize(const char16_t* delimiters, int& start) const;

    template <class... Args>
    void Format(const char16_t* format, const Args&... args)
    {
        m_str.clear();
        AppendFormat(format, args...);
    }
    template <class... Args>
    void AppendFormat(const char16_t* format, const Args&... args)
    {
        const brv::FormatArg list[] = {brv::FormatArg(args)..., brv::FormatArg()};
        brv::FormatInto(m_str, format, list, sizeof...(Args));
    }

private:
    std::u16string m_str;
};

template <class... Args>
CString FormatString(const char16_t* format, const Args&... args)
{
    CString s;
    s.AppendFormat(format, args...);
    return s;
}

inline brv::FormatArg::FormatArg(const CString& s) : kind(Utf16), length(s.GetLength()), s16(s.GetString()) {}

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char16_t* b);
CString operator+(const char16_t* a, const CString& b);
CString operator+(const CString& a, char16_t b);
CString operator+(char16_t a, const CString& b);

inline bool operator==(const CString& a, const CString& b) { return a.Str() == b.Str(); }
inline bool operator==(const CString& a, const char16_t* b) { return a.Compare(b) == 0; }
inline bool operator==(const char16_t* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, const char16_t* b) { return !(a == b); }
inline bool operator!=(const char16_t* a, const CString& b) { return !(a == b); }
inline bool operator<(const CString& a, const CString& b) { return a.Str() < b.Str(); }

// Strict number parsing for text fields: blanks around the number are
// allowed, anything else (and overflow) fails.
bool ParseInt(const char16_t* text, int& value);
bool ParseUInt(const char16_t* text, unsigned& value);
bool ParseDouble(const char16_t* text, double& value);
