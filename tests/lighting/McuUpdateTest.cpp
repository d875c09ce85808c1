// The controller firmware update against the simulated controller and its
// update loader: the loader's packets and blocks as bytes, the image files
// that may be written, the choice among firmware files, the whole update of
// a full image down to the flash it leaves, and where each refusal stops it.
#include <algorithm>
#include <cstring>

#include "lighting3/ControllerProbe.h"
#include "lighting3/McuUpdate.h"
#include "tests/lighting/LightingTestSupport.h"

using namespace lighttest;

namespace {

// Sixteen bytes hold the longest packet: a command alone takes 4, one with a range 16. The hex
// covers only the n bytes IapPacketBytes reports, so unused buffer never reaches a comparison.
std::string PacketHex(const IapPacket& packet)
{
    uint8_t bytes[16];
    size_t n = IapPacketBytes(packet, bytes);
    return Hex(bytes, n);
}

// The same size and seed give the same bytes on every run, so a test can rebuild the image it
// expects. The seed wraps modulo 2^32, and each byte is taken from bits 16 to 23 of the new seed.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (auto& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    return bytes;
}

// The device's transfers as they are, the pauses only counted, so that a
// whole update runs in moments.
class CountingBus : public I2cBus {
public:
    explicit CountingBus(NvGpuDevice* device) : inner_(device) {}
    using I2cBus::Read;
    using I2cBus::Write;
    int Read(int gpu, I2cTransfer t) override { return inner_.Read(gpu, t); }
    int Write(int gpu, I2cTransfer t) override { return inner_.Write(gpu, t); }
    // Records the wait instead of sleeping. The list keeps growing across updates, so a test that
    // counts per round has to clear it.
    void Pause(uint32_t ms) override { pauses.push_back(ms); }
    size_t PausesOf(uint32_t ms) const { return size_t(std::count(pauses.begin(), pauses.end(), ms)); }

    std::vector<uint32_t> pauses;

private:
    DeviceI2cBus inner_;
};

// Every packet opens with two bytes and then their bitwise complements: 01 81 is followed by fe
// 7e. Connect and Run are these four bytes alone.
const char kConnect[] = "0181fe7e";
const char kRun[] = "0281fd7e";
// A range adds twelve bytes: 0c, the part number, two CRC bytes, then start and end as
// little-endian words. Here 00100000 is 0x1000 and ffef0000 is 0xEFFF; the end is inclusive, so
// the range spans 0xE000 = 57344 bytes.
const char kErase[] = "0381fc7e0c00a4e600100000ffef0000";
const char kEraseInfo[] = "0381fc7e0c00ef6a0000f01fff01f01f";
// Part 0 starts four bytes into the image, at 0x1004, and part 1 forty bytes in, at 0x1028. Both
// run to the same end, so the second pass covers most of the first again.
const char kWritePart0[] = "0481fb7e0c00c9e904100000ffef0000";
const char kWritePart1[] = "0481fb7e0c015f5b28100000ffef0000";
const char kWriteHead[] = "0481fb7e0c00fff4001000007f100000";
const char kAccepted[] = "015a0000";

// Updates run over `counting`, where pauses cost no time, while direct exchanges with the
// controller use the base's `bus`. Both reach the same simulated device, so the journal holds the
// transfers of either.
class McuUpdate : public LightingTest {
protected:
    void SetUp() override
    {
        LightingTest::SetUp();
        flash = simtest::TempUnixPath("flash.bin");
        // A flash file left from an earlier run would give the loader old contents, so it goes
        // before any card is started.
        simtest::RemoveFile(flash);
    }
    void TearDown() override
    {
        simtest::RemoveFile(flash);
        LightingTest::TearDown();
    }

    // A card running its firmware with the loader behind it.
    void StartCard(const std::string& loaderSettings = std::string())
    {
        // The controller answers at 0x92 and its loader at 0x90. The loader's settings end the
        // scenario line, so a test can add a word such as refuse=erase or busy=10.
        Start(devtest::OneGpu("i2c.92 = mcu-e code=K281E\ni2c.90 = mcu-loader code=K281E flash=" + flash + " " +
                              loaderSettings));
    }

