// The profile buttons of the main window: choose one of three profiles, save
// the tuning panel, fan and lighting values into it (and into the start-up
// section), or load it back and apply it.
#include "app2/AdvanceDlg.h"
#include "app2/BrenvaltoDlg.h"
#include "app2/LedDlg.h"
#include "app2/MsgDlg.h"
#include "gpu/DriverRanges.h"
#include "gpu/ProfileFile.h"

namespace brv2 {

namespace {

// The LED page's setting bytes in the order of their keys.
constexpr int kLedSlots[6] = {ProfileSlot2::LedMode,   ProfileSlot2::LedRgb0, ProfileSlot2::LedRgb1,
                              ProfileSlot2::LedBright, ProfileSlot2::LedLogo, ProfileSlot2::LedArmor};

ProfileRecord2 ProfileOf(int index)
{
    ProfileRecord2 record = {};
    CString section;
    section.Format(u"Profile%d", index + 1);
    record.SetSection(section.Str());
    FillProfileKeys(record);
    return record;
}

void Choose(CBrenvaltoDlg& window, int index)
{
    // On a lighting page the buttons do nothing.
    if (window.ActivePanel != 0)
        return;
    window.ProfileIndex = index;
    window.ProfileChosen = 1;
    window.UpdateProfileIcons(index);
}

}  // namespace

void CBrenvaltoDlg::OnProfile1() { Choose(*this, 0); }
void CBrenvaltoDlg::OnProfile2() { Choose(*this, 1); }
void CBrenvaltoDlg::OnProfile3() { Choose(*this, 2); }

void CBrenvaltoDlg::OnSaveProfile()
{
    if (ActivePanel != 0 || ProfileChosen != 1 || ProfileIndex < 0 || ProfileIndex > 2 || !AdvanceDlg)
        return;
    if (ShowMessage(MsgDlgQuestion, u"Adjusting GPU settings may cause system instability. Continue?") != 1)
        return;
    using namespace ProfileSlot2;
    ProfileRecord2 record = ProfileOf(ProfileIndex);
    const CAdvanceDlg& panel = *AdvanceDlg;
    record.Number[CoreOffset] = panel.CoreSlider.GetPos();
    record.Number[MemOffset] = panel.MemSlider.GetPos();
    record.Number[OverVolt] = panel.VoltSlider.GetPos();
    record.Number[TempTarget] = panel.TempSlider.GetPos();
    record.Number[DisplayClock] = panel.DisplaySlider.GetPos();
    record.Number[Power] = panel.PowerSlider.GetPos();
    record.Number[ProfileSlot2::FanSpeed] = FanSlider.GetPos();
    record.Number[ProfileSlot2::FanMode] = FanMode;
    for (int d = 0; d < kFanCurvePointCount; ++d) {
        record.Number[FanSpeedX(d)] = FanCurvePoints[d].Column;
        record.Number[FanSpeedY(d)] = FanCurvePoints[d].Row;
    }
    if (LedDlg) {
        const LedASettings& led = LedDlg->Settings;
        const uint8_t six[6] = {led.Mode, led.LogoColour, led.ArmorColour, led.Bright, led.LogoSwitch, led.ArmorSwitch};
        for (int i = 0; i < 6; ++i)
            record.Number[kLedSlots[i]] = six[i];
    }
    // The saved profile is the start-up overclock too; nothing reaches the
    // card.
    ProfileFile store(ConfigFile.Str());
    store.WriteProfileNoNewline(record);
    record.SetSection(u"Start_OC");
    store.WriteProfileNoNewline(record);
}

void CBrenvaltoDlg::OnLoadProfile()
{
    if (ActivePanel != 0 || ProfileChosen != 1 || ProfileIndex < 0 || ProfileIndex > 2 || !AdvanceDlg)
        return;
    using namespace ProfileSlot2;
    ProfileRecord2 record = ProfileOf(ProfileIndex);
    ProfileFile(ConfigFile.Str()).ReadProfile(record);
    // Every profile until it is saved once.
    if (record.Number[Power] == 0) {
        ShowMessage(MsgDlgNotice, u"Power target can not be 0!");
        return;
    }
    // The tuned values go to the card through Apply, which holds them to
    // its ranges; the fan's through the fan apply.
    AdvanceDlg->TakeValues({record.Number[CoreOffset], record.Number[MemOffset], record.Number[TempTarget],
                            record.Number[Power], record.Number[OverVolt], record.Number[DisplayClock]});
    FanCurvePoint points[kFanCurvePointCount];
    for (int d = 0; d < kFanCurvePointCount; ++d)
        points[d] = {CurveRowWithin(record.Number[FanSpeedY(d)]), CurveColumnWithin(record.Number[FanSpeedX(d)]), 1};
    int32_t six[6];
    for (int i = 0; i < 6; ++i)
        six[i] = record.Number[kLedSlots[i]];
    // A value outside its range becomes unknown, which no command sends.
    if (LedDlg)
        LedDlg->Settings = LedASettingsFromKeys(six);
    // The fan and the lighting change whatever the answer to the tuning
    // question.
    ApplyFanSettings(FanModeWithin(record.Number[ProfileSlot2::FanMode]),
                     FanLevelWithin(record.Number[ProfileSlot2::FanSpeed]), points);
    AdvanceDlg->OnApply();
    // Only a card whose simple lighting controller was found is sent its
    // commands.
    if (LedControllerKind == kSimpleLedController && LedDlg)
        LedDlg->SendAll();
}

}  // namespace brv2
