// The update loader of the card's controller, which answers at 0x90 while the
// controller's firmware does not run. After the identify command (A0 F1 ...
// without a register) a 4-byte read without a register gives the first four
// characters of the board code, and a read of register 0xA0 the rest of the
// identification block: the code's letter, '-', four version characters.
// Without the command both reads find the bus high (FF bytes).
#include "sim/devices/ControllerModel.h"

namespace {

class McuLoader : public simdev::ControllerModel {
public:
    explicit McuLoader(const sim::ModelContext& c) : ControllerModel(c, {"code", "version"})
    {
        std::string code = Code(c.settings, "code", "K317E", 5);
        std::string version = Code(c.settings, "version", "1004", 4);
        id_.assign(32, 0);
        memcpy(id_.data(), code.data(), 5);
        id_[5] = '-';
        memcpy(id_.data() + 6, version.data(), 4);
    }

protected:
    nv::NvStatus Answer(int reg, uint8_t* data, uint32_t len) override
    {
        if (!identified_)
            memset(data, 0xFF, len);
        else if (reg == simdev::kNoRegister)
            Reply(data, len, std::vector<uint8_t>(id_.begin(), id_.begin() + 4), 0);
        else if (reg == 0xA0)
            Reply(data, len, std::vector<uint8_t>(id_.begin() + 4, id_.end()), 0);
        else
            memset(data, 0xFF, len);
        return nv::NVAPI_OK;
    }

    nv::NvStatus Take(int reg, const uint8_t* data, uint32_t len) override
    {
        if (reg == simdev::kNoRegister && len == 8 && data[0] == 0xA0 && data[1] == 0xF1)
            identified_ = true;
        return nv::NVAPI_OK;
    }

private:
    std::vector<uint8_t> id_;
    bool identified_ = false;
};

} // namespace

BRV_SIM_MODELS(mcu_loader)
{
    registry.Add("mcu-loader", [](const sim::ModelContext& c) { return std::make_unique<McuLoader>(c); });
}