    // Returns 0 for a finished update, otherwise the number of the step that stopped it. Progress
    // is appended, not reset, so a second call adds to the first one's list.
    int Update(const std::vector<uint8_t>& image)
    {
        McuUpdater updater(counting, &image);
        updater.OnProgress = [this](int percent) { progress.push_back(percent); };
        return updater.RunUpdateSteps();
    }

    std::vector<uint8_t> Flash()
    {
        std::string bytes = simtest::ReadFile(flash);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    // Writes to 0x90 of a data block's size.
    size_t Blocks()
    {
        // The journal holds data as hex, two characters a byte, hence twice the block size.
        // Command packets are at most 16 bytes and never match; the closing block of the image's
        // head does.
        size_t n = 0;
        for (const Transfer& t : Transfers())
            n += t.dir == "w" && t.dev == "90" && t.data.size() == 2 * kIapBlockSize;
        return n;
    }

    // Looks through the whole journal at writes to any device, so it tells that the bytes went
    // out, not when or where.
    bool Sent(const std::string& data)
    {
        for (const Transfer& t : Transfers())
            if (t.dir == "w" && t.data == data)
                return true;
        return false;
    }

    std::string flash;
    CountingBus counting{&device};
    std::vector<int> progress;
};

} // namespace

TEST(IapPacket, CommandsCarryTheirCheckAndTheCrcOfTheirRange)
{
    const struct {
        IapPacket packet;
        const char* bytes;
    } cases[] = {
        {MakeIapPacket(IapConnect), kConnect},
        {MakeIapPacket(IapRun), kRun},
        {MakeIapPacket(IapErase, 0, 0x1000, 0xEFFF), kErase},
        {MakeIapPacket(IapErase, 0, 0x1FF00000, 0x1FF001FF), kEraseInfo},
        {MakeIapPacket(IapWrite, 0, 0x1004, 0xEFFF), kWritePart0},
        {MakeIapPacket(IapWrite, 1, 0x1028, 0xEFFF), kWritePart1},
        {MakeIapPacket(IapWrite, 0, 0x1000, 0x107F), kWriteHead},
    };
    // Each packet must survive the trip to bytes and back. Flipping a bit of the last byte then
    // breaks the complement in a 4-byte packet, or the end address under the CRC in a 16-byte one.
    for (const auto& c : cases) {
        EXPECT_EQ(c.bytes, PacketHex(c.packet));
        uint8_t bytes[16];
        size_t n = IapPacketBytes(c.packet, bytes);
        IapPacket back;
        EXPECT_TRUE(ReadIapPacket(bytes, n, back)) << c.bytes;
        bytes[n - 1] ^= 1; // a range or the command check broken
        EXPECT_FALSE(ReadIapPacket(bytes, n, back)) << c.bytes;
    }
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(0x31C3, Crc16Xmodem(check, sizeof check)); // the catalogue's check value
}

TEST(IapPacket, AShortBlockIsPaddedWithErasedBytes)
{
    // 124 bytes is what a full image leaves for the last block of part 0, so the padding tested
    // here occurs in a real update.
    const std::vector<uint8_t> data = Pattern(124, 7);
    uint8_t block[kIapBlockSize];
    MakeIapBlock(data.data(), data.size(), block);
    EXPECT_EQ(0, memcmp(block, data.data(), data.size()));
    EXPECT_EQ("ffffffff", Hex(block + 124, 4));
    const uint16_t crc = Crc16Xmodem(block, kIapBlockData);
    // The CRC follows the 128 data bytes, low byte first, and is taken over the padding too.
    EXPECT_EQ(crc & 0xFF, block[128]);
    EXPECT_EQ(crc >> 8, block[129]);
    EXPECT_TRUE(IapBlockChecks(block));
    block[5] ^= 0x10;
    EXPECT_FALSE(IapBlockChecks(block));
}

