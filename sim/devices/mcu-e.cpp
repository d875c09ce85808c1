// The card's own lighting controller (generation E) at 0x92.
//
// Commands without a register choose what the next read answers: A0 F1 ...
// the identification block (board code, '-', four version characters),
// A0 F0 00 00 00 <state> <zone> 00 that zone's setting, A4 the confirmation
// of the last counted frame, B0 the fan switch. A 30-byte frame to register
// 0xA0 sets a zone of a state, switches the lighting (a frame with nothing
// but byte 0) or restores the defaults (byte 1). On layout type 2 a frame only
// counts when its checksum holds; its sequence number is echoed either way.
// Registers 0xA2, 0xA3 and 0xB0 take one byte each. The byte B8 asks for the
// active BIOS (bios=, 0 Amplify or 1 Quiet; any other byte is what a board
// without the switch might answer); B7 and a byte choose the BIOS for the
// next power-up, which never comes here. With store=<file> the
// controller keeps its settings in that file across program starts, as the
// card keeps them while the PC is off. Connect (01 81 FE 7E) hands the bus
// over to the update loader at 0x90 (mcu-loader), which hands it back with
// Run; meanwhile the controller answers nothing. firmware=0: the card starts
// in its loader.
#include "sim/devices/ControllerModel.h"
#include "sim/devices/McuMode.h"

#include <cstdlib>

#include "framework/WinePath.h"
#include "lighting3/IapPacket.h"

namespace {

constexpr int kStates = 2;
constexpr int kZones = 16;
constexpr uint32_t kFrameSize = 30;

int LayoutOfCode(const std::string& code)
{
    static const struct { const char* code; int layout; } kCodes[] = {
        {"K281E", 0}, {"K294E", 1}, {"K317E", 2}, {"K342E", 2}, {"K317A", 3}, {"K342A", 3},
        {"K356E", 4}, {"K363E", 5}, {"K363W", 6}, {"K363A", 7}, {"K378E", 8},
    };
    for (const auto& c : kCodes)
        if (code == c.code)
            return c.layout;
    return 0;
}

class McuE : public simdev::ControllerModel {
public:
    explicit McuE(const sim::ModelContext& c)
        : ControllerModel(c, {"code", "version", "layout", "reject", "fan", "store", "firmware", "bios"}),
          mode_(simdev::SharedMcuMode(c))
    {
        const sim::ValueStore& s = c.settings;
        mode_->state = s.Int("firmware", 1, 1) ? simdev::McuMode::Firmware : simdev::McuMode::Loader;
        std::string code = Code(s, "code", "K281E", 5);
        std::string version = Code(s, "version", "1004", 4);
        id_.assign(32, 0);
        memcpy(id_.data(), code.data(), 5);
        id_[5] = '-';
        memcpy(id_.data() + 6, version.data(), 4);
        layout_ = static_cast<int>(s.Int("layout", LayoutOfCode(code), 8));
        rejectLeft_ = s.Int("reject", 0);
        fan_ = static_cast<uint8_t>(s.Int("fan", 0, 1));
        bios_ = static_cast<uint8_t>(s.Int("bios", 0, 255));
        Defaults();
        if (s.Has("store")) {
            const std::string path = s.Text("store");
            store_ = WindowsPathFromUnix(std::u16string(path.begin(), path.end()));
            if (!Load())
                s.Fail("store", "not a state file of this controller");
        }
    }

protected:
    nv::NvStatus Answer(int reg, uint8_t* data, uint32_t len) override
    {
        if (!mode_->FirmwareRuns())
            return nv::NVAPI_I2C_ERROR;
        Pending pending = pending_;
        pending_ = Pending::None;
        if (reg == 0xA0 && pending == Pending::Identify)
            Reply(data, len, id_, 0);
        else if (reg == 0xA0 && pending == Pending::Zone)
            Reply(data, len, ZoneReply(), 0);
        else if (reg == 0xA0 && pending == Pending::Confirm)
            Reply(data, len, ConfirmReply(), 0);
        else if (reg == simdev::kNoRegister && pending == Pending::Fan)
            Reply(data, len, {fan_}, 0);
        else if (reg == simdev::kNoRegister && pending == Pending::Bios)
            Reply(data, len, {bios_}, 0);
        else
            memset(data, 0xFF, len); // nothing asked: the bus reads high
        return nv::NVAPI_OK;
    }

    nv::NvStatus Take(int reg, const uint8_t* data, uint32_t len) override
    {
        if (!mode_->FirmwareRuns())
            return nv::NVAPI_I2C_ERROR;
        IapPacket connect;
        if (reg == simdev::kNoRegister && ReadIapPacket(data, len, connect) && connect.Command == IapConnect) {
            mode_->state = simdev::McuMode::Loader;
            return nv::NVAPI_OK;
        }
        if (reg == simdev::kNoRegister) {
            if (len == 8 && data[0] == 0xA0 && data[1] == 0xF1) {
                pending_ = Pending::Identify;
            } else if (len == 8 && data[0] == 0xA0 && data[1] == 0xF0) {
                pending_ = Pending::Zone;
                queryState_ = data[5];
                queryZone_ = data[6];
            } else if (len == 1 && data[0] == 0xA4) {
                pending_ = Pending::Confirm;
            } else if (len == 1 && data[0] == 0xB0) {
                pending_ = Pending::Fan;
            } else if (len == 1 && data[0] == 0xB8) {
                pending_ = Pending::Bios;
            } else if (len == 2 && data[0] == 0xB7) {
                nextBios_ = data[1];
            }
            return nv::NVAPI_OK;
        }
        if (reg == 0xA0 && len == kFrameSize)
            Frame(data);
        else if (reg == 0xA2 && len == 1)
            busy_ = data[0];
        else if (reg == 0xA3 && len == 1)
            audio_ = data[0];
        else if (reg == 0xB0 && len == 1)
            fan_ = data[0];
        Save();
        return nv::NVAPI_OK;
    }

private:
    enum class Pending { None, Identify, Zone, Confirm, Fan, Bios };

