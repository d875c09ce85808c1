/*
 * Formats driver calls as JSON lines and appends them to a file. Append hands a record to
 * JournalLine, which writes the common fields, the I2C fields if there are any and then the text
 * prepared with JsonFields; the result goes out with its newline in one write. Open must have
 * succeeded first, as Append does nothing without an open file.
 */
#include "sim/SimJournal.h"

#include <cstdio>

namespace sim {

std::string JsonEscape(const std::string& text)
{
    std::string out;
    // Taken as unsigned so that bytes from 0x80 up, as in UTF-8 text, are not mistaken for control
    // characters and pass through unchanged.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char u[8];
                snprintf(u, sizeof u, "\\u%04x", c);
                out += u;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

std::string HexText(const uint8_t* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

namespace {

std::string Quoted(const std::string& s) { return "\"" + JsonEscape(s) + "\""; }
// Any negative number becomes null, which lets -1 mean that there is no value.
std::string NumberOrNull(int v) { return v < 0 ? "null" : std::to_string(v); }

} // namespace

std::string JournalLine(const JournalRecord& r)
{
    std::string line = "{\"t\":" + std::to_string(r.t) + ",\"gpu\":" + std::to_string(r.gpu) +
                       ",\"fn\":" + Quoted(r.fn) + ",\"status\":" + std::to_string(r.status);
    if (const I2cJournalFields* i = r.i2c) {
        line += ",\"dir\":" + Quoted(i->write ? "w" : "r") + ",\"dev\":" + Quoted(HexText(&i->device, 1)) +
                ",\"reg\":" + Quoted(i->reg) + ",\"data\":" + Quoted(i->data) + ",\"port\":" + NumberOrNull(i->port) +
                ",\"ddc\":" + std::to_string(i->ddc) + ",\"speed\":" + NumberOrNull(i->speed) +
                ",\"ver\":" + std::to_string(i->version);
    }
    // fields brings its own leading comma, so it can follow either kind of record directly.
    return line + r.fields + "}";
}

JsonFields& JsonFields::Num(const char* name, long long value)
{
    text_ += ",\"" + JsonEscape(name) + "\":" + std::to_string(value);
    return *this;
}

JsonFields& JsonFields::Str(const char* name, const std::string& value)
{
    text_ += ",\"" + JsonEscape(name) + "\":" + Quoted(value);
    return *this;
}

bool Journal::Open(const std::u16string& windowsPath, bool truncate)
{
    Close();
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // Emptying needs a handle of its own, because OPEN_ALWAYS below keeps existing content. If it
    // fails, the journal stays closed.
    if (truncate) {
        HANDLE empty = CreateFileW(windowsPath.c_str(), GENERIC_WRITE, share, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        if (empty == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(empty);
    }
    // Append-only access: every line lands at the end, whoever else writes.
    file_ = CreateFileW(windowsPath.c_str(), FILE_APPEND_DATA, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    return IsOpen();
}

void Journal::Close()
{
    if (IsOpen())
        CloseHandle(file_);
    // Resetting the handle makes a repeated Close, such as the destructor's, do nothing.
    file_ = INVALID_HANDLE_VALUE;
}

void Journal::Append(const JournalRecord& record)
{
    if (!IsOpen())
        return;
    std::string line = JournalLine(record) + "\n";
    DWORD written = 0;
    // Unbuffered: the line is in the file when WriteFile returns.
    WriteFile(file_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

} // namespace sim
