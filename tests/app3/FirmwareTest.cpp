// The controller firmware check and update in the real program against the
// simulated controller and its update loader: the offer of the newest file
// that can be written, the update on its worker with the dialog's texts, the
// flash it leaves, Close while the worker runs, a refused Write, a named
// board's image written unasked when its controller does not run or runs an
// older firmware (there on the GPU switched to, while the lighting page's
// timers keep quiet), and an IAP board skipped while busy and its loader
// recovered when idle.
#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "res3/firmware_ids.h"
#include "res3/lede_ids.h"
#include "res3/resource.h"
#include "tests/app3/AppHarness.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;

namespace {

const char16_t kOfferCaption[] = u"Brenvalto Firmware";
const char16_t kUpdateCaption[] = u"Brenvalto Update";
const char16_t kPageCaption[] = u"Brenvalto Lighting";

const char kConnect[] = "0181fe7e";
const char kRun[] = "0281fd7e";
const char kAccepted[] = "015a0000";
const std::string kStartFrame = "0101" + std::string(50, '0') + "01" + "00a3";

struct I2c {
    long long t;
    int gpu;
    std::string dir, dev, reg, data;
    int status;
};

std::vector<I2c> I2cFrom(const AppUnderTest& app, size_t from = 0)
{
    std::vector<I2c> out;
    auto lines = app.JournalLines();
    for (size_t i = from; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        const std::string fn = JournalField(l, "fn");
        if (fn != "NvAPI_I2CRead" && fn != "NvAPI_I2CWrite")
            continue;
        out.push_back({atoll(JournalField(l, "t").c_str()), atoi(JournalField(l, "gpu").c_str()),
                       JournalField(l, "dir"), JournalField(l, "dev"), JournalField(l, "reg"),
                       JournalField(l, "data"), atoi(JournalField(l, "status").c_str())});
    }
    return out;
}

// The index of the first write of data at or after from; -1 when none.
int FindWrite(const std::vector<I2c>& all, const std::string& data, size_t from = 0)
{
    for (size_t i = from; i < all.size(); ++i)
        if (all[i].dir == "w" && all[i].data == data)
            return int(i);
    return -1;
}

size_t BlockCount(const std::vector<I2c>& all)
{
    size_t n = 0;
    for (const I2c& t : all)
        n += t.dir == "w" && t.dev == "90" && t.data.size() == 260;
    return n;
}

std::string Image(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    for (auto& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = char(seed >> 16);
    }
    return bytes;
}

std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// The card runs its controller K281E 1004 with the loader behind it, whose
// flash goes to flash.bin in the installation.
std::string Card(const AppUnderTest& app, const std::string& loader = std::string(),
                 const std::string& more = std::string())
{
    return "[gpu]\nname = NVIDIA GeForce RTX 3080\npci.device = 0x2204\n" + more +
           "i2c.92 = mcu-e code=K281E\ni2c.90 = mcu-loader code=K281E flash=" + Narrow(app.Folder()) +
           "\\flash.bin " + loader + "\n";
}

// A press and release of the mouse on a dialog's skinned button.
void Click(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// Close of the update: the program ends 2000 ms later with 0.
void CloseUpdate(AppUnderTest& app, HWND update)
{
    DWORD start = GetTickCount();
    Click(update, IDC_UPDATE_CLOSE);
    DWORD code = 99;
    ASSERT_TRUE(app.WaitExit(20000, &code));
    EXPECT_EQ(0u, code);
    EXPECT_GE(GetTickCount() - start, 1900u);
}

} // namespace

TEST(Firmware, AFullImageIsOfferedWrittenWholeAndTheProgramEndsAfterClose)
{
    AppUnderTest app;
    ASSERT_TRUE(app.Install());
    const std::string image = Image(57344, 1);
    ASSERT_TRUE(app.WriteFile(u"OC\\K281E-1005.bin", image));
    ASSERT_TRUE(app.Start(Card(app)));

    HWND offer = app.WaitWindow(kOfferCaption, kWindowWait);
    ASSERT_NE(nullptr, offer);
    EXPECT_EQ(u"V 1.0.0.4", ControlText(offer, IDC_FIRMWARE_CURRENT));
    EXPECT_EQ(u"V 1.0.0.5", ControlText(offer, IDC_FIRMWARE_OFFERED));
    Pump(300);
    SaveWindowPicture(offer, "brenvalto3-firmware-offer");
    Click(offer, IDC_FIRMWARE_YES);

    HWND update = app.WaitWindow(kUpdateCaption, kWindowWait);
    ASSERT_NE(nullptr, update);
    EXPECT_EQ(u"Installing update", ControlText(update, IDC_UPDATE_TITLE));
    EXPECT_EQ(u"Please do not close Brenvalto or power off your machine until the installation is completed.",
              ControlText(update, IDC_UPDATE_MESSAGE));
    // The worker starts 2000 ms after the dialog opened.
    ASSERT_TRUE(WaitFor([&] { return FindWrite(I2cFrom(app), kConnect) >= 0; }, 5000));
    ASSERT_TRUE(WaitFor([&] { return BlockCount(I2cFrom(app)) >= 20; }, 20000));
    Pump(300);
    SaveWindowPicture(update, "brenvalto3-firmware-update");
    const LRESULT during = SendMessageW(GetDlgItem(update, IDC_UPDATE_PROGRESS), PBM_GETPOS, 0, 0);
    EXPECT_GT(during, 0);
    EXPECT_LT(during, 50);
    // Nothing closes the dialog while the flash is written.
    PostMessageW(update, WM_CLOSE, 0, 0);
    Click(update, IDC_UPDATE_CLOSE);
    Pump(1000);
    EXPECT_TRUE(IsWindowVisible(update));
    EXPECT_FALSE(app.WaitExit(0));

    ASSERT_TRUE(WaitText(update, IDC_UPDATE_TITLE, u"Installation Complete", 180000));
    EXPECT_EQ(u"The firmware was successfully installed. Please restart Brenvalto.",
              ControlText(update, IDC_UPDATE_MESSAGE));
    EXPECT_EQ(100, SendMessageW(GetDlgItem(update, IDC_UPDATE_PROGRESS), PBM_GETPOS, 0, 0));
    Pump(300);
    SaveWindowPicture(update, "brenvalto3-firmware-complete");

    const std::vector<I2c> all = I2cFrom(app);
    const int first = FindWrite(all, kConnect);
    ASSERT_GE(first, 0);
    std::vector<I2c> run(all.begin() + first, all.end());
    for (const I2c& t : run)
        EXPECT_EQ(0, t.gpu);
    // The commands in their order, with the controller's hand-over first and
    // the start frame last.
    std::vector<std::string> commands;
    for (const I2c& t : run)
        if (t.dir == "w" && t.data.size() != 260)
            commands.push_back(t.dev + ":" + t.data);
    EXPECT_EQ((std::vector<std::string>{
                  "92:0181fe7e",
                  "90:0181fe7e",
                  "90:0381fc7e0c00a4e600100000ffef0000",
                  "90:0381fc7e0c00ef6a0000f01fff01f01f",
                  "90:0181fe7e",
                  "90:0481fb7e0c00c9e904100000ffef0000",
                  "90:0481fb7e0c015f5b28100000ffef0000",
                  "90:0481fb7e0c00fff4001000007f100000",
                  "90:0281fd7e",
                  "92:" + kStartFrame,
              }),
              commands);
    EXPECT_EQ(448u * 2 + 1, BlockCount(run));
    EXPECT_EQ(kAccepted, run[3].data); // the loader's answer to Connect
    // 5 s after the second erase, then Connect.
    const int secondErase = FindWrite(run, "0381fc7e0c00ef6a0000f01fff01f01f");
    ASSERT_GE(secondErase, 0);
    EXPECT_GE(run[secondErase + 2].t - run[secondErase].t, 5300);
    // The closing block carries file bytes 0-127.
    const int head = FindWrite(run, "0481fb7e0c00fff4001000007f100000");
    ASSERT_GE(head, 0);
    EXPECT_EQ(Hex(image.substr(0, 128)), run[head + 2].data.substr(0, 256));
    EXPECT_EQ(image, app.ReadFile(u"flash.bin"));

    ASSERT_NO_FATAL_FAILURE(CloseUpdate(app, update));
}

TEST(Firmware, ARefusedWriteEndsIncompleteWithoutBlocksOrRunAndCloseWaitsForTheWorker)
{
    AppUnderTest app;
    ASSERT_TRUE(app.Install());
    // The newest first; after its update no other is offered.
    ASSERT_TRUE(app.WriteFile(u"OC\\K281E-1005.bin", Image(1000, 2)));
    ASSERT_TRUE(app.WriteFile(u"OC\\K281E-1006.bin", Image(1000, 2)));
    ASSERT_TRUE(app.Start(Card(app, "refuse=write")));
    HWND offer = app.WaitWindow(kOfferCaption, kWindowWait);
    ASSERT_NE(nullptr, offer);
    EXPECT_EQ(u"V 1.0.0.6", ControlText(offer, IDC_FIRMWARE_OFFERED));
    PressButton(offer, IDC_FIRMWARE_YES);
    HWND update = app.WaitWindow(kUpdateCaption, kWindowWait);
    ASSERT_NE(nullptr, update);
    // During the erase's 5 s: Close, Escape and WM_CLOSE leave the dialog.
    ASSERT_TRUE(WaitFor([&] { return FindWrite(I2cFrom(app), "0381fc7e0c00ef6a0000f01fff01f01f") >= 0; }, 8000));
    Click(update, IDC_UPDATE_CLOSE);
    PostMessageW(update, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(update, WM_CLOSE, 0, 0);
    Pump(1000);
    EXPECT_TRUE(IsWindowVisible(update));

    ASSERT_TRUE(WaitText(update, IDC_UPDATE_TITLE, u"Installation Incomplete", 30000));
    EXPECT_EQ(u"The firmware update was incomplete.\r\n\r\nPlease try rebooting your system and retry. If still "
              u"unsuccessful after a reboot, try the following:\r\n\r\n 1. Close all other actively open and "
              u"background programs on your system and retry.\r\n\r\n 2. Multiple attempts may be needed before a "
              u"successful firmware flash.",
              ControlText(update, IDC_UPDATE_MESSAGE));
    Pump(300);
    SaveWindowPicture(update, "brenvalto3-firmware-incomplete");
    const std::vector<I2c> all = I2cFrom(app);
    EXPECT_EQ(0u, BlockCount(all));
    EXPECT_EQ(-1, FindWrite(all, kRun));
    EXPECT_EQ(-1, FindWrite(all, kStartFrame));
    ASSERT_NO_FATAL_FAILURE(CloseUpdate(app, update));
}

TEST(Firmware, OnlyTheNewestFileThatCanBeWrittenIsOfferedAndNoKeepsTheProgram)
{
    AppUnderTest app;
    ASSERT_TRUE(app.Install());
    // The named board's own image is not written while the controller
    // runs a firmware as new as it.
    ASSERT_TRUE(app.WriteFile(u"OC\\K281-1004.bin", Image(1000, 3)));
    for (const char16_t* name : {u"OC\\K281E-1003.bin", u"OC\\K281E-1004.bin", u"OC\\K281E-1010.bin"})
        ASSERT_TRUE(app.WriteFile(name, Image(1000, 4)));
    ASSERT_TRUE(app.WriteFile(u"OC\\K281E-1020.bin", Image(57345, 5))); // larger than the flash
    ASSERT_TRUE(app.WriteFile(u"OC\\K281E-1021.bin", std::string()));
    ASSERT_TRUE(app.WriteFile(u"OC\\K281E-1022.bin", Image(1000, 6)));
    HANDLE held = CreateFileW((app.Folder() + u"\\OC\\K281E-1022.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    ASSERT_TRUE(app.Start(Card(app, "", "pci.subvendor = 0xB7E5\npci.subdevice = 0x3A01\n")));

    HWND offer = app.WaitWindow(kOfferCaption, kWindowWait);
    ASSERT_NE(nullptr, offer);
    EXPECT_EQ(u"V 1.0.0.4", ControlText(offer, IDC_FIRMWARE_CURRENT));
    EXPECT_EQ(u"V 1.0.1.0", ControlText(offer, IDC_FIRMWARE_OFFERED));
    Click(offer, IDC_FIRMWARE_NO);
    HWND main = app.WaitWindow(kMainCaption, kWindowWait);
    ASSERT_NE(nullptr, main);
    Pump(1500);
    EXPECT_EQ(nullptr, app.WaitWindow(kOfferCaption, 0));
    EXPECT_EQ(nullptr, app.WaitWindow(kUpdateCaption, 0));
    // Neither the hand-over nor any loader command went out.
    for (const I2c& t : I2cFrom(app)) {
        EXPECT_FALSE(t.dev == "90" && t.reg.empty()) << t.dir << " " << t.data;
        EXPECT_NE(kConnect, t.data);
    }
    CloseHandle(held);
    CloseNormally(app, main);
}

TEST(Firmware, ANamedBoardWhoseControllerDoesNotRunIsWrittenUnaskedAtStart)
{
    AppUnderTest app;
    ASSERT_TRUE(app.Install());
    const std::string image = Image(700, 8);
    ASSERT_TRUE(app.WriteFile(u"OC\\K294-1004.bin", image));
    ASSERT_TRUE(app.WriteFile(u"OC\\K294E-1010.bin", Image(700, 9)));
    ASSERT_TRUE(app.Start("[gpu]\nname = NVIDIA GeForce RTX 3080\npci.device = 0x2204\npci.subvendor = 0xB7E5\n"
                          "pci.subdevice = 0x3A02\ni2c.92 = mcu-e code=K294E firmware=0\n"
                          "i2c.90 = mcu-loader code=K294E flash=" + Narrow(app.Folder()) + "\\flash.bin\n"));
    HWND update = app.WaitWindow(kUpdateCaption, kWindowWait);
    ASSERT_NE(nullptr, update);
    EXPECT_EQ(nullptr, app.WaitWindow(kOfferCaption, 0));
    ASSERT_TRUE(WaitText(update, IDC_UPDATE_TITLE, u"Installation Complete", 60000));
    EXPECT_EQ(image, app.ReadFile(u"flash.bin").substr(0, image.size()));
    ASSERT_NO_FATAL_FAILURE(CloseUpdate(app, update));
    // The window never showed: the update ends the program at its start.
    EXPECT_EQ(nullptr, app.WaitWindow(kMainCaption, 0));
}

TEST(Firmware, AnOldNamedImageIsWrittenOnTheGpuSwitchedToWhileThePageKeepsQuietAndNothingFollows)
{
    AppUnderTest app;
    ASSERT_TRUE(app.Install());
    const std::string image = Image(1000, 7);
    ASSERT_TRUE(app.WriteFile(u"OC\\K281-1004.bin", image));
    // Its P-state changes every 300 ms once it is first read: the page's
    // P-state watch would write register 0xA2 at every tick.
    std::string script = "0, 0";
    for (int ms = 300; ms <= 60000; ms += 300)
        script += ", " + std::to_string(ms) + ", " + (ms / 300 % 2 ? "8" : "0");
    // Handle 1: the named board, whose controller runs a firmware older than
    // its image; handle 0, the start GPU, another card with a controller.
    const std::string scenario =
        "[gpu]\nname = NVIDIA GeForce RTX 3080\npci.device = 0x2204\npci.subvendor = 0xB7E5\n"
        "pci.subdevice = 0x3A01\npstate.script = " + script +
        "\ni2c.92 = mcu-e code=K281E version=1003\ni2c.90 = mcu-loader code=K281E flash=" + Narrow(app.Folder()) +
        "\\flash.bin\n"
        "[gpu]\nname = NVIDIA GeForce RTX 3070\npci.device = 0x2484\npstate.current = 0\ni2c.92 = mcu-e code=K294E\n";
    ASSERT_TRUE(app.Start(scenario));
    HWND main = app.WaitWindow(kMainCaption, kWindowWait);
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(nullptr, app.WaitWindow(kOfferCaption, 0));
    PressButton(main, IDC_LIGHTING_PANEL);
    HWND page = app.WaitWindow(kPageCaption, kWindowWait);
    ASSERT_NE(nullptr, page);
    PressButton(page, IDC_LEDE_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(page); }));

    const size_t mark = app.JournalLines().size();
    PressButton(main, IDC_GPU1);
    HWND update = app.WaitWindow(kUpdateCaption, kWindowWait);
    ASSERT_NE(nullptr, update);
    EXPECT_EQ(nullptr, app.WaitWindow(kOfferCaption, 0));
    ASSERT_TRUE(WaitText(update, IDC_UPDATE_TITLE, u"Installation Complete", 60000));
    Pump(2500); // a tick or two more of the page's timer
    EXPECT_EQ(image, app.ReadFile(u"flash.bin").substr(0, image.size()));
    ASSERT_NO_FATAL_FAILURE(CloseUpdate(app, update));

    const std::vector<I2c> after = I2cFrom(app, mark);
    const int connect = FindWrite(after, kConnect);
    const int start = FindWrite(after, kStartFrame);
    ASSERT_GE(connect, 0);
    ASSERT_GE(start, connect);
    for (size_t i = size_t(connect); i < after.size(); ++i) {
        const I2c& t = after[i];
        // Everything went to the card switched to (the first of the
        // scenario, handle 1), and the page sent no P-state.
        EXPECT_EQ(0, t.gpu) << t.dir << t.dev << t.reg << " " << t.data;
        EXPECT_FALSE(t.dir == "w" && t.dev == "92" && (t.reg == "a2" || t.reg == "a3")) << t.data;
    }
    // The switch runs no step after the update: the page does not read the
    // card back before the program ends.
    EXPECT_EQ(after.size() - 1, size_t(start));
}

TEST(Firmware, AnIapBoardIsSkippedWhileBusyAndItsLoaderRecoveredWhenIdle)
{
    AppUnderTest app;
    ASSERT_TRUE(app.Install());
    // Handle 1: the IAP board, in its loader, busy for 1500 ms after its
    // P-state is first read; handle 0: a card with BIOS-switch controls.
    const std::string scenario =
        "[gpu]\nname = NVIDIA GeForce RTX 3080\npci.device = 0x2206\npci.subvendor = 0xB7E5\n"
        "pci.subdevice = 0x3A03\npstate.script = 0, 0, 1500, 8\n"
        "i2c.92 = mcu-e code=K317E firmware=0\ni2c.90 = mcu-loader code=K317E\n"
        "[gpu]\nname = NVIDIA GeForce RTX 3090\npci.device = 0x2204\ni2c.92 = mcu-e code=K363E\n";
    ASSERT_TRUE(app.Start(scenario));
    HWND main = app.WaitWindow(kMainCaption, kWindowWait);
    ASSERT_NE(nullptr, main);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(main, IDC_BIOS)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, IDC_LIGHTING_PANEL)));

    // Busy: no probe, and nothing of the other card stays.
    size_t mark = app.JournalLines().size();
    PressButton(main, IDC_GPU1);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowEnabled(GetDlgItem(main, IDC_LIGHTING_PANEL)); }));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(main, IDC_BIOS)));
    Pump(1800);
    EXPECT_TRUE(I2cFrom(app, mark).empty());

    PressButton(main, IDC_GPU0);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(GetDlgItem(main, IDC_BIOS)); }));

    // Idle: the probe finds the loader and leaves it: Run, 3500 ms, 1000 ms,
    // the start frame, which the controller takes again.
    mark = app.JournalLines().size();
    PressButton(main, IDC_GPU1);
    ASSERT_TRUE(WaitFor([&] { return FindWrite(I2cFrom(app, mark), kStartFrame) >= 0; }, 20000));
    const std::vector<I2c> after = I2cFrom(app, mark);
    const int run = FindWrite(after, kRun);
    const int frame = FindWrite(after, kStartFrame);
    ASSERT_GE(run, 0);
    EXPECT_EQ("90", after[run].dev);
    EXPECT_EQ(kAccepted, after[run + 1].data);
    EXPECT_GE(after[frame].t - after[run + 1].t, 4500);
    EXPECT_EQ(0, after[frame].gpu);
    EXPECT_EQ(0, after[frame].status);
    EXPECT_EQ(-1, FindWrite(after, kConnect));
    // The switch goes on after the start frame: wait for its end.
    EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(GetDlgItem(main, IDC_LIGHTING_PANEL)); }));
    CloseNormally(app, main);
}
