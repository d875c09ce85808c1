// The remote-control commands in the running brenvalto3, as the stand-in
// phone speaks them against two simulated GPUs: the reply of every command
// byte by byte, bad GPU indexes, what the sets do to the driver, the tuning
// panel, the fans and the configuration file, the broadcasts and the key file.
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "res3/advance_ids.h"
#include "res3/resource.h"
#include "res3/widgets_ids.h"
#include "tests/app3/AppHarness.h"
#include "tests/app3/RemoteAppTest.h"
#include "tests/phone/PhoneClient.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;
using phone::Field;
using phone::MakeRequest;
using phone::ReadResult;

namespace {

// Scenario order: the second card first. The records and the device both
// count the last enumerated GPU first, so the 1070 Ti is record 0 and the
// window's current GPU; the 2080 is record 1.
const char kSecondCard[] = R"([gpu]
name = NVIDIA GeForce RTX 2080
pci.device = 0x1E87
pci.subvendor = 0x1043
pci.subdevice = 0x8674
vbios = 90.04.23.00.5f
cores = 2944
memory.kb = 8388608
memory.type = 8
memory.maker = 1
memory.bus_width = 256
clocks.current.0 = 1515000
clocks.current.4 = 7000000
clocks.base.0 = 1515000
clocks.boost.0 = 1710000
thermal.temperature = 61
fans = 2
power.policy.0 = 0, 50000, 100000, 125000, 100000
thermal.policy.0 = 1, 16640, 21248, 22784, 21248, 0
)";

// A card tuned through VF points with a boost percent, one display at
// 148.5 MHz; the name is longer than the reply's 32 bytes and its memory
// (8191.5 MB) rounds up.
const char kCurrentCard[] = R"([gpu]
name = NVIDIA GeForce GTX 1070 Ti Founders Edition
pci.device = 0x1B82
pci.subvendor = 0x1458
pci.subdevice = 0x3771
vbios = 86.04.50.00.73
cores = 2432
memory.kb = 8388096
memory.type = 8
memory.maker = 6
memory.bus_width = 256
clkdomain.0 = 0, 0, 1000000, -1000000, 0, 79
clkdomain.1 = 0, 4, 1500000, -500000, 80, 254
vf.points = 255
vf.skip = 0
vf.offset.1 = 45000
vf.offset.80 = 200000
pstates = 0
pstate.0.clock.0.range = 139000, 2100000
pstate.0.clock.4.freq = 4006000
clocks.current.0 = 1607000
clocks.current.4 = 4006000
clocks.base.0 = 1607000
clocks.boost.0 = 1683000
rails.voltage = 1043750
rails.boost = 25
thermal.temperature = 57
power.policy.0 = 0, 50000, 100000, 120000, 100000
thermal.policy.0 = 1, 16640, 21248, 23552, 21248, 0
load.gpu = 37
load.fb = 12
display.ids = 0x80061082
display.pclk = 14850
)";

const char kDriver[] = "[driver]\ndisplays = 1\ndriver.version = 51659\n";
const char16_t kConfigName[] = u"Brenvalto_DID1B82.cfg";

// Fan 1 of GPU 0 manual at 40 %, its step curve rows 9 down to 0.
std::string FanSection(int gpu)
{
    return FanKeys("GPU_" + std::to_string(gpu) + "_Default", 1, 40);
}

std::string Config(const std::u16string& keyFile)
{
    return ProgramSection("KeyFile=" + std::string(keyFile.begin(), keyFile.end()) + "\r\n") +
           FanSection(0) + "[GPU_0_Profile2]\r\nFanPointTj0=55\r\nFanPointRpm12=180\r\n";
}

// A string or number field of a journal line.
std::string JournalText(const std::string& line, const std::string& name)
{
    size_t at = line.find("\"" + name + "\":\"");
    if (at == std::string::npos)
        return "";
    at += name.size() + 4;
    return line.substr(at, line.find('"', at) - at);
}

