// The framed lighting controller (generation C) at 0x90, register 0x00: two
// lighting states (Idle, Active) of three zones (Logo, Front, Rear), driven
// by LightingPacket frames. The command sequences a page and the remote
// handlers send, the decoding of the controller's 400-byte state block into
// zone settings, and the colour presets. No window here: both programs'
// pages keep a LedCLighting and call these.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "lighting3/I2cBus.h"

// The command byte of a frame.
enum LightingCommand : uint8_t {
    LedCReadState = 1,     // [10]: the controller answers with the state block
    LedCBlankConfig = 3,   // [a, b, 01]: only in the configuration of a blank controller
    LedCZoneColour = 4,    // [zone, R, G, B, 01]
    LedCZoneSwitch = 5,    // [zone, switch]: 1 lit, 0 dark
    LedCConfigWord = 6,    // [index, high, low, enable]
    LedCZoneEffect = 8,    // [zone, effect, 07, 0D, p1, p2]
    LedCEffectPrelude = 9, // [zone, FF, FF] before every effect
    LedCWaveColour = 10,   // [zone, 00] before the Wave colour
    LedCStateBracket = 11, // [1, state] opens a state's commands, [0, s] closes
    LedCFanStop = 12,      // [indicator]
    LedCVariantQuery = 13, // [10]: the reply's first payload byte gives the variant
    LedCOwnDefaults = 255, // [10]: the controller's own defaults for the open state
};

enum LedCMode : uint8_t {
    LedCStatic = 0,
    LedCBreathing = 1,
    LedCStrobe = 2,
    LedCCycle = 3,
    LedCWave = 4, // zone 0 only
};

enum LightingColour : uint8_t {
    LightingRed = 0,
    LightingYellow = 1,
    LightingPurple = 2,
    LightingGreen = 3,
    LightingCyan = 4,
    LightingBlue = 5,
    LightingWhite = 6,
    LightingCustom = 7,
};

enum RynState : uint8_t { RynIdle = 0, RynActive = 1 };
enum RynZone : uint8_t { RynLogo = 0, RynFront = 1, RynRear = 2 };

constexpr int kRynStates = 2;
constexpr int kRynZones = 3;
constexpr uint8_t kLedCUnknown = 255;
constexpr size_t kLedCBlockSize = 400;
constexpr uint32_t kLedCDefaultPauseMs = 1000;

// Offsets in the state block: the Idle section at 0, the Active section at
// kLedCActiveSection with the same layout.
constexpr size_t kLedCActiveSection = 192;
constexpr size_t kLedCFrontColour = 0; // also the Logo colour of variant 1
constexpr size_t kLedCLogoColour = 15; // variant 0
constexpr size_t kLedCRearColour = 50;
constexpr size_t kLedCEffect[kRynZones] = {60, 71, 82}; // effect, then its sub-value
constexpr size_t kLedCWord[3] = {68, 79, 90};           // big-endian, Idle section
constexpr size_t kLedCLightingOn = 70;
constexpr size_t kLedCFanStopByte = 384;

// One zone of one state as the pages keep it.
struct LedCZoneSetting {
    uint8_t Mode;        // LedCMode, 255 unknown
    uint8_t Red, Green, Blue;
    uint8_t ColourIndex; // LightingColour, 255 unknown
    uint8_t Level;       // 0-7, 255 unknown
    uint8_t Switch;      // 255 at creation, 1 after Default; the Logo switch of the Wave sequence
};
static_assert(sizeof(LedCZoneSetting) == 7, "seven bytes per zone");

struct LedCStateSettings {
    uint8_t SelectedZone = 0;
    uint8_t ZoneButtonState = kLedCUnknown; // 0-2 the zone, 3/4 Logo/Rear while zone 0 is in Wave
    uint8_t Wave = 0; // 1 while zone 0 is in Wave and the controller holds the Wave words
    LedCZoneSetting Zones[kRynZones] = {{kLedCUnknown, 0, 0, 0, kLedCUnknown, kLedCUnknown, kLedCUnknown},
                                        {kLedCUnknown, 0, 0, 0, kLedCUnknown, kLedCUnknown, kLedCUnknown},
                                        {kLedCUnknown, 0, 0, 0, kLedCUnknown, kLedCUnknown, kLedCUnknown}};
};

// A page's mirror of the controller.
struct LedCLighting {
    LedCStateSettings States[kRynStates];
    uint8_t IdleSelected = 1;
    uint8_t LightingOn = 0;
    uint8_t FanStop = 0;
};

// What LoadLedCState found.
enum class LedCBlockKind {
    NotRead,  // the probe read no block: nothing decoded, nothing sent
    Blank,    // all words 0: configured (variants 0 and 1) and reset
    Decoded,  // known words: both sections decoded
    Unknown,  // other words: the mirror kept as it was
};

