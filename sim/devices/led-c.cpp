// The framed lighting controller (generation C) at 0x90. A frame written to
// register 0x00 queues its reply, which the next read of that register
// returns (zeros after it): command 1 the 400-byte state block, command 13
// the board variant in one payload byte. A read with nothing queued gives
// the status setting (the generation-A status some boards answer as well).
// Settings: variant=<byte> (0x0C; 0x00 on the other board), state=<bytes>
// (the block from offset 0; default byte i = i * 7), length=<n> (the payload
// length the state reply announces, 400), broken=1 (the state reply loses its
// end marker), status=<bytes> (at most 10; default FF bytes).
#include "lighting3/LightingPacket.h"
#include "sim/devices/ControllerModel.h"

namespace {

class LedC : public simdev::ControllerModel {
public:
    explicit LedC(const sim::ModelContext& c)
        : ControllerModel(c, {"variant", "state", "length", "broken", "status"})
    {
        const sim::ValueStore& s = c.settings;
        variant_ = static_cast<uint8_t>(s.Int("variant", 0x0C, 0xFF));
        std::vector<uint8_t> fallback(400);
        for (size_t i = 0; i < fallback.size(); ++i)
            fallback[i] = static_cast<uint8_t>(i * 7);
        state_ = Bytes(s, "state", fallback, 400);
        length_ = s.Int("length", 400, kLightingMaxPayload);
        broken_ = s.Int("broken", 0, 1) != 0;
        status_ = Bytes(s, "status", std::vector<uint8_t>(10, 0xFF), 10);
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
        if (reg == 0x00 && ParseLightingPacket(&request, data, len) == 1) {
            if (request.Command == 1) {
                std::vector<uint8_t> payload(length_, 0);
                memcpy(payload.data(), state_.data(), std::min<size_t>(state_.size(), payload.size()));
                Queue(1, payload);
                if (broken_ && reply_.size() >= 2)
                    reply_[reply_.size() - 1] = reply_[reply_.size() - 2] = 0;
            } else if (request.Command == 13) {
                Queue(13, {variant_});
            }
        }
        FreeLightingPacket(&request);
        return nv::NVAPI_OK;
    }

private:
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
};

} // namespace

BRV_SIM_MODELS(led_c)
{
    registry.Add("led-c", [](const sim::ModelContext& c) { return std::make_unique<LedC>(c); });
}
