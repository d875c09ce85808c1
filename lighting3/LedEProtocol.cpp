/*
 * Builds the lighting frames for zones, on/off, defaults and remote commands, sends them, and
 * reads the zone settings back. Frames start zeroed and carry no sequence number; SendBlock adds
 * one only for layout type 2, where it repeats the frame until the card echoes that number. The
 * link keeps the running sequence and the last performance state between calls, and LayoutType
 * decides both the confirmation and how many zones are read.
 */
#include "lighting3/LedEProtocol.h"

#include <cstddef>
#include <cstring>

static_assert(offsetof(LedEFrame, Effect) == 6 && offsetof(LedEFrame, Option) == 15 &&
                  offsetof(LedEFrame, Sequence) == 24 && offsetof(LedEZoneSetting, Option) == 8,
              "zone settings are copied to and from the frame's bytes");

namespace {

constexpr uint8_t kFrameRegister = 0xA0;
constexpr uint8_t kBusyRegister = 0xA2;
constexpr uint8_t kAudioRegister = 0xA3;
constexpr uint8_t kFanRegister = 0xB0;
constexpr uint8_t kConfirmCommand = 0xA4;
constexpr uint32_t kZoneReplySize = 32;
constexpr uint32_t kConfirmReplySize = 10;

LedEFrame Blank()
{
    LedEFrame frame;
    memset(&frame, 0, sizeof frame);
    return frame;
}

uint32_t BigEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// Effects for which ReadState reports that an audio level is needed.
bool FollowsAudio(uint8_t effect)
{
    return effect == 5 || effect == 11;
}

} // namespace

// An unknown layout type gives 0, so ReadState then queries no zone and leaves the table at its
// defaults.
int LedEZoneCount(int layoutType)
{
    static const int kCounts[] = {5, 3, 3, 3, 4, 7, 5, 7, 7};
    return layoutType >= 0 && layoutType < 9 ? kCounts[layoutType] : 0;
}

LedEFrame LedEZoneFrame(uint8_t on, uint8_t state, uint8_t zone, uint8_t sync, const LedEZoneSetting& s)
{
    // The zone setting is the frame's bytes 6-13 and 15-19, in order.
    LedEFrame f = Blank();
    f.On = on;
    f.State = state;
    f.Zone = zone;
    // Two copies are needed because the setting is contiguous while the frame puts Sync at byte
    // 14, between the two runs.
    memcpy(&f.Effect, &s.Effect, 8);
    f.Sync = sync;
    memcpy(&f.Option, &s.Option, 5);
    return f;
}

LedEFrame LedEOnOffFrame(uint8_t on)
{
    LedEFrame f = Blank();
    f.On = on;
    return f;
}

LedEFrame LedEDefaultsFrame()
{
    LedEFrame f = Blank();
    f.On = 1;
    f.Reset = 1;
    return f;
}

// The sequence goes in first because the checksum covers bytes 0-27, which include it. The sum
// starts at A0, the register the frame is written to: an otherwise zero frame with sequence 0x0102
// gives A0 + 1 + 2 = 00A3, stored high byte first.
void StampLedEFrame(LedEFrame& frame, uint32_t sequence)
{
    frame.Sequence[0] = uint8_t(sequence >> 24);
    frame.Sequence[1] = uint8_t(sequence >> 16);
    frame.Sequence[2] = uint8_t(sequence >> 8);
    frame.Sequence[3] = uint8_t(sequence);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&frame);
    uint16_t sum = 0xA0;
    for (int i = 0; i < 28; ++i)
        sum = uint16_t(sum + bytes[i]);
    frame.Checksum[0] = uint8_t(sum >> 8);
    frame.Checksum[1] = uint8_t(sum);
}

LedEFrame LedERemoteFrame(int zone, uint32_t rgb, int on, int state, int effect, int speed, int brightness,
                          int direction, int colourIndex, int sync)
{
    // Only 0 and 1 are flipped; other directions pass unchanged. Zone 0 with effect 8 flips twice,
    // so 0 stays 0, while zone 1 with effect 8 flips once and 0 becomes 1.
    if (direction == 0 || direction == 1) {
        if (zone != 1)
            direction ^= 1;
        if (effect == 8)
            direction ^= 1;
    }
    LedEFrame f = Blank();
    f.On = uint8_t(on);
    f.State = state == 1 ? 1 : 0;
    f.Zone = uint8_t(zone);
    f.Effect = uint8_t(effect);
    f.Red = uint8_t(rgb >> 16);
    f.Green = uint8_t(rgb >> 8);
    f.Blue = uint8_t(rgb);
    f.Speed = uint8_t(speed);
    f.Brightness = uint8_t(brightness);
    f.Direction = uint8_t(direction);
    f.ColourIndex = uint8_t(colourIndex);
    f.Sync = uint8_t(sync);
    return f;
}

uint8_t LedEAudioLevel(float peak)
{
    // Written as a negation so that NaN also gives 0. Larger peaks are capped before the cast, so
    // 0.5 gives 50 and 1.7 gives 100.
    if (!(peak > 0.01f))
        return 0;
    float level = peak * 100.0f;
    return level >= 100.0f ? 100 : uint8_t(level);
}