TEST(FirmwareImage, OnlyAWholeFileThatFitsTheFlashIsTaken)
{
    const std::string folder = simtest::TempUnixPath("images");
    CreateDirectoryW(simtest::ZPath(folder).c_str(), nullptr);
    const struct {
        const char* name;
        long size; // -1: no file; -2: a folder of that name
        FirmwareImageStatus status;
    } cases[] = {
        {"missing.bin", -1, FirmwareImageStatus::Unreadable}, {"folder.bin", -2, FirmwareImageStatus::Unreadable},
        {"empty.bin", 0, FirmwareImageStatus::TooSmall},      {"head.bin", 128, FirmwareImageStatus::TooSmall},
        {"least.bin", 129, FirmwareImageStatus::Ok},          {"full.bin", 57344, FirmwareImageStatus::Ok},
        {"over.bin", 57345, FirmwareImageStatus::TooLarge},
    };
    for (const auto& c : cases) {
        const std::string path = folder + "/" + c.name;
        const std::vector<uint8_t> bytes = Pattern(c.size > 0 ? size_t(c.size) : 0, 3);
        if (c.size >= 0)
            simtest::WriteFile(path, std::string(bytes.begin(), bytes.end()));
        if (c.size == -2)
            CreateDirectoryW(simtest::ZPath(path).c_str(), nullptr);
        // The vector starts with marker bytes to show that a refused file leaves the caller's
        // image untouched, while an accepted one replaces it entirely.
        std::vector<uint8_t> image = {1, 2, 3};
        EXPECT_EQ(int(c.status), int(ReadFirmwareImage(simtest::ZPath(path), image))) << c.name;
        EXPECT_EQ(c.status == FirmwareImageStatus::Ok ? bytes : std::vector<uint8_t>({1, 2, 3}), image) << c.name;
        // Each entry is removed in its own round because RemoveDirectoryW at the end only removes
        // an empty folder.
        if (c.size == -2)
            RemoveDirectoryW(simtest::ZPath(path).c_str());
        else
            simtest::RemoveFile(path);
    }
    // A file another program holds open for writing alone cannot be read.
    const std::string held = folder + "/held.bin";
    simtest::WriteFile(held, std::string(300, 'x'));
    // Share mode 0 denies every other open while the handle lives, so the read has to fail
    // although the file has an acceptable size of 300 bytes.
    HANDLE lock = CreateFileW(simtest::ZPath(held).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);
    std::vector<uint8_t> image;
    EXPECT_EQ(int(FirmwareImageStatus::Unreadable), int(ReadFirmwareImage(simtest::ZPath(held), image)));
    CloseHandle(lock);
    simtest::RemoveFile(held);
    RemoveDirectoryW(simtest::ZPath(folder).c_str());
}

TEST(FirmwareChoice, NewerFilesOfTheBoardHighestFirstAndTheirVersionText)
{
    auto titles = [](const std::vector<FirmwareFile>& files) {
        std::vector<std::u16string> out;
        for (const auto& f : files)
            out.push_back(f.Title);
        return out;
    };
    auto file = [](const char16_t* title) { return FirmwareFile{title, std::u16string(title) + u".bin"}; };
    // The list is out of order on purpose, and mixes in another board, a title without a number
    // and one shorter than the board's name. With the controller at 1004, only 1010, 1007 and 1005
    // remain; the letter after 1007 does not matter.
    const std::vector<FirmwareFile> files = {
        file(u"K281E-1003"), file(u"K281E-1010"), file(u"K281E-1004"), file(u"K294E-1020"),
        file(u"K281E-1005"), file(u"K281E-x"),    file(u"K281E_1007b"), file(u"K281"),
    };
    EXPECT_EQ((std::vector<std::u16string>{u"K281E-1010", u"K281E_1007b", u"K281E-1005"}),
              titles(NewerFirmware(files, u"K281E", u"K281E-1004", 1004)));
    // The controller's own id text is never offered, whatever its number.
    EXPECT_EQ((std::vector<std::u16string>{u"K281E-1010", u"K281E_1007b", u"K281E-1005", u"K281E-1004"}),
              titles(NewerFirmware(files, u"K281E", u"K281E-1003", 1003)));
    EXPECT_TRUE(NewerFirmware(files, u"K281E", u"K281E-1010", 1010).empty());
    // An empty board name matches no file, even though every numbered title is above 0.
    EXPECT_TRUE(NewerFirmware(files, u"", u"", 0).empty());

    EXPECT_EQ(u"V 1.0.0.4", FirmwareVersionText(u"1004"));
    EXPECT_EQ(u"V 1.0.1.0", FirmwareVersionText(u"1010"));
    EXPECT_EQ(u"V 1.2", FirmwareVersionText(u"12"));
    const std::u16string digits = u"1004x";
    // The second argument limits the characters read: four of "1004x" give 1004, three give 100. A
    // number too large for 32 bits stops at UINT32_MAX instead of wrapping to a small version.
    EXPECT_EQ(1004u, LeadingNumber(digits.c_str(), 4));
    EXPECT_EQ(100u, LeadingNumber(digits.c_str(), 3));
    const std::u16string huge = u"99999999999999999999";
    EXPECT_EQ(UINT32_MAX, LeadingNumber(huge.c_str(), huge.size()));
}

