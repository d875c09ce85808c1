// The lighting probes as the program runs them at start: the controller of
// the current GPU decides the lighting button and the BIOS controls, every
// GPU is asked for its kind right after, and a generation-E card's page
// starts hidden.
#include <cstdlib>

#include "res3/resource.h"
#include "tests/app3/AppHarness.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;

namespace {


struct I2cLine {
    long long t;
    std::string gpu, dir, dev, reg;
};

std::string Field(const std::string& line, const std::string& name)
{
    size_t at = line.find("\"" + name + "\":");
    if (at == std::string::npos)
        return std::string();
    at += name.size() + 3;
    if (line[at] == '"') {
        size_t end = line.find('"', at + 1);
        return line.substr(at + 1, end - at - 1);
    }
    size_t end = line.find_first_of(",}", at);
    return line.substr(at, end - at);
}

std::vector<I2cLine> I2cLines(const AppUnderTest& app)
{
    std::vector<I2cLine> out;
    for (const auto& line : app.JournalLines()) {
        std::string fn = Field(line, "fn");
        if (fn == "NvAPI_I2CRead" || fn == "NvAPI_I2CWrite")
            out.push_back({atoll(Field(line, "t").c_str()), Field(line, "gpu"), Field(line, "dir"),
                           Field(line, "dev"), Field(line, "reg")});
    }
    return out;
}

std::vector<std::string> Order(const std::vector<I2cLine>& lines)
{
    std::vector<std::string> out;
    for (const auto& l : lines)
        out.push_back(l.gpu + l.dir + l.dev + l.reg);
    return out;
}

} // namespace

TEST(LightingProbe, CardControllerEnablesLightingAndBiosThenEveryGpuIsAsked)
{
    AppUnderTest app;
    ASSERT_TRUE(app.Install());
    // Handle 0, the current GPU, is the second card.
    ASSERT_TRUE(app.Start("[gpu]\npci.device = 0x1B06\ni2c.90 = led-c\n"
                          "[gpu]\npci.device = 0x2204\ni2c.92 = mcu-e code=K363E\n"));
    HWND main = app.WaitWindow(kMainCaption, kWindowWait);
    ASSERT_NE(nullptr, main);
    Pump(300);
    SaveWindowPicture(main, "brenvalto3-lighting-probe-e");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, IDC_LIGHTING_PANEL)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(main, IDC_BIOS)));

    std::vector<std::string> expected = {
        // the current GPU: its controller's code ends the probe; a
        // dual-BIOS board is asked for its active BIOS
        "1w92", "1r92a0", "1w92", "1r92",
        // GPU 0 (this card): generation A, C and D tests, then the code
        "1w9000", "1w90a0", "1r9000", "1w9000", "1r9000", "1r92a0", "1w92", "1r92a0",
        // GPU 1 (the framed controller's card) answers the state query
        "0w9000", "0w90a0", "0r9000", "0w9000", "0r9000",
    };
    // Then the generation-E page, made hidden at start, reads the seven
    // zones of both states and the fan switch of its card...
    for (int i = 0; i < 2 * 7; ++i) {
        expected.push_back("1w92");
        expected.push_back("1r92a0");
    }
    expected.push_back("1w92");
    expected.push_back("1r92");
    // The BIOS controls, once laid out, are shown and read again...
    expected.push_back("1w92");
    expected.push_back("1r92");
    // ...and the page, never opened, tells the controller the P-state a
    // second on.
    expected.push_back("1w92a2");
    std::vector<I2cLine> lines;
    for (DWORD start = GetTickCount(); GetTickCount() - start < 5000 && lines.size() < expected.size(); Pump(100))
        lines = I2cLines(app);
    Pump(300);
    EXPECT_EQ(expected, Order(I2cLines(app)));
    EXPECT_EQ(nullptr, app.WaitWindow(u"Brenvalto Lighting", 0)) << "the page shows before it is opened";
    CloseNormally(app, main);
}

TEST(LightingProbe, NoControllerLeavesLightingDisabledAfterTheWholeProbe)
{
    AppUnderTest app;
    HWND main = StartWith(app, "[gpu]\npci.device = 0x1B06\n");
    ASSERT_NE(nullptr, main);
    Pump(300);
    SaveWindowPicture(main, "brenvalto3-lighting-probe-none");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main, IDC_LIGHTING_PANEL)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(main, IDC_BIOS)));

    std::vector<I2cLine> lines = I2cLines(app);
    // 13 transfers of the current-GPU probe, 8 of the per-GPU probe of GPU 0.
    ASSERT_EQ(21u, lines.size());
    EXPECT_EQ("0w9000", Order(lines)[13]);
    // 1300 ms pass before the last read of the probe, 500 more after it.
    EXPECT_GE(lines[12].t - lines[0].t, 1295);
    EXPECT_GE(lines[13].t - lines[0].t, 1795);
    CloseNormally(app, main);
}
