/*
 * Turns a card's four PCI ids into feature flags by looking them up in fixed tables. ClassifyBoard
 * starts from default flags, fills in the model flags, adds the fan and picture flags for NVIDIA
 * cards, and sets the controller flag from the subsystem ids. The firmware and IAP checks stand
 * apart and compare ids directly. Nothing is kept between calls.
 */
#include "app3/BoardClassification.h"

#include <algorithm>
#include <iterator>

namespace {

// Order matters here: the per-fan models are the tail of this list, found by position. An id
// inserted before 0x1E04, now at index 15, needs kFirstPerFanModel raised by one along with the
// asserted count.
const uint16_t kSupportedModels[] = {
    0x1B06, 0x1B07, 0x1B80, 0x1B81, 0x1B82, 0x1B83, 0x1B87, 0x1C02, 0x1C03, 0x1C07, 0x1C09,
    0x1C81, 0x1C82, 0x1C83, 0x1D01, 0x1E04, 0x1E07, 0x1E81, 0x1E82, 0x1E84, 0x1E87, 0x1E89,
    0x1F02, 0x1F03, 0x1F06, 0x1F07, 0x1F08, 0x1F82, 0x1F83, 0x2182, 0x2184, 0x2187, 0x2188,
    0x21C4, 0x2203, 0x2204, 0x2206, 0x2208, 0x220A, 0x2216, 0x2414, 0x2482, 0x2484, 0x2486,
    0x2487, 0x2488, 0x2489, 0x248C, 0x2501, 0x2503, 0x2504, 0x2507, 0x2583,
};
static_assert(std::size(kSupportedModels) == 53, "supported models");

// The supported models from 0x1E04 on drive their fans through per-fan coolers.
constexpr size_t kFirstPerFanModel = 15;
static_assert(kFirstPerFanModel < std::size(kSupportedModels), "per-fan models");

const uint16_t kNvLinkToolModels[] = {
    0x2203, 0x2204, 0x2206, 0x2208, 0x220A, 0x2216, 0x2414, 0x2482, 0x2484, 0x2486,
    0x2487, 0x2488, 0x2489, 0x248C, 0x2501, 0x2503, 0x2504, 0x2507, 0x2583,
};
static_assert(std::size(kNvLinkToolModels) == 19, "NvLink-tool models");

// Devices may share a picture: 0x2206 and 0x220A both give 1.
const struct {
    uint16_t Device;
    int Index;
} kCardPictures[] = {
    {0x2204, 0}, {0x2206, 1}, {0x220A, 1}, {0x2484, 2}, {0x2203, 3}, {0x2208, 4}, {0x2482, 5}, {0x248C, 5},
};

// Searches from index first to the end of the list, so a match before first does not count.
template <size_t N>
bool Contains(const uint16_t (&list)[N], size_t first, uint16_t device)
{
    return std::find(list + first, list + N, device) != list + N;
}

} // namespace

bool IsSupportedModel(uint16_t device) { return Contains(kSupportedModels, 0, device); }
bool HasPerFanCoolers(uint16_t device) { return Contains(kSupportedModels, kFirstPerFanModel, device); }
bool IsNvLinkToolModel(uint16_t device) { return Contains(kNvLinkToolModels, 0, device); }

int CardPictureIndex(uint16_t device)
{
    for (const auto& card : kCardPictures)
        if (card.Device == device)
            return card.Index;
    return 255;
}

int ControllerBoardFlag(uint16_t subVendor, uint16_t subDevice)
{
    if (subVendor != kBoardMakerSubVendorId)
        return -1;
    // Zero means found, so callers must compare with 0 or -1 rather than test for truth.
    return Contains(kControllerBoardIds, 0, subDevice) ? 0 : -1;
}

void ClassifyGpuModel(uint16_t vendor, uint16_t device, BoardFlags& flags)
{
    flags.SupportedModel = vendor == kNvidiaVendorId && IsSupportedModel(device) ? 1 : 0;
    // Whatever the vendor: the list names the cards the NvLink tool knows.
    flags.NvLinkToolGpu = IsNvLinkToolModel(device) ? 1 : 0;
}

// The fan reader runs only for a per-fan model and may be empty. TwoFans needs a count of exactly
// 2, so three fans also leave it 0. For 0x1B06, at index 0 of the supported list, FanTachRead is 1
// and FanInterface 0.
void ClassifyFanControl(uint16_t device, const FanCountReader& readFanCount, BoardFlags& flags)
{
    flags.FanTachRead = device == kFanTachDevice ? 1 : 0;
    flags.FanInterface = HasPerFanCoolers(device) ? 1 : 0;
    // A card whose fans cannot be counted is driven as a one-fan card.
    flags.TwoFans = flags.FanInterface && readFanCount && readFanCount() == 2 ? 1 : 0;
    flags.GpuModelIndex = CardPictureIndex(device);
}

// Another vendor's card keeps the default fan flags and picture 255, yet still gets its NvLink and
// controller flags. Example: 0x10DE, 0x2206, 0xB7E5, 0x3A03 gives SupportedModel 1, NvLinkToolGpu
// 1, FanInterface 1, GpuModelIndex 1 and McuBoard 0.
BoardFlags ClassifyBoard(uint16_t vendor, uint16_t device, uint16_t subVendor, uint16_t subDevice,
                         const FanCountReader& readFanCount)
{
    BoardFlags flags;
    ClassifyGpuModel(vendor, device, flags);
    if (vendor == kNvidiaVendorId)
        ClassifyFanControl(device, readFanCount, flags);
    flags.McuBoard = ControllerBoardFlag(subVendor, subDevice);
    return flags;
}

// The result points to a string literal, so the caller must not free it, and must check for
// nullptr.
const char16_t* NamedFirmwareFile(uint16_t subVendor, uint16_t subDevice)
{
    // A subsystem device id means something only with its vendor's id.
    if (subVendor != kBoardMakerSubVendorId)
        return nullptr;
    if (subDevice == kFirmwareBoardK281)
        return u"K281-1004.bin";
    if (subDevice == kFirmwareBoardK294)
        return u"K294-1004.bin";
    return nullptr;
}

bool IsIapBoard(uint16_t vendor, uint16_t device, uint16_t subVendor, uint16_t subDevice)
{
    return vendor == kNvidiaVendorId && device == kIapBoardDevice && subVendor == kBoardMakerSubVendorId &&
           subDevice == kIapBoardSubDevice;
}
