// Board classification: which GPU model the card carries and whether the
// board is one of the maker's own, turned into the main window's flags.
// Window-free, so that the tables can be checked on their own.
#pragma once
#include <cstdint>
#include <functional>

constexpr uint16_t kNvidiaVendorId = 0x10DE;

// The board maker's PCI subsystem vendor id and the subsystem device ids of
// its boards that carry its own controller. Placeholders of this
// installation, not the ids of any real board maker.
constexpr uint16_t kBoardMakerSubVendorId = 0xB7E5;
constexpr uint16_t kControllerBoardIds[4] = {0x3A01, 0x3A02, 0x3A03, 0x3A04};

// Of the maker's controller boards, the two whose firmware image is named
// after them ("K281-1004.bin", "K294-1004.bin"), and the IAP board (on an
// NVIDIA 0x2206), whose update loader can be left running. Placeholders too.
constexpr uint16_t kFirmwareBoardK281 = 0x3A01;
constexpr uint16_t kFirmwareBoardK294 = 0x3A02;
constexpr uint16_t kIapBoardDevice = 0x2206;
constexpr uint16_t kIapBoardSubDevice = 0x3A03;

// The firmware file named after the board, or nullptr for any other board.
const char16_t* NamedFirmwareFile(uint16_t subVendor, uint16_t subDevice);
bool IsIapBoard(uint16_t vendor, uint16_t device, uint16_t subVendor, uint16_t subDevice);

// The one device whose fan percent comes from the cooler tachometer.
constexpr uint16_t kFanTachDevice = 0x1B06;

// NVIDIA device ids (vendor 0x10DE).
bool IsSupportedModel(uint16_t device);
bool HasPerFanCoolers(uint16_t device);
bool IsNvLinkToolModel(uint16_t device);
// The generation-E page's card picture index, 255 for none.
int CardPictureIndex(uint16_t device);
// 0 for one of the maker's controller boards, -1 for any other board.
int ControllerBoardFlag(uint16_t subVendor, uint16_t subDevice);

// The flags one classification sets; the defaults are those of a card that
// nothing is known about.
struct BoardFlags {
    int SupportedModel = 0;
    int FanTachRead = 0;
    int FanInterface = 0;
    int TwoFans = 0;
    int McuBoard = -1;
    int NvLinkToolGpu = 0;
    int GpuModelIndex = 255;
};

// The fan count of the card's fan-coolers information, -1 when it cannot be
// read. Asked only for models with per-fan coolers.
using FanCountReader = std::function<int()>;

void ClassifyGpuModel(uint16_t vendor, uint16_t device, BoardFlags& flags);
void ClassifyFanControl(uint16_t device, const FanCountReader& readFanCount, BoardFlags& flags);

// Every flag from this card's ids alone: none is left over from the card
// classified before.
BoardFlags ClassifyBoard(uint16_t vendor, uint16_t device, uint16_t subVendor, uint16_t subDevice,
                         const FanCountReader& readFanCount);