    void Defaults()
    {
        on_ = 1;
        for (auto& state : zones_)
            for (auto& zone : state) {
                memset(zone, 0, sizeof zone);
                zone[11] = 100; // brightness
            }
    }

    void Frame(const uint8_t* f)
    {
        if (layout_ == 2) {
            uint32_t sequence = uint32_t(f[24]) << 24 | uint32_t(f[25]) << 16 | uint32_t(f[26]) << 8 | f[27];
            uint16_t sum = 0xA0;
            for (int i = 0; i < 28; ++i)
                sum = uint16_t(sum + f[i]);
            lastSequence_ = sequence;
            lastAccepted_ = sum == (uint16_t(f[28]) << 8 | f[29]);
            if (lastAccepted_ && rejectLeft_ > 0) {
                --rejectLeft_;
                lastAccepted_ = false;
            }
            if (!lastAccepted_)
                return;
        }
        bool onlyOn = true;
        for (int i = 1; i < 24; ++i)
            onlyOn = onlyOn && f[i] == 0;
        if (f[1] == 1) {
            Defaults();
            return;
        }
        on_ = f[0];
        if (!onlyOn && f[4] < kStates && f[5] < kZones)
            memcpy(zones_[f[4]][f[5]], f, 24);
    }

    std::vector<uint8_t> ZoneReply() const
    {
        std::vector<uint8_t> reply(32, 0);
        if (queryState_ < kStates && queryZone_ < kZones) {
            memcpy(reply.data() + 4, zones_[queryState_][queryZone_] + 4, 20);
            reply[4] = queryState_;
            reply[5] = queryZone_;
        }
        reply[0] = on_;
        return reply;
    }

    std::vector<uint8_t> ConfirmReply() const
    {
        return {0,
                uint8_t(lastSequence_ >> 24),
                uint8_t(lastSequence_ >> 16),
                uint8_t(lastSequence_ >> 8),
                uint8_t(lastSequence_),
                uint8_t(lastAccepted_ ? 1 : 0),
                0, 0, 0, 0};
    }

    // The store: the on flag, the fan switch and every zone of both states as
    // one line of hex bytes. A missing file is a controller at its defaults.
    static constexpr size_t kStoreSize = 2 + sizeof(uint8_t[kStates][kZones][24]);

    bool Load()
    {
        HANDLE file = CreateFileW(store_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return true;
        std::string text(kStoreSize * 2 + 2, '\0');
        DWORD got = 0;
        bool read = ReadFile(file, &text[0], DWORD(text.size()), &got, nullptr);
        CloseHandle(file);
        text.resize(got);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        if (!read || text.size() != kStoreSize * 2)
            return false;
        std::vector<uint8_t> bytes(kStoreSize);
        for (size_t i = 0; i < kStoreSize; ++i) {
            char* end = nullptr;
            const std::string pair = text.substr(i * 2, 2);
            bytes[i] = uint8_t(strtoul(pair.c_str(), &end, 16));
            if (end != pair.c_str() + 2)
                return false;
        }
        on_ = bytes[0];
        fan_ = bytes[1];
        memcpy(zones_, bytes.data() + 2, sizeof zones_);
        return true;
    }

    void Save() const
    {
        if (store_.empty())
            return;
        std::vector<uint8_t> bytes(kStoreSize);
        bytes[0] = on_;
        bytes[1] = fan_;
        memcpy(bytes.data() + 2, zones_, sizeof zones_);
        static const char kHex[] = "0123456789abcdef";
        std::string text;
        for (uint8_t b : bytes) {
            text += kHex[b >> 4];
            text += kHex[b & 15];
        }
        text += '\n';
        WriteStateFile(store_, text.data(), text.size());
    }

    std::shared_ptr<simdev::McuMode> mode_;
    std::u16string store_;
    std::vector<uint8_t> id_;
    int layout_ = 0;
    uint32_t rejectLeft_ = 0;
    Pending pending_ = Pending::None;
    uint8_t queryState_ = 0, queryZone_ = 0;
    uint8_t zones_[kStates][kZones][24];
    uint8_t on_ = 1, busy_ = 0, audio_ = 0, fan_ = 0;
    // The active BIOS stays until a power-up the simulator never makes; the
    // chosen one is only kept (the journal shows the command).
    uint8_t bios_ = 0, nextBios_ = 0;
    uint32_t lastSequence_ = 0;
    bool lastAccepted_ = false;
};

} // namespace

BRV_SIM_MODELS(mcu_e)
{
    registry.Add("mcu-e", [](const sim::ModelContext& c) { return std::make_unique<McuE>(c); });
}
