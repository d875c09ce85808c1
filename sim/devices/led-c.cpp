// The framed lighting controller (generation C) at 0x90. A frame written to
// register 0x00 queues its reply, which the next read of that register
// returns (zeros after it): command 1 the 400-byte state block, command 13
// the board variant in one payload byte. A read with nothing queued gives
// the status setting (the generation-A status some boards answer as well).
//
// Every other frame changes the state block as the controller keeps it:
// 4 a zone colour (zone 0 at offset 15, or 0 on the variant-0x00 board;
// zone 1 at 0; zone 2 at 50), 8 a zone effect and its sub-value (the first
// parameter) at 60, 71, 82, 5 a zone switch (byte 70 is 1 while any zone is
// lit), 6 a configuration word (a disabled word reads 0), 12 the fan-stop
// byte 384, 255 the controller's own defaults for the open state; 3, 9 and
// 10 change nothing. State brackets nest as the program sends them: 11
// [1, s] opens state s (its commands go to the Active section at +192 for
// s = 1), 11 [0, x] closes the innermost; outside any bracket commands go
// to Idle. The words are kept per state; the block shows Idle's.
//
// Settings: variant=<byte> (0x0C; 0x00 on the other board), state=<bytes>
// (the block from offset 0; default byte i = i * 7), length=<n> (the payload
// length the state reply announces, 400), broken=1 (the state reply loses its
// end marker), status=<bytes> (at most 10; default FF bytes).
#include "lighting3/LightingPacket.h"
#include "sim/devices/ControllerModel.h"

namespace {

constexpr size_t kBlockSize = 400;
constexpr size_t kActive = 192;
constexpr size_t kWordAt[3] = {68, 79, 90};
constexpr size_t kEffectAt[3] = {60, 71, 82};
constexpr size_t kLightingOn = 70;
constexpr size_t kFanStop = 384;
constexpr size_t kMaxBrackets = 8;

class LedC : public simdev::ControllerModel {
public:
    explicit LedC(const sim::ModelContext& c)
        : ControllerModel(c, {"variant", "state", "length", "broken", "status"})
    {
        const sim::ValueStore& s = c.settings;
        variant_ = static_cast<uint8_t>(s.Int("variant", 0x0C, 0xFF));
        std::vector<uint8_t> fallback(kBlockSize);
        for (size_t i = 0; i < fallback.size(); ++i)
            fallback[i] = static_cast<uint8_t>(i * 7);
        state_ = Bytes(s, "state", fallback, kBlockSize);
        state_.resize(kBlockSize, 0);
        length_ = s.Int("length", 400, kLightingMaxPayload);
        broken_ = s.Int("broken", 0, 1) != 0;
        status_ = Bytes(s, "status", std::vector<uint8_t>(10, 0xFF), 10);
        for (int st = 0; st < 2; ++st)
            for (int i = 0; i < 3; ++i) {
                words_[st][i] = static_cast<uint16_t>(state_[kWordAt[i]] << 8 | state_[kWordAt[i] + 1]);
                enabled_[st][i] = true;
                lit_[st][i] = state_[kLightingOn] != 0;
            }
    }

protected:
    nv::NvStatus Answer(int reg, uint8_t* data, uint32_t len) override
    {
        if (reg != 0x00)
            return nv::NVAPI_I2C_ERROR;
        if (reply_.empty())
            Reply(data, len, status_, 0xFF);
        else
            Reply(data, len, reply_, 0);
        reply_.clear();
        return nv::NVAPI_OK;
    }

    nv::NvStatus Take(int reg, const uint8_t* data, uint32_t len) override
    {
        if (reg != 0x00 && reg != 0xA0)
            return nv::NVAPI_I2C_ERROR;
        LightingPacket request;
        if (reg == 0x00 && ParseLightingPacket(&request, data, len) == 1)
            Command(request.Command, request.Buffer, request.Length);
        FreeLightingPacket(&request);
        return nv::NVAPI_OK;
    }

private:
    int OpenState() const { return brackets_.empty() ? 0 : brackets_.back(); }
    size_t Base() const { return OpenState() ? kActive : 0; }