TEST_F(McuUpdate, AFullImageGoesOutInItsOrderAndTheFlashHoldsIt)
{
    ASSERT_NO_FATAL_FAILURE(StartCard());
    const std::vector<uint8_t> image = Pattern(kMaxFirmwareImage, 11);
    ASSERT_EQ(0, Update(image));
    EXPECT_EQ(image, Flash());

    std::vector<Transfer> got = Transfers();
    size_t i = 0;
    // Checks the transfer at the cursor and moves on. Empty data means the bytes are not compared.
    // ASSERT_LT leaves only this lambda, so the cursor then stays put and the test goes on.
    auto expect = [&](const char* dir, const char* dev, const char* reg, const std::string& data) {
        ASSERT_LT(i, got.size());
        SCOPED_TRACE("transfer " + std::to_string(i));
        EXPECT_EQ(dir, got[i].dir);
        EXPECT_EQ(dev, got[i].dev);
        EXPECT_EQ(reg, got[i].reg);
        if (!data.empty()) {
            EXPECT_EQ(data, got[i].data);
        }
        ++i;
    };
    auto command = [&](const char* packet) {
        expect("w", "90", "", packet);
        expect("r", "90", "", kAccepted);
    };
    auto blocks = [&](size_t from, size_t count) {
        for (size_t n = 0; n < count; ++n) {
            uint8_t block[kIapBlockSize];
            const size_t offset = from + n * kIapBlockData;
            // The last block takes what is left of the image, and MakeIapBlock pads it as the
            // updater must.
            MakeIapBlock(image.data() + offset, std::min(kIapBlockData, image.size() - offset), block);
            expect("w", "90", "", Hex(block, sizeof block));
            expect("r", "90", "", kAccepted);
        }
    };
    // The first Connect goes to the running controller at 0x92; only after it does the loader at
    // 0x90 take the same packet.
    expect("w", "92", "", kConnect);
    expect("r", "92", "a1", ""); // the controller has left for its loader
    command(kConnect);
    command(kErase);
    command(kEraseInfo);
    command(kConnect);
    command(kWritePart0);
    blocks(4, 448);
    command(kWritePart1);
    blocks(40, 448);
    // Parts 0 and 1 begin at offsets 4 and 40, so the image's first four bytes reach the flash
    // only with this closing block. An update stopped earlier leaves them erased.
    command(kWriteHead);
    blocks(0, 1);
    command(kRun);
    expect("w", "92", "a0", "0101" + std::string(50, '0') + "01" + "00a3");
    EXPECT_EQ(got.size(), i);
    // The last block of part 0 carries 124 bytes of the file.
    const std::string last = got[12 + 2 * 447].data;
    EXPECT_EQ(Hex(image.data() + 4 + 447 * 128, 124) + "ffffffff", last.substr(0, 256));
    EXPECT_NE(0, got[1].status); // nothing answers the unacknowledged read

    // Nine are the Connect at 0x92 and the eight commands at 0x90.
    EXPECT_EQ(9u, counting.PausesOf(300)); // after each command
    // One for each block of the two parts, 2 * 448; the closing head block is not among them.
    EXPECT_EQ(896u, counting.PausesOf(50));
    EXPECT_EQ(1u, counting.PausesOf(5000));
    EXPECT_EQ(1u, counting.PausesOf(3500));
    EXPECT_EQ(1u, counting.PausesOf(200));
    // For this image that is 2 + 16 + 2 * 897 + 1 = 1813 transfers.
    EXPECT_EQ(got.size(), counting.PausesOf(10)); // every transfer
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(0, progress.front());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(99, progress.back());
    // Every block but the last of each part.
    EXPECT_EQ(447, std::count_if(progress.begin(), progress.end(), [](int p) { return p < 50; }));
    EXPECT_EQ(447, std::count_if(progress.begin(), progress.end(), [](int p) { return p >= 50; }));

    // The controller runs its firmware again.
    uint8_t block[32] = {};
    // The identify command has to be written before register 0xA0 is read for the id text.
    bus.Write(-1, Mcu, 0, 0, kIdentifyCommand, kIdentifyCommandSize);
    EXPECT_EQ(0, bus.Read(-1, Mcu, 0xA0, 1, block, sizeof block));
    EXPECT_EQ(0, memcmp(block, "K281E-1004", 10));
}

