/*
 * Implements a UTF-16 string over std::u16string, with UTF-8 conversion, searching, slicing,
 * trimming and tokenizing, and strict number parsing. Positions and lengths are int and count
 * UTF-16 units, with -1 for not found. Null text is mostly treated as empty, and out-of-range
 * slices are clamped instead of failing. Number parsing first reduces the text to trimmed ASCII,
 * then requires the whole of it to convert before the caller's variable is written.
 */
#include "framework/WinHeaders.h"
#include "framework/CString.h"
#include <charconv>
#include <cmath>

namespace {

const char16_t kWhiteSpace[] = u" \t\r\n\v\f";

bool IsIn(char16_t ch, const char16_t* set)
{
    for (; *set; ++set)
        if (*set == ch) return true;
    return false;
}

size_t Length(const char16_t* s)
{
    return s ? std::char_traits<char16_t>::length(s) : 0;
}

// Narrower than kWhiteSpace: vertical tab and form feed are not accepted around a number.
bool IsBlank(char16_t ch) { return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n'; }

// The number text between the blanks, or false when there is none.
bool NumberText(const char16_t* text, std::string& ascii)
{
    if (!text) return false;
    const char16_t* begin = text;
    while (IsBlank(*begin)) ++begin;
    const char16_t* end = begin + Length(begin);
    while (end > begin && IsBlank(end[-1])) --end;
    if (begin == end) return false;
    ascii.clear();
    for (const char16_t* p = begin; p < end; ++p) {
        // Rejecting non-ASCII units here keeps the cast below lossless. Blanks inside the number
        // are kept and make the later parse stop short and fail.
        if (*p > 0x7F) return false;
        ascii += char(*p);
    }
    return true;
}

}  // namespace

CString::CString(const char16_t* text, int length)
{
    if (text && length > 0) m_str.assign(text, size_t(length));
}

CString::CString(char16_t ch, int repeat)
{
    if (repeat > 0) m_str.assign(size_t(repeat), ch);
}

CString CString::FromUtf8(const char* utf8)
{
    return FromUtf8(std::string(utf8 ? utf8 : ""));
}

CString CString::FromUtf8(const std::string& utf8)
{
    CString s;
    if (utf8.empty()) return s;
    // The first call just measures. Passing the byte count instead of -1 keeps embedded zeros and
    // adds no terminator to the result.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    if (n <= 0) return s;
    s.m_str.resize(size_t(n));
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &s.m_str[0], n);
    return s;
}

