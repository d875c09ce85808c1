// The generation-A lighting controller at 0x90: it takes 4-byte commands at
// registers 0x00 and 0xA0 and answers a read of register 0x00 with its
// 10-byte status (setting status=<bytes>; byte 0 is 1 or 2 on a real one).
#include "sim/devices/ControllerModel.h"

namespace {

class LedA : public simdev::ControllerModel {
public:
    explicit LedA(const sim::ModelContext& c)
        : ControllerModel(c, {"status"}), status_(Bytes(c.settings, "status", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 10))
    {
    }

protected:
    nv::NvStatus Answer(int reg, uint8_t* data, uint32_t len) override
    {
        if (reg != 0x00)
            return nv::NVAPI_I2C_ERROR;
        Reply(data, len, status_, 0);
        return nv::NVAPI_OK;
    }

    nv::NvStatus Take(int reg, const uint8_t*, uint32_t len) override
    {
        return (reg == 0x00 || reg == 0xA0) && len == 4 ? nv::NVAPI_OK : nv::NVAPI_I2C_ERROR;
    }

private:
    std::vector<uint8_t> status_;
};

} // namespace

BRV_SIM_MODELS(led_a)
{
    registry.Add("led-a", [](const sim::ModelContext& c) { return std::make_unique<LedA>(c); });
}