    void Command(uint8_t command, const uint8_t* p, size_t n)
    {
        auto has = [&](size_t count) { return p && n >= count; };
        switch (command) {
        case 1: {
            std::vector<uint8_t> payload(length_, 0);
            memcpy(payload.data(), state_.data(), std::min<size_t>(state_.size(), payload.size()));
            Queue(1, payload);
            if (broken_ && reply_.size() >= 2)
                reply_[reply_.size() - 1] = reply_[reply_.size() - 2] = 0;
            break;
        }
        case 13:
            Queue(13, {variant_});
            break;
        case 4:
            if (has(4) && p[0] < 3)
                SetColour(p[0], p[1], p[2], p[3]);
            break;
        case 5:
            if (has(2) && p[0] < 3) {
                lit_[OpenState()][p[0]] = p[1] != 0;
                ShowLit();
            }
            break;
        case 6:
            if (has(4) && p[0] < 3) {
                words_[OpenState()][p[0]] = static_cast<uint16_t>(p[1] << 8 | p[2]);
                enabled_[OpenState()][p[0]] = p[3] == 1;
                ShowWords();
            }
            break;
        case 8:
            if (has(5) && p[0] < 3) {
                state_[Base() + kEffectAt[p[0]]] = p[1];
                state_[Base() + kEffectAt[p[0]] + 1] = p[4];
            }
            break;
        case 11:
            if (has(2) && p[0] == 1) {
                if (brackets_.size() == kMaxBrackets)
                    brackets_.erase(brackets_.begin());
                brackets_.push_back(p[1] ? 1 : 0);
            } else if (has(1) && p[0] == 0 && !brackets_.empty()) {
                brackets_.pop_back();
            }
            break;
        case 12:
            if (has(1))
                state_[kFanStop] = p[0];
            break;
        case 255:
            OwnDefaults(OpenState());
            break;
        default: // 3, 9, 10 and unknown commands
            break;
        }
    }

    void SetColour(int zone, uint8_t r, uint8_t g, uint8_t b)
    {
        size_t at = zone == 1 ? 0 : zone == 2 ? 50 : variant_ == 0x00 ? 0 : 15;
        uint8_t* c = &state_[Base() + at];
        c[0] = r, c[1] = g, c[2] = b;
    }

    // Idle Breathing blue, Active Static red, every zone lit, the words of
    // this board.
    void OwnDefaults(int st)
    {
        const uint16_t three[3] = {0x0078, 0x0387, 0x0400}, one[3] = {0x0001, 0, 0};
        const uint16_t* words = variant_ == 0x00 ? one : three;
        const int base = st ? static_cast<int>(kActive) : 0;
        brackets_.push_back(st);
        for (int z = 0; z < 3; ++z) {
            SetColour(z, st ? 0xFF : 0, 0, st ? 0 : 0xFF);
            state_[base + kEffectAt[z]] = st ? 0 : 1;
            state_[base + kEffectAt[z] + 1] = st ? 0 : 1;
            words_[st][z] = words[z];
            enabled_[st][z] = true;
            lit_[st][z] = true;
        }
        brackets_.pop_back();
        ShowWords();
        ShowLit();
    }

    void ShowWords()
    {
        for (int i = 0; i < 3; ++i) {
            const uint16_t w = enabled_[0][i] ? words_[0][i] : 0;
            state_[kWordAt[i]] = static_cast<uint8_t>(w >> 8);
            state_[kWordAt[i] + 1] = static_cast<uint8_t>(w);
        }
    }

    void ShowLit()
    {
        bool any = false;
        for (const auto& st : lit_)
            for (bool z : st)
                any = any || z;
        state_[kLightingOn] = any ? 1 : 0;
    }

    void Queue(uint8_t command, const std::vector<uint8_t>& payload)
    {
        LightingPacket frame;
        if (BuildLightingPacket(&frame, static_cast<int32_t>(payload.size()), command, payload.data()))
            reply_.assign(frame.Buffer, frame.Buffer + frame.Length);
        FreeLightingPacket(&frame);
    }

    uint8_t variant_;
    std::vector<uint8_t> state_;
    uint32_t length_;
    bool broken_;
    std::vector<uint8_t> status_;
    std::vector<uint8_t> reply_;
    std::vector<int> brackets_;
    uint16_t words_[2][3] = {};
    bool enabled_[2][3] = {};
    bool lit_[2][3] = {};
};

} // namespace

BRV_SIM_MODELS(led_c)
{
    registry.Add("led-c", [](const sim::ModelContext& c) { return std::make_unique<LedC>(c); });
}
