/*
 * Reads and checks a firmware image, picks newer image files by the version in their titles, and
 * drives the controller through an update. RunUpdateSteps goes through connect, erase, two image
 * passes and run in that order, and stops at the first step that fails. The loader's
 * acknowledgements decide the outcome, not the results of the bus transfers. Success is raised
 * only by EnterUpdateMode and the later steps can only clear it, so they return false without a
 * successful connect before them.
 */
#include "lighting3/McuUpdate.h"

#include <algorithm>
#include <cstring>

#include "lighting3/LedEProtocol.h"

namespace {

constexpr uint32_t kTransferPauseMs = 10;
constexpr uint32_t kCommandPauseMs = 300;
constexpr uint32_t kBlockPauseMs = 50;
constexpr uint32_t kEnterPauseMs = 200;
constexpr uint32_t kErasePauseMs = 5000;
constexpr uint32_t kRunPauseMs = 3500;
constexpr int kAckTries = 10;
constexpr uint8_t kNoAckRegister = 0xA1;
constexpr uint8_t kFrameRegister = 0xA0;

// Image part 0 starts at file offset 4, part 1 at 40; both end with the file.
constexpr size_t kPartOffset[2] = {4, 40};

// The second erase: the loader's own information area.
constexpr uint32_t kInfoStart = 0x1FF00000;
constexpr uint32_t kInfoEnd = 0x1FF001FF;
// The closing write: the first 128 bytes of the image.
constexpr uint32_t kHeadEnd = kFlashStart + kIapBlockData - 1;

} // namespace

FirmwareImageStatus ReadFirmwareImage(const std::u16string& path, std::vector<uint8_t>& image)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FirmwareImageStatus::Unreadable;
    LARGE_INTEGER size = {};
    FirmwareImageStatus status = FirmwareImageStatus::Ok;
    if (!GetFileSizeEx(file, &size))
        status = FirmwareImageStatus::Unreadable;
    else if (size.QuadPart > LONGLONG(kMaxFirmwareImage))
        status = FirmwareImageStatus::TooLarge;
    else if (size.QuadPart < LONGLONG(kMinFirmwareImage))
        status = FirmwareImageStatus::TooSmall;
    std::vector<uint8_t> bytes;
    if (status == FirmwareImageStatus::Ok) {
        // One byte more than the size: a file that grew meanwhile shows.
        bytes.resize(size_t(size.QuadPart) + 1);
        size_t got = 0;
        DWORD n = 0;
        // ReadFile may deliver less than asked, so the loop goes on until the buffer is full or a
        // read brings nothing. For a 1000-byte file the buffer has 1001 bytes; 999 or 1001 bytes
        // read make it Unreadable.
        while (got < bytes.size() && ReadFile(file, bytes.data() + got, DWORD(bytes.size() - got), &n, nullptr) && n)
            got += n;
        if (got != size_t(size.QuadPart))
            status = FirmwareImageStatus::Unreadable;
        bytes.resize(size_t(size.QuadPart));
    }
    CloseHandle(file);
    if (status == FirmwareImageStatus::Ok)
        image.swap(bytes);
    return status;
}

uint32_t LeadingNumber(const char16_t* text, size_t n)
{
    uint32_t value = 0;
    for (size_t i = 0; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // The test comes before the multiplication, so value never wraps. After 429496729, a 5
        // still gives 4294967295, while a 6 returns the maximum.
        const uint32_t digit = uint32_t(text[i] - u'0');
        // A longer number than any version stays the largest one.
        if (value > (UINT32_MAX - digit) / 10)
            return UINT32_MAX;
        value = value * 10 + digit;
    }
    return value;
}

std::u16string FirmwareVersionText(const std::u16string& digits)
{
    std::u16string text = u"V ";
    for (size_t i = 0; i < digits.size(); ++i) {
        // Only three points are set, so a fifth digit joins the last part: 10045 becomes V
        // 1.0.0.45.
        if (i >= 1 && i <= 3)
            text += u'.';
        text += digits[i];
    }
    return text;
}

