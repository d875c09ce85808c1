// Board classification from the PCI ids of one card.
#include <cstdint>
#include <vector>

#include "app3/BoardClassification.h"
#include "tests/support/Gtest.h"

namespace {

constexpr uint16_t kOtherVendor = 0x1002;
constexpr uint16_t kOtherMaker = 0x1043;
// Handed to the classification as the fan count when the read fails. The row for 2216 expects
// TwoFans to be 0 then, the same as for one fan.
constexpr int kUnread = -1;
constexpr int kNotAsked = -2;

// One card's ids and the flags they must give. FansRead tells whether the fan reader may be called
// at all: 1D01 offers a count of 2, yet expects TwoFans to be 0 because nobody asks for it.
struct Case {
    const char* What;
    uint16_t Vendor, Device, SubVendor, SubDevice;
    int FanCount; // what the fan-coolers read answers: kUnread when it fails
    // NvLinkToolGpu follows the device id alone: 0x2204 from another vendor still expects 1 while
    // the model counts as unsupported. McuBoard is 0 on a controller board, whichever of the
    // listed ids it has, and -1 elsewhere, so 0 means yes.
    BoardFlags Expected;
    bool FansRead;
};

// SupportedModel, FanTachRead, FanInterface, TwoFans, McuBoard, NvLinkToolGpu, GpuModelIndex
const Case kCases[] = {
    {"another vendor, an NvLink-tool device id", kOtherVendor, 0x2204, 0, 0, 2, {0, 0, 0, 0, -1, 1, 255}, false},
    {"another vendor, the tachometer device id", kOtherVendor, 0x1B06, 0, 0, 2, {0, 0, 0, 0, -1, 0, 255}, false},
    {"2216 with two fans", kNvidiaVendorId, 0x2216, 0, 0, 2, {1, 0, 1, 1, -1, 1, 255}, true},
    {"2216 with one fan", kNvidiaVendorId, 0x2216, 0, 0, 1, {1, 0, 1, 0, -1, 1, 255}, true},
    {"2216 whose fans cannot be read", kNvidiaVendorId, 0x2216, 0, 0, kUnread, {1, 0, 1, 0, -1, 1, 255}, true},
    {"1B06 reads its tachometer", kNvidiaVendorId, 0x1B06, 0, 0, 2, {1, 1, 0, 0, -1, 0, 255}, false},
    {"1B82", kNvidiaVendorId, 0x1B82, 0, 0, 2, {1, 0, 0, 0, -1, 0, 255}, false},
    {"1D01, the last model on cooler levels", kNvidiaVendorId, 0x1D01, 0, 0, 2, {1, 0, 0, 0, -1, 0, 255}, false},
    {"1E04, the first with per-fan coolers", kNvidiaVendorId, 0x1E04, 0, 0, 2, {1, 0, 1, 1, -1, 0, 255}, true},
    {"2583, the last of every list", kNvidiaVendorId, 0x2583, 0, 0, 1, {1, 0, 1, 0, -1, 1, 255}, true},
    {"an unsupported NVIDIA model", kNvidiaVendorId, 0x1B00, 0, 0, 2, {0, 0, 0, 0, -1, 0, 255}, false},
    {"no ids at all", 0, 0, 0, 0, 2, {0, 0, 0, 0, -1, 0, 255}, false},
    {"2204 on the maker's controller board", kNvidiaVendorId, 0x2204, kBoardMakerSubVendorId, kControllerBoardIds[0],
     2, {1, 0, 1, 1, 0, 1, 0}, true},
    {"the maker's last controller board", kNvidiaVendorId, 0x1B06, kBoardMakerSubVendorId, kControllerBoardIds[3],
     2, {1, 1, 0, 0, 0, 0, 255}, false},
    {"the maker's board without its controller", kNvidiaVendorId, 0x2204, kBoardMakerSubVendorId, 0x0001, 2,
     {1, 0, 1, 1, -1, 1, 0}, true},
    {"another maker's board with a controller board's id", kNvidiaVendorId, 0x2204, kOtherMaker,
     kControllerBoardIds[0], 2, {1, 0, 1, 1, -1, 1, 0}, true},
};

// Compares field by field, so a failure names the flag that differs and, through what, the table
// row.
void ExpectFlags(const BoardFlags& expected, const BoardFlags& got, const char* what)
{
    EXPECT_EQ(expected.SupportedModel, got.SupportedModel) << what;
    EXPECT_EQ(expected.FanTachRead, got.FanTachRead) << what;
    EXPECT_EQ(expected.FanInterface, got.FanInterface) << what;
    EXPECT_EQ(expected.TwoFans, got.TwoFans) << what;
    EXPECT_EQ(expected.McuBoard, got.McuBoard) << what;
    EXPECT_EQ(expected.NvLinkToolGpu, got.NvLinkToolGpu) << what;
    EXPECT_EQ(expected.GpuModelIndex, got.GpuModelIndex) << what;
}

// Passes a fan reader that counts its own calls. The count is only added to, so a caller that
// checks it must start from 0.
BoardFlags Classify(const Case& c, int* reads)
{
    return ClassifyBoard(c.Vendor, c.Device, c.SubVendor, c.SubDevice, [&] {
        ++*reads;
        return c.FanCount;
    });
}

} // namespace

