// The firmware update of the card's controller: its image file, the steps
// that switch the controller into its update loader (0x90), erase and write
// the flash and start the new firmware, the start frame that follows, and
// the choice of an image from the firmware files.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lighting3/I2cBus.h"
#include "lighting3/IapPacket.h"

// The application flash the loader erases; an image must fit it.
constexpr uint32_t kFlashStart = 0x1000;
constexpr uint32_t kFlashEnd = 0xEFFF;
constexpr size_t kMaxFirmwareImage = kFlashEnd - kFlashStart + 1; // 57,344 bytes
// The first 128 bytes go last, so an image needs more.
constexpr size_t kMinFirmwareImage = kIapBlockData + 1;

enum class FirmwareImageStatus { Ok, Unreadable, TooSmall, TooLarge };

// Reads a whole image file; image is filled only when it is Ok.
FirmwareImageStatus ReadFirmwareImage(const std::u16string& path, std::vector<uint8_t>& image);

// The numbers of firmware versions: the leading decimal digits of text (at
// most n characters), 0 when there are none.
uint32_t LeadingNumber(const char16_t* text, size_t n);
// "V " and the digits with a point after each of the first three (1004
// gives V 1.0.0.4).
std::u16string FirmwareVersionText(const std::u16string& digits);

// One "*.bin" file of the firmware folder: its title (the name without
// ".bin").
struct FirmwareFile {
    std::u16string Title;
    std::u16string Path;
};
// Of files (in the order the folder lists them), those whose title begins
// with the board code and carries a higher version after its first six
// characters than the controller reports, highest first; a file whose title
// is the controller's id text is never among them.
std::vector<FirmwareFile> NewerFirmware(const std::vector<FirmwareFile>& files, const std::u16string& boardCode,
                                        const std::u16string& idText, uint32_t version);

// The bus of the update: the device object's transfers on the GPU it was
// made for, from a copy of its own, so the update shares no state with the
// window's device object. Index -1 means that GPU.
class PinnedGpuBus : public I2cBus {
public:
    PinnedGpuBus(const NvGpuDevice& device, int gpu) : device_(device), gpu_(gpu) {}
    using I2cBus::Read;
    using I2cBus::Write;
    int Read(int gpu, I2cTransfer transfer) override;
    int Write(int gpu, I2cTransfer transfer) override;
    void Pause(uint32_t ms) override { Sleep(ms); }
    nv::NvStatus LastStatus() const { return device_.LastStatus; }

private:
    NvGpuDevice device_;
    int gpu_;
};

// The start frame after an update or a recovery: the generation-E defaults
// as counted frame 1, to 0x92 register 0xA0 of GPU gpu.
void SendMcuStartFrame(I2cBus& bus, int gpu);

// The update's steps over a bus, on the current GPU (-1) of that bus.
// Every transfer is followed by 10 ms.
class McuUpdater {
public:
    // image: the whole image, read and checked before (none for the
    // recovery, which only leaves the loader).
    McuUpdater(I2cBus& bus, const std::vector<uint8_t>* image) : bus_(bus), image_(image) {}

    // Progress in percent while the blocks go out.
    std::function<void(int)> OnProgress;

    // 0, or the number of the first step that failed (1 to 5).
    int RunUpdateSteps();

    bool EnterUpdateMode();
    bool EraseFlash();
    bool WriteImage(int part);
    bool ExitUpdateMode();
    void SendMcuStartFrame();

    // Writes the packet to device without a register and waits 300 ms; with
    // acknowledge, true when the loader accepts it within 10 reads; without,
    // one read of register 0xA1 and false.
    bool SendCommand(IapPacket packet, uint8_t device, bool acknowledge);

    int Success = 0;

private:
    int WriteBytes(uint8_t device, const uint8_t* data, uint32_t size);
    uint16_t ReadAck();
    // One block of image bytes from offset; true once the loader accepts it.
    bool SendBlock(size_t offset, int tries, uint32_t pauseMs);

    I2cBus& bus_;
    const std::vector<uint8_t>* image_;
};
