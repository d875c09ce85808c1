// The brenvalto2 tests of the tuning panel, the key file and the profile
// buttons: the program started on a card, the panel found, its questions
// answered, and what reached the driver read from the journal.
#pragma once
#include <string>
#include <vector>

#include "res2/advance2_ids.h"
#include "res2/brenvalto2_ids.h"
#include "tests/app2/App2Support.h"
#include "tests/app2/TuningCards.h"
#include "tests/support/Gtest.h"

namespace app2test {

using apptest::Calls;
using apptest::JournalField;
using apptest::kWindowWait;
using apptest::Program;
using apptest::WaitFor;

inline size_t JournalSize(const AppUnderTest& app) { return app.JournalLines().size(); }

// The system's message box showing text.
inline HWND WaitSystemMessage(const AppUnderTest& app, const char16_t* text)
{
    HWND found = nullptr;
    WaitFor([&] {
        for (HWND hwnd : app.Windows())
            if (apptest::ControlText(hwnd, 0xFFFF) == text)
                found = hwnd;
        return found != nullptr;
    }, kWindowWait);
    return found;
}

inline bool Shown(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; }

inline bool WaitShown(HWND page, int id, bool shown)
{
    return WaitFor([&] { return Shown(page, id) == shown; }, kWindowWait);
}

// The thermal policy sets of an Apply: the target, then the link flag.
inline std::vector<std::string> ThermalEntries(const AppUnderTest& app, size_t from)
{
    std::vector<std::string> entries;
    for (const std::string& line : Calls(app, "NvAPI_GPU_ClientThermalPoliciesSetStatus", from))
        entries.push_back(JournalField(line, "entries"));
    return entries;
}

// One Apply's limits: the power target in percent (sent x 1000), then the
// temperature target in degrees (sent x 256) followed by the link flag.
inline void ExpectLimitsSent(const AppUnderTest& app, size_t from, int percent, int degrees, int link = 1)
{
    const auto power = Calls(app, "NvAPI_GPU_ClientPowerPoliciesSetStatus", from);
    ASSERT_EQ(1u, power.size());
    EXPECT_EQ("0:0:" + std::to_string(percent * 1000), JournalField(power[0], "entries"));
    const auto thermal = ThermalEntries(app, from);
    ASSERT_EQ(2u, thermal.size());
    EXPECT_EQ("1:" + std::to_string(degrees * 256) + ":0", thermal[0]);
    EXPECT_EQ(std::to_string(link), thermal[1].substr(thermal[1].rfind(':') + 1));
}

// Every driver call that changes a tuned value or the display, from line
// `from` on.
inline std::vector<std::string> TuningSets(const AppUnderTest& app, size_t from)
{
    std::vector<std::string> sets;
    for (const char* fn : {"NvAPI_GPU_SetPstates20", "NvAPI_GPU_ClientPowerPoliciesSetStatus",
                           "NvAPI_GPU_ClientThermalPoliciesSetStatus", "NvAPI_GPU_ClockClientClkVfPointsSetControl",
                           "NvAPI_GPU_ClientVoltRailsSetControl", "NvAPI_DISP_TryCustomDisplay"})
        for (const std::string& line : Calls(app, fn, from))
            sets.push_back(line);
    return sets;
}

// The offsets a VF-point set wrote, split at point 80 (the test cards' core
// range ends at point 79).
struct VfOffsets {
    std::vector<std::string> core, memory;
};
inline VfOffsets VfSets(const AppUnderTest& app, size_t from)
{
    VfOffsets out;
    for (const std::string& line : Calls(app, "NvAPI_GPU_ClockClientClkVfPointsSetControl", from)) {
        const std::string offsets = JournalField(line, "offsets");
        const int point = std::stoi(offsets.substr(0, offsets.find('=')));
        (point < 80 ? out.core : out.memory).push_back(offsets.substr(offsets.find('=') + 1));
    }
    return out;
}

class TuningPanel2 : public ::testing::Test {
protected:
    void StartOn(const std::string& scenario, unsigned deviceId, const std::string& config = Section2())
    {
        main = Start2(app, scenario, deviceId, config);
        ASSERT_NE(nullptr, main);
        panel = TuningPanel(main);
        ASSERT_NE(nullptr, panel);
    }

    // The panel's Apply and the answer to its question.
    void Apply(int answer)
    {
        Click(panel, IDC2_ADV_APPLY);
        Answer(app, kApplyQuestion2, answer);
    }

    void UnlockVoltage()
    {
        Click(panel, IDC2_ADV_VOLT_LOCK);
        Answer(app, kVoltageQuestion2, app.MessageOkId());
        ASSERT_TRUE(WaitShown(panel, IDC2_ADV_VOLT_EDIT, true));
    }

    AppUnderTest app{Program::Brenvalto2};
    HWND main = nullptr;
    HWND panel = nullptr;
};

} // namespace app2test
