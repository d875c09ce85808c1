// The generation-A lighting controller at 0x90: it takes 4-byte commands at
// registers 0x00 and 0xA0 and answers a read of register 0x00 with its
// 10-byte status (setting status=<bytes>; byte 0, the zone type, is 1 or 2
// on a real one). The commands at 0x00 change the status it reports: F0-F2
// the mode and both colours (F0 also the brightness byte), F3 the mode, F7
// the two switch bytes, F8 the controller's defaults (Static, white, level
// 7, both zones lit). Other writes, the probe's zeros and the remote
// reader's FF bytes among them, and every write to 0xA0 change nothing.
#include "sim/devices/ControllerModel.h"

namespace {

enum StatusByte { kZoneType, kMode, kLogoColour, kArmorColour, kBrightness, kLogoSwitch, kArmorSwitch, kStatusSize = 10 };

class LedA : public simdev::ControllerModel {
public:
    explicit LedA(const sim::ModelContext& c)
        : ControllerModel(c, {"status"}), status_(Bytes(c.settings, "status", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 10))
    {
        status_.resize(kStatusSize, 0);
    }

protected:
    nv::NvStatus Answer(int reg, uint8_t* data, uint32_t len) override
    {
        if (reg != 0x00)
            return nv::NVAPI_I2C_ERROR;
        Reply(data, len, status_, 0);
        return nv::NVAPI_OK;
    }

    nv::NvStatus Take(int reg, const uint8_t* data, uint32_t len) override
    {
        if ((reg != 0x00 && reg != 0xA0) || len != 4)
            return nv::NVAPI_I2C_ERROR;
        if (reg == 0x00)
            Command(data);
        return nv::NVAPI_OK;
    }

private:
    void Command(const uint8_t* c)
    {
        switch (c[0]) {
        case 0xF0:
            status_[kBrightness] = c[3];
            [[fallthrough]];
        case 0xF1:
        case 0xF2:
            status_[kLogoColour] = c[1];
            status_[kArmorColour] = c[2];
            [[fallthrough]];
        case 0xF3:
            status_[kMode] = static_cast<uint8_t>(c[0] - 0xF0);
            break;
        case 0xF7:
            status_[kLogoSwitch] = c[1];
            status_[kArmorSwitch] = c[2];
            break;
        case 0xF8:
            status_[kMode] = 0;
            status_[kLogoColour] = status_[kArmorColour] = 6;
            status_[kBrightness] = 7 << 5;
            status_[kLogoSwitch] = status_[kArmorSwitch] = 0;
            break;
        default:
            break;
        }
    }

    std::vector<uint8_t> status_;
};

} // namespace

BRV_SIM_MODELS(led_a)
{
    registry.Add("led-a", [](const sim::ModelContext& c) { return std::make_unique<LedA>(c); });
}