long long JournalNumber(const std::string& line, const std::string& name)
{
    size_t at = line.find("\"" + name + "\":");
    return at == std::string::npos ? -1 : std::stoll(line.substr(at + name.size() + 3));
}

// The sets the driver saw from journal line `from` on, of any kind.
size_t SetCalls(const AppUnderTest& app, size_t from)
{
    size_t n = 0;
    for (const char* fn : {"NvAPI_GPU_ClockClientClkVfPointsSetControl", "NvAPI_GPU_SetPstates20",
                           "NvAPI_GPU_ClientVoltRailsSetControl", "NvAPI_GPU_ClientPowerPoliciesSetStatus",
                           "NvAPI_GPU_ClientThermalPoliciesSetStatus", "NvAPI_DISP_SetDisplayConfig",
                           "NvAPI_GPU_SetCoolerLevels", "NvAPI_GPU_ClientFanCoolersSetControl"})
        n += Calls(app, fn, from).size();
    return n;
}

// The panel's graphics, voltage, memory, power and temperature fields.
std::vector<std::u16string> PanelFields(HWND panel)
{
    std::vector<std::u16string> out;
    for (int id : {IDC_ADV_GPU_EDIT, IDC_ADV_VOLT_EDIT, IDC_ADV_MEM_EDIT, IDC_ADV_POWER_EDIT, IDC_ADV_TEMP_EDIT})
        out.push_back(ControlText(panel, id));
    return out;
}

using Fields = std::vector<std::u16string>;

class RemoteCommands : public RemoteAppTest {
protected:
    void StartTwoGpus()
    {
        Start(std::string(kDriver) + kSecondCard + kCurrentCard, kConfigName, [this] {
            keyFile = app.Folder() + u"\\key.ini";
            return Config(keyFile);
        }, 0x1B82);
        if (HasFatalFailure())
            return;
        panel = FindPanel(main);
        ASSERT_NE(nullptr, panel);
    }

    std::string ConfigText() const { return app.ReadFile(kConfigName); }

    HWND panel = nullptr;
    std::u16string keyFile;
};