TEST(BoardClassification, TableCases)
{
    for (const Case& c : kCases) {
        int reads = 0;
        ExpectFlags(c.Expected, Classify(c, &reads), c.What);
        EXPECT_EQ(c.FansRead ? 1 : 0, reads) << c.What << ": the fans are read only on per-fan models";
    }
}

TEST(BoardClassification, CardPictureIndexes)
{
    // Two device ids may share a picture: 0x2206 and 0x220A both give 1. The answer 255 means no
    // picture, and a supported model such as 0x2216 can get it too.
    const struct {
        uint16_t Device;
        int Index;
    } kPictures[] = {
        {0x2204, 0}, {0x2206, 1}, {0x220A, 1}, {0x2484, 2}, {0x2203, 3}, {0x2208, 4},
        {0x2482, 5}, {0x248C, 5}, {0x2216, 255}, {0x1B06, 255}, {0x0000, 255},
    };
    for (const auto& p : kPictures)
        EXPECT_EQ(p.Index, CardPictureIndex(p.Device)) << std::hex << p.Device;
}

// The lists hold 53, 38 and 19 distinct ids; per-fan and NvLink-tool models
// are all supported models.
TEST(BoardClassification, ListSizesOverEveryDeviceId)
{
    int supported = 0, perFan = 0, nvLink = 0;
    // The counter is wider than a device id on purpose: a 16-bit one would wrap from 0xFFFF to 0
    // and the loop would never end.
    for (uint32_t id = 0; id <= 0xFFFF; ++id) {
        uint16_t device = static_cast<uint16_t>(id);
        supported += IsSupportedModel(device);
        perFan += HasPerFanCoolers(device);
        nvLink += IsNvLinkToolModel(device);
        if (HasPerFanCoolers(device) || IsNvLinkToolModel(device))
            EXPECT_TRUE(IsSupportedModel(device)) << std::hex << id;
        // The lists are nested: each NvLink-tool model has per-fan coolers, and each per-fan model
        // is supported. An id added to an inner list must therefore go into the outer ones, and
        // the totals below change with it.
        if (IsNvLinkToolModel(device))
            EXPECT_TRUE(HasPerFanCoolers(device)) << std::hex << id;
    }
    EXPECT_EQ(53, supported);
    EXPECT_EQ(38, perFan);
    EXPECT_EQ(19, nvLink);
}

// A GPU switch classifies the new card from its own ids: nothing of the card
// before survives, whichever flag it set.
TEST(BoardClassification, EverySwitchStartsFromTheNewCard)
{
    // These are positions in kCases, so a row inserted above them shifts the cards used here. The
    // three ASSERTs below notice when the first card is no longer the one with all its flags set.
    const Case& first = kCases[12];  // 2204, maker's controller board, two fans
    const Case& second = kCases[0];  // another vendor
    const Case& third = kCases[5];   // 1B06 on another board
    const Case& fourth = kCases[6];  // 1B82
    int reads = 0;
    BoardFlags flags = Classify(first, &reads);
    ASSERT_EQ(1, flags.TwoFans);
    ASSERT_EQ(0, flags.McuBoard);
    ASSERT_EQ(0, flags.GpuModelIndex);
    // The order matters. The second card must clear what the first one set, 1B06 turns FanTachRead
    // on and 1B82 must turn it off again, and the last step returns to the first card to see its
    // flags come back.
    for (const Case* next : {&second, &third, &fourth, &first}) {
        flags = Classify(*next, &reads);
        ExpectFlags(next->Expected, flags, next->What);
    }
}
