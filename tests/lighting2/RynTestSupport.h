// brenvalto2's framed-controller code against the simulated controller: an
// edition-2 device on a one-GPU scenario, the frames the code sends from a
// mark on, state blocks to load, and a host window standing in for the
// main window (it records what the page asks of the custom-colour window).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app2/BrenvaltoDlg.h"
#include "lighting2/RynLedDlg.h"
#include "tests/lighting/LightingTestSupport.h"
#include "tests/support/DrivenDialog.h"
#include "tests/support/Gtest.h"

namespace ryntest {

using lighttest::F;

class RynTest : public devtest::DeviceTest {
protected:
    // settings follow the model's name: " variant=0x0c\ni2c.90.state = 00".
    void StartController(const std::string& settings = std::string());
    std::vector<lighttest::Transfer> Transfers() { return lighttest::ReadTransfers(journal); }
    void Mark() { mark = Transfers().size(); }
    std::vector<std::string> Frames() { return lighttest::FramesOf(Transfers(), mark); }
    // The controller's state block as command 1 reads it; marks after it.
    std::vector<uint8_t> ReadBlock();

    NvGpuDevice device{NvGpuDevice::kEdition2};
    size_t mark = 0;
};

using lighttest::Block;

// The five frames of one zone send: bracket, colour, prelude, effect, close.
std::vector<std::string> ZoneFrames(int state, int zone, int mode, uint8_t r, uint8_t g, uint8_t b);
// Leaving Wave in the Turbo state: the three-zone words in its bracket,
// then its Logo zone (Static Red) and its Front zone (Static, this colour).
std::vector<std::string> TurboLeavesWave(uint8_t r, uint8_t g, uint8_t b);

// The main window's part: the page's parent, and the custom-colour window
// as calls it records.
class Host : public CDialog, public brv2::RynColourHost {
public:
    Host();
    void ShowRynAdvanceDlg() override { ++Shown; }
    void SetRynAdvanceTarget(int state, int zone, uint8_t r, uint8_t g, uint8_t b) override
    {
        Target = {state, zone, r, g, b};
    }
    void CloseRynAdvanceDlg() override { ++Closed; }

    int Shown = 0, Closed = 0;
    std::vector<int> Target;
};

using DrivenHost = wtest::Driven<Host>;

// brenvalto2's main window in this test program on two cards: the
// scenario's first with the framed controller, its second (device GPU 0)
// without; the test gives the controller what the next switch's probe is
// to find.
class RynWindowTest : public RynTest {
protected:
    void TearDown() override;
    // Kind 2: the framed card starts again as a controller of this variant
    // (0 or 1) holding this block; kind 0 (the card without) changes nothing.
    void Probed(brv2::CBrenvaltoDlg& window, int kind, uint8_t variant, const std::vector<uint8_t>& block);
    // The frames since the mark that went to the scenario's GPU gpu, the
    // probes' transfers left out.
    std::vector<std::string> FramesTo(int gpu);
    // Every transfer since the mark but the probes'.
    std::vector<lighttest::Transfer> PageTransfers();
};

inline bool Visible(HWND window) { return window && IsWindowVisible(window); }

// A left click on a control of a window, as the mouse gives it, and on
// one of the page's buttons.
void ClickItem(HWND window, int id);
void Click(brv2::CRynLedDlg& page, int button);
// The page's pictures by button, for one comparison.
std::vector<std::string> Pictures(const brv2::CRynLedDlg& page, int first, int count);
// Every picture the page shows opens from its Resources folder.
void ExpectPicturesOpen(const brv2::CRynLedDlg& page);

}  // namespace ryntest