TEST_F(RemoteCommands, EveryReaderAnswersWithTheRecordsValues)
{
    ASSERT_NO_FATAL_FAILURE(StartTwoGpus());
    struct Case {
        const char* name;
        RemoteMessage request;
        RemoteMessage reply;
    } cases[] = {
        {"count", MakeRequest(0x204, 7), Reply(0x205, 0, 2)},
        {"information, current card", MakeRequest(0x206, 0),
         Reply(0x207, 0, 0,
               {{108, 2432}, {144, 256}, {148, 1607000}, {152, 1683000}, {156, 0x10DE}, {160, 0x1B82},
                {164, 0x1458}, {168, 0x3771}, {204, 0}, {208, 0}},
               {{12, "NVIDIA GeForce GTX 1070 Ti Found"},
                {44, "ForceWare 516.59"},
                {76, "86.04.50.00.73"},
                {112, "8192 MB GDDR5 Hynix"},
                {172, "V 3.0.0.001"}})},
        {"information, second card", MakeRequest(0x206, 1),
         Reply(0x207, 1, 0,
               {{108, 2944}, {144, 256}, {148, 1515000}, {152, 1710000}, {156, 0x10DE}, {160, 0x1E87},
                {164, 0x1043}, {168, 0x8674}, {208, 1}},
               {{12, "NVIDIA GeForce RTX 2080"},
                {44, "ForceWare 516.59"},
                {76, "90.04.23.00.5f"},
                {112, "8192 MB GDDR5 Samsung"},
                {172, "V 3.0.0.001"}})},
        // Clocks and offsets in kHz, the boost in percent.
        {"values", MakeRequest(0x400, 0),
         Reply(0x401, 0, 0,
               {{16, 1607000}, {20, 45000},       {24, 1000000},         {28, uint32_t(-1000000)},
                {32, 25},      {36, 100},         {40, 0},               {44, 4006000},
                {48, 200000},  {52, 1500000},     {56, uint32_t(-500000)}, {60, 100000},
                {64, 100000},  {68, 120000},      {72, 50000},           {76, 83},
                {80, 83},      {84, 92},          {88, 65},              {92, 14850}})},
        {"defaults", MakeRequest(0x404, 0), Reply(0x405, 0, 0, {{24, 100000}, {28, 83}, {32, 14850}})},
        {"ranges", MakeRequest(0x600, 0),
         Reply(0x601, 0, 0, {{16, 4200000}, {24, 8012000}, {32, 1600000}, {40, 120}, {48, 100}, {56, 100}})},
        {"monitor", MakeRequest(0x602, 0),
         Reply(0x603, 0, 0, {{16, 1607000}, {20, 4006000}, {24, 1043750}, {28, 57}, {32, 37}, {36, 12}})},
        {"fans", MakeRequest(0x500, 0), Reply(0x501, 0, 0, {{16, 57}, {20, 40}, {24, 1}})},
        {"fan curve", MakeRequest(0x504, 0),
         Reply(0x505, 0, 0,
               {{16, 9}, {20, 8}, {24, 7}, {28, 6}, {32, 5}, {36, 4}, {40, 3}, {44, 2}, {48, 1}, {52, 0}})},
        // A profile number out of range loads nothing and comes back.
        {"load profile 4", MakeRequest(0x300, 0, {{12, 4}}), Reply(0x301, 0, 0, {{16, 4}})},
        {"fan selector 2", MakeRequest(0x502, 0, {{12, 1}, {16, 90}, {28, 2}}), Reply(0x503, 0, 0)},
    };
    const size_t mark = app.JournalLines().size();
    for (const auto& c : cases)
        EXPECT_EQ("", Diff(Ask(c.request), c.reply)) << c.name;
    EXPECT_EQ(0u, SetCalls(app, mark));

    // Not in the table, and the lighting state of a card without a
    // lighting controller: no reply, and the session goes on.
    for (uint32_t id : {0x100u, 0x205u, 0x700u}) {
        RemoteMessage reply;
        EXPECT_EQ(ReadResult::Timeout, phone.Ask(MakeRequest(id, 0), reply, 400)) << std::hex << id;
    }
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x204, 0)), Reply(0x205, 0, 2)));
    SaveWindowPicture(main, "brenvalto3-remote-commands");
    CloseNormally(app, main);
}

// Every GPU command with an index that names no record: status 1 (the GPU
// information only repeats the index), nothing set, nothing broadcast, the
// program still up.
TEST_F(RemoteCommands, BadGpuIndexesAnswerStatus1AndSetNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartTwoGpus());
    const size_t mark = app.JournalLines().size();
    const std::string configBefore = ConfigText();
    const uint32_t ids[] = {0x400, 0x602, 0x500, 0x402, 0x502, 0x300, 0x302, 0x504, 0x506, 0x600, 0x800, 0x404};
    for (uint32_t index : {0xFFFFFFFFu, 2u, 0x7FFFFFFFu}) {
        for (uint32_t id : ids) {
            // Sets that would change something for a valid index.
            RemoteMessage request = MakeRequest(id, index, {{12, 1}, {16, 60}, {20, 100000}, {24, 100000},
                                                            {28, 0}, {32, 14000}, {52, 0}});
            RemoteMessage reply = Ask(request);
            EXPECT_EQ(RemoteMagic, reply.Get(0));
            EXPECT_EQ(id + 1, reply.Get(4)) << std::hex << id << " " << index;
            EXPECT_EQ(1u, reply.Get(8)) << std::hex << id << " " << index;
            EXPECT_EQ(id == 0x302 ? 0u : index, reply.Get(12)) << std::hex << id;
            for (size_t at = 16; at < kRemoteMessageSize; at += 4)
                if (id != 0x300 || at != 16)
                    ASSERT_EQ(0u, reply.Get(at)) << std::hex << id << " byte " << std::dec << at;
        }
        EXPECT_EQ("", Diff(Ask(MakeRequest(0x206, index)), Reply(0x207, index, 0)));
    }
    EXPECT_EQ(0u, SetCalls(app, mark));
    EXPECT_EQ(configBefore, ConfigText());
    // A curve set that changed nothing is no news: no broadcast came between
    // the replies, and none follows.
    RemoteMessage extra;
    EXPECT_EQ(ReadResult::Timeout, phone.Read(extra, 500));
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x204, 0)), Reply(0x205, 0, 2)));
    CloseNormally(app, main);
}

