// The update loader of the card's controller, which answers at 0x90 while the
// controller's firmware does not run. After the identify command (A0 F1 ...
// without a register) a 4-byte read without a register gives the first four
// characters of the board code, and a read of register 0xA0 the rest of the
// identification block: the code's letter, '-', four version characters.
// Without the command both reads find the bus high (FF bytes).
//
// It takes the update commands (Connect, Erase, Write, Run) and the 130-byte
// data blocks after a Write, and answers each with a 4-byte acknowledgement
// on the next read without a register: 01 5A accepted, 02 5A refused, 03 5A
// a packet whose check or CRC does not hold. refuse=<command> refuses that
// command (connect, erase, write, run, block); busy=<n> leaves every block
// unanswered (00 00) for n reads. Flash bytes are written only where an
// erase since the load cleared them (flash bits only go from 1 to 0);
// flash=<file> starts from that file's 57,344 bytes (0x1000-0xEFFF) when
// it exists and rewrites it after every erase and block. Run hands the bus
// back to the controller (mcu-e) once its acknowledgement was read.
#include "sim/devices/ControllerModel.h"
#include "sim/devices/McuMode.h"

#include <algorithm>

#include "framework/WinePath.h"
#include "lighting3/IapPacket.h"

namespace {

constexpr uint32_t kFlashStart = 0x1000;
constexpr uint32_t kFlashSize = 0xF000 - kFlashStart;

class McuLoader : public simdev::ControllerModel {
public:
    explicit McuLoader(const sim::ModelContext& c)
        : ControllerModel(c, {"code", "version", "refuse", "busy", "flash"}), mode_(simdev::SharedMcuMode(c))
    {
        const sim::ValueStore& s = c.settings;
        std::string code = Code(s, "code", "K317E", 5);
        std::string version = Code(s, "version", "1004", 4);
        id_.assign(32, 0);
        memcpy(id_.data(), code.data(), 5);
        id_[5] = '-';
        memcpy(id_.data() + 6, version.data(), 4);

        if (s.Has("refuse")) {
            static const struct { const char* name; int command; } kNames[] = {
                {"connect", IapConnect}, {"run", IapRun}, {"erase", IapErase}, {"write", IapWrite}, {"block", kBlock},
            };
            const std::string name = s.Text("refuse");
            for (const auto& n : kNames)
                if (name == n.name)
                    refused_ = n.command;
            if (!refused_)
                s.Fail("refuse", "not one of connect, erase, write, run, block");
        }
        busy_ = s.Int("busy", 0, 1000);
        flash_.assign(kFlashSize, 0);
        erased_.assign(kFlashSize, false);
        if (s.Has("flash")) {
            const std::string path = s.Text("flash");
            file_ = WindowsPathFromUnix(std::u16string(path.begin(), path.end()));
            if (!Load())
                s.Fail("flash", "not a flash file of 57344 bytes");
        }
    }

protected:
    nv::NvStatus Answer(int reg, uint8_t* data, uint32_t len) override
    {
        if (mode_->state == simdev::McuMode::Leaving && pending_ == Pending::Ack && reg == simdev::kNoRegister) {
            // The answer to Run, then the controller's firmware starts.
            Reply(data, len, AckBytes(), 0);
            mode_->state = simdev::McuMode::Firmware;
            return nv::NVAPI_OK;
        }
        if (!mode_->LoaderRuns())
            return nv::NVAPI_I2C_ERROR;
        if (pending_ == Pending::Ack && reg == simdev::kNoRegister) {
            if (busyLeft_ > 0) {
                --busyLeft_;
                Reply(data, len, {0, 0, 0, 0}, 0);
            } else {
                Reply(data, len, AckBytes(), 0);
            }
        } else if (pending_ == Pending::Identify && reg == simdev::kNoRegister) {
            Reply(data, len, std::vector<uint8_t>(id_.begin(), id_.begin() + 4), 0);
        } else if (pending_ == Pending::Identify && reg == 0xA0) {
            Reply(data, len, std::vector<uint8_t>(id_.begin() + 4, id_.end()), 0);
        } else {
            memset(data, 0xFF, len);
        }
        return nv::NVAPI_OK;
    }