std::string CString::ToUtf8() const
{
    std::string out;
    if (m_str.empty()) return out;
    int n = WideCharToMultiByte(CP_UTF8, 0, m_str.data(), GetLength(), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return out;
    out.resize(size_t(n));
    WideCharToMultiByte(CP_UTF8, 0, m_str.data(), GetLength(), &out[0], n, nullptr, nullptr);
    return out;
}

char16_t* CString::GetBuffer(int minLength)
{
    // The buffer only grows, and the padding counts towards GetLength until ReleaseBuffer is
    // called. On "abc", GetBuffer(10) gives length 10; after writing "hello" and its terminator,
    // ReleaseBuffer() brings it to 5.
    if (minLength > GetLength()) m_str.resize(size_t(minLength), u'\0');
    return &m_str[0];
}

void CString::ReleaseBuffer(int newLength)
{
    // A length beyond the current size is ignored, so units that were never in the buffer cannot
    // be added.
    if (newLength < 0)
        m_str.resize(Length(m_str.c_str()));
    else if (size_t(newLength) <= m_str.size())
        m_str.resize(size_t(newLength));
}

CString& CString::operator=(const char16_t* text)
{
    m_str = text ? text : u"";
    return *this;
}

int CString::Compare(const char16_t* other) const
{
    int r = m_str.compare(other ? other : u"");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char16_t* other) const
{
    if (!other) other = u"";
    int r = CompareStringOrdinal(m_str.c_str(), GetLength(), other, int(Length(other)), TRUE);
    // CompareStringOrdinal returns 1, 2 or 3 for less, equal or greater, so subtracting CSTR_EQUAL
    // (2) gives -1, 0 or 1.
    return r - CSTR_EQUAL;
}

int CString::Find(char16_t ch, int start) const
{
    if (start < 0 || start > GetLength()) return -1;
    size_t pos = m_str.find(ch, size_t(start));
    return pos == std::u16string::npos ? -1 : int(pos);
}

int CString::Find(const char16_t* sub, int start) const
{
    // A start equal to the length is allowed: an empty sub is found there, other text gives -1.
    if (!sub || start < 0 || start > GetLength()) return -1;
    size_t pos = m_str.find(sub, size_t(start));
    return pos == std::u16string::npos ? -1 : int(pos);
}

int CString::ReverseFind(char16_t ch) const
{
    size_t pos = m_str.rfind(ch);
    return pos == std::u16string::npos ? -1 : int(pos);
}

CString CString::Mid(int first, int count) const
{
    if (first < 0) first = 0;
    if (first >= GetLength()) return CString();
    // A negative count means the rest of the string. Comparing with the remaining length avoids
    // overflow in first + count: Mid(2, 100) of "hello" gives "llo".
    if (count < 0 || count > GetLength() - first) count = GetLength() - first;
    return CString(m_str.substr(size_t(first), size_t(count)));
}

CString CString::Left(int count) const
{
    if (count <= 0) return CString();
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    if (count <= 0) return CString();
    if (count >= GetLength()) return *this;
    return Mid(GetLength() - count);
}

int CString::Replace(char16_t from, char16_t to)
{
    int n = 0;
    for (char16_t& ch : m_str)
        if (ch == from) {
            ch = to;
            ++n;
        }
    return n;
}

int CString::Replace(const char16_t* from, const char16_t* to)
{
    size_t fromLen = Length(from);
    // An empty search text would match at each position without advancing, so it is refused.
    if (fromLen == 0) return 0;
    // The copy, and building the result apart from m_str, keep from and to valid even if they
    // point into this string. Inserted text is not searched again: replacing "a" by "ab" in "aa"
    // gives "abab".
    const std::u16string replacement = to ? to : u"";
    std::u16string result;
    int n = 0;
    size_t pos = 0;
    for (;;) {
        size_t hit = m_str.find(from, pos, fromLen);
        if (hit == std::u16string::npos) break;
        result.append(m_str, pos, hit - pos);
        result += replacement;
        pos = hit + fromLen;
        ++n;
    }
    if (n == 0) return 0;
    result.append(m_str, pos, std::u16string::npos);
    m_str.swap(result);
    return n;
}

CString& CString::Trim(const char16_t* targets)
{
    // Trimming the right end first leaves fewer units for TrimLeft to shift.
    TrimRight(targets);
    return TrimLeft(targets);
}

CString& CString::TrimLeft(const char16_t* targets)
{
    const char16_t* set = targets ? targets : kWhiteSpace;
    size_t n = 0;
    while (n < m_str.size() && IsIn(m_str[n], set)) ++n;
    m_str.erase(0, n);
    return *this;
}

CString& CString::TrimRight(const char16_t* targets)
{
    const char16_t* set = targets ? targets : kWhiteSpace;
    size_t n = m_str.size();
    while (n > 0 && IsIn(m_str[n - 1], set)) --n;
    m_str.resize(n);
    return *this;
}

CString& CString::MakeUpper()
{
    // The buffer call takes a length, so it also converts units after an embedded zero.
    if (!m_str.empty()) CharUpperBuffW(&m_str[0], DWORD(m_str.size()));
    return *this;
}

CString& CString::MakeLower()
{
    if (!m_str.empty()) CharLowerBuffW(&m_str[0], DWORD(m_str.size()));
    return *this;
}

CString CString::Tokenize(const char16_t* delimiters, int& start) const
{
    if (start >= 0 && start < GetLength()) {
        if (!delimiters || !*delimiters) {
            // No delimiters: the rest is the one token. Moving start to the
            // end lets the usual loop finish instead of repeating forever.
            CString rest = Mid(start);
            start = GetLength();
            return rest;
        }
        // With "a,,b" and ",", start 0 gives "a" and moves start to 2. The next call skips the
        // second comma, gives "b" and sets start to 5, past the end. The call after that returns
        // empty with start -1, which is what ends a loop, as start is not -1 after the last token.
        size_t from = m_str.find_first_not_of(delimiters, size_t(start));
        if (from != std::u16string::npos) {
            size_t to = m_str.find_first_of(delimiters, from);
            if (to == std::u16string::npos) to = m_str.size();
            start = int(to) + 1;
            return CString(m_str.substr(from, to - from));
        }
    }
    start = -1;
    return CString();
}

CString operator+(const CString& a, const CString& b) { return CString(a.Str() + b.Str()); }
// The mixed forms copy the left operand and append, so a null pointer on either side counts as
// empty text.
CString operator+(const CString& a, const char16_t* b) { CString s(a); s += b; return s; }
CString operator+(const char16_t* a, const CString& b) { CString s(a); s += b; return s; }
CString operator+(const CString& a, char16_t b) { CString s(a); s += b; return s; }
CString operator+(char16_t a, const CString& b) { CString s(a); s += b; return s; }

namespace {

// Parses the whole number text; '+' is allowed, '-' only for signed types.
template <class T>
bool ParseNumber(const char16_t* text, T& value)
{
    std::string s;
    if (!NumberText(text, s)) return false;
    const char* p = s.c_str();
    const char* end = p + s.size();
    // from_chars does not accept a leading '+', so it is skipped here. The next check then refuses
    // a second sign, as in "++5" or "+-5", and a minus for unsigned types.
    if (*p == '+') ++p;
    if (*p == '+' || (*p == '-' && (p != s.c_str() || std::is_unsigned_v<T>))) return false;
    T v{};
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = std::from_chars(p, end, v, std::chars_format::general);
    else
        r = std::from_chars(p, end, v, 10);
    // Stopping before the end means trailing text, so "12x" fails, as does a value out of range
    // for T.
    if (r.ec != std::errc() || r.ptr != end) return false;
    // from_chars also reads "inf" and "nan", which are not wanted as field values.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(v)) return false;
    // Written only on success, so a failed parse leaves the caller's value as it was.
    value = v;
    return true;
}

}  // namespace

bool ParseInt(const char16_t* text, int& value) { return ParseNumber(text, value); }
bool ParseUInt(const char16_t* text, unsigned& value) { return ParseNumber(text, value); }
bool ParseDouble(const char16_t* text, double& value) { return ParseNumber(text, value); }