// Clocks and limits reach the driver within the card's ranges and show in
// the panel for the current GPU only; the key file; a profile saved from the
// phone loads back in the window.
TEST_F(RemoteCommands, SetsReachTheDriverAndThePanel)
{
    ASSERT_NO_FATAL_FAILURE(StartTwoGpus());
    const Fields before = PanelFields(panel);

    // Record 0: graphics and power above their ranges, the boost above 100,
    // the thermal limit below; a pixel clock of 0 is no clock.
    size_t mark = app.JournalLines().size();
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x402, 0, {{12, 5000000}, {16, 250}, {20, uint32_t(-300000)},
                                                  {24, 999000}, {28, 10}, {32, 0}})),
                       Reply(0x403, 0, 0)));
    auto vf = Calls(app, "NvAPI_GPU_ClockClientClkVfPointsSetControl", mark);
    ASSERT_EQ(1u, vf.size());
    EXPECT_EQ(1, JournalNumber(vf[0], "gpu")) << vf[0]; // scenario order
    EXPECT_NE(std::string::npos, JournalText(vf[0], "offsets").find("1=1000000")) << vf[0];
    EXPECT_NE(std::string::npos, JournalText(vf[0], "offsets").find("80=-300000")) << vf[0];
    auto rails = Calls(app, "NvAPI_GPU_ClientVoltRailsSetControl", mark);
    ASSERT_EQ(1u, rails.size());
    EXPECT_EQ(100, JournalNumber(rails[0], "percent"));
    auto power = Calls(app, "NvAPI_GPU_ClientPowerPoliciesSetStatus", mark);
    ASSERT_EQ(1u, power.size());
    EXPECT_EQ("0:0:120000", JournalText(power[0], "entries"));
    auto thermal = Calls(app, "NvAPI_GPU_ClientThermalPoliciesSetStatus", mark);
    ASSERT_EQ(1u, thermal.size());
    EXPECT_EQ("1:16640:1", JournalText(thermal[0], "entries"));
    EXPECT_EQ(0u, Calls(app, "NvAPI_DISP_SetDisplayConfig", mark).size());
    EXPECT_TRUE(WaitText(panel, IDC_ADV_GPU_EDIT, u"1000"));
    EXPECT_EQ((Fields{u"1000", u"100", u"-300", u"120", u"65"}), PanelFields(panel));
    // The phone reads back what the card took.
    const RemoteMessage values = Ask(MakeRequest(0x400, 0));
    EXPECT_EQ(1000000u, values.Get(20));
    EXPECT_EQ(uint32_t(-300000), values.Get(48));
    EXPECT_EQ(120000u, values.Get(60));

    // Record 1 is not the window's GPU: its driver changes, the panel not.
    mark = app.JournalLines().size();
    const Fields shown = PanelFields(panel);
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x402, 1, {{24, 110000}, {28, 85}})), Reply(0x403, 0, 1)));
    power = Calls(app, "NvAPI_GPU_ClientPowerPoliciesSetStatus", mark);
    ASSERT_EQ(1u, power.size());
    EXPECT_EQ(0, JournalNumber(power[0], "gpu"));
    EXPECT_EQ("0:0:110000", JournalText(power[0], "entries"));
    Pump(300);
    EXPECT_EQ(shown, PanelFields(panel));

    // The key file: another device, no file, a file without values, values.
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x800, 1)), Reply(0x801, 1, 1)));
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x800, 0)), Reply(0x801, 3, 0)));
    ASSERT_TRUE(app.WriteFile(u"key.ini", "[Brenvalto]\r\nGPUCLK=\r\nOTHER=5\r\n"));
    mark = app.JournalLines().size();
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x800, 0)), Reply(0x801, 3, 0)));
    EXPECT_EQ(0u, SetCalls(app, mark));
    ASSERT_TRUE(app.WriteFile(u"key.ini", "[Brenvalto]\r\nGPUCLK=150\r\nMEMCLK=300\r\nVOLT=40\r\nPOWER=110\r\n"));
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x800, 0)), Reply(0x801, 0, 0)));
    vf = Calls(app, "NvAPI_GPU_ClockClientClkVfPointsSetControl", mark);
    ASSERT_EQ(1u, vf.size());
    EXPECT_NE(std::string::npos, JournalText(vf[0], "offsets").find("1=150000")) << vf[0];
    EXPECT_NE(std::string::npos, JournalText(vf[0], "offsets").find("80=300000")) << vf[0];
    EXPECT_EQ(40, JournalNumber(Calls(app, "NvAPI_GPU_ClientVoltRailsSetControl", mark).at(0), "percent"));
    EXPECT_EQ("0:0:110000",
              JournalText(Calls(app, "NvAPI_GPU_ClientPowerPoliciesSetStatus", mark).at(0), "entries"));
    EXPECT_TRUE(WaitText(panel, IDC_ADV_GPU_EDIT, u"150"));
    EXPECT_EQ((Fields{u"150", u"40", u"300", u"110", u"65"}), PanelFields(panel));

    // A profile saved from the phone, then loaded with the window's buttons.
    RemoteMessage save = MakeRequest(0x302, 0, {{12, 2}, {16, 120}, {20, 250}, {24, 80}, {32, 30}, {36, 105},
                                                {40, 55}, {44, 1}});
    for (int k = 0; k < 20; ++k) {
        save.Put(56 + 8 * k, uint32_t(k % 10 + 1));
        save.Put(60 + 8 * k, uint32_t(10 - k % 10));
    }
    RemoteMessage saved = Ask(save);
    EXPECT_EQ("", Diff(saved, Reply(0x303, 0, 0)));
    const std::string config = ConfigText();
    EXPECT_EQ("120", KeyValue(config, "GPU_0_Profile2", "CoreOffset"));
    EXPECT_EQ("55", KeyValue(config, "GPU_0_Profile2", "Fan1Speed"));
    // The phone sends no point curve: the stored one stays, in both sections.
    for (const char* section : {"GPU_0_Profile2", "GPU_0_Start_OC"}) {
        EXPECT_EQ("55", KeyValue(config, section, "FanPointTj0")) << section;
        EXPECT_EQ("180", KeyValue(config, section, "FanPointRpm12")) << section;
    }
    // The panel writes clock offsets as P-state deltas, which this card
    // refuses, and keeps a locked voltage: its limits show the profile.
    mark = app.JournalLines().size();
    PressButton(main, IDC_PROFILE2);
    PressButton(main, IDC_PROFILE_LOAD);
    ASSERT_TRUE(WaitCalls(app, "NvAPI_GPU_SetPstates20", 1, mark));
    EXPECT_EQ("p0:c0=120000,c4=250000,v0=0", JournalText(Calls(app, "NvAPI_GPU_SetPstates20", mark)[0], "pstates"));
    EXPECT_TRUE(WaitText(panel, IDC_ADV_POWER_EDIT, u"105"));
    EXPECT_EQ(u"80", ControlText(panel, IDC_ADV_TEMP_EDIT));
    EXPECT_NE(before, PanelFields(panel));
    CloseNormally(app, main);
}

