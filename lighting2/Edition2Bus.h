// The I2C bus of brenvalto2's lighting code: every transfer goes to the
// controller at 0x90 through the edition-2 transfers of the device (reads
// from register 0, the record tried as version 3, 2, then 1), and only
// while the current GPU has the controller the code is for.
#pragma once
#include "lighting3/I2cBus.h"

namespace brv2 {

class Edition2I2cBus : public I2cBus {
public:
    // device: the owner's device pointer, read at every transfer (the main
    // window sets it after the page is built).
    explicit Edition2I2cBus(NvGpuDevice* const& device) : device_(device) {}

    // Off: transfers fail without reaching the card (a GPU without this
    // controller) and pauses are skipped.
    bool Enabled = false;

    using I2cBus::Read;
    using I2cBus::Write;
    // 1 without a device, while off, for another device address, or for a
    // write without exactly one register byte.
    int Read(int gpu, I2cTransfer transfer) override;
    int Write(int gpu, I2cTransfer transfer) override;
    void Pause(uint32_t ms) override;

private:
    NvGpuDevice* const& device_;
};

}  // namespace brv2