std::vector<FirmwareFile> NewerFirmware(const std::vector<FirmwareFile>& files, const std::u16string& boardCode,
                                        const std::u16string& idText, uint32_t version)
{
    struct Candidate {
        FirmwareFile File;
        uint32_t Version;
    };
    std::vector<Candidate> found;
    for (const FirmwareFile& file : files) {
        const std::u16string& title = file.Title;
        if (title == idText || boardCode.size() != 5 || title.compare(0, 5, boardCode) != 0)
            continue;
        // The sixth character is skipped whatever it is. For board code AB123, the title
        // AB123_1004 offers 1004 and passes against version 1003; a title of six characters or
        // fewer offers 0, which is never higher.
        const uint32_t offered = title.size() > 6 ? LeadingNumber(title.c_str() + 6, title.size() - 6) : 0;
        if (offered > version)
            found.push_back({file, offered});
    }
    // Stable, so files with equal versions keep the folder's order.
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate& a, const Candidate& b) { return a.Version > b.Version; });
    std::vector<FirmwareFile> out;
    for (const Candidate& c : found)
        out.push_back(c.File);
    return out;
}

int PinnedGpuBus::Read(int, I2cTransfer transfer)
{
    // The index passed in is ignored; the transfer goes to the GPU given at construction.
    return device_.I2cRead(gpu_, transfer);
}

int PinnedGpuBus::Write(int, I2cTransfer transfer)
{
    return device_.I2cWrite(gpu_, transfer);
}

void SendMcuStartFrame(I2cBus& bus, int gpu)
{
    LedEFrame frame = LedEDefaultsFrame();
    StampLedEFrame(frame, 1);
    bus.Write(gpu, Mcu, kFrameRegister, 1, reinterpret_cast<const uint8_t*>(&frame), sizeof frame);
}

// ---- the update steps ----

int McuUpdater::WriteBytes(uint8_t device, const uint8_t* data, uint32_t size)
{
    int result = bus_.Write(-1, device, 0, 0, data, size);
    bus_.Pause(kTransferPauseMs);
    return result;
}

uint16_t McuUpdater::ReadAck()
{
    uint8_t ack[kIapAckSize] = {};
    bus_.Read(-1, LedController, 0, 0, ack, sizeof ack);
    bus_.Pause(kTransferPauseMs);
    return IapAckWord(ack);
}

bool McuUpdater::SendCommand(IapPacket packet, uint8_t device, bool acknowledge)
{
    SealIapPacket(packet);
    uint8_t bytes[16];
    const size_t size = IapPacketBytes(packet, bytes);
    WriteBytes(device, bytes, uint32_t(size));
    bus_.Pause(kCommandPauseMs);
    // This reply is read and discarded; false here means that no acknowledgement was asked for,
    // not that the command failed.
    if (!acknowledge) {
        uint8_t reply[4] = {};
        bus_.Read(-1, device, kNoAckRegister, 1, reply, sizeof reply);
        bus_.Pause(kTransferPauseMs);
        return false;
    }
    // A refusal ends the polling at once; a word that is none of the three known ones leads to
    // another read.
    for (int i = 0; i < kAckTries; ++i) {
        const uint16_t word = ReadAck();
        if (word == kIapAccepted)
            return true;
        if (word == kIapRefused || word == kIapRejected)
            return false;
    }
    return false;
}

bool McuUpdater::SendBlock(size_t offset, int tries, uint32_t pauseMs)
{
    const std::vector<uint8_t>& image = *image_;
    uint8_t block[kIapBlockSize];
    const size_t left = offset < image.size() ? image.size() - offset : 0;
    MakeIapBlock(image.data() + offset, std::min(left, kIapBlockData), block);
    WriteBytes(LedController, block, sizeof block);
    if (pauseMs)
        bus_.Pause(pauseMs);
    // Unlike in SendCommand, a refusal does not stop the reads early; it only uses up one try.
    for (int i = 0; i < tries; ++i)
        if (ReadAck() == kIapAccepted)
            return true;
    return false;
}