// What the phone stores is held within the GPU's ranges, as a save from the
// window would hold it, and what a profile loads goes to the driver within
// them (the boost percent too, never cut to a byte). A load for the GPU the
// window does not show drives that GPU's own fans with its own settings; a
// fan-2 setting on the cooler levels, which drive one cooler, sets none.
TEST_F(RemoteCommands, ProfilesAndFansStayWithinRangesAndWithTheirGpu)
{
    ASSERT_NO_FATAL_FAILURE(StartTwoGpus());
    RemoteMessage save = MakeRequest(0x302, 0, {{12, 1}, {16, 5000}, {20, uint32_t(-9000)}, {24, 10}, {28, 7},
                                                {32, 300}, {36, 999}, {40, 150}, {44, 1}, {48, uint32_t(-5)},
                                                {52, 7}});
    for (int k = 0; k < 20; ++k) {
        save.Put(56 + 8 * k, uint32_t(k == 0 ? 99 : k % 10 + 1));
        save.Put(60 + 8 * k, uint32_t(k == 0 ? -3 : 9 - k % 10));
    }
    EXPECT_EQ("", Diff(Ask(save), Reply(0x303, 0, 0)));
    std::string config = ConfigText();
    for (const char* section : {"GPU_0_Profile1", "GPU_0_Start_OC"}) {
        SCOPED_TRACE(section);
        const std::pair<const char*, const char*> kept[] = {
            {"CoreOffset", "1000"}, {"MemOffset", "-500"}, {"TempTarget", "65"}, {"DisplayClock", "7"},
            {"OverVolt", "100"},    {"Power", "120"},      {"Fan1Speed", "100"}, {"Fan1Mode", "1"},
            {"Fan2Speed", "0"},     {"Fan2Mode", "0"},     {"FanSpeedX0", "10"}, {"FanSpeedY0", "0"},
        };
        for (const auto& [key, value] : kept)
            EXPECT_EQ(value, KeyValue(config, section, key)) << key;
    }

    // A profile edited by hand past the boost's 100 percent, loaded with the
    // voltage unlocked.
    ASSERT_TRUE(app.WriteFile(kConfigName, config + "[GPU_0_Profile3]\r\nOverVolt=300\r\nPower=100\r\n"
                                                    "TempTarget=83\r\nFan1Mode=1\r\nFan1Speed=250\r\n"));
    PressButton(panel, IDC_ADV_VOLT_LOCK);
    HWND question = app.WaitMessageBox(
        u"Increasing voltage may cause your GPU or System to be unstable or crash. Proceed?", kWindowWait);
    ASSERT_NE(nullptr, question);
    PressButton(question, IDC_MSG_OK);
    size_t mark = app.JournalLines().size();
    PressButton(main, IDC_PROFILE3);
    PressButton(main, IDC_PROFILE_LOAD);
    ASSERT_TRUE(WaitCalls(app, "NvAPI_GPU_ClientVoltRailsSetControl", 1, mark));
    EXPECT_EQ(100, JournalNumber(Calls(app, "NvAPI_GPU_ClientVoltRailsSetControl", mark)[0], "percent"));
    auto levels = Calls(app, "NvAPI_GPU_SetCoolerLevels", mark);
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(100, JournalNumber(levels[0], "level"));

    // Record 1, the 2080 on per-fan coolers, is not the window's GPU: its own
    // two manual fans, nothing of the window's fan 1 (manual 40 %).
    RemoteMessage other = MakeRequest(0x302, 1, {{12, 3}, {24, 83}, {36, 100}, {40, 55}, {44, 1}, {48, 65}, {52, 1}});
    EXPECT_EQ("", Diff(Ask(other), Reply(0x303, 0, 0)));
    mark = app.JournalLines().size();
    const RemoteMessage loaded = Ask(MakeRequest(0x300, 1, {{12, 3}}));
    EXPECT_EQ(0x301u, loaded.Get(4));
    std::vector<std::string> coolers;
    for (const auto& line : Calls(app, "NvAPI_GPU_ClientFanCoolersSetControl", mark))
        if (JournalNumber(line, "gpu") == 0)
            coolers.push_back(JournalText(line, "entries"));
    EXPECT_EQ((std::vector<std::string>{"1:55:1", "2:65:1"}), coolers);
    EXPECT_TRUE(Calls(app, "NvAPI_GPU_SetCoolerLevels", mark).empty());

    // Fan 2 of the window's GPU, which has cooler levels only.
    mark = app.JournalLines().size();
    const std::string before = ConfigText();
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x502, 0, {{20, 1}, {24, 70}, {28, 1}})), Reply(0x503, 0, 0)));
    Pump(500);
    EXPECT_TRUE(Calls(app, "NvAPI_GPU_SetCoolerLevels", mark).empty());
    EXPECT_EQ(KeyValue(before, "GPU_0_Default", "Fan1Speed"), KeyValue(ConfigText(), "GPU_0_Default", "Fan1Speed"));
    CloseNormally(app, main);
}

