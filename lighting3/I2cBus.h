// The I2C access of the lighting code: the card's transfers and the pauses
// the controllers need between them. The program talks through the device
// object; the probes and protocols take the interface so that the order of
// transfers and pauses is the same whatever carries it.
#pragma once
#include <cstdint>

#include "gpu/NvGpuDevice.h"

// 8-bit addresses of the devices on the GPU's I2C bus.
enum I2cDeviceAddress : uint8_t {
    LedController = 0x90, // generations A and C, and the card controller's update loader
    Mcu = 0x92,           // the card's controller: generations D and E, board code, BIOS switch
    NvLinkBridge = 0x94,  // lighting of an NVLink bridge
};

class I2cBus {
public:
    virtual ~I2cBus() = default;
    // gpu: -1 the current GPU, else an index in the device's numbering.
    // 0 success, non-zero failure (the callers decide on the bytes read).
    virtual int Read(int gpu, I2cTransfer transfer) = 0;
    virtual int Write(int gpu, I2cTransfer transfer) = 0;
    virtual void Pause(uint32_t ms) = 0;

    // Shorthands: registerSize 0 sends no register byte.
    int Read(int gpu, uint8_t device, uint32_t reg, uint32_t registerSize, uint8_t* data, uint32_t size);
    int Write(int gpu, uint8_t device, uint32_t reg, uint32_t registerSize, const uint8_t* data, uint32_t size);
};

// The bus of the program: NvGpuDevice's transfers and Sleep.
class DeviceI2cBus : public I2cBus {
public:
    explicit DeviceI2cBus(NvGpuDevice* device) : device_(device) {}
    using I2cBus::Read;
    using I2cBus::Write;
    int Read(int gpu, I2cTransfer transfer) override;
    int Write(int gpu, I2cTransfer transfer) override;
    void Pause(uint32_t ms) override;

private:
    NvGpuDevice* device_;
};
