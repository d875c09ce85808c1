// The generation-E controller (the card's own, at 0x92): 30-byte zone frames
// to register 0xA0, counted and confirmed on layout type 2, the zone query
// that reads a zone back, the live registers 0xA2 (GPU busy) and 0xA3 (audio
// level), the fan switch at 0xB0, and the NVLink bridge lighting at 0x94.
#pragma once
#include <cstdint>

#include "lighting3/I2cBus.h"

// One frame to register 0xA0. Bytes 24 to 29 are zero except in a counted frame.
struct LedEFrame {
    uint8_t On;
    uint8_t Reset; // 1: the controller restores its own defaults
    uint8_t Reserved1[2];
    uint8_t State; // 0 Idle, 1 Active
    uint8_t Zone;
    uint8_t Effect;
    uint8_t Red, Green, Blue;
    uint8_t Speed;      // 0-100
    uint8_t Brightness; // 0-100
    uint8_t Direction;
    uint8_t ColourIndex;
    uint8_t Sync;
    uint8_t Option;
    uint8_t Red2, Green2, Blue2;
    uint8_t DualColourIndex;
    uint8_t Reserved2[4];
    uint8_t Sequence[4]; // most significant byte first
    uint8_t Checksum[2]; // 0xA0 + sum of bytes 0-27, high byte first
};
static_assert(sizeof(LedEFrame) == 30, "the controller takes 30 bytes");

// The setting of one zone in one state, as the controller keeps it.
struct LedEZoneSetting {
    uint8_t Effect;
    uint8_t Red, Green, Blue;
    uint8_t Speed;
    uint8_t Brightness;
    uint8_t Direction;
    uint8_t ColourIndex;
    uint8_t Option;
    uint8_t Red2, Green2, Blue2;
    uint8_t DualColourIndex;
};
static_assert(sizeof(LedEZoneSetting) == 13, "13 bytes per zone");

constexpr int kLedEStates = 2;
constexpr int kLedEZones = 7;
constexpr int kLedEConfirmTries = 5;

// What ReadState reads back: both states of every zone, the on flag and the
// sync mode (from the Idle state) and the fan switch.
struct LedEStateTable {
    uint8_t On = 0;
    uint8_t Sync = 0;
    LedEZoneSetting Zones[kLedEStates][kLedEZones] = {};
};

// Zones a layout type has (0 for an unknown type).
int LedEZoneCount(int layoutType);

LedEFrame LedEZoneFrame(uint8_t on, uint8_t state, uint8_t zone, uint8_t sync, const LedEZoneSetting& setting);
LedEFrame LedEOnOffFrame(uint8_t on);
LedEFrame LedEDefaultsFrame();
// Writes the sequence number and the checksum into the frame.
void StampLedEFrame(LedEFrame& frame, uint32_t sequence);
// The remote command's frame; direction 0 and 1 are mirrored as the
// controller counts them on every zone but 1, and once more for effect 8.
LedEFrame LedERemoteFrame(int zone, uint32_t rgb, int on, int state, int effect, int speed, int brightness,
                          int direction, int colourIndex, int sync);
// The peak level 0.0-1.0 as register 0xA3 takes it.
uint8_t LedEAudioLevel(float peak);

// The traffic of one generation-E page.
class LedELink {
public:
    explicit LedELink(I2cBus& bus) : bus_(bus) {}

    // Set by the page.
    int LayoutType = 0;
    bool Linked = false;  // two linked cards: frames go to the selected one
    int SelectedCard = 0;

    // Counted frames; never reset after construction.
    uint32_t Sequence = 0;
    uint32_t EchoedSequence = 0;

    // A zone, on/off or defaults frame: plain on every layout but 2, there
    // counted and confirmed with up to five tries. True when confirmed or
    // not counted at all.
    bool SendBlock(const LedEFrame& frame);
    // Numbers and writes one frame, then waits 100 ms.
    void SendCountedFrame(const LedEFrame& frame);

    // Every zone of both states, the on flag, sync mode and fan switch of
    // GPU gpu. fanSwitch becomes 1 or 0 on a reply of 0 or 1; audio is set
    // when a zone runs an effect that follows the audio level.
    void ReadState(int gpu, LedEStateTable& table, int& fanSwitch, bool& audio);

    // Register 0xA2: 1 busy, 0 idle (P-state 8); both cards when linked.
    void SendPstateFlag(bool busy);
    // The one-second P-state check: writes 0xA2 when the P-state changed.
    // Returns true when it wrote.
    bool UpdatePstate(int pstate);
    void ForgetPstate() { pstate_ = kUnknownPstate; }
    // Register 0xA3; both cards when linked.
    void SendAudioLevel(uint8_t level);
    // Register 0xB0: 0 when the page's "Fan" box is checked, 1 when clear.
    uint8_t SendFanSwitch(bool checked);
    // A plain frame to GPU gpu, whatever the layout.
    void SendFromRemote(int gpu, int zone, uint32_t rgb, int on, int state, int effect, int speed, int brightness,
                        int direction, int colourIndex, int sync);

private:
    static constexpr int kUnknownPstate = 16;
    int FrameGpu() const { return Linked ? SelectedCard : -1; }
    void ToLiveGpus(uint8_t reg, uint8_t value);

    I2cBus& bus_;
    int pstate_ = kUnknownPstate;
};

// The NVLink bridge's colour, always through GPU 0.
void SetNvLinkBridgeColour(I2cBus& bus, uint8_t red, uint8_t green, uint8_t blue);