    nv::NvStatus Take(int reg, const uint8_t* data, uint32_t len) override
    {
        if (mode_->state == simdev::McuMode::Leaving)
            mode_->state = simdev::McuMode::Firmware;
        if (!mode_->LoaderRuns())
            return nv::NVAPI_I2C_ERROR;
        if (reg != simdev::kNoRegister)
            return nv::NVAPI_OK;
        if (len == 8 && data[0] == 0xA0 && data[1] == 0xF1) {
            pending_ = Pending::Identify;
            return nv::NVAPI_OK;
        }
        pending_ = Pending::Ack;
        busyLeft_ = 0;
        if (len == kIapBlockSize)
            ack_ = Block(data);
        else
            ack_ = Command(data, len);
        return nv::NVAPI_OK;
    }

private:
    enum class Pending { None, Identify, Ack };
    static constexpr int kBlock = 1;

    std::vector<uint8_t> AckBytes() const { return {uint8_t(ack_), uint8_t(ack_ >> 8), 0, 0}; }

    uint16_t Command(const uint8_t* data, uint32_t len)
    {
        IapPacket packet;
        writing_ = false;
        if (!ReadIapPacket(data, len, packet))
            return kIapRejected;
        const bool range = packet.Command == IapErase || packet.Command == IapWrite;
        if (range != (len == 16) || (packet.Command != IapConnect && packet.Command != IapRun && !range))
            return kIapRejected;
        if (packet.Command == refused_)
            return kIapRefused;
        switch (packet.Command) {
        case IapErase:
            // Only the application flash is kept; the information area the
            // second erase names is not.
            for (uint64_t a = std::max<uint64_t>(packet.Start, kFlashStart);
                 a <= std::min<uint64_t>(packet.End, kFlashStart + kFlashSize - 1); ++a) {
                flash_[a - kFlashStart] = 0xFF;
                erased_[a - kFlashStart] = true;
            }
            Save();
            break;
        case IapWrite:
            writing_ = true;
            cursor_ = packet.Start;
            end_ = packet.End;
            break;
        case IapRun:
            mode_->state = simdev::McuMode::Leaving;
            break;
        }
        return kIapAccepted;
    }

    uint16_t Block(const uint8_t* block)
    {
        if (!writing_ || refused_ == kBlock)
            return kIapRefused;
        if (!IapBlockChecks(block))
            return kIapRejected;
        busyLeft_ = busy_;
        for (uint32_t i = 0; i < kIapBlockData; ++i) {
            const uint64_t a = uint64_t(cursor_) + i;
            if (a >= kFlashStart && a < kFlashStart + kFlashSize && erased_[a - kFlashStart])
                flash_[a - kFlashStart] &= block[i];
        }
        cursor_ += kIapBlockData;
        writing_ = cursor_ <= end_;
        Save();
        return kIapAccepted;
    }

    bool Load()
    {
        HANDLE file = CreateFileW(file_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return true;
        std::vector<uint8_t> bytes(kFlashSize + 1);
        DWORD got = 0;
        bool read = ReadFile(file, bytes.data(), DWORD(bytes.size()), &got, nullptr);
        CloseHandle(file);
        if (!read || got != kFlashSize)
            return false;
        memcpy(flash_.data(), bytes.data(), kFlashSize);
        return true;
    }

    void Save() const
    {
        if (!file_.empty())
            WriteStateFile(file_, flash_.data(), flash_.size());
    }

    std::shared_ptr<simdev::McuMode> mode_;
    std::vector<uint8_t> id_;
    Pending pending_ = Pending::None;
    uint16_t ack_ = 0;
    int refused_ = 0;
    uint32_t busy_ = 0, busyLeft_ = 0;
    bool writing_ = false;
    uint32_t cursor_ = 0, end_ = 0;
    std::vector<uint8_t> flash_;
    std::vector<bool> erased_;
    std::u16string file_;
};

} // namespace

BRV_SIM_MODELS(mcu_loader)
{
    registry.Add("mcu-loader", [](const sim::ModelContext& c) { return std::make_unique<McuLoader>(c); });
}
