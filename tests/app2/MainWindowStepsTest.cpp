// Steps of the brenvalto2 main window that nothing outside the window shows
// yet, run on a window object without its window against the simulated
// driver: the board flags of each GPU and the fan limits a GPU switch reads.
#include <string>
#include <vector>

#include "app2/BrenvaltoDlg.h"
#include "tests/gpu/DeviceTestSupport.h"

namespace {

class MainWindowSteps : public devtest::DeviceTest {
protected:
    void Switch(brv2::CBrenvaltoDlg& window, int gpu)
    {
        window.CurrentGpu = gpu;
        window.Device.CurrentIndex = gpu;
        window.SelectGpu();
    }
};

} // namespace

TEST_F(MainWindowSteps, BoardFlagsAreEachGpusOwn)
{
    struct Card {
        const char* keys;
        int voltagePercent, fanTachRead, keyFileModel;
    };
    // In the order of the device's GPU numbers; a card of another vendor
    // after one with every flag it could inherit. 0x1B83 and 0x1E07 are
    // models of the current edition only.
    const std::vector<Card> cards = {
        {"pci.device = 0x1B06", 1, 1, 0}, {"pci.vendor = 0x1002\npci.device = 0x1B06", 0, 0, 0},
        {"pci.device = 0x1B82", 1, 0, 1}, {"pci.vendor = 0x1002\npci.device = 0x1B82", 0, 0, 0},
        {"pci.device = 0x1D01", 1, 0, 0}, {"pci.device = 0x1B83", 0, 0, 0},
        {"pci.device = 0x1E07", 0, 0, 0}, {"pci.device = 0x1B07", 1, 0, 0},
    };
    std::string scenario;
    for (auto card = cards.rbegin(); card != cards.rend(); ++card)
        scenario += "[gpu]\n" + std::string(card->keys) + "\n";
    Load(scenario);
    brv2::CBrenvaltoDlg window;
    ASSERT_EQ(0, window.Device.Initialize());
    for (int gpu = 0; gpu < int(cards.size()); ++gpu) {
        SCOPED_TRACE(cards[gpu].keys);
        Switch(window, gpu);
        EXPECT_EQ(cards[gpu].voltagePercent, window.VoltagePercent);
        EXPECT_EQ(cards[gpu].fanTachRead, window.FanTachRead);
        EXPECT_EQ(cards[gpu].keyFileModel, window.KeyFileModel);
    }
}

TEST_F(MainWindowSteps, FanLimitsFollowTheGpuAndAreTheWholeRangeWithoutARecord)
{
    // Device GPU 0 has its limits; GPU 1's cooler record cannot be read.
    Load("[gpu]\nstatus.NvPriv_GPU_GetCoolerSettings = -1\n"
         "[gpu]\ncooler.min = 20\ncooler.max = 90\ncooler.level = 35\n");
    brv2::CBrenvaltoDlg window;
    ASSERT_EQ(0, window.Device.Initialize());
    window.ReadGpuLimits();
    EXPECT_EQ(20, window.FanLevelMin);
    EXPECT_EQ(90, window.FanLevelMax);
    EXPECT_EQ(35, window.FanPercent);
    Switch(window, 1);
    EXPECT_EQ(0, window.FanLevelMin);
    EXPECT_EQ(100, window.FanLevelMax);
    Switch(window, 0);
    EXPECT_EQ(20, window.FanLevelMin);
    EXPECT_EQ(90, window.FanLevelMax);
}
