// What the simulated lighting controllers share: the settings every one of
// them takes, delay=<ms> (each read answers that much later, as a slow
// controller does) and missing=1 (the controller acknowledges nothing, as on a
// card that lacks it), and the register decoding of their one-byte registers.
#pragma once
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "sim/SimI2c.h"

namespace simdev {

// Register of a transfer: -1 when none was sent.
constexpr int kNoRegister = -1;

class ControllerModel : public sim::SimI2cDevice {
public:
    // own: the model's further setting names; any other is an error.
    ControllerModel(const sim::ModelContext& context, std::initializer_list<const char*> own)
    {
        const sim::ValueStore& s = context.settings;
        for (const auto& key : s.Keys()) {
            bool known = key == "delay" || key == "missing";
            for (const char* name : own)
                known = known || key == name;
            if (!known)
                s.Fail(key, "not a setting of this controller model");
        }
        delayMs_ = s.Int("delay", 0, 10000);
        missing_ = s.Int("missing", 0, 1) != 0;
    }

    nv::NvStatus Read(const uint8_t* reg, uint32_t regLen, uint8_t* data, uint32_t len) final
    {
        if (missing_ || regLen > 1)
            return nv::NVAPI_I2C_ERROR;
        if (delayMs_)
            Sleep(delayMs_);
        return Answer(regLen ? reg[0] : kNoRegister, data, len);
    }

    nv::NvStatus Write(const uint8_t* reg, uint32_t regLen, const uint8_t* data, uint32_t len) final
    {
        if (missing_ || regLen > 1)
            return nv::NVAPI_I2C_ERROR;
        return Take(regLen ? reg[0] : kNoRegister, data, len);
    }

protected:
    virtual nv::NvStatus Answer(int reg, uint8_t* data, uint32_t len) = 0;
    virtual nv::NvStatus Take(int reg, const uint8_t* data, uint32_t len) = 0;

    // Copies source into data and fills the rest of len with pad.
    static void Reply(uint8_t* data, uint32_t len, const std::vector<uint8_t>& source, uint8_t pad)
    {
        memset(data, pad, len);
        memcpy(data, source.data(), source.size() < len ? source.size() : len);
    }

    // Replaces a model's state file with size bytes; a file that cannot be
    // written is left as it was.
    static void WriteStateFile(const std::u16string& path, const void* data, size_t size)
    {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return;
        DWORD written = 0;
        WriteFile(file, data, DWORD(size), &written, nullptr);
        CloseHandle(file);
    }

    // A text setting of exactly n characters, as the controller sends it.
    static std::string Code(const sim::ValueStore& s, const char* key, const char* fallback, size_t n)
    {
        std::string text = s.Text(key, fallback);
        if (text.size() != n) {
            s.Fail(key, "must be " + std::to_string(n) + " characters");
            text = fallback;
        }
        return text;
    }

    // A byte-string setting of at most n bytes.
    static std::vector<uint8_t> Bytes(const sim::ValueStore& s, const char* key, std::vector<uint8_t> fallback,
                                      size_t n)
    {
        if (!s.Has(key))
            return fallback;
        std::vector<uint8_t> bytes = s.Bytes(key);
        if (bytes.size() > n) {
            s.Fail(key, "more than " + std::to_string(n) + " bytes");
            bytes.resize(n);
        }
        return bytes;
    }

private:
    uint32_t delayMs_ = 0;
    bool missing_ = false;
};

} // namespace simdev