TEST_F(McuUpdate, AShortImageEndsWithItsLastBytesAndLeavesTheRestErased)
{
    ASSERT_NO_FATAL_FAILURE(StartCard());
    const std::vector<uint8_t> image = Pattern(300, 5);
    ASSERT_EQ(0, Update(image));
    // 296 and 260 bytes: three blocks each, then the first 128 bytes.
    EXPECT_EQ(7u, Blocks());
    // The erase covers the whole image range, so what lies beyond the 300 bytes reads 0xFF.
    std::vector<uint8_t> expected(kMaxFirmwareImage, 0xFF);
    std::copy(image.begin(), image.end(), expected.begin());
    EXPECT_EQ(expected, Flash());
}

TEST_F(McuUpdate, ARefusalOrASilenceEndsTheUpdateAtItsStep)
{
    // 1000 bytes make 17 blocks: 996 bytes from offset 4 and 960 from offset 40 take eight each,
    // and the head one more.
    const std::vector<uint8_t> image = Pattern(1000, 9);
    const struct {
        const char* loader;
        int result;
        size_t blocks;
        bool run;
    } cases[] = {
        {"refuse=connect", 1, 0, false},
        // An erase refused still runs its step to the end, then stops.
        {"refuse=erase", 2, 0, false},
        {"refuse=write", 3, 0, false},
        {"refuse=block", 3, 1, false},
        {"busy=10", 3, 1, false},
        // Nine unanswered reads pass a block, but not the closing one,
        // whose answer is read once.
        {"busy=9", 4, 17, false},
        {"refuse=run", 5, 17, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loader);
        // Each case starts on a new flash, and the counts below rely on a journal that holds this
        // round's transfers only.
        simtest::RemoveFile(flash);
        ASSERT_NO_FATAL_FAILURE(StartCard(c.loader));
        EXPECT_EQ(c.result, Update(image));
        EXPECT_EQ(c.blocks, Blocks());
        EXPECT_EQ(c.run, Sent(kRun));
        // This closing write to the controller belongs to a finished update, so none of these
        // cases may send it.
        EXPECT_EQ(c.result == 0, Sent("0101" + std::string(50, '0') + "01" + "00a3"));
        if (c.blocks == 1) {
            // Ten acknowledgement reads of the one block, then nothing more.
            std::vector<Transfer> got = Transfers();
            // Twelve transfers lead up to the first block, the block itself is the thirteenth, and
            // ten reads follow.
            ASSERT_EQ(13u + 10u, got.size());
            EXPECT_EQ(2 * kIapBlockSize, got[12].data.size());
        }
        if (std::string(c.loader) == "refuse=erase") {
            EXPECT_TRUE(Sent(kEraseInfo));
            EXPECT_EQ(1u, counting.PausesOf(5000));
        }
        // The 5000 ms pause is counted per case, so no pauses may carry over to the next round.
        counting.pauses.clear();
    }
}

TEST_F(McuUpdate, NothingReachesTheControllerWithoutAnImageThatFits)
{
    ASSERT_NO_FATAL_FAILURE(StartCard());
    for (size_t size : {size_t(0), size_t(128), kMaxFirmwareImage + 1}) {
        const std::vector<uint8_t> image(size, 0x55);
        // The size is checked before the first transfer, and the result is the same 1 as for a
        // failed Connect; the empty journal tells them apart.
        EXPECT_EQ(1, Update(image)) << size;
    }
    EXPECT_TRUE(Transfers().empty());
}

