// The journal: one JSON object a line for every driver call, appended and
// written through at once so that a test can read it while the process runs.
#pragma once
#include <cstdint>
#include <string>

#include "framework/WinHeaders.h"

namespace sim {

struct I2cJournalFields {
    bool write;
    uint8_t device;
    std::string reg;  // hex text
    std::string data; // hex text
    int port;         // -1: none (the record has no port or does not set it)
    int ddc;
    int speed;        // -1: none (version 1 records have no speed code)
    int version;
};

// Further fields of a call's line, for the records it was handed: each
// added as "name":value after the common fields.
class JsonFields {
public:
    JsonFields& Num(const char* name, long long value);
    JsonFields& Str(const char* name, const std::string& value);
    const std::string& Text() const { return text_; }

private:
    std::string text_; // ,"name":value...
};

struct JournalRecord {
    int64_t t;
    int gpu;
    std::string fn;
    int32_t status;
    const I2cJournalFields* i2c; // nullptr for other calls
    std::string fields;          // JsonFields::Text() of the call, may be empty
};

std::string JsonEscape(const std::string& text);
std::string HexText(const uint8_t* bytes, size_t count);
std::string JournalLine(const JournalRecord& record); // without the newline

class Journal {
public:
    ~Journal() { Close(); }
    // Opens windowsPath for appending, emptied first when truncate is set.
    bool Open(const std::u16string& windowsPath, bool truncate);
    void Close();
    bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }
    void Append(const JournalRecord& record);

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
};

} // namespace sim