// Each channel of a full-intensity preset (every channel 00 or FF, not all
// 00) that is FF becomes (level x 32 + 31) mod 256; any other colour stays.
void ScaleColourToLevel(int level, uint8_t& red, uint8_t& green, uint8_t& blue);
// 1-6 for the presets Yellow to White whose lit channels equal v in the
// packed colour 0xRRGGBB; 255 otherwise (Red included).
uint8_t ColourIndexFromRgb(uint8_t v, uint32_t rgb);
// The full-intensity colour of preset 0-6; any other index leaves the colour.
void LedCPresetColour(int index, uint8_t& red, uint8_t& green, uint8_t& blue);
// Preset match: the first level 0-7 and preset 0-6 whose colour (lit
// channels level x 32 + 31) equals the colour. False: no preset.
bool MatchLedCPreset(uint8_t red, uint8_t green, uint8_t blue, uint8_t& index, uint8_t& level);
// The page mode of a zone's effect byte and sub-value.
uint8_t LedCModeFromEffect(uint8_t effect, uint8_t subValue);
// The big-endian configuration word i (0-2) of a block.
uint16_t LedCWordOf(const uint8_t* block, int i);

// The Logo switch the Wave sequence of a page sends: the stored switch
// byte of the state's zone 0, or lit (1) while that byte is still unknown
// (255 until the first Default). Wave is sent only while the lighting is on.
uint8_t WaveLogoSwitch(const LedCStateSettings& state);

// Idle zones Breathing Blue, Active zones Static Red, all at level 7; both
// zone-button states 0; lighting on; Idle selected. Sends nothing.
void ResetLedCState(LedCLighting& lighting);

// The frames of one controller, sent back to back (no pause but Default's).
class LedCLink {
public:
    explicit LedCLink(I2cBus& bus) : bus_(bus) {}

    // Edition 2 sends the Logo and Front zones again after leaving Wave in
    // the Active state, and leaves the words 00FF 0300 0400 undecoded.
    bool ResendActiveZones = false;
    bool DecodeAlternateWords = true;
    // The GPU the page's sequences go to (-1: the current one).
    int Gpu = -1;

    // One frame to GPU gpu: device 0x90, register 0x00; not checked.
    void SendPacket(uint8_t command, const uint8_t* payload, int count, int gpu);

    // The zone sequence of zone 0-2 of state 0 or 1 with the setting given;
    // the Wave branch sets the state's Wave flag and sends the state's
    // WaveLogoSwitch.
    void SendZone(LedCLighting& lighting, int state, int zone, const LedCZoneSetting& setting);
    // The same with the stored setting.
    void SendStoredZone(LedCLighting& lighting, int state, int zone);
    // The remote form to GPU gpu: the colour from the index (7: r, g, b),
    // scaled to the level for every mode; the page is not touched. False,
    // and nothing sent, for a state, zone, mode, index or level out of range.
    bool SendZoneFromRemote(int state, int zone, int mode, int colourIndex, int level, uint8_t switchByte,
                            int gpu, uint8_t red, uint8_t green, uint8_t blue);
    // Nine frames: every zone of both states lit (1) or dark (0).
    void SendOnOff(bool on, int gpu);
    // Leaving Wave, only while that state's Wave flag is set; Idle then
    // sends its zones 0 and 1 again when asked.
    void ResendIdleConfig(LedCLighting& lighting, bool zones);
    void ResendActiveConfig(LedCLighting& lighting);
    // Default: the controller's own defaults, 1000 ms, the configuration of
    // the variant, the reset mirror with every zone, and lighting on. Does
    // nothing and returns false while the lighting is off.
    bool SendDefault(LedCLighting& lighting, uint8_t variant);
    // One section of a block into the mirror: Idle at 0, Active at +192.
    void DecodeIdleZones(const uint8_t* block, uint8_t variant, LedCLighting& lighting);
    void DecodeActiveZones(const uint8_t* block, uint8_t variant, LedCLighting& lighting);
    // Decodes the probe's block; blockRead false (no block this probe)
    // decodes and sends nothing. The fan-stop byte is taken from a read block.
    LedCBlockKind LoadState(const uint8_t* block, uint8_t variant, bool blockRead, LedCLighting& lighting);
    // 12 [flag] to the page's GPU; the mirror's indicator takes the flag.
    void SetFanStopIndicator(LedCLighting& lighting, bool on);

private:
    void Send(uint8_t command, std::initializer_list<uint8_t> payload, int gpu);
    void Bracket(bool open, int state, int gpu);
    void ThreeZoneWords(int gpu);
    void SendVariantConfiguration(uint8_t variant, int gpu);
    // The three-zone words back in state's bracket (closed with closing),
    // then its zones 0 and 1 when asked; only while its Wave flag is set.
    void LeaveWave(LedCLighting& lighting, int state, int closing, bool zones);
    // The mode branch of a zone sequence with the colour to send.
    void SendModeFrames(int state, int zone, int mode, uint8_t red, uint8_t green, uint8_t blue,
                        uint8_t switchByte, int gpu);
    void DecodeSection(const uint8_t* block, size_t base, uint8_t variant, LedCStateSettings& state);

    I2cBus& bus_;
};

// The 14-byte fan-stop frame to GPU gpu, as the remote command sends it.
void SendFanStopIndicatorRaw(I2cBus& bus, int gpu, bool on);
