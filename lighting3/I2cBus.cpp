#include "lighting3/I2cBus.h"

int I2cBus::Read(int gpu, uint8_t device, uint32_t reg, uint32_t registerSize, uint8_t* data, uint32_t size)
{
    return Read(gpu, I2cTransfer{device, reg, registerSize, data, size});
}

int I2cBus::Write(int gpu, uint8_t device, uint32_t reg, uint32_t registerSize, const uint8_t* data, uint32_t size)
{
    // The transfer record has one buffer for both directions; a write only reads it.
    return Write(gpu, I2cTransfer{device, reg, registerSize, const_cast<uint8_t*>(data), size});
}

int DeviceI2cBus::Read(int gpu, I2cTransfer transfer)
{
    return device_->I2cRead(gpu, transfer);
}

int DeviceI2cBus::Write(int gpu, I2cTransfer transfer)
{
    return device_->I2cWrite(gpu, transfer);
}

void DeviceI2cBus::Pause(uint32_t ms)
{
    Sleep(ms);
}
