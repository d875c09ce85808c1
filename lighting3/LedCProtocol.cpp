/*
 * Translates between the lighting settings of two states (Idle and Active) with three zones each
 * and the framed controller's packets. Going out, zone settings become runs of frames between an
 * opening and a closing bracket, all through SendPacket; coming in, LoadState identifies the
 * 400-byte state block by its configuration words and decodes both sections. Presets are kept at
 * full brightness (channels 0 or FF) with a separate level, which is mixed into the colour only
 * when sending and taken out again when decoding. Each state's Wave flag remembers that Wave
 * frames were sent, so that LeaveWave can undo them.
 */
#include "lighting3/LedCProtocol.h"

#include "lighting3/LightingPacket.h"

namespace {

constexpr uint8_t kQueryPayload = 0x10;
constexpr uint8_t kEffectFixed1 = 7;
constexpr uint8_t kEffectFixed2 = 13;

// Lit channels of presets 0-6: red, green, blue.
constexpr bool kPresetChannels[7][3] = {{1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {0, 1, 0},
                                        {0, 1, 1}, {0, 0, 1}, {1, 1, 1}};

// The effect byte and its two parameters by mode (Static to Wave).
struct Effect {
    uint8_t effect, p1, p2;
};
// LedCModeFromEffect maps these effect bytes back to the modes, so a changed row needs its case
// there too. The row {1, 1, 208} for zone 2 gives the payload 2, 1, 7, 13, 1, 208.
constexpr Effect kEffects[5] = {{0, 0, 240}, {1, 1, 208}, {4, 16, 0}, {2, 0, 240}, {6, 0, 10}};

// The configuration words of the three-zone board and of the one-zone board.
constexpr uint16_t kThreeZoneWords[3] = {0x0078, 0x0387, 0x0400};
constexpr uint16_t kOneZoneWord = 0x0001;

uint8_t High(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
uint8_t Low(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }

// Level 0 gives 31, level 3 gives 127 and level 7 gives 255, so a lit channel never becomes 0 at
// these levels.
uint8_t LitValue(int level) { return static_cast<uint8_t>((static_cast<uint32_t>(level) * 32u + 31u) & 0xFFu); }

// True only for unscaled colours; black and anything already scaled fail, which keeps
// ScaleColourToLevel from scaling a colour twice below level 7.
bool IsFullPreset(uint8_t r, uint8_t g, uint8_t b)
{
    auto full = [](uint8_t c) { return c == 0 || c == 0xFF; };
    return full(r) && full(g) && full(b) && (r | g | b) != 0;
}

bool MatchesPreset(int index, uint8_t v, uint8_t r, uint8_t g, uint8_t b)
{
    const bool* lit = kPresetChannels[index];
    return r == (lit[0] ? v : 0) && g == (lit[1] ? v : 0) && b == (lit[2] ? v : 0);
}

bool InRange(int value, int max) { return value >= 0 && value <= max; }

} // namespace

void ScaleColourToLevel(int level, uint8_t& red, uint8_t& green, uint8_t& blue)
{
    if (!IsFullPreset(red, green, blue))
        return;
    const uint8_t v = LitValue(level);
    for (uint8_t* c : {&red, &green, &blue})
        if (*c == 0xFF)
            *c = v;
}

uint8_t ColourIndexFromRgb(uint8_t v, uint32_t rgb)
{
    // rgb is 0xRRGGBB; bits above 23 are cut off.
    const uint8_t r = static_cast<uint8_t>(rgb >> 16), g = static_cast<uint8_t>(rgb >> 8),
                  b = static_cast<uint8_t>(rgb);
    for (int index = LightingYellow; index <= LightingWhite; ++index)
        if (MatchesPreset(index, v, r, g, b))
            return static_cast<uint8_t>(index);
    return kLedCUnknown;
}

void LedCPresetColour(int index, uint8_t& red, uint8_t& green, uint8_t& blue)
{
    if (!InRange(index, LightingWhite))
        return;
    const bool* lit = kPresetChannels[index];
    red = lit[0] ? 0xFF : 0;
    green = lit[1] ? 0xFF : 0;
    blue = lit[2] ? 0xFF : 0;
}

// Tries each level with each preset. The eight lit values differ, so a colour fits at most one
// pair: 0, 127, 127 is the preset with green and blue lit at level 3. Black fits none, as each
// preset has a lit channel.
bool MatchLedCPreset(uint8_t red, uint8_t green, uint8_t blue, uint8_t& index, uint8_t& level)
{
    for (int n = 0; n <= 7; ++n)
        for (int i = LightingRed; i <= LightingWhite; ++i)
            if (MatchesPreset(i, LitValue(n), red, green, blue)) {
                index = static_cast<uint8_t>(i);
                level = static_cast<uint8_t>(n);
                return true;
            }
    return false;
}

// Effect 1 stands for two modes, told apart by the byte after it; effect 3 is read as Cycle
// although kEffects sends 2 for it.
uint8_t LedCModeFromEffect(uint8_t effect, uint8_t subValue)
{
    switch (effect) {
    case 1: return subValue == 3 ? LedCCycle : LedCBreathing;
    case 2:
    case 3: return LedCCycle;
    case 4: return LedCStrobe;
    case 6: return LedCWave;
    default: return LedCStatic; // 0, 5 and anything unknown
    }
}

// High byte first, the order in which the configuration words are sent: bytes 03 87 give 0x0387.
uint16_t LedCWordOf(const uint8_t* block, int i)
{
    return static_cast<uint16_t>(block[kLedCWord[i]] << 8 | block[kLedCWord[i] + 1]);
}

uint8_t WaveLogoSwitch(const LedCStateSettings& state)
{
    return state.Zones[RynLogo].Switch == 0 ? 0 : 1;
}

// Leaves the Wave flags, the zone switches and FanStop as they are. SendDefault depends on this,
// as it still needs the old Idle Wave flag afterwards.
void ResetLedCState(LedCLighting& lighting)
{
    for (int s = 0; s < kRynStates; ++s) {
        LedCStateSettings& state = lighting.States[s];
        state.ZoneButtonState = 0;
        const uint8_t index = s == RynIdle ? LightingBlue : LightingRed;
        for (LedCZoneSetting& zone : state.Zones) {
            zone.Mode = s == RynIdle ? LedCBreathing : LedCStatic;
            zone.ColourIndex = index;
            LedCPresetColour(index, zone.Red, zone.Green, zone.Blue);
            zone.Level = 7;
        }
    }
    lighting.LightingOn = 1;
    lighting.IdleSelected = 1;
}

// ---- LedCLink

void LedCLink::SendPacket(uint8_t command, const uint8_t* payload, int count, int gpu)
{
    LightingPacket packet;
    // A failed build writes nothing and is not reported; the packet is freed either way.
    if (BuildLightingPacket(&packet, count, command, payload))
        bus_.Write(gpu, LedController, 0x00, 1, packet.Buffer, packet.Length);
    FreeLightingPacket(&packet);
}

void LedCLink::Send(uint8_t command, std::initializer_list<uint8_t> payload, int gpu)
{
    SendPacket(command, payload.begin(), static_cast<int>(payload.size()), gpu);
}

// The closing frame carries a state too: SendZone closes with 0, the Wave frames with the state
// they opened, and LeaveWave with the one its caller names.
void LedCLink::Bracket(bool open, int state, int gpu)
{
    Send(LedCStateBracket, {static_cast<uint8_t>(open ? 1 : 0), static_cast<uint8_t>(state)}, gpu);
}

void LedCLink::ThreeZoneWords(int gpu)
{
    for (uint8_t i = 0; i < 3; ++i)
        Send(LedCConfigWord, {i, High(kThreeZoneWords[i]), Low(kThreeZoneWords[i]), 1}, gpu);
}

void LedCLink::SendModeFrames(int state, int zone, int mode, uint8_t red, uint8_t green, uint8_t blue,
                              uint8_t switchByte, int gpu)
{
    // Also guards the index into kEffects below.
    if (!InRange(mode, LedCWave))
        return;
    const uint8_t z = static_cast<uint8_t>(zone);
    const uint8_t s = static_cast<uint8_t>(state);
    if (mode == LedCWave) {
        // Zone 0 takes the Wave words, then its switch inside its own bracket.
        Send(LedCConfigWord, {1, 0x03, 0x87, 0}, gpu);
        Send(LedCConfigWord, {0, 0x03, 0xFF, 1}, gpu);
        Bracket(true, s, gpu);
        Send(LedCZoneSwitch, {0, switchByte}, gpu);
        Bracket(false, s, gpu);
        Send(LedCWaveColour, {z, 0}, gpu);
    }
    // Both modes ignore the chosen colour and send white. Only the parameters change, so the
    // stored colour is there again when the mode changes.
    if (mode == LedCCycle || mode == LedCWave)
        red = green = blue = 0xFF;
    const Effect& e = kEffects[mode];
    Send(LedCZoneColour, {z, red, green, blue, 1}, gpu);
    Send(LedCEffectPrelude, {z, 0xFF, 0xFF}, gpu);
    Send(LedCZoneEffect, {z, e.effect, kEffectFixed1, kEffectFixed2, e.p1, e.p2}, gpu);
}

// Sends the given setting without storing it; of lighting it reads the Logo switch and sets the
// Wave flag. The level is worked into copies, so the stored colour stays full: FF 00 00 at level 3
// goes out as 7F 00 00.
void LedCLink::SendZone(LedCLighting& lighting, int state, int zone, const LedCZoneSetting& setting)
{
    if (!InRange(state, RynActive) || !InRange(zone, RynRear))
        return;
    LedCStateSettings& block = lighting.States[state];
    uint8_t r = setting.Red, g = setting.Green, b = setting.Blue;
    // Static and Strobe show the level in the colour; Breathing runs through
    // the levels itself; a custom colour goes as chosen.
    if ((setting.Mode == LedCStatic || setting.Mode == LedCStrobe) && setting.ColourIndex != LightingCustom)
        ScaleColourToLevel(setting.Level, r, g, b);
    // Only ever set here, also when another mode follows; LeaveWave needs it to know that the Wave
    // words must be undone.
    if (setting.Mode == LedCWave)
        block.Wave = 1;
    Bracket(true, state, Gpu);
    SendModeFrames(state, zone, setting.Mode, r, g, b, WaveLogoSwitch(block), Gpu);
    Bracket(false, 0, Gpu);
}

void LedCLink::SendStoredZone(LedCLighting& lighting, int state, int zone)
{
    if (InRange(state, RynActive) && InRange(zone, RynRear))
        SendZone(lighting, state, zone, lighting.States[state].Zones[zone]);
}

bool LedCLink::SendZoneFromRemote(int state, int zone, int mode, int colourIndex, int level, uint8_t switchByte,
                                  int gpu, uint8_t red, uint8_t green, uint8_t blue)
{
    // Everything is checked before the first bracket, so a refused request sends no frame at all.
    if (!InRange(state, RynActive) || !InRange(zone, RynRear) || !InRange(mode, LedCWave) ||
        !InRange(colourIndex, LightingCustom) || !InRange(level, 7))
        return false;
    // Replaces the passed colour for a preset and leaves it for a custom index. Unlike SendZone,
    // the scaling then applies in every mode, and to a custom colour whose channels are all 0 or
    // FF. No stored state or Wave flag changes.
    LedCPresetColour(colourIndex, red, green, blue);
    ScaleColourToLevel(level, red, green, blue);
    Bracket(true, state, gpu);
    SendModeFrames(state, zone, mode, red, green, blue, switchByte, gpu);
    Bracket(false, 0, gpu);
    return true;
}

void LedCLink::SendOnOff(bool on, int gpu)
{
    const uint8_t f = on ? 1 : 0;
    // Each state's bracket is opened in turn without a close between them; the single close comes
    // after the last.
    for (int state = 0; state < kRynStates; ++state) {
        Bracket(true, state, gpu);
        for (uint8_t z = 0; z < kRynZones; ++z)
            Send(LedCZoneSwitch, {z, f}, gpu);
    }
    Bracket(false, 0, gpu);
}

void LedCLink::LeaveWave(LedCLighting& lighting, int state, int closing, bool zones)
{
    LedCStateSettings& block = lighting.States[state];
    if (!block.Wave)
        return;
    // Cleared before the zones are sent again, because SendZone sets it anew if a stored zone is
    // still in Wave.
    block.Wave = 0;
    Bracket(true, state, Gpu);
    // Reverses the Wave words: those sent 0x03FF with a last byte of 1 and 0x0387 with 0, here it
    // is the other way round. 0x03FF holds the bits of 0x0078 and 0x0387 together. Wave does not
    // touch word 2, so it is not repeated.
    Send(LedCConfigWord, {0, 0x03, 0xFF, 0}, Gpu);
    Send(LedCConfigWord, {0, High(kThreeZoneWords[0]), Low(kThreeZoneWords[0]), 1}, Gpu);
    Send(LedCConfigWord, {1, High(kThreeZoneWords[1]), Low(kThreeZoneWords[1]), 1}, Gpu);
    Bracket(false, closing, Gpu);
    if (zones) {
        SendStoredZone(lighting, state, RynLogo);
        SendStoredZone(lighting, state, RynFront);
    }
}

void LedCLink::ResendIdleConfig(LedCLighting& lighting, bool zones) { LeaveWave(lighting, RynIdle, 0, zones); }

void LedCLink::ResendActiveConfig(LedCLighting& lighting)
{
    LeaveWave(lighting, RynActive, RynActive, ResendActiveZones);
}

bool LedCLink::SendDefault(LedCLighting& lighting, uint8_t variant)
{
    // With the lighting off nothing is sent and the settings stay.
    if (!lighting.LightingOn)
        return false;
    for (int state = 0; state < kRynStates; ++state) {
        Bracket(true, state, Gpu);
        Send(LedCOwnDefaults, {kQueryPayload}, Gpu);
    }
    Bracket(false, 0, Gpu);
    bus_.Pause(kLedCDefaultPauseMs);

    // Every variant but 0, the unknown 255 included, takes the one-zone word here;
    // SendVariantConfiguration sends nothing for such a variant.
    if (variant == 0) {
        ThreeZoneWords(Gpu);
        Bracket(true, RynActive, Gpu);
        ThreeZoneWords(Gpu);
    } else {
        Send(LedCConfigWord, {0, High(kOneZoneWord), Low(kOneZoneWord), 1}, Gpu);
        Bracket(true, RynActive, Gpu);
        Send(LedCConfigWord, {0, High(kOneZoneWord), Low(kOneZoneWord), 1}, Gpu);
    }
    Bracket(false, 0, Gpu);

    ResetLedCState(lighting);
    // Must come before the loop below, which clears the Wave flags: with the flag gone, LeaveWave
    // would send nothing. No zones are asked for, since all of them follow.
    ResendIdleConfig(lighting, false);
    for (LedCStateSettings& state : lighting.States) {
        state.Wave = 0;
        for (LedCZoneSetting& zone : state.Zones)
            zone.Switch = 1;
    }
    for (int state = 0; state < kRynStates; ++state)
        for (int zone = 0; zone < kRynZones; ++zone)
            SendStoredZone(lighting, state, zone);
    SendOnOff(true, Gpu);
    return true;
}

// The frames outside the bracket carry Idle's blue with effect 1, those inside Active's red, the
// same colours ResetLedCState stores. The effect parameters are 0 and 240, not the 1 and 208 of
// kEffects.
void LedCLink::SendVariantConfiguration(uint8_t variant, int gpu)
{
    if (variant == 0) {
        ThreeZoneWords(gpu);
        for (uint8_t z = 0; z < kRynZones; ++z) {
            Send(LedCZoneColour, {z, 0x00, 0x00, 0xFF, 1}, gpu);
            Send(LedCEffectPrelude, {z, 0xFF, 0xFF}, gpu);
            Send(LedCZoneEffect, {z, 1, kEffectFixed1, kEffectFixed2, 0, 240}, gpu);
        }
        Send(LedCBlankConfig, {0x07, 0xFF, 0x01}, gpu);
        Bracket(true, RynActive, gpu);
        ThreeZoneWords(gpu);
        for (uint8_t z = 0; z < kRynZones; ++z)
            Send(LedCZoneColour, {z, 0xFF, 0x00, 0x00, 1}, gpu);
        Send(LedCBlankConfig, {0x07, 0xFF, 0x01}, gpu);
        Bracket(false, 0, gpu);
    } else if (variant == 1) {
        Send(LedCConfigWord, {0, High(kOneZoneWord), Low(kOneZoneWord), 1}, gpu);
        Send(LedCZoneColour, {0, 0x00, 0x00, 0xFF, 1}, gpu);
        Send(LedCEffectPrelude, {0, 0xFF, 0xFF}, gpu);
        Send(LedCZoneEffect, {0, 1, kEffectFixed1, kEffectFixed2, 0, 240}, gpu);
        Send(LedCBlankConfig, {0x00, 0x01, 0x01}, gpu);
        Bracket(true, RynActive, gpu);
        Send(LedCConfigWord, {0, High(kOneZoneWord), Low(kOneZoneWord), 1}, gpu);
        Send(LedCZoneColour, {0, 0xFF, 0x00, 0x00, 1}, gpu);
        Send(LedCBlankConfig, {0x00, 0x01, 0x01}, gpu);
        Bracket(false, 0, gpu);
    }
}

// Both states share one layout, shifted by base. The Logo colour lies at its own offset for
// variant 0 and at the Front offset for variant 1; for any other variant the zone keeps its
// earlier colour, which is matched again below.
void LedCLink::DecodeSection(const uint8_t* block, size_t base, uint8_t variant, LedCStateSettings& state)
{
    for (int z = 0; z < kRynZones; ++z) {
        LedCZoneSetting& zone = state.Zones[z];
        const size_t effect = base + kLedCEffect[z];
        zone.Mode = LedCModeFromEffect(block[effect], block[effect + 1]);

        const uint8_t* colour = nullptr;
        if (z == RynLogo)
            colour = variant == 0 ? block + base + kLedCLogoColour : variant == 1 ? block + base + kLedCFrontColour
                                                                                  : nullptr;
        else
            colour = block + base + (z == RynFront ? kLedCFrontColour : kLedCRearColour);
        if (colour) {
            zone.Red = colour[0];
            zone.Green = colour[1];
            zone.Blue = colour[2];
        }
        if (MatchLedCPreset(zone.Red, zone.Green, zone.Blue, zone.ColourIndex, zone.Level)) {
            // Back to full channels: 00 7F 00 is stored as 00 FF 00 with level 3. Left at 7F, the
            // colour would no longer react to a new level, as ScaleColourToLevel skips it.
            LedCPresetColour(zone.ColourIndex, zone.Red, zone.Green, zone.Blue);
        } else {
            zone.ColourIndex = LightingCustom;
            zone.Level = 7;
        }
    }
    // The Wave flag follows this card's block, not an earlier card's.
    state.Wave = state.Zones[RynLogo].Mode == LedCWave ? 1 : 0;
    // Overrides the button state LoadState has just set.
    if (state.Wave)
        state.ZoneButtonState = 3;
}

void LedCLink::DecodeIdleZones(const uint8_t* block, uint8_t variant, LedCLighting& lighting)
{
    DecodeSection(block, 0, variant, lighting.States[RynIdle]);
    lighting.LightingOn = block[kLedCLightingOn];
}

void LedCLink::DecodeActiveZones(const uint8_t* block, uint8_t variant, LedCLighting& lighting)
{
    DecodeSection(block, kLedCActiveSection, variant, lighting.States[RynActive]);
}

LedCBlockKind LedCLink::LoadState(const uint8_t* block, uint8_t variant, bool blockRead, LedCLighting& lighting)
{
    if (!blockRead || !block)
        return LedCBlockKind::NotRead;
    // Taken before the words are judged, so it is updated for a blank or unknown block too, the
    // only change an unknown block makes.
    lighting.FanStop = block[kLedCFanStopByte];
    const uint16_t w0 = LedCWordOf(block, 0), w1 = LedCWordOf(block, 1), w2 = LedCWordOf(block, 2);
    // A controller without configuration words is given a set for its variant, and the settings
    // are reset to go with it instead of being decoded.
    if (w0 == 0 && w1 == 0 && w2 == 0) {
        SendVariantConfiguration(variant, Gpu);
        ResetLedCState(lighting);
        return LedCBlockKind::Blank;
    }
    uint8_t idleButtons = kLedCUnknown;
    if ((w0 == 0x0078 && w1 == 0x0387 && w2 == 0x0400) || (w0 == 0x0001 && w1 == 0 && w2 == 0) ||
        (DecodeAlternateWords && w0 == 0x00FF && w1 == 0x0300 && w2 == 0x0400))
        idleButtons = 0;
    else if (w0 == 0x03FF && w1 == 0 && w2 == 0x0400)
        idleButtons = 3;
    else
        return LedCBlockKind::Unknown;
    // Has to precede the decoding, where a Logo zone in Wave raises the value to 3.
    lighting.States[RynIdle].ZoneButtonState = idleButtons;
    lighting.States[RynActive].ZoneButtonState = 0;
    DecodeIdleZones(block, variant, lighting);
    DecodeActiveZones(block, variant, lighting);
    return LedCBlockKind::Decoded;
}

void LedCLink::SetFanStopIndicator(LedCLighting& lighting, bool on)
{
    lighting.FanStop = on ? 1 : 0;
    Send(LedCFanStop, {lighting.FanStop}, Gpu);
}

void SendFanStopIndicatorRaw(I2cBus& bus, int gpu, bool on)
{
    // Built by hand instead of by BuildLightingPacket, and no stored FanStop is updated. The
    // payload byte sits at index 11, where QueryRynVariant also finds the answer in its 14-byte
    // reply.
    const uint8_t frame[14] = {0xFF, 0xAA, 0, 0, '1', '.', '0', 0, LedCFanStop, 0, 1,
                               static_cast<uint8_t>(on ? 1 : 0), 0xFF, 0x55};
    bus.Write(gpu, LedController, 0x00, 1, frame, sizeof frame);
}