// Fan commands: a manual fan 1 answers after its pause without holding up
// the window; the setting is saved; a curve set is broadcast to every keyed
// session.
TEST_F(RemoteCommands, FanSettingsPauseSaveAndBroadcast)
{
    ASSERT_NO_FATAL_FAILURE(StartTwoGpus());
    phone::PhoneClient other;
    ASSERT_TRUE(other.Open(kSessionPort, 5000));
    RemoteMessage reply;
    ASSERT_EQ(ReadResult::Message, other.Ask(MakeRequest(0x204, 0), reply, kReplyWait));

    size_t mark = app.JournalLines().size();
    DWORD start = GetTickCount();
    ASSERT_TRUE(phone.Send(MakeRequest(0x502, 0, {{12, 1}, {16, 65}, {28, 0}})));
    // Meanwhile the window answers the other phone at once.
    Sleep(200);
    ASSERT_EQ(ReadResult::Message, other.Ask(MakeRequest(0x204, 0), reply, kReplyWait));
    EXPECT_LT(GetTickCount() - start, 1500u);
    ASSERT_EQ(ReadResult::Message, phone.Read(reply, kReplyWait));
    EXPECT_GE(GetTickCount() - start, 1950u);
    EXPECT_EQ("", Diff(reply, Reply(0x503, 0, 0)));
    auto levels = Calls(app, "NvAPI_GPU_SetCoolerLevels", mark);
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(65, JournalNumber(levels[0], "level"));
    EXPECT_EQ(1, JournalNumber(levels[0], "policy"));
    const std::string config = ConfigText();
    EXPECT_EQ("1", KeyValue(config, "GPU_0_Default", "Fan1Mode"));
    EXPECT_EQ("65", KeyValue(config, "GPU_0_Default", "Fan1Speed"));
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x500, 0)), Reply(0x501, 0, 0, {{16, 57}, {20, 65}, {24, 1}})));

    // Automatic: the driver's policy back, nothing stored but zeros.
    mark = app.JournalLines().size();
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x502, 0, {{12, 0}, {16, 80}, {28, 0}})), Reply(0x503, 0, 0)));
    levels = Calls(app, "NvAPI_GPU_SetCoolerLevels", mark);
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(0x20, JournalNumber(levels[0], "policy"));
    EXPECT_EQ("0", KeyValue(ConfigText(), "GPU_0_Default", "Fan1Mode"));

    // A curve: the reply to its sender, then the new curve to both sessions.
    RemoteMessage curve = MakeRequest(0x506, 0, {{52, 0}});
    for (int k = 0; k < 10; ++k)
        curve.Put(12 + 4 * k, uint32_t(k == 9 ? 99 : 10 - k)); // a row past the grid is its last
    EXPECT_EQ("", Diff(Ask(curve), Reply(0x507, 0, 0)));
    const RemoteMessage broadcast =
        Reply(0x505, 0, 0, {{16, 10}, {20, 9}, {24, 8}, {28, 7}, {32, 6}, {36, 5}, {40, 4}, {44, 3}, {48, 2}, {52, 10}});
    for (phone::PhoneClient* client : {&phone, &other}) {
        ASSERT_EQ(ReadResult::Message, client->Read(reply, kReplyWait));
        EXPECT_EQ("", Diff(reply, broadcast));
    }
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x504, 0)), broadcast));
    CloseNormally(app, main);
}

