// The generation-D lighting controller at 0x92: every read of register 0xA0
// gives its 32-byte state, with or without a command before it. An 8-byte
// command without a register changes that state: A0 00 mode R G B brightness
// 04 bytes 0-4, A0 FC on byte 12, A0 FA the controller's defaults (Static,
// blue, brightness 100, on); every other write changes nothing. Settings:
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

    nv::NvStatus Take(int reg, const uint8_t* data, uint32_t len) override
    {
        if (reg != simdev::kNoRegister || len != 8 || data[0] != 0xA0)
            return nv::NVAPI_OK;
        switch (data[1]) {
        case 0x00:
            memcpy(state_.data(), data + 2, 5);
            break;
        case 0xFC:
            state_[12] = data[2];
            break;
        case 0xFA: {
            const uint8_t defaults[5] = {0x00, 0x00, 0x00, 0xFF, 100};
            memcpy(state_.data(), defaults, sizeof defaults);
            state_[12] = 1;
            break;
        }
        default:
            break;
        }
        return nv::NVAPI_OK;
    }

private:
    std::vector<uint8_t> state_;
};

} // namespace

BRV_SIM_MODELS(led_d)
{
    registry.Add("led-d", [](const sim::ModelContext& c) { return std::make_unique<LedD>(c); });
}