bool LedELink::SendBlock(const LedEFrame& frame)
{
    if (LayoutType != 2) {
        LedEFrame plain = frame;
        // One memset clears both fields, which relies on Checksum directly following Sequence.
        // True on this path means sent, not confirmed.
        memset(plain.Sequence, 0, sizeof plain.Sequence + sizeof plain.Checksum);
        bus_.Write(FrameGpu(), Mcu, kFrameRegister, 1, reinterpret_cast<const uint8_t*>(&plain), sizeof plain);
        return true;
    }
    for (int attempt = 0; attempt < kLedEConfirmTries; ++attempt) {
        // Zeroed for every attempt, so an earlier answer cannot pass as the new one.
        uint8_t reply[kConfirmReplySize] = {};
        SendCountedFrame(frame);
        // The card that got the frame confirms it.
        bus_.Write(FrameGpu(), Mcu, 0, 0, &kConfirmCommand, 1);
        bus_.Pause(50);
        bus_.Read(FrameGpu(), Mcu, kFrameRegister, 1, reply, sizeof reply);
        EchoedSequence = BigEndian32(reply + 1);
        // Each attempt has its own number, so a late echo of the previous frame does not match.
        if (reply[5] == 1 && EchoedSequence == Sequence)
            return true;
    }
    return false;
}

void LedELink::SendCountedFrame(const LedEFrame& frame)
{
    LedEFrame counted = frame;
    // Incremented before stamping, so Sequence holds the number just sent, which SendBlock
    // compares with the echo.
    StampLedEFrame(counted, ++Sequence);
    bus_.Write(FrameGpu(), Mcu, kFrameRegister, 1, reinterpret_cast<const uint8_t*>(&counted), sizeof counted);
    bus_.Pause(100);
}

void LedELink::ReadState(int gpu, LedEStateTable& table, int& fanSwitch, bool& audio)
{
    table = LedEStateTable();
    int zones = LedEZoneCount(LayoutType);
    for (uint8_t state = 0; state < kLedEStates; ++state) {
        for (int zone = 0; zone < zones; ++zone) {
            const uint8_t query[8] = {0xA0, 0xF0, 0, 0, 0, state, uint8_t(zone), 0};
            uint8_t reply[kZoneReplySize] = {};
            bus_.Write(gpu, Mcu, 0, 0, query, sizeof query);
            bus_.Read(gpu, Mcu, kFrameRegister, 1, reply, sizeof reply);
            LedEZoneSetting& s = table.Zones[state][zone];
            memcpy(&s.Effect, reply + 6, 8);  // Effect to ColourIndex
            memcpy(&s.Option, reply + 15, 5); // Option to DualColourIndex
            // Both states' replies carry these bytes, but only state 0 counts, and its last zone
            // read wins.
            if (state == 0) {
                table.On = reply[0];
                table.Sync = reply[14];
            }
            // Only ever set here; the caller must clear it before the call.
            if (FollowsAudio(s.Effect))
                audio = true;
        }
    }
    // Starts at a value that is neither 0 nor 1, so without a valid answer fanSwitch keeps the
    // caller's value. The byte is inverted: 0 reads as switch 1, as SendFanSwitch writes it.
    uint8_t fan = 0xFF;
    bus_.Write(gpu, Mcu, 0, 0, &kFanRegister, 1);
    bus_.Read(gpu, Mcu, 0, 0, &fan, 1);
    if (fan == 0)
        fanSwitch = 1;
    else if (fan == 1)
        fanSwitch = 0;
}

void LedELink::ToLiveGpus(uint8_t reg, uint8_t value)
{
    if (Linked) {
        bus_.Write(0, Mcu, reg, 1, &value, 1);
        bus_.Write(1, Mcu, reg, 1, &value, 1);
    } else {
        bus_.Write(-1, Mcu, reg, 1, &value, 1);
    }
}

void LedELink::SendPstateFlag(bool busy)
{
    ToLiveGpus(kBusyRegister, busy ? 1 : 0);
}

bool LedELink::UpdatePstate(int pstate)
{
    // Only a change is sent. Going from 8 to 2 writes 1, and from 2 to 0 writes 1 again, since the
    // state is compared rather than the flag.
    if (pstate == pstate_)
        return false;
    SendPstateFlag(pstate != 8);
    pstate_ = pstate;
    return true;
}

void LedELink::SendAudioLevel(uint8_t level)
{
    ToLiveGpus(kAudioRegister, level);
}

uint8_t LedELink::SendFanSwitch(bool checked)
{
    uint8_t value = checked ? 0 : 1;
    bus_.Write(FrameGpu(), Mcu, kFanRegister, 1, &value, 1);
    return value;
}

void LedELink::SendFromRemote(int gpu, int zone, uint32_t rgb, int on, int state, int effect, int speed,
                              int brightness, int direction, int colourIndex, int sync)
{
    LedEFrame f = LedERemoteFrame(zone, rgb, on, state, effect, speed, brightness, direction, colourIndex, sync);
    // Goes out directly with zero sequence and checksum, without confirmation for any layout type.
    bus_.Write(gpu, Mcu, kFrameRegister, 1, reinterpret_cast<const uint8_t*>(&f), sizeof f);
}

void SetNvLinkBridgeColour(I2cBus& bus, uint8_t red, uint8_t green, uint8_t blue)
{
    const uint8_t one = 1;
    // The fourth byte is fixed at 100, and all three writes go through GPU 0.
    const uint8_t colour[4] = {red, green, blue, 100};
    bus.Write(0, NvLinkBridge, 0x60, 1, &one, 1);
    bus.Write(0, NvLinkBridge, 0x6C, 1, colour, sizeof colour);
    bus.Write(0, NvLinkBridge, 0x08, 1, &one, 1);
}
