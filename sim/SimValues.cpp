/*
 * Turns the text values of a scenario section into numbers, lists and byte strings, and collects
 * what is wrong with them. Entries go in through Set with their line; each typed getter looks its
 * key up with Find, parses the text at that moment and, on bad text, calls Fail, which adds a
 * message to the error list shared through a pointer. An unset key is no error and gives the
 * fallback or an empty list. Because parsing happens per call, a bad value read twice is reported
 * twice.
 */
#include "sim/SimValues.h"

#include <cstdio>

namespace sim {

void ErrorList::Add(int line, const std::string& message)
{
    messages_.push_back(source_ + ":" + std::to_string(line) + ": " + message);
    if (immediate_)
        fprintf(stderr, "brvsimgpu: %s\n", messages_.back().c_str());
}

std::string ErrorList::Text() const
{
    std::string text;
    for (const auto& m : messages_)
        text += m + "\n";
    return text;
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

bool ParseUnsigned(const std::string& text, bool hexOnly, uint64_t& value)
{
    size_t i = 0;
    bool hex = hexOnly;
    // A bare "0x" is too short to count as a prefix, so its 'x' is then refused as a digit.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = true;
        i = 2;
    }
    if (i >= text.size())
        return false;
    uint64_t v = 0;
    for (; i < text.size(); ++i) {
        int d = hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (d < 0)
            return false;
        v = v * (hex ? 16 : 10) + d;
        // Checked after every digit: v never exceeds 32 bits before the next multiplication, so
        // the 64-bit value cannot wrap, however long the text.
        if (v > UINT32_MAX)
            return false;
    }
    value = v;
    return true;
}

bool ParseSigned32(const std::string& text, int32_t& value)
{
    bool negative = !text.empty() && text[0] == '-';
    std::string digits = negative ? text.substr(1) : text;
    bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    uint64_t v;
    if (!ParseUnsigned(digits, false, v))
        return false;
    if (hex && !negative) {
        value = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }
    // The negative range reaches one further: "-2147483648" passes, "2147483648" does not. A
    // hexadecimal number with a minus sign is held to the same limit, so "-0x10" gives -16.
    if (negative ? v > 0x80000000ull : v > 0x7FFFFFFFull)
        return false;
    // Negated in 64 bits, since 0x80000000 has no positive int32_t form.
    value = negative ? static_cast<int32_t>(-static_cast<int64_t>(v)) : static_cast<int32_t>(v);
    return true;
}

bool ValueStore::Set(const std::string& key, const std::string& value, int line)
{
    // The first value and its line stay; a duplicate changes nothing.
    if (entries_.count(key))
        return false;
    entries_[key] = Entry{value, line};
    // The map sorts by key, so the order of setting is kept separately for Keys.
    order_.push_back(key);
    return true;
}

// The pointer stays valid while further keys are added, as std::map does not move its entries.
const ValueStore::Entry* ValueStore::Find(const std::string& key) const
{
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

bool ValueStore::Has(const std::string& key) const { return Find(key) != nullptr; }

int ValueStore::Line(const std::string& key) const
{
    const Entry* e = Find(key);
    return e ? e->line : 0;
}

std::vector<std::string> ValueStore::Keys(const std::string& prefix) const
{
    std::vector<std::string> keys;
    for (const auto& k : order_)
        if (k.compare(0, prefix.size(), prefix) == 0)
            keys.push_back(k);
    return keys;
}

void ValueStore::Fail(const std::string& key, const std::string& message) const
{
    errors_->Add(Line(key), key + ": " + message);
}

uint32_t ValueStore::Unsigned(const std::string& key, uint32_t fallback, uint32_t max, bool hexOnly) const
{
    const Entry* e = Find(key);
    if (!e)
        return fallback;
    uint64_t v;
    // The order matters: v is only set when the parse succeeded.
    if (!ParseUnsigned(e->value, hexOnly, v) || v > max) {
        Fail(key, "'" + e->value + "' is not a " + (hexOnly ? "hexadecimal " : "") + "number from 0 to " +
                      std::to_string(max));
        return fallback;
    }
    return static_cast<uint32_t>(v);
}

uint32_t ValueStore::Int(const std::string& key, uint32_t fallback, uint32_t max) const
{
    return Unsigned(key, fallback, max, false);
}

uint32_t ValueStore::Hex(const std::string& key, uint32_t fallback, uint32_t max) const
{
    return Unsigned(key, fallback, max, true);
}

int32_t ValueStore::Signed(const std::string& key, int32_t fallback) const
{
    const Entry* e = Find(key);
    if (!e)
        return fallback;
    int32_t v;
    if (!ParseSigned32(e->value, v)) {
        Fail(key, "'" + e->value + "' is not a 32-bit signed number");
        return fallback;
    }
    return v;
}

std::vector<int32_t> ValueStore::IntList(const std::string& key) const
{
    std::vector<int32_t> list;
    const Entry* e = Find(key);
    if (!e)
        return list;
    const std::string& s = e->value;
    size_t i = 0;
    while (i < s.size()) {
        // Separators are skipped singly or in runs, so "1,, 2" gives 1 and 2.
        if (IsBlank(s[i]) || s[i] == ',') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < s.size() && !IsBlank(s[end]) && s[end] != ',')
            ++end;
        int32_t v;
        if (!ParseSigned32(s.substr(i, end - i), v)) {
            Fail(key, "'" + s.substr(i, end - i) + "' in the list is not a 32-bit signed number");
            // One bad number discards the whole list, including those already read.
            return {};
        }
        list.push_back(v);
        i = end;
    }
    return list;
}

std::vector<uint8_t> ValueStore::Bytes(const std::string& key) const
{
    std::vector<uint8_t> bytes;
    const Entry* e = Find(key);
    if (!e)
        return bytes;
    // The pending first digit of a pair: -1 for none, 0 to 15 while its second digit is awaited,
    // -2 after a bad character. For "a0", 10 waits, then 10 << 4 | 0 gives 160.
    int high = -1;
    for (char c : e->value) {
        if (IsBlank(c)) {
            if (high >= 0)
                break; // a lone digit before a blank
            continue;
        }
        int d = HexDigit(c);
        if (d < 0) {
            high = -2;
            break;
        }
        if (high < 0) {
            high = d;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | d));
            high = -1;
        }
    }
    // Catches all three failures: a bad character, a digit cut off by a blank, and one left over
    // at the end, as in "a0 1".
    if (high != -1) {
        Fail(key, "'" + e->value + "' is not a sequence of two-digit hexadecimal bytes");
        return {};
    }
    return bytes;
}

std::string ValueStore::Text(const std::string& key, const std::string& fallback) const
{
    const Entry* e = Find(key);
    return e ? e->value : fallback;
}

} // namespace sim