// A two-fan card as the window's GPU: fan 2's setting drives and is saved for
// fan 2, fan 2's curve leaves fan 1's alone.
TEST_F(RemoteCommands, Fan2CommandsActOnFan2)
{
    ASSERT_NO_FATAL_FAILURE(Start(std::string(kDriver) + kCurrentCard + kSecondCard, u"Brenvalto_DID1E87.cfg",
                                  [] { return ProgramSection() + FanSection(0); }, 0x1E87));

    size_t mark = app.JournalLines().size();
    DWORD start = GetTickCount();
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x502, 0, {{12, 1}, {16, 40}, {20, 1}, {24, 70}, {28, 1}})),
                       Reply(0x503, 0, 0)));
    EXPECT_LT(GetTickCount() - start, 1500u); // only fan 1 pauses
    auto coolers = Calls(app, "NvAPI_GPU_ClientFanCoolersSetControl", mark);
    ASSERT_FALSE(coolers.empty()) << app.JournalLines().size() - mark;
    EXPECT_EQ("2:70:1", JournalText(coolers[0], "entries"));
    const std::string saved = app.ReadFile(u"Brenvalto_DID1E87.cfg");
    EXPECT_EQ("1", KeyValue(saved, "GPU_0_Default", "Fan2Mode"));
    EXPECT_EQ("70", KeyValue(saved, "GPU_0_Default", "Fan2Speed"));
    EXPECT_EQ("40", KeyValue(saved, "GPU_0_Default", "Fan1Speed"));
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x500, 0)),
                       Reply(0x501, 0, 0, {{16, 61}, {20, 40}, {24, 1}, {28, 70}, {32, 1}})));

    RemoteMessage curve = MakeRequest(0x506, 0, {{52, 1}});
    for (int k = 0; k < 10; ++k)
        curve.Put(12 + 4 * k, 5);
    EXPECT_EQ("", Diff(Ask(curve), Reply(0x507, 0, 0)));
    // The broadcast (fan 1's curve, as the reader has it) is unchanged.
    RemoteMessage reply;
    ASSERT_EQ(ReadResult::Message, phone.Read(reply, kReplyWait));
    EXPECT_EQ("", Diff(reply, Reply(0x505, 0, 0, {{16, 9}, {20, 8}, {24, 7}, {28, 6}, {32, 5}, {36, 4}, {40, 3},
                                                  {44, 2}, {48, 1}, {52, 0}})));
    EXPECT_EQ("9", KeyValue(app.ReadFile(u"Brenvalto_DID1E87.cfg"), "GPU_0_Default", "FanSpeedY0"));
    CloseNormally(app, main);
}