TEST_F(McuUpdate, TheLoaderKeepsOnlyWhatLiesInItsErasedRangeAndChecksEveryBlock)
{
    ASSERT_NO_FATAL_FAILURE(StartCard());
    // Talks to the loader without the updater: one write, one read of the four-byte answer. The
    // transfers themselves must succeed even when the answer is a refusal.
    auto send = [&](const uint8_t* data, uint32_t size) {
        EXPECT_EQ(0, bus.Write(-1, LedController, 0, 0, data, size));
        uint8_t ack[4] = {};
        EXPECT_EQ(0, bus.Read(-1, LedController, 0, 0, ack, sizeof ack));
        return IapAckWord(ack);
    };
    auto command = [&](IapPacket p) {
        uint8_t bytes[16];
        size_t n = IapPacketBytes(p, bytes);
        return send(bytes, uint32_t(n));
    };
    // The loader is silent while the controller runs its firmware.
    uint8_t probe[4];
    EXPECT_NE(0, bus.Read(-1, LedController, 0, 0, probe, sizeof probe));
    uint8_t connect[16];
    size_t n = IapPacketBytes(MakeIapPacket(IapConnect), connect);
    // Connect at the controller's own address silences it and wakes the loader, which then wants a
    // Connect of its own.
    ASSERT_EQ(0, bus.Write(-1, Mcu, 0, 0, connect, uint32_t(n)));
    EXPECT_NE(0, bus.Read(-1, Mcu, 0xA0, 1, probe, sizeof probe));
    EXPECT_EQ(kIapAccepted, command(MakeIapPacket(IapConnect)));

    // Only 0x1080-0x10FF is erased: the first block is dropped.
    EXPECT_EQ(kIapAccepted, command(MakeIapPacket(IapErase, 0, 0x1080, 0x10FF)));
    EXPECT_EQ(kIapAccepted, command(MakeIapPacket(IapWrite, 0, 0x1000, 0x10FF)));
    const std::vector<uint8_t> data = Pattern(256, 1);
    uint8_t block[kIapBlockSize];
    MakeIapBlock(data.data(), 128, block);
    // Accepted means the block arrived with a good CRC, not that the flash took it: 0x1000-0x107F
    // was never erased, so nothing is stored.
    EXPECT_EQ(kIapAccepted, send(block, sizeof block));
    MakeIapBlock(data.data() + 128, 128, block);
    block[0] ^= 1;
    EXPECT_EQ(kIapRejected, send(block, sizeof block)); // its CRC no longer holds
    block[0] ^= 1;
    // A rejected block does not use up its place. The repeat still lands at 0x1080, as the flash
    // contents below confirm.
    EXPECT_EQ(kIapAccepted, send(block, sizeof block));
    // A broken command check, and a block beyond the Write's range.
    uint8_t bad[16];
    n = IapPacketBytes(MakeIapPacket(IapRun), bad);
    // Byte 2 is the complement of the command byte, so inverting it turns fd into 02 and the check
    // fails.
    bad[2] ^= 0xFF;
    EXPECT_EQ(kIapRejected, send(bad, uint32_t(n)));
    // The Write's 256 bytes are used up by two accepted blocks, so a third gets kIapRefused,
    // although its CRC holds.
    EXPECT_EQ(kIapRefused, send(block, sizeof block));

    std::vector<uint8_t> flashNow = Flash();
    ASSERT_EQ(kMaxFirmwareImage, flashNow.size());
    // The first 128 bytes were neither erased nor written and keep the zeros this flash began
    // with, not 0xFF.
    EXPECT_EQ(std::vector<uint8_t>(128, 0), std::vector<uint8_t>(flashNow.begin(), flashNow.begin() + 128));
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + 128, data.end()),
              std::vector<uint8_t>(flashNow.begin() + 128, flashNow.begin() + 256));

    // Run hands back once its answer is read.
    EXPECT_EQ(kIapAccepted, command(MakeIapPacket(IapRun)));
    EXPECT_NE(0, bus.Read(-1, LedController, 0, 0, probe, sizeof probe));
    EXPECT_EQ(0, bus.Write(-1, Mcu, 0, 0, kIdentifyCommand, kIdentifyCommandSize));
}
