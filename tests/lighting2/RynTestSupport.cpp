/*
 * Drives the edition-2 lighting code against a simulated controller and turns the recorded I2C
 * traffic into lists of frames that tests can compare. A fixture loads a scenario, initializes the
 * device and then marks the end of the journal, so later lists hold only what came after the mark.
 * The window tests also drop the probe's transfers and can replace the scenario midway. Other
 * helpers build expected frames, post clicks and check the page's pictures.
 */
#include "RynTestSupport.h"

#include <algorithm>

#include "kit2/IconTools.h"
#include "lighting2_test_res.h"

namespace ryntest {

void RynTest::StartController(const std::string& settings)
{
    Load(devtest::OneGpu("i2c.90 = led-c" + settings));
    ASSERT_EQ(0, device.Initialize());
    Mark();
}

std::vector<uint8_t> RynTest::ReadBlock()
{
    const uint8_t query = 0x10;
    LightingPacket frame;
    // Both packets own a buffer that is released here by hand, the first one only after it has
    // been written.
    BuildLightingPacket(&frame, 1, LedCReadState, &query);
    device.I2cWrite(-1, 0, frame.Buffer, frame.Length);
    FreeLightingPacket(&frame);
    uint8_t reply[kLightingReplyBlock] = {};
    device.I2cRead(-1, reply, sizeof reply);
    LightingPacket p;
    EXPECT_EQ(1, ParseLightingPacket2(&p, reply));
    // A null Buffer gives an empty range, and the resize below then fills the block with zeros.
    std::vector<uint8_t> block(p.Buffer, p.Buffer + (p.Buffer ? p.Length : 0));
    FreeLightingPacket(&p);
    block.resize(kLedCBlockSize);
    Mark();
    return block;
}

std::vector<std::string> TurboLeavesWave(uint8_t r, uint8_t g, uint8_t b)
{
    // These five frames differ from a zone send: the closing word is {0, 1}, not {0, 0}. With two
    // zones of five frames each the list has 15.
    std::vector<std::string> frames = {F(11, {1, 1}), F(6, {0, 3, 0xFF, 0}), F(6, {0, 0, 0x78, 1}),
                                       F(6, {1, 3, 0x87, 1}), F(11, {0, 1})};
    for (const auto& f : ZoneFrames(1, RynLogo, LedCStatic, 0xFF, 0, 0))
        frames.push_back(f);
    for (const auto& f : ZoneFrames(1, RynFront, LedCStatic, r, g, b))
        frames.push_back(f);
    return frames;
}

std::vector<std::string> ZoneFrames(int state, int zone, int mode, uint8_t r, uint8_t g, uint8_t b)
{
    // Indexed by mode, which must be 0 to 3. Mode 2 takes {4, 16, 0} and so gives F(8, {zone, 4,
    // 7, 13, 16, 0}).
    const int effect[4][3] = {{0, 0, 240}, {1, 1, 208}, {4, 16, 0}, {2, 0, 240}};
    return {F(11, {1, state}), F(4, {zone, r, g, b, 1}), F(9, {zone, 0xFF, 0xFF}),
            F(8, {zone, effect[mode][0], 7, 13, effect[mode][1], effect[mode][2]}), F(11, {0, 0})};
}

void RynWindowTest::TearDown()
{
    brv2::g_MainDialog = nullptr;
    RynTest::TearDown();
}

void RynWindowTest::Probed(brv2::CBrenvaltoDlg&, int kind, uint8_t variant, const std::vector<uint8_t>& block)
{
    if (kind != 2)
        return;
    const std::string hex = lighttest::Hex(block.data(), std::min<size_t>(block.size(), kLedCBlockSize));
    const std::string scenario = std::string("[gpu]\npci.device = 0x1B80\ni2c.90 = led-c variant=") +
                                 (variant == 0 ? "0x0C" : "0x00") + "\ni2c.90.state = " + hex +
                                 "\n[gpu]\npci.device = 0x1B06\n";
    // The journal goes on; the driver starts again as the program left it.
    ASSERT_EQ(sim::kSimOk, devtest::Control<sim::PFN_SimLoadScenarioText>(sim::kSimLoadScenarioTextId)(scenario.c_str()));
    ASSERT_EQ(0, device.Initialize());
}

namespace {

// The lighting probe's own transfers: its reads, zero commands and queries.
bool ProbeTransfer(const lighttest::Transfer& t)
{
    // The match is by direction and content alone, so a read or a zero command by the page is left
    // out too.
    return t.dir == "r" || t.data == "00000000" || t.data == "ffaa0000312e30000d000110ff55" ||
           t.data == "ffaa0000312e300001000110ff55";
}

} // namespace

std::vector<lighttest::Transfer> RynWindowTest::PageTransfers()
{
    std::vector<lighttest::Transfer> all = Transfers(), out;
    for (size_t i = mark; i < all.size(); ++i)
        if (!ProbeTransfer(all[i]))
            out.push_back(all[i]);
    return out;
}

std::vector<std::string> RynWindowTest::FramesTo(int gpu)
{
    std::vector<lighttest::Transfer> to;
    for (const lighttest::Transfer& t : PageTransfers())
        if (t.gpu == gpu)
            to.push_back(t);
    // PageTransfers has already cut the list at the mark, so the count starts at 0 here.
    return lighttest::FramesOf(to, 0);
}

Host::Host() : CDialog(IDD_RYN_HOST) {}

void ClickItem(HWND window, int id)
{
    const HWND target = GetDlgItem(window, id);
    const LPARAM at = MAKELPARAM(3, 3);
    // Posted, not sent: the click takes effect only once the caller pumps messages. The point is
    // in the control's own client coordinates.
    PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(target, WM_LBUTTONUP, 0, at);
}

void Click(brv2::CRynLedDlg& page, int button)
{
    ClickItem(page.m_hWnd, brv2::CRynLedDlg::kFirstId + button);
}

std::vector<std::string> Pictures(const brv2::CRynLedDlg& page, int first, int count)
{
    std::vector<std::string> out;
    for (int i = first; i < first + count; ++i)
        out.push_back(page.PictureOf(i));
    return out;
}

void ExpectPicturesOpen(const brv2::CRynLedDlg& page)
{
    for (int i = 0; i < brv2::CRynLedDlg::kButtonCount; ++i) {
        const std::string& name = page.PictureOf(i);
        SCOPED_TRACE(name);
        ASSERT_FALSE(name.empty());
        // Widening the name char by char is right only for ASCII names.
        HICON icon = LoadIconFile(page.ResourceFolder + std::u16string(name.begin(), name.end()));
        EXPECT_NE(icon, nullptr);
        if (icon)
            DestroyIcon(icon);
    }
}

}  // namespace ryntest
