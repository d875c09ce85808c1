/*
 * Keeps the lighting settings in one LedCLighting mirror and passes them to LedCLink, which sends
 * and decodes the frames. Loading and Default first let the link work on the mirror, then put the
 * selection on Logo where the zone data was replaced, and call RefreshPage last so that the page
 * draws from finished data. Zone sends of both states meet in SendZone, which also reports the
 * Logo switch after a Wave send.
 */
#include "lighting2/RynLedModel.h"

namespace brv2 {

namespace {

bool InRange(int value, int max) { return value >= 0 && value <= max; }

} // namespace

RynLedModel::RynLedModel()
{
    m_link.ResendActiveZones = true;
    m_link.DecodeAlternateWords = false;
}

LedCZoneSetting& RynLedModel::SelectedSetting()
{
    LedCStateSettings& state = Shown();
    // A stored zone out of range falls back to Logo, so the returned reference is always to a real
    // setting.
    return state.Zones[state.SelectedZone < kRynZones ? state.SelectedZone : RynLogo];
}

void RynLedModel::SelectLogoZones()
{
    for (LedCStateSettings& state : Lighting.States)
        state.SelectedZone = RynLogo;
}

LedCBlockKind RynLedModel::LoadState(const uint8_t* block)
{
    // (The mirror's fan-stop byte is the fan-stop page's business.)
    const LedCBlockKind kind = m_link.LoadState(block, RynVariant, ControllerPresent(), Lighting);
    // The zone-button states now name the Logo zone: so does the selection.
    if (kind == LedCBlockKind::Blank || kind == LedCBlockKind::Decoded)
        SelectLogoZones();
    RefreshPage();
    return kind;
}

// Neither decode call redraws the page or moves the selection, unlike LoadState.
void RynLedModel::DecodeIdleZones(const uint8_t* block) { m_link.DecodeIdleZones(block, RynVariant, Lighting); }

void RynLedModel::DecodeActiveZones(const uint8_t* block)
{
    m_link.DecodeActiveZones(block, RynVariant, Lighting);
}

void RynLedModel::ResetState()
{
    ResetLedCState(Lighting);
    SelectLogoZones();
}

void RynLedModel::SendPacket(uint8_t command, const uint8_t* payload, int length)
{
    m_link.SendPacket(command, payload, length, -1);
}

void RynLedModel::SendZone(int state, int zone, int mode, int colourIndex, int level, uint8_t red, uint8_t green,
                           uint8_t blue)
{
    if (!InRange(zone, RynRear))
        return;
    // Filled by position, in the struct's order with the colour index after blue, which differs
    // from the parameters. The casts wrap: 256 becomes 0.
    const LedCZoneSetting setting = {static_cast<uint8_t>(mode), red, green, blue, static_cast<uint8_t>(colourIndex),
                                     static_cast<uint8_t>(level), kLedCUnknown};
    m_link.SendZone(Lighting, state, zone, setting);
    if (setting.Mode == LedCWave)
        OnWaveSwitchSent(WaveLogoSwitch(Lighting.States[state]));
}

void RynLedModel::SendIdleZone(int zone, int mode, int colourIndex, int level, uint8_t red, uint8_t green,
                               uint8_t blue)
{
    SendZone(RynIdle, zone, mode, colourIndex, level, red, green, blue);
}

void RynLedModel::SendActiveZone(int zone, int mode, int colourIndex, int level, uint8_t red, uint8_t green,
                                 uint8_t blue)
{
    SendZone(RynActive, zone, mode, colourIndex, level, red, green, blue);
}

void RynLedModel::SendOnOff(int on) { m_link.SendOnOff(on != 0, -1); }

void RynLedModel::ResendIdleConfig(bool zones) { m_link.ResendIdleConfig(Lighting, zones); }

void RynLedModel::ResendActiveConfig() { m_link.ResendActiveConfig(Lighting); }

void RynLedModel::OnDefault()
{
    // When the link reports that nothing was sent, the selection and the pictures stay as they
    // are.
    if (!m_link.SendDefault(Lighting, RynVariant))
        return;
    SelectLogoZones();
    RefreshPage();
}

void RynLedModel::ColourFromIndex(uint8_t& red, uint8_t& green, uint8_t& blue, int index)
{
    LedCPresetColour(index, red, green, blue);
}

void RynLedModel::SetZoneColor(int state, int zone, uint8_t red, uint8_t green, uint8_t blue)
{
    if (!InRange(state, RynActive) || !InRange(zone, RynRear))
        return;
    // ColourIndex is left as it is; ApplyCustomZone marks the setting as custom and sends it.
    LedCZoneSetting& setting = Lighting.States[state].Zones[zone];
    setting.Red = red;
    setting.Green = green;
    setting.Blue = blue;
}

}  // namespace brv2
