// The models every scenario can use: "memory" and "nak".
#include <cstring>

#include "sim/SimI2c.h"

namespace sim {

namespace {

// 256 one-byte registers with an address pointer, like a small EEPROM: a
// one-byte register address sets the pointer, none uses it where the last
// transfer left it, and each byte moves it on, wrapping from 0xFF to 0x00.
// Settings: fill = <byte> (all registers, default 0) and
// data.<hex register> = <hex bytes> (contents from that register on).
class MemoryDevice : public SimI2cDevice {
public:
    explicit MemoryDevice(const ModelContext& context)
    {
        const ValueStore& s = context.settings;
        memset(bytes_, static_cast<int>(s.Int("fill", 0, 0xFF)), sizeof bytes_);
        for (const auto& key : s.Keys()) {
            uint64_t reg;
            if (key == "fill")
                continue;
            if (key.compare(0, 5, "data.") != 0) {
                s.Fail(key, "not a setting of the memory model (fill, data.<register>)");
                continue;
            }
            if (!ParseUnsigned(key.substr(5), true, reg) || reg > 0xFF) {
                s.Fail(key, "the register after 'data.' must be hexadecimal, 00 to ff");
                continue;
            }
            std::vector<uint8_t> data = s.Bytes(key);
            if (data.size() > sizeof bytes_)
                s.Fail(key, "more than 256 bytes");
            for (size_t i = 0; i < data.size() && i < sizeof bytes_; ++i)
                bytes_[(reg + i) & 0xFF] = data[i];
        }
    }

    nv::NvStatus Read(const uint8_t* reg, uint32_t regLen, uint8_t* data, uint32_t len) override
    {
        if (!Address(reg, regLen))
            return nv::NVAPI_I2C_ERROR;
        for (uint32_t i = 0; i < len; ++i)
            data[i] = bytes_[pointer_++];
        return nv::NVAPI_OK;
    }

    nv::NvStatus Write(const uint8_t* reg, uint32_t regLen, const uint8_t* data, uint32_t len) override
    {
        if (!Address(reg, regLen))
            return nv::NVAPI_I2C_ERROR;
        for (uint32_t i = 0; i < len; ++i)
            bytes_[pointer_++] = data[i];
        return nv::NVAPI_OK;
    }

private:
    // The registers are one byte wide: a longer register address is refused.
    bool Address(const uint8_t* reg, uint32_t regLen)
    {
        if (regLen > 1)
            return false;
        if (regLen == 1)
            pointer_ = reg[0];
        return true;
    }

    uint8_t bytes_[256];
    uint8_t pointer_ = 0; // uint8_t: wraps by itself
};

// A device that acknowledges nothing.
class NakDevice : public SimI2cDevice {
public:
    nv::NvStatus Read(const uint8_t*, uint32_t, uint8_t*, uint32_t) override { return nv::NVAPI_I2C_ERROR; }
    nv::NvStatus Write(const uint8_t*, uint32_t, const uint8_t*, uint32_t) override { return nv::NVAPI_I2C_ERROR; }
};

} // namespace

} // namespace sim

BRV_SIM_MODELS(builtin)
{
    registry.Add("memory", [](const sim::ModelContext& c) { return std::make_unique<sim::MemoryDevice>(c); });
    registry.Add("nak", [](const sim::ModelContext& c) {
        for (const auto& key : c.settings.Keys())
            c.settings.Fail(key, "the nak model takes no settings");
        return std::make_unique<sim::NakDevice>();
    });
}
