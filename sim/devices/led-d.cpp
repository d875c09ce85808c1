// The generation-D lighting controller at 0x92: every read of register 0xA0
// gives its 32-byte state, with or without a command before it. Settings:
// state=<bytes> (default 01, zeros, byte 28 = 1), k305e=1 (the variant board:
// "K305E" at bytes 20 to 24).
#include "sim/devices/ControllerModel.h"

namespace {

class LedD : public simdev::ControllerModel {
public:
    explicit LedD(const sim::ModelContext& c) : ControllerModel(c, {"state", "k305e"})
    {
        std::vector<uint8_t> fallback(32, 0);
        fallback[0] = 0x01;
        fallback[28] = 1;
        state_ = Bytes(c.settings, "state", fallback, 32);
        state_.resize(32, 0);
        if (c.settings.Int("k305e", 0, 1))
            memcpy(state_.data() + 20, "K305E", 5);
    }

protected:
    nv::NvStatus Answer(int reg, uint8_t* data, uint32_t len) override
    {
        if (reg != 0xA0)
            memset(data, 0xFF, len);
        else
            Reply(data, len, state_, 0);
        return nv::NVAPI_OK;
    }

    nv::NvStatus Take(int, const uint8_t*, uint32_t) override { return nv::NVAPI_OK; }

private:
    std::vector<uint8_t> state_;
};

} // namespace

BRV_SIM_MODELS(led_d)
{
    registry.Add("led-d", [](const sim::ModelContext& c) { return std::make_unique<LedD>(c); });
}
