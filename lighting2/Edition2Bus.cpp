/*
 * Passes transfers on to the device after checking that they may go out; refused ones return 1.
 */
#include "lighting2/Edition2Bus.h"

namespace brv2 {

int Edition2I2cBus::Read(int gpu, I2cTransfer transfer)
{
    // The register fields are neither checked nor passed on here, unlike in Write.
    if (!Enabled || !device_ || transfer.DeviceAddress != NvGpuDevice::kEdition2I2cDevice)
        return 1;
    return device_->I2cRead(gpu, transfer.Data, transfer.DataSize);
}

int Edition2I2cBus::Write(int gpu, I2cTransfer transfer)
{
    if (!Enabled || !device_ || transfer.DeviceAddress != NvGpuDevice::kEdition2I2cDevice ||
        transfer.RegisterAddressSize != 1)
        return 1;
    return device_->I2cWrite(gpu, static_cast<uint8_t>(transfer.RegisterAddress), transfer.Data, transfer.DataSize);
}

void Edition2I2cBus::Pause(uint32_t ms)
{
    if (Enabled)
        Sleep(ms);
}

}  // namespace brv2