bool McuUpdater::EnterUpdateMode()
{
    // The first connect goes to the running firmware's address and its result says nothing, so
    // only the second, sent to the loader after the pause, decides Success.
    SendCommand(MakeIapPacket(IapConnect), Mcu, false);
    bus_.Pause(kEnterPauseMs);
    Success = SendCommand(MakeIapPacket(IapConnect), LedController, true) ? 1 : 0;
    return Success != 0;
}

bool McuUpdater::EraseFlash()
{
    // A refused erase does not end the step: the remaining commands still go out, and one refusal
    // is enough to make it fail.
    if (!SendCommand(MakeIapPacket(IapErase, 0, kFlashStart, kFlashEnd), LedController, true))
        Success = 0;
    if (!SendCommand(MakeIapPacket(IapErase, 0, kInfoStart, kInfoEnd), LedController, true))
        Success = 0;
    bus_.Pause(kErasePauseMs);
    // After the wait, another connect checks that the loader answers before any image data is
    // sent.
    if (!SendCommand(MakeIapPacket(IapConnect), LedController, true))
        Success = 0;
    return Success != 0;
}

bool McuUpdater::WriteImage(int part)
{
    const size_t length = image_ ? image_->size() : 0;
    // A missing image counts as length 0 and is refused here too, since this step can be called on
    // its own. The lower bound also keeps blocks, the divisor of the progress, above zero.
    if (part < 0 || part > 1 || length < kMinFirmwareImage || length > kMaxFirmwareImage) {
        Success = 0;
        return false;
    }
    const size_t skip = kPartOffset[part];
    const uint32_t start = kFlashStart + uint32_t(skip);
    // The end address is inclusive. For a 1000-byte image, part 0 covers 0x1004 to 0x13E7, 996
    // bytes in 8 blocks; part 1 starts at 0x1028 with 960 bytes, also 8 blocks.
    const uint32_t end = kFlashStart + uint32_t(length) - 1;
    if (!SendCommand(MakeIapPacket(IapWrite, uint8_t(part), start, end), LedController, true)) {
        Success = 0;
        return false;
    }
    const size_t blocks = length / kIapBlockData;
    const size_t total = end - start + 1;
    // Until every byte of the part is out; the last block is padded.
    size_t written = 0;
    for (size_t n = 0;; ++n) {
        if (!SendBlock(skip + written, kAckTries, kBlockPauseMs)) {
            Success = 0;
            return false;
        }
        written += kIapBlockData;
        if (written >= total)
            break;
        // Each part fills half of the scale. With 1000 bytes, blocks is 7, so n = 6 gives 85 / 2 =
        // 42 in part 0 and 92 in part 1. The last block leaves the loop before this point.
        const int percent = int(n * 100 / blocks) / 2;
        if (OnProgress)
            OnProgress(part == 0 ? percent : 50 + percent);
    }
    if (part == 1) {
        // Only an accepted Write may be followed by its data.
        if (!SendCommand(MakeIapPacket(IapWrite, 0, kFlashStart, kHeadEnd), LedController, true)) {
            Success = 0;
            return false;
        }
        if (!SendBlock(0, 1, 0))
            Success = 0;
    }
    return Success != 0;
}

bool McuUpdater::ExitUpdateMode()
{
    if (!SendCommand(MakeIapPacket(IapRun), LedController, true))
        Success = 0;
    // RunUpdateSteps sends the start frame next, to the firmware's own address, so the new
    // firmware gets this time to come up.
    bus_.Pause(kRunPauseMs);
    return Success != 0;
}

void McuUpdater::SendMcuStartFrame()
{
    ::SendMcuStartFrame(bus_, -1);
    bus_.Pause(kTransferPauseMs);
}

int McuUpdater::RunUpdateSteps()
{
    Success = 0;
    // Nothing reaches the controller without a whole image that fits.
    if (!image_ || image_->size() < kMinFirmwareImage || image_->size() > kMaxFirmwareImage)
        return 1;
    if (!EnterUpdateMode())
        return 1;
    if (!EraseFlash())
        return 2;
    if (!WriteImage(0))
        return 3;
    if (!WriteImage(1))
        return 4;
    if (!ExitUpdateMode())
        return 5;
    SendMcuStartFrame();
    return 0;
}
