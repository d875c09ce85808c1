// The key = value store of one scenario section. Values stay text until a
// typed getter reads them, so a new per-GPU value needs no parser change.
// A getter that meets a bad value reports it (with file and line) to the
// store's error list and returns its default; a load fails when that list
// is not empty afterwards.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// Messages of one load, each "source:line: text".
class ErrorList {
public:
    explicit ErrorList(std::string source) : source_(std::move(source)) {}

    void Add(int line, const std::string& message);
    // After a good load, values read at call time: their problems go to
    // standard error as they happen, since no load can fail any more.
    void ReportFromNowOn() { immediate_ = true; }
    bool Empty() const { return messages_.empty(); }
    const std::string& Source() const { return source_; }
    // All messages, one a line.
    std::string Text() const;

private:
    std::string source_;
    std::vector<std::string> messages_;
    bool immediate_ = false;
};

class ValueStore {
public:
    explicit ValueStore(std::shared_ptr<ErrorList> errors) : errors_(std::move(errors)) {}

    // False when the key is already set.
    bool Set(const std::string& key, const std::string& value, int line);

    bool Has(const std::string& key) const;
    // Line of the key, or the line given to Fail when it is not set.
    int Line(const std::string& key) const;
    // Keys in file order, all of them or those starting with prefix.
    std::vector<std::string> Keys(const std::string& prefix = std::string()) const;

    // Decimal or 0x-hexadecimal, not negative, at most max.
    uint32_t Int(const std::string& key, uint32_t fallback, uint32_t max = UINT32_MAX) const;
    // Hexadecimal with or without 0x, at most max.
    uint32_t Hex(const std::string& key, uint32_t fallback, uint32_t max = UINT32_MAX) const;
    // Decimal with an optional minus sign, or 0x-hexadecimal up to 32 bits
    // (read as two's complement: 0xFFFFFF98 is -104).
    int32_t Signed(const std::string& key, int32_t fallback) const;
    // Signed numbers separated by commas and/or blanks; empty when unset.
    std::vector<int32_t> IntList(const std::string& key) const;
    // Hexadecimal bytes, blanks between them optional ("a0 01ff"); empty when unset.
    std::vector<uint8_t> Bytes(const std::string& key) const;
    std::string Text(const std::string& key, const std::string& fallback = std::string()) const;

    // Reports a problem with a key's value at its line.
    void Fail(const std::string& key, const std::string& message) const;
    ErrorList& Errors() const { return *errors_; }
    const std::shared_ptr<ErrorList>& SharedErrors() const { return errors_; }

private:
    struct Entry {
        std::string value;
        int line;
    };
    const Entry* Find(const std::string& key) const;
    uint32_t Unsigned(const std::string& key, uint32_t fallback, uint32_t max, bool hexOnly) const;

    std::shared_ptr<ErrorList> errors_;
    std::map<std::string, Entry> entries_;
    std::vector<std::string> order_;
};

// Number parsing shared with the scenario parser; false on bad text.
bool ParseUnsigned(const std::string& text, bool hexOnly, uint64_t& value);
bool ParseSigned32(const std::string& text, int32_t& value);

} // namespace sim