// With a TCC card the window counts it first while the records leave it out:
// record 0 is the window's GPU 1, record 1 its GPU 2.
TEST_F(RemoteCommands, RecordIndexesBecomeTheWindowsNumbering)
{
    ASSERT_NO_FATAL_FAILURE(Start(std::string(kDriver) + "[gpu]\ntcc = 1\npci.device = 0x1B06\n" + kSecondCard +
                                      kCurrentCard,
                                  u"Brenvalto_DID1B06.cfg", [] { return ProgramSection() + FanSection(1); },
                                  0x1B82));
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x204, 0)), Reply(0x205, 0, 2)));
    // The window's GPU 1 holds the fan settings of the configuration.
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x500, 0)), Reply(0x501, 0, 0, {{16, 57}, {20, 40}, {24, 1}})));
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x500, 1)), Reply(0x501, 0, 1, {{16, 61}})));
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x302, 1, {{12, 3}, {16, 75}})), Reply(0x303, 0, 0)));
    const std::string config = app.ReadFile(u"Brenvalto_DID1B06.cfg");
    EXPECT_EQ("75", KeyValue(config, "GPU_2_Profile3", "CoreOffset"));
    EXPECT_EQ("", KeyValue(config, "GPU_1_Profile3", "CoreOffset"));
    CloseNormally(app, main);
}

} // namespace
