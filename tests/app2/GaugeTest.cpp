// brenvalto2's gauges and GPU buttons against the simulated driver: the
// pictures each reading selects, read back from the window against the
// edition's bitmaps, and what the GPU buttons switch to.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "res2/brenvalto2_ids.h"
#include "res2/pictures2_ids.h"
#include "tests/app2/App2Support.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;
using namespace app2test;

namespace {

struct Card {
    const char* name;
    int coreMHz, memMHz, degrees, fanPercent;
    unsigned clockNeedle, memoryBar, temperatureNeedle, fanBar;
};

// Device index n is the scenario's GPU count - 1 - n: the device lists the
// GPUs in reverse enumeration order.
const Card kCards[] = {
    {"Card Zero", 2849, 16000, 99, 0, 177, 210, 274, 234},
    {"Card One", 2850, 499, 4, 4, 178, 179, 255, 235},
    {"Card Two", 3000, 500, 5, 5, 178, 180, 256, 236},
    {"Card Three", 0, 0, 100, 100, 159, 179, 274, 254},
};

std::string Scenario(const Card* cards, int count)
{
    std::string text;
    for (int i = count - 1; i >= 0; --i) {
        const Card& card = cards[i];
        text += "[gpu]\nname = " + std::string(card.name) + "\npci.device = 0x1B80\n";
        text += "clocks.current.0 = " + std::to_string(card.coreMHz * 1000) + "\n";
        text += "clocks.current.4 = " + std::to_string(card.memMHz * 1000) + "\n";
        text += "thermal.temperature = " + std::to_string(card.degrees) + "\n";
        text += "cooler.level = " + std::to_string(card.fanPercent) + "\n";
    }
    return text;
}

HWND Gauge(HWND main, int id) { return GetDlgItem(main, id); }

} // namespace

TEST(Gauges, EveryReadingSelectsItsPictures)
{
    AppUnderTest app(Program::Brenvalto2);
    HWND main = Start2(app, Scenario(kCards, 4), 0x1B80, Section2());
    ASSERT_NE(nullptr, main);
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(kCards[n].name);
        Click(main, IDC2_GPU0 + n);
        ASSERT_TRUE(WaitText(main, IDC2_GPU_NAME, std::u16string(kCards[n].name, kCards[n].name + strlen(kCards[n].name))));
        EXPECT_TRUE(GaugeShows(Gauge(main, IDC2_CLOCK_GAUGE), IDB2_CLOCK_BG, kCards[n].clockNeedle, kCards[n].memoryBar));
        EXPECT_TRUE(GaugeShows(Gauge(main, IDC2_TEMP_GAUGE), IDB2_TEMP_BG, kCards[n].temperatureNeedle, kCards[n].fanBar));
    }
    SaveWindowPicture(main, "brenvalto2-gauges");

    // A gauge draws only a changed reading; what a repaint of the window
    // wipes (its background over the gauges) is drawn again at once.
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const Card& last = kCards[3];
    EXPECT_TRUE(GaugeShows(Gauge(main, IDC2_CLOCK_GAUGE), IDB2_CLOCK_BG, last.clockNeedle, last.memoryBar));
    EXPECT_TRUE(GaugeShows(Gauge(main, IDC2_TEMP_GAUGE), IDB2_TEMP_BG, last.temperatureNeedle, last.fanBar));
    CloseNormally(app, main);
}
